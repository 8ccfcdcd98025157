// The modal input box: a caption, one prompt line, an edit box and the
// buttons OK and Cancel. The dialog is built from a template in memory, so
// the program needs no dialog resource; RunModalDialog
// (DialogBoxIndirectParamW) runs the modal loop, which keeps dispatching the
// messages of the other windows (their timers included) while the box is
// open.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ModalDialog.h"
#include "Win32Platform.h"

namespace oriskel {
namespace {

constexpr int kPromptId = 100;
constexpr int kEditId = 101;

// Dialog units of the box and its controls.
constexpr short kBoxWidth = 180, kBoxHeight = 63;

// A DLGTEMPLATE with its items, written word by word.
class TDialogTemplate {
public:
  TDialogTemplate(DWORD style, short cx, short cy, const wchar_t* font, WORD pointSize) {
    DLGTEMPLATE head{};
    head.style = style;
    head.cx = cx;
    head.cy = cy;
    Put(&head, sizeof(head));
    FCountAt = offsetof(DLGTEMPLATE, cdit);
    Word(0);       // no menu
    Word(0);       // the standard dialog class
    Text(L"");     // the caption comes in WM_INITDIALOG
    Word(pointSize);
    Text(font);
  }

  // `classAtom`: 0x0080 button, 0x0081 edit, 0x0082 static.
  void Item(WORD classAtom, WORD id, DWORD style, short x, short y, short cx, short cy, const wchar_t* text) {
    Align(4);
    DLGITEMTEMPLATE item{};
    item.style = style | WS_CHILD | WS_VISIBLE;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    item.id = id;
    Put(&item, sizeof(item));
    Word(0xFFFF);
    Word(classAtom);
    Text(text);
    Word(0);  // no creation data
    WORD count;
    std::memcpy(&count, FBytes.data() + FCountAt, sizeof(count));
    ++count;
    std::memcpy(FBytes.data() + FCountAt, &count, sizeof(count));
  }

  const DLGTEMPLATE* Get() {
    // The buffer is read as DWORD-aligned words: keep it in an aligned block.
    FAligned.assign((FBytes.size() + 3) / 4, 0);
    std::memcpy(FAligned.data(), FBytes.data(), FBytes.size());
    return reinterpret_cast<const DLGTEMPLATE*>(FAligned.data());
  }

private:
  void Put(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    FBytes.insert(FBytes.end(), p, p + size);
  }
  void Word(WORD w) { Put(&w, sizeof(w)); }
  void Text(const wchar_t* s) {
    do Word(static_cast<WORD>(*s));
    while (*s++ != L'\0');
  }
  void Align(std::size_t n) {
    while (FBytes.size() % n != 0) FBytes.push_back(0);
  }

  std::vector<unsigned char> FBytes;
  std::vector<std::uint32_t> FAligned;
  std::size_t FCountAt = 0;
};

struct TInputBoxState {
  std::wstring Caption, Prompt, Value;
};

// Centres the box over its owner when the owner is on the screen, otherwise
// on the work area of the owner's monitor, and keeps it inside that area.
void PlaceBox(HWND box) {
  HWND owner = GetWindow(box, GW_OWNER);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(owner ? owner : box, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT work = monitor.rcWork;
  RECT around = work;
  if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &around);
  RECT r;
  GetWindowRect(box, &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  int x = around.left + (around.right - around.left - w) / 2;
  int y = around.top + (around.bottom - around.top - h) / 2;
  if (x + w > work.right) x = work.right - w;
  if (y + h > work.bottom) y = work.bottom - h;
  if (x < work.left) x = work.left;
  if (y < work.top) y = work.top;
  SetWindowPos(box, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR InputBoxMessage(HWND box, UINT msg, WPARAM wParam, TInputBoxState& state) {
  switch (msg) {
    case WM_INITDIALOG: {
      SetWindowTextW(box, state.Caption.c_str());
      SetDlgItemTextW(box, kPromptId, state.Prompt.c_str());
      HWND edit = GetDlgItem(box, kEditId);
      SetWindowTextW(edit, state.Value.c_str());
      SendMessageW(edit, EM_SETSEL, 0, -1);
      PlaceBox(box);
      SetFocus(edit);
      return FALSE;  // the focus is set
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK: {
          HWND edit = GetDlgItem(box, kEditId);
          std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
          text.resize(static_cast<std::size_t>(GetWindowTextW(edit, &text[0], static_cast<int>(text.size()))));
          state.Value = text;
          EndDialog(box, IDOK);
          return TRUE;
        }
        case IDCANCEL:
          EndDialog(box, IDCANCEL);
          return TRUE;
      }
      break;
  }
  return FALSE;
}

}  // namespace

bool ShowInputBox(HWND owner, const String& caption, const String& prompt, String& value) {
  TDialogTemplate dialog(DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, kBoxWidth, kBoxHeight,
                         L"MS Shell Dlg", 8);
  dialog.Item(0x0082, kPromptId, SS_LEFTNOWORDWRAP, 8, 8, 164, 10, L"");
  dialog.Item(0x0081, kEditId, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 8, 20, 164, 12, L"");
  dialog.Item(0x0080, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 62, 41, 50, 14, L"OK");
  dialog.Item(0x0080, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 122, 41, 50, 14, L"キャンセル");
  TInputBoxState state{ToWide(caption), ToWide(prompt), ToWide(value)};
  // An error in the box's handler ends the box and comes out here.
  const INT_PTR result = RunModalDialog(owner, dialog.Get(), [&state](HWND box, UINT msg, WPARAM wParam, LPARAM) {
    return InputBoxMessage(box, msg, wParam, state);
  });
  if (result != IDOK) return false;
  value = FromWide(state.Value);
  return true;
}

}  // namespace oriskel
