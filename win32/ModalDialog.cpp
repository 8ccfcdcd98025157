/*
 * Runs a dialog whose procedure finds its run record through DWLP_USER and parks a handler's
 * exception there until the modal loop has returned.
 */
#include "ModalDialog.h"

#include <exception>

namespace oriskel {
namespace {

struct TModalRun {
  const TDialogHandler* Handler;
  std::exception_ptr Error;
};

INT_PTR CALLBACK ModalDialogProc(HWND box, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) SetWindowLongPtrW(box, DWLP_USER, lParam);
  // Nothing before WM_INITDIALOG (WM_SETFONT) reaches the handler.
  auto* run = reinterpret_cast<TModalRun*>(GetWindowLongPtrW(box, DWLP_USER));
  if (!run) return FALSE;
  try {
    return (*run->Handler)(box, msg, wParam, lParam);
  } catch (...) {
    // Only the first error is kept: messages may still arrive while the dialog closes, and a later
    // failure must not hide the cause.
    if (!run->Error) run->Error = std::current_exception();
    EndDialog(box, IDCANCEL);
    return TRUE;
  }
}

}  // namespace

INT_PTR RunModalDialog(HWND owner, const DLGTEMPLATE* dialog, const TDialogHandler& handler) {
  // The record lives in this stack frame, which outlasts the modal loop.
  TModalRun run{&handler, nullptr};
  const INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), dialog, owner, ModalDialogProc,
                                                 reinterpret_cast<LPARAM>(&run));
  if (run.Error) std::rethrow_exception(run.Error);
  return result;
}

}  // namespace oriskel
