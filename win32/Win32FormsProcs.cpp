// The window procedures of the form, its panels, splitters and edit boxes:
// each catches at its edge; the form and the panels answer their children's
// notifications.
#include "Win32FormsNode.h"

#include <commctrl.h>
#include <shellapi.h>

#include <exception>
#include <string>

#include "ProcedureEdge.h"
#include "Win32Platform.h"

// After the other headers: windowsx.h defines SelectFont, SelectPen and
// others as macros.
#include <windowsx.h>

namespace oriskel {

namespace {

// Posted when the window was minimised by another way than its system menu
// (the taskbar, the window manager), to act once the minimising is over.
constexpr UINT kAfterMinimize = WM_APP + 2;

std::wstring WindowText(HWND wnd) {
  // One character more than the length, for the terminator GetWindowTextW writes. For "abc" the
  // buffer has 4 characters, 3 are reported as copied, and the resize drops the rest.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(wnd)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(wnd, &text[0], static_cast<int>(text.size()))));
  return text;
}

// A splitter at the left or right edge is dragged along x, one with another alignment along y.
bool IsHorizontal(const TSplitter& splitter) {
  return splitter.Align == TAlign::Left || splitter.Align == TAlign::Right;
}

// A mouse message's point in the coordinates of the window's parent.
POINT PointInParent(HWND wnd, LPARAM lParam) {
  // The macros keep the sign. During a drag the captured pointer can be left of or above the
  // window, where LOWORD would turn -1 into 65535.
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // The splitter moves during its own drag, so its client coordinates would shift under the
  // pointer; the parent's stay put.
  MapWindowPoints(wnd, GetParent(wnd), &p, 1);
  return p;
}

}  // namespace

LRESULT TWin32FormHost::Guarded(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                LRESULT (TWin32FormHost::*handler)(TNode&, HWND, UINT, WPARAM, LPARAM)) {
  // WM_NCCREATE brings the node as the creation parameter; later messages read it from the user
  // data. An edit box is subclassed after its creation, and CreateNode stores its node there.
  auto* node = msg == WM_NCCREATE
                   ? static_cast<TNode*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams)
                   : reinterpret_cast<TNode*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
  // A top-level window gets messages such as WM_GETMINMAXINFO before WM_NCCREATE, when there is no
  // node yet.
  if (!node) return DefWindowProcW(wnd, msg, wParam, lParam);
  // No error may pass through the system's code that called us.
  return CallAtEdge<LRESULT>(
      0,
      [&] {
        // Recorded before the handler runs, so that messages sent while CreateWindowExW is still
        // working already find the node and the main window.
        if (msg == WM_NCCREATE) {
          SetWindowLongPtrW(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(node));
          node->Wnd = wnd;
          node->Host->FByWnd[wnd] = node;
          if (node->Kind == TKind::Form) node->Host->FMainWnd = wnd;
        }
        return (node->Host->*handler)(*node, wnd, msg, wParam, lParam);
      },
      [node](const String& message) { node->Host->ReportError(message); });
}

LRESULT CALLBACK TWin32FormHost::FormProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return Guarded(wnd, msg, wParam, lParam, &TWin32FormHost::FormMessage);
}

LRESULT CALLBACK TWin32FormHost::PanelProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return Guarded(wnd, msg, wParam, lParam, &TWin32FormHost::PanelMessage);
}

LRESULT CALLBACK TWin32FormHost::SplitterProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return Guarded(wnd, msg, wParam, lParam, &TWin32FormHost::SplitterMessage);
}

LRESULT CALLBACK TWin32FormHost::EditProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return Guarded(wnd, msg, wParam, lParam, &TWin32FormHost::EditMessage);
}

