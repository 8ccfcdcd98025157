// Model to window: a control's changed property reaches its window; the
// form's bounds, visibility and state, the timers, the tray icons, the
// header's sections, the status bar's panels and the log's new lines.
#include "Win32FormsNode.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "Win32Platform.h"

namespace oriskel {

namespace {

// GetWindowPlacement's normal position is in work-area coordinates; these
// move a rectangle between them and the screen's.
POINT WorkAreaOffset(HWND wnd) {
  // With a 40-pixel taskbar docked at the top, rcWork.top - rcMonitor.top is 40, so a placement's
  // y of 100 is y 140 on the screen. A bar at the bottom or right gives an offset of 0, 0.
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  if (!GetMonitorInfoW(MonitorFromWindow(wnd, MONITOR_DEFAULTTOPRIMARY), &monitor)) return POINT{0, 0};
  return POINT{monitor.rcWork.left - monitor.rcMonitor.left, monitor.rcWork.top - monitor.rcMonitor.top};
}

}  // namespace

// Timers and tray icons are served through the main window, so they are handled before node.Wnd is
// tested. For the other kinds a change without a window is dropped, and so is a property that does
// not apply to the kind.
void TWin32FormHost::Changed(TNode& node, TProp prop) {
  switch (node.Kind) {
    case TKind::Timer:
      if (prop == TProp::Interval || prop == TProp::Enabled) StartTimer(node);
      return;
    case TKind::TrayIcon:
      if (!FMainWnd) return;
      if (prop == TProp::Visible) TrayIcon(node, node.Control->Visible() ? NIM_ADD : NIM_DELETE);
      // Hint and balloon changes need an icon the system already has: TrayAdded is true only after
      // a NIM_ADD that succeeded.
      if (prop == TProp::Hint && node.TrayAdded) TrayIcon(node, NIM_MODIFY);
      if (prop == TProp::Balloon && node.TrayAdded) TrayBalloon(node);
      return;
    default: break;
  }
  HWND wnd = node.Wnd;
  if (!wnd) return;
  TControl& control = *node.Control;
  switch (prop) {
    case TProp::Bounds:
      if (node.Kind == TKind::Form) ApplyFormBounds();
      else MoveWindow(wnd, control.Left(), control.Top(), control.Width(), control.Height(), TRUE);
      break;
    case TProp::Visible:
      if (node.Kind == TKind::Form) ApplyVisible();
      else ShowWindow(wnd, control.Visible() ? SW_SHOW : SW_HIDE);
      break;
    case TProp::WindowState:
      if (node.Kind == TKind::Form) ApplyWindowState();
      break;
    case TProp::BringToFront:
      if (node.Kind == TKind::Form && IsWindowVisible(wnd)) {
        BringWindowToTop(wnd);
        SetForegroundWindow(wnd);
      }
      break;
    case TProp::Text:
      if (node.Kind == TKind::Edit) {
        const std::wstring text = ToWide(static_cast<TEdit&>(control).Text());
        // SetWindowTextW makes an edit send EN_CHANGE before it returns; FSyncing is non-zero for
        // that time and marks the change as the model's own. The text is converted first, so an
        // exception there cannot leave the count raised.
        ++FSyncing;
        SetWindowTextW(wnd, text.c_str());
        --FSyncing;
      }
      break;
    case TProp::Lines:
      if (node.Kind == TKind::Memo) AppendLines(node);
      break;
    case TProp::Count:
      if (node.Kind == TKind::ListBox) {
        auto& list = static_cast<TListBox&>(control);
        ++FSyncing;
        SendMessageW(wnd, LB_SETCOUNT, static_cast<WPARAM>(list.Count()), 0);
        // The selection goes after the count because the list refuses an index beyond its rows:
        // when it grows from 3 to 5 rows, index 4 is valid only once LB_SETCOUNT has run.
        SendMessageW(wnd, LB_SETCURSEL, static_cast<WPARAM>(list.ItemIndex()), 0);
        --FSyncing;
      }
      break;
    case TProp::ItemIndex:
      if (node.Kind == TKind::ListBox) {
        // Also scrolls the row into view; -1 selects nothing.
        ++FSyncing;
        SendMessageW(wnd, LB_SETCURSEL, static_cast<WPARAM>(static_cast<TListBox&>(control).ItemIndex()), 0);
        --FSyncing;
      }
      break;
    case TProp::ItemHeight:
      if (node.Kind == TKind::ListBox) {
        SendMessageW(wnd, LB_SETITEMHEIGHT, 0, static_cast<LPARAM>(static_cast<TListBox&>(control).ItemHeight));
        // Rows already on the screen were drawn at the old height, so the whole list is painted
        // again.
        InvalidateRect(wnd, nullptr, TRUE);
      }
      break;
    case TProp::Caption:
      if (node.Kind == TKind::Label) SetWindowTextW(wnd, ToWide(static_cast<TLabel&>(control).Caption()).c_str());
      break;
    case TProp::Sections:
      if (node.Kind == TKind::Header) SyncSections(node);
      break;
    case TProp::Panels:
      if (node.Kind == TKind::StatusBar) SyncPanels(node);
      break;
    case TProp::Invalidate:
      InvalidateRect(wnd, nullptr, TRUE);
      break;
    default:
      break;
  }
}

// Pushes the model's bounds to the window, then reads back what the window really took.
// FReportingBounds stops the loop: SetBounds, called while reporting, may lead back here, and the
// call then returns at once.
void TWin32FormHost::ApplyFormBounds() {
  if (FReportingBounds || !FMainWnd) return;
  const TRect b = FForm.BoundsRect();
  if (IsIconic(FMainWnd)) {
    // Minimised: the bounds are those it returns to.
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    // Reading the current placement first keeps its minimised and maximised positions; only the
    // fields set below change.
    GetWindowPlacement(FMainWnd, &placement);
    const POINT offset = WorkAreaOffset(FMainWnd);
    // The reverse of the step in ReportFormBounds: with an offset of 0, 40 a form's top of 140 is
    // stored as 100.
    placement.rcNormalPosition = RECT{b.Left - offset.x, b.Top - offset.y, b.Right - offset.x, b.Bottom - offset.y};
    // Clearing the flags also drops WPF_RESTORETOMAXIMIZED, so the window returns to these bounds
    // and not to full screen.
    placement.flags = 0;
    // SetWindowPlacement applies a show command as well. These two keep the window as it is,
    // minimised without taking the focus or hidden.
    placement.showCmd = IsWindowVisible(FMainWnd) ? SW_SHOWMINNOACTIVE : SW_HIDE;
    SetWindowPlacement(FMainWnd, &placement);
  } else {
    SetWindowPos(FMainWnd, nullptr, b.Left, b.Top, b.Width(), b.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ReportFormBounds();
}

// Window to model. It reads the normal position rather than the window's present rectangle, so a
// minimised form reports the place it returns to and not that of its icon.
void TWin32FormHost::ReportFormBounds() {
  if (FReportingBounds || !FMainWnd) return;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(placement);
  if (!GetWindowPlacement(FMainWnd, &placement)) return;
  const POINT offset = WorkAreaOffset(FMainWnd);
  const RECT& r = placement.rcNormalPosition;
  FReportingBounds = true;
  FForm.SetBounds(r.left + offset.x, r.top + offset.y, r.right - r.left, r.bottom - r.top);
  FReportingBounds = false;
}

void TWin32FormHost::ApplyVisible() {
  if (!FMainWnd) return;
  if (!FForm.Visible()) {
    ShowWindow(FMainWnd, SW_HIDE);
    return;
  }
  // SW_SHOW would leave a minimised window minimised; when the model says Normal it has to be
  // restored instead.
  const bool restore = IsIconic(FMainWnd) && FForm.WindowState() == TWindowState::Normal;
  ShowWindow(FMainWnd, restore ? SW_RESTORE : SW_SHOW);
}

void TWin32FormHost::ApplyWindowState() {
  if (!FMainWnd || !FForm.Visible()) return;  // a hidden window changes state when shown
  // ShowWindow is called only where window and model differ, so a state the window has already
  // taken is not applied again.
  const bool iconic = IsIconic(FMainWnd) != FALSE;
  if (FForm.WindowState() == TWindowState::Minimized && !iconic) ShowWindow(FMainWnd, SW_MINIMIZE);
  if (FForm.WindowState() == TWindowState::Normal && iconic) ShowWindow(FMainWnd, SW_RESTORE);
}

// Acts only when the window is minimised and the application does not yet count itself as such, so
// that it is not told twice.
void TWin32FormHost::AfterMinimize() {
  if (FMainWnd && IsIconic(FMainWnd) && !FApplication.Minimized()) FApplication.DoMinimize();
}

void TWin32FormHost::StartTimer(TNode& node) {
  if (!FMainWnd) return;
  // The old timer goes first in each case. A disabled timer or a zero interval then needs no more
  // work, and killing a timer that is not running does no harm.
  KillTimer(FMainWnd, node.TimerId);
  const auto& timer = static_cast<TTimer&>(*node.Control);
  if (!timer.Enabled() || timer.Interval() == 0) return;
  // Longer intervals are cut to the system's limit: 3,000,000,000 ms becomes 2,147,483,647.
  // Without a callback the ticks reach the main window as WM_TIMER.
  const UINT interval = std::min<std::uint32_t>(timer.Interval(), USER_TIMER_MAXIMUM);
  if (!SetTimer(FMainWnd, node.TimerId, interval, nullptr))
    throw Exception(u"Cannot start the timer: " + SystemErrorText(GetLastError()));
}

// The system knows an icon by the pair hWnd and uID, so adding, changing, deleting and TrayBalloon
// must use the same two values. Deleting needs nothing else.
void TWin32FormHost::TrayIcon(TNode& node, DWORD action) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof(data);
  data.hWnd = FMainWnd;
  data.uID = static_cast<UINT>(node.Id);
  if (action != NIM_DELETE) {
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kTrayMessage;
    data.hIcon = ProgramIcon(GetSystemMetrics(SM_CXSMICON));
    const std::wstring tip = ToWide(node.Control->Hint());
    // At most one character less than the array's size is copied. The structure starts zeroed, so
    // a cut tip still ends in a null.
    wcsncpy(data.szTip, tip.c_str(), sizeof(data.szTip) / sizeof(data.szTip[0]) - 1);
  }
  const bool ok = Shell_NotifyIconW(action, &data) != FALSE;
  // Only adding and deleting touch the flag; a failed NIM_MODIFY leaves it as it was.
  if (action == NIM_ADD) node.TrayAdded = ok;
  if (action == NIM_DELETE) node.TrayAdded = false;
}

void TWin32FormHost::TrayBalloon(TNode& node) {
  const auto& icon = static_cast<const TTrayIcon&>(*node.Control);
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof(data);
  data.hWnd = FMainWnd;
  data.uID = static_cast<UINT>(node.Id);
  // With NIF_INFO alone the icon, its tip and its callback message stay as they are.
  data.uFlags = NIF_INFO;
  // The program plays its own sound.
  data.dwInfoFlags = NIIF_INFO | NIIF_NOSOUND;
  const std::wstring title = ToWide(icon.BalloonTitle()), text = ToWide(icon.BalloonText());
  wcsncpy(data.szInfoTitle, title.c_str(), sizeof(data.szInfoTitle) / sizeof(data.szInfoTitle[0]) - 1);
  wcsncpy(data.szInfo, text.c_str(), sizeof(data.szInfo) / sizeof(data.szInfo[0]) - 1);
  // A text cut in the middle of a surrogate pair loses the pair's first half.
  for (WCHAR* s : {data.szInfoTitle, data.szInfo}) {
    const std::size_t n = wcslen(s);
    if (n > 0 && s[n - 1] >= 0xD800 && s[n - 1] <= 0xDBFF) s[n - 1] = 0;
  }
  Shell_NotifyIconW(NIM_MODIFY, &data);
}

void TWin32FormHost::SyncSections(TNode& node) {
  auto& header = static_cast<THeaderControl&>(*node.Control);
  HWND wnd = node.Wnd;
  const auto& sections = header.Sections();
  ++FSyncing;
  // Surplus items go from the end, so the remaining indexes hold: from 5 items to 3 sections,
  // items 4 and 3 are deleted. Afterwards an index below `have` is an item to compare, and one at
  // or above it is inserted.
  int have = static_cast<int>(SendMessageW(wnd, HDM_GETITEMCOUNT, 0, 0));
  while (have > static_cast<int>(sections.size())) SendMessageW(wnd, HDM_DELETEITEM, static_cast<WPARAM>(--have), 0);
  for (int i = 0; i < static_cast<int>(sections.size()); ++i) {
    const auto& section = sections[static_cast<std::size_t>(i)];
    std::wstring text = ToWide(section.Text);
    HDITEMW item{};
    if (i < have) {
      // A text of more than 255 characters is cut here, so it compares as different and is sent
      // again on each call.
      wchar_t current[256] = {};
      item.mask = HDI_WIDTH | HDI_TEXT;
      item.pszText = current;
      item.cchTextMax = 256;
      SendMessageW(wnd, HDM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      const bool sameWidth = item.cxy == section.Width, sameText = text == current;
      if (sameWidth && sameText) continue;
      item = HDITEMW{};
      // Only the fields that differ are in the mask, so a text change does not set the width
      // again.
      item.mask = (sameWidth ? 0 : HDI_WIDTH) | (sameText ? 0 : HDI_TEXT);
      item.cxy = section.Width;
      // The field wants a writable pointer, which c_str() does not give. For an empty text,
      // &text[0] is the terminating null.
      item.pszText = &text[0];
      SendMessageW(wnd, HDM_SETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    } else {
      item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
      item.cxy = section.Width;
      item.pszText = &text[0];
      item.fmt = HDF_LEFT | HDF_STRING;
      SendMessageW(wnd, HDM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    }
  }
  --FSyncing;
}

void TWin32FormHost::SyncPanels(TNode& node) {
  const auto& panels = static_cast<TStatusBar&>(*node.Control).Panels();
  // Without this an empty list would still give one edge, -1, and turn the bar into a single part.
  if (panels.empty()) return;
  // Right edges; the last panel takes the rest of the bar.
  std::vector<int> edges;
  int x = 0;
  // Widths 100, 50 and 80 give the edges 100, 150 and -1; the last panel's own width is not used.
  for (std::size_t i = 0; i + 1 < panels.size(); ++i) edges.push_back(x += panels[i].Width);
  edges.push_back(-1);
  SendMessageW(node.Wnd, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
  for (std::size_t i = 0; i < panels.size(); ++i) {
    const std::wstring text = ToWide(panels[i].Text);
    SendMessageW(node.Wnd, SB_SETTEXTW, i, reinterpret_cast<LPARAM>(text.c_str()));
  }
}

void TWin32FormHost::AppendLines(TNode& node) {
  const auto& memo = static_cast<TMemo&>(*node.Control);
  const auto& lines = memo.Lines();
  std::wstring text;
  // Starts at the first new line: with 200 lines and 3 added, at index 197. The min() keeps the
  // unsigned subtraction from wrapping when more lines were added than the memo still holds.
  for (std::size_t i = lines.size() - std::min(memo.LastAdded(), lines.size()); i < lines.size(); ++i)
    text += ToWide(lines[i]) + L"\r\n";
  // Replacing an empty selection at the end costs the same however long the log is.
  const LRESULT end = SendMessageW(node.Wnd, WM_GETTEXTLENGTH, 0, 0);
  SendMessageW(node.Wnd, EM_SETSEL, static_cast<WPARAM>(end), end);
  // FALSE means that the insertion cannot be undone, so the log's text is not kept a second time
  // for undo.
  SendMessageW(node.Wnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

}  // namespace oriskel
