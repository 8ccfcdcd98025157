// A modal dialog from a template in memory, whose dialog procedure stops
// errors at its edge: an error that escapes `handler` ends the dialog (as
// Cancel would) and RunModalDialog throws it again once the dialog manager
// has returned, so that it never passes through the system's code and the
// caller's own edge reports it.
#pragma once

#include <windows.h>

#include <functional>

namespace oriskel {

// The body of a dialog procedure: TRUE for a message it handled (or, for
// WM_INITDIALOG, to let the system set the focus), FALSE otherwise. It gets
// every message from WM_INITDIALOG on.
using TDialogHandler = std::function<INT_PTR(HWND box, UINT msg, WPARAM wParam, LPARAM lParam)>;

// DialogBoxIndirectParamW's result: what the handler gave EndDialog, or -1
// when the dialog could not be made.
INT_PTR RunModalDialog(HWND owner, const DLGTEMPLATE* dialog, const TDialogHandler& handler);

}  // namespace oriskel