// Windows sends these messages to a control's direct parent, which can be the form or a panel, so
// both procedures call this first. On true the caller returns `result`; on false it goes on with
// its own handling.
bool TWin32FormHost::ChildNotification(HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  result = 0;
  switch (msg) {
    case WM_COMMAND: {
      // lParam is zero when the command comes from a menu or an accelerator and not from a
      // control.
      TNode* node = lParam ? NodeOf(reinterpret_cast<HWND>(lParam)) : nullptr;
      if (!node) return false;
      const UINT code = HIWORD(wParam);
      if (node->Kind == TKind::Edit && code == EN_CHANGE) {
        // EN_CHANGE also follows text set by the program, and FSyncing is not consulted here, so
        // TextFromPeer hears of both.
        static_cast<TEdit&>(*node->Control).TextFromPeer(FromWide(WindowText(node->Wnd)));
        return true;
      }
      if (node->Kind == TKind::ListBox && code == LBN_SELCHANGE) {
        if (!FSyncing) {
          // LB_GETCURSEL gives -1 when no row is selected, and DoSelect gets that value as it is.
          const auto index = static_cast<int>(SendMessageW(node->Wnd, LB_GETCURSEL, 0, 0));
          static_cast<TListBox&>(*node->Control).DoSelect(index);
        }
        return true;
      }
      return false;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      TNode* node = NodeOf(header->hwndFrom);
      if (!node || node->Kind != TKind::Header) return false;
      switch (header->code) {
        // The header may send either the ANSI or the wide code; the fields read here lie at the
        // same place in both structures.
        case HDN_ITEMCHANGEDW:
        case HDN_ITEMCHANGEDA:
        case HDN_TRACKW:
        case HDN_TRACKA: {
          const auto* change = reinterpret_cast<const NMHEADERW*>(lParam);
          auto& control = static_cast<THeaderControl&>(*node->Control);
          const int i = change->iItem;
          // cxy holds a width only when the mask says so, and pitem may be null. Comparing with
          // the section's width drops repeats: once a section of 100 has taken 120, a further
          // notification with 120 is not reported.
          if (!FSyncing && change->pitem && (change->pitem->mask & HDI_WIDTH) && i >= 0 &&
              i < static_cast<int>(control.Sections().size()) &&
              control.Sections()[static_cast<std::size_t>(i)].Width != change->pitem->cxy)
            control.SectionResizedByUser(i, change->pitem->cxy);
          return true;  // 0: the change may go on
        }
      }
      return false;
    }
    case WM_MEASUREITEM: {
      auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // The structure has no window handle, and the message arrives during CreateWindowExW. It is
      // therefore looked up by id, which CreateNode enters in FById beforehand.
      TNode* node = NodeOfId(static_cast<int>(measure->CtlID));
      if (measure->CtlType != ODT_LISTBOX || !node || node->Kind != TKind::ListBox) return false;
      measure->itemHeight = static_cast<UINT>(static_cast<TListBox&>(*node->Control).ItemHeight);
      result = TRUE;
      return true;
    }
    case WM_DRAWITEM: {
      // itemID is unsigned, and an empty list that has the focus is drawn with all its bits set.
      // The cast below makes that -1, so the background is filled and no row is asked for.
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      TNode* node = NodeOf(draw->hwndItem);
      if (draw->CtlType != ODT_LISTBOX || !node || node->Kind != TKind::ListBox) return false;
      const auto& list = static_cast<TListBox&>(*node->Control);
      const RECT& r = draw->rcItem;
      TGdiCanvas canvas(draw->hDC);
      // Every action paints the whole row; the focus rectangle goes on top.
      if (static_cast<int>(draw->itemID) >= 0)
        list.DoDrawItem(static_cast<int>(draw->itemID), (draw->itemState & ODS_SELECTED) != 0,
                        TRect{r.left, r.top, r.right, r.bottom}, canvas);
      else
        canvas.FillRect(TRect{r.left, r.top, r.right, r.bottom}, canvas.SysColor(TSysColor::Window));
      // DrawFocusRect inverts pixels, so it must follow a full repaint: drawn twice over the same
      // picture it would vanish.
      if ((draw->itemState & ODS_FOCUS) && !(draw->itemState & ODS_NOFOCUSRECT)) DrawFocusRect(draw->hDC, &r);
      result = TRUE;
      return true;
    }
    case WM_CONTEXTMENU:
      // wParam names the window that was clicked, even when the message has climbed here from a
      // child. Answering it stops the climb, as ShowPopupMenu searches the parents itself.
      ShowPopupMenu(reinterpret_cast<HWND>(wParam), lParam);
      return true;
    case WM_CTLCOLORSTATIC: {
      // The read-only log keeps the window colour of an edit box.
      TNode* node = NodeOf(reinterpret_cast<HWND>(lParam));
      if (!node || node->Kind != TKind::Memo) return false;
      // The background colour applies behind the characters and the returned brush to the rest, so
      // the two must match. The brush belongs to the system and must not be deleted.
      SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
      SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
      result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
      return true;
    }
  }
  return false;
}

