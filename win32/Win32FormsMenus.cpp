// The popup menus: built afresh from a control's menu items and tracked on
// WM_CONTEXTMENU; the hint of the item under the mouse.
#include "Win32FormsNode.h"

#include <functional>
#include <string>

#include "Win32Handles.h"
#include "Win32Platform.h"

// After the other headers: windowsx.h defines SelectFont, SelectPen and
// others as macros.
#include <windowsx.h>

namespace oriskel {

void TWin32FormHost::ShowPopupMenu(HWND target, LPARAM point) {
  // The nearest window the host knows, then the nearest control with a menu.
  TNode* node = nullptr;
  for (HWND wnd = target; wnd && !node; wnd = GetParent(wnd)) node = NodeOf(wnd);
  TControl* control = node ? node->Control : nullptr;
  while (control && !control->PopupMenu) control = control->Parent();
  if (!control || !FMainWnd) return;

  POINT p{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
  if (point == -1) {  // from the keyboard: at the control's corner
    RECT r;
    GetWindowRect(target, &r);
    p = POINT{r.left + 4, r.top + 4};
  }
  control->PopupMenu->DoPopup();
  FMenuCommands.clear();
  FSubmenus.clear();
  // A failure while the tree is built destroys what was made so far.
  std::function<TMenu(const TMenuItem&)> build = [&](const TMenuItem& menu) {
    TMenu handle(CreatePopupMenu());
    for (TMenuItem* item : menu.Items()) {
      if (!item->Visible()) continue;
      const std::wstring caption = ToWide(item->Caption);
      if (!item->Items().empty()) {
        TMenu sub = build(*item);
        FSubmenus[sub.get()] = item;
        // Appended, the submenu belongs to its parent.
        if (AppendMenuW(handle.get(), MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(sub.get()), caption.c_str()))
          sub.release();
        else
          FSubmenus.erase(sub.get());
      } else {
        FMenuCommands.push_back(item);
        const UINT id = static_cast<UINT>(FMenuCommands.size());
        AppendMenuW(handle.get(), MF_STRING | (item->Checked ? MF_CHECKED : MF_UNCHECKED), id, caption.c_str());
        if (item->RadioItem) {
          // A choice of a group: its mark is a dot.
          MENUITEMINFOW info{};
          info.cbSize = sizeof(info);
          info.fMask = MIIM_FTYPE;
          info.fType = MFT_STRING | MFT_RADIOCHECK;
          SetMenuItemInfoW(handle.get(), id, FALSE, &info);
        }
      }
    }
    return handle;
  };
  TMenu menu = build(*control->PopupMenu);
  const UINT command = static_cast<UINT>(TrackPopupMenu(
      menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, p.x, p.y, 0, FMainWnd, nullptr));
  menu.reset();
  TMenuItem* chosen = command >= 1 && command <= FMenuCommands.size() ? FMenuCommands[command - 1] : nullptr;
  FMenuCommands.clear();
  FSubmenus.clear();
  if (chosen) chosen->DoClick();
}

void TWin32FormHost::MenuSelect(WPARAM wParam, LPARAM lParam) {
  if (!OnMenuHint) return;
  const UINT flags = HIWORD(wParam);
  auto menu = reinterpret_cast<HMENU>(lParam);
  if (flags == 0xFFFF && !menu) {  // the menu closed
    OnMenuHint(String());
    return;
  }
  const TMenuItem* item = nullptr;
  if (flags & MF_POPUP) {
    const auto it = FSubmenus.find(GetSubMenu(menu, LOWORD(wParam)));
    if (it != FSubmenus.end()) item = it->second;
  } else {
    const UINT id = LOWORD(wParam);
    if (id >= 1 && id <= FMenuCommands.size()) item = FMenuCommands[id - 1];
  }
  OnMenuHint(item ? item->Hint() : String());
}

}  // namespace oriskel