LRESULT TWin32FormHost::FormMessage(TNode& node, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // The message number is known only at run time, so it cannot be a case of the switch.
  if (FTaskbarCreated != 0 && msg == FTaskbarCreated) {
    // The shell started again: the tray icons must be added anew.
    for (auto& n : FNodes)
      if (n->Kind == TKind::TrayIcon && n->Control->Visible()) TrayIcon(*n, NIM_ADD);
    return 0;
  }
  if (ChildNotification(wnd, msg, wParam, lParam, result)) return result;
  switch (msg) {
    case WM_SIZE:
      // A minimised window has an empty client area; passing that on would squeeze the layout to
      // nothing. The flag tells that WM_SYSCOMMAND below will call AfterMinimize itself, so
      // nothing is posted.
      if (wParam == SIZE_MINIMIZED) {
        if (!FInSysMinimize) PostMessageW(wnd, kAfterMinimize, 0, 0);
        return 0;
      }
      FForm.SetClientSize(LOWORD(lParam), HIWORD(lParam));
      ReportFormBounds();
      return 0;
    case WM_MOVE:
      ReportFormBounds();
      return 0;
    case WM_DPICHANGED:
      DpiChanged(wnd, HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_SYSCOMMAND:
      // The system uses the low four bits of wParam itself: 0xF022 masked gives 0xF020, which is
      // SC_MINIMIZE.
      if ((wParam & 0xFFF0) == SC_MINIMIZE) {
        FInSysMinimize = true;
        result = DefWindowProcW(wnd, msg, wParam, lParam);
        FInSysMinimize = false;
        AfterMinimize();
        return result;
      }
      break;
    case kAfterMinimize:
      AfterMinimize();
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        // IsChild accepts windows at any depth, so a control inside a panel is remembered too.
        // WM_SETFOCUS returns the focus to it.
        if (focus && IsChild(wnd, focus)) FLastFocus = focus;
        return 0;
      }
      break;
    case WM_SETFOCUS: {
      // Back to the control that had the focus, or the first one.
      HWND target = FLastFocus && IsWindow(FLastFocus) && IsChild(wnd, FLastFocus) ? FLastFocus
                                                                                  : GetNextDlgTabItem(wnd, nullptr, FALSE);
      if (target) SetFocus(target);
      return 0;
    }
    case WM_TIMER:
      for (auto& n : FNodes)
        if (n->Kind == TKind::Timer && n->TimerId == wParam) {
          // The loop ends right after the handler, so it does not walk on through FNodes if the
          // handler has added to it.
          static_cast<TTimer&>(*n->Control).DoTimer();
          return 0;
        }
      break;
    case kTrayMessage:
      for (auto& n : FNodes)
        if (n->Kind == TKind::TrayIcon && static_cast<WPARAM>(n->Id) == wParam) {
          auto& icon = static_cast<TTrayIcon&>(*n->Control);
          // A double click comes after the single click of its first press.
          if (LOWORD(lParam) == WM_LBUTTONUP) icon.DoClick();
          // The second release is a WM_LBUTTONUP as well, so a double click gives DoClick,
          // DoDblClick and DoClick in turn.
          if (LOWORD(lParam) == WM_LBUTTONDBLCLK) icon.DoDblClick();
          if (LOWORD(lParam) == NIN_BALLOONUSERCLICK) icon.DoBalloonClick();
        }
      return 0;
    case WM_MENUSELECT:
      MenuSelect(wParam, lParam);
      return 0;
    case WM_EXITMENULOOP:
      if (OnMenuHint) OnMenuHint(String());
      return 0;
    case WM_ENDSESSION:
      // TRUE: the session ends, and the process may be ended as soon as this
      // returns. FALSE: the end was cancelled.
      if (wParam) FApplication.DoEndSession();
      return 0;
    case WM_CLOSE:
      // WM_DESTROY and WM_NCDESTROY are handled before this returns, so FMainWnd is null
      // afterwards.
      DestroyWindow(wnd);
      return 0;
    case WM_DESTROY: {
      // Icons and timers are tied to this window and are removed while it still exists. This comes
      // before the FQuiet test because the destructor needs it too.
      for (auto& n : FNodes) {
        if (n->Kind == TKind::TrayIcon && n->TrayAdded) TrayIcon(*n, NIM_DELETE);
        if (n->Kind == TKind::Timer) KillTimer(wnd, n->TimerId);
      }
      if (FQuiet) return 0;
      // The program ends even when the form's own handler fails.
      try {
        if (OnDestroy) OnDestroy();
      } catch (const std::exception& e) {
        ReportError(MessageOf(e));
      } catch (...) {
        ReportError(u"Unexpected error");
      }
      if (QuitOnDestroy) PostQuitMessage(0);
      return 0;
    }
    case WM_NCDESTROY:
      // This is the window's last message, so the handles can be dropped; DefWindowProcW below
      // still gets `wnd` from the parameter.
      ForgetWindows();
      break;
  }
  return DefWindowProcW(wnd, msg, wParam, lParam);
}

LRESULT TWin32FormHost::PanelMessage(TNode&, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (ChildNotification(wnd, msg, wParam, lParam, result)) return result;
  return DefWindowProcW(wnd, msg, wParam, lParam);
}

LRESULT TWin32FormHost::SplitterMessage(TNode& node, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto& splitter = static_cast<TSplitter&>(*node.Control);
  const bool horizontal = IsHorizontal(splitter);
  switch (msg) {
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT) {
        // Returning TRUE stops the system from setting another cursor over this one.
        SetCursor(LoadCursorW(nullptr, horizontal ? IDC_SIZEWE : IDC_SIZENS));
        return TRUE;
      }
      break;
    case WM_LBUTTONDOWN: {
      const POINT p = PointInParent(wnd, lParam);
      // Where the bar was gripped. With its left edge at 200 and the pointer at 203 the offset is
      // 3.
      FDragOffset = horizontal ? p.x - splitter.Left() : p.y - splitter.Top();
      node.Dragging = true;
      // The bar is narrow; without the capture a quick drag would leave it and the moves would go
      // to other windows.
      SetCapture(wnd);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (node.Dragging) {
        // Where the splitter would be under the pointer, less where it is:
        // a drag past a limit waits until the pointer comes back.
        const POINT p = PointInParent(wnd, lParam);
        // With the left edge at 200 and an offset of 3, a pointer at 213 asks for a move of 10. If
        // the splitter stops at 205, the same pointer asks for 5 again, and at 208 for nothing.
        const int delta = (horizontal ? p.x - splitter.Left() : p.y - splitter.Top()) - FDragOffset;
        if (delta != 0) splitter.MoveBy(delta);
      }
      return 0;
    case WM_LBUTTONUP:
      if (node.Dragging) {
        // Cleared first, since ReleaseCapture sends WM_CAPTURECHANGED before it returns.
        node.Dragging = false;
        ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Another window can take the capture with the button still down; the drag ends there
      // without a WM_LBUTTONUP.
      node.Dragging = false;
      return 0;
  }
  return DefWindowProcW(wnd, msg, wParam, lParam);
}

LRESULT TWin32FormHost::EditMessage(TNode& node, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto& edit = static_cast<TEdit&>(*node.Control);
  switch (msg) {
    case WM_CHAR: {
      // The control sees the character before the edit box and may replace it: if it returns 'A'
      // for 'a', the box inserts 'A'.
      const Char key = edit.DoKeyPress(static_cast<Char>(wParam));
      if (key == 0) return 0;  // swallowed
      wParam = key;
      break;
    }
    case WM_KEYUP:
      // Unlike a character, a key release cannot be swallowed; it still goes on to the box.
      edit.DoKeyUp(static_cast<std::uint16_t>(wParam));
      break;
  }
  // The class's own procedure does the editing, so what is not swallowed must go to it and not to
  // DefWindowProcW.
  return CallWindowProcW(node.OldProc, wnd, msg, wParam, lParam);
}

}  // namespace oriskel
