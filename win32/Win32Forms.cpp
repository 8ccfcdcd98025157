/*
 * Mirrors a tree of form controls onto real windows and carries changes both ways. CreateWindows
 * registers the classes and walks the tree parent first; a control with a window has a node as its
 * peer, so a property change arrives in Changed and becomes a call on the window. In the other
 * direction the window procedures go through Guarded, which finds the node and catches errors, and
 * user actions are handed to the control. FSyncing and FReportingBounds mark changes the host
 * itself is making, which several handlers then ignore. Destroying the main window clears the
 * handles, while the nodes stay.
 */
#include "Win32Forms.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cwchar>
#include <string>

#include "ProcedureEdge.h"
#include "UnitMain.h"
#include "Win32Dpi.h"
#include "Win32Handles.h"
#include "Win32Platform.h"

// After the view's headers: windowsx.h defines SelectFont, SelectPen and
// others as macros.
#include <windowsx.h>

namespace oriskel {

const wchar_t* const kFormClassName = L"TFormMain";

namespace {

const wchar_t* const kPanelClassName = L"TPanel";
const wchar_t* const kSplitterClassName = L"TSplitter";

// Posted when the window was minimised by another way than its system menu
// (the taskbar, the window manager), to act once the minimising is over.
constexpr UINT kAfterMinimize = WM_APP + 2;

// The window's font: Tahoma 8 pt, made for the window's resolution (11
// pixels high at 96 dpi).
constexpr int kFontPoints = 8;
const wchar_t* const kFontFace = L"Tahoma";

struct TNamedId {
  const Char* Name;
  int Id;
};
// Fixed window ids by control name. CreateNode gives a control that is not listed a number from
// FNextId.
constexpr TNamedId kControlIds[] = {
    {u"Edit1", 101},      {u"MemoResponse", 102}, {u"ListBoxDatItems", 103}, {u"HeaderControl1", 104},
    {u"StatusBar1", 105}, {u"LabelHeader", 106},  {u"PanelList", 107},       {u"PanelResu", 108},
    {u"Splitter1", 109},  {u"Splitter2", 110},
};

// The buffer has one place more than the reported length, for the terminator. The last resize cuts
// it to the count really copied, so an empty window text gives an empty string.
std::wstring WindowText(HWND wnd) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(wnd)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(wnd, &text[0], static_cast<int>(text.size()))));
  return text;
}

// LR_SHARED leaves the icon with the system, so no caller has to destroy it. If the program's own
// icon cannot be loaded, the stock application icon takes its place.
HICON ProgramIcon(int size) {
  auto icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kProgramIconId), IMAGE_ICON,
                                            size, size, LR_DEFAULTCOLOR | LR_SHARED));
  return icon ? icon : LoadIconW(nullptr, IDI_APPLICATION);
}

// GetWindowPlacement's normal position is in work-area coordinates; these
// move a rectangle between them and the screen's.
POINT WorkAreaOffset(HWND wnd) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  // Without monitor data the two coordinate systems are taken as equal.
  if (!GetMonitorInfoW(MonitorFromWindow(wnd, MONITOR_DEFAULTTOPRIMARY), &monitor)) return POINT{0, 0};
  // With a taskbar 60 pixels wide at the left of the monitor this gives {60, 0}: a window at
  // screen x 100 then has the normal position 40.
  return POINT{monitor.rcWork.left - monitor.rcMonitor.left, monitor.rcWork.top - monitor.rcMonitor.top};
}

// True when the splitter is dragged along x, as one aligned left or right is; with another
// alignment it is dragged along y.
bool IsHorizontal(const TSplitter& splitter) {
  return splitter.Align == TAlign::Left || splitter.Align == TAlign::Right;
}

// TRUE asks EnumChildWindows for the next window; FALSE would end the list early.
BOOL CALLBACK CollectWindow(HWND wnd, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(wnd);
  return TRUE;
}

// A mouse message's point in the coordinates of the window's parent.
POINT PointInParent(HWND wnd, LPARAM lParam) {
  // The signed macros matter: under mouse capture the pointer can be left of or above the window,
  // and LOWORD would turn -5 into 65531.
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  MapWindowPoints(wnd, GetParent(wnd), &p, 1);
  return p;
}

}  // namespace

// Returns 0 for a name without a fixed id, so 0 must not be used as an id in the table; CreateNode
// tests for it.
int ControlId(const String& name) {
  for (const TNamedId& entry : kControlIds)
    if (name == entry.Name) return entry.Id;
  return 0;
}

// ---------------------------------------------------------------------------
// Canvas

TColor TGdiCanvas::SysColor(TSysColor which) const {
  switch (which) {
    case TSysColor::Window: return GetSysColor(COLOR_WINDOW);
    case TSysColor::WindowText: return GetSysColor(COLOR_WINDOWTEXT);
    case TSysColor::Highlight: return GetSysColor(COLOR_HIGHLIGHT);
    case TSysColor::HighlightText: return GetSysColor(COLOR_HIGHLIGHTTEXT);
    case TSysColor::BtnFace: return GetSysColor(COLOR_BTNFACE);
    case TSysColor::BtnHighlight: return GetSysColor(COLOR_BTNHIGHLIGHT);
  }
  // Only a value that none of the cases names gets this far.
  return 0;
}

void TGdiCanvas::FillRect(const TRect& rect, TColor color) {
  // Two rows that share an edge do not overlap, because GDI leaves the right and bottom edges out.
  const RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
  const TGdiObject<HBRUSH> brush(CreateSolidBrush(color));
  ::FillRect(FDC, &r, brush.get());
}

void TGdiCanvas::TextOut(const TRect& cell, const String& text, TTextAlign align, TColor color) {
  RECT r{cell.Left, cell.Top, cell.Right, cell.Bottom};
  const std::wstring t = ToWide(text);
  // Transparent mode keeps the row's background, painted before the text, visible between the
  // letters.
  const int oldMode = SetBkMode(FDC, TRANSPARENT);
  const COLORREF oldColor = SetTextColor(FDC, color);
  // Clipped to the cell, no ellipsis, "&" as a mnemonic prefix.
  DrawTextW(FDC, t.c_str(), static_cast<int>(t.size()), &r,
            DT_SINGLELINE | DT_TOP | (align == TTextAlign::Right ? DT_RIGHT : DT_LEFT));
  SetTextColor(FDC, oldColor);
  SetBkMode(FDC, oldMode);
}

void TGdiCanvas::Line(int x1, int y1, int x2, int y2, TColor color) {
  const TGdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, color));
  const TSelectObject selected(FDC, pen.get());
  // The pen position is saved and put back, so that a line leaves the device context as it found
  // it.
  POINT before;
  MoveToEx(FDC, x1, y1, &before);
  LineTo(FDC, x2, y2);
  MoveToEx(FDC, before.x, before.y, nullptr);
}

// ---------------------------------------------------------------------------
// Nodes: one per control, its peer

enum class TWin32FormHost::TKind { Form, Edit, Memo, ListBox, Header, StatusBar, Label, Panel, Splitter, Other, Timer, TrayIcon };

// Links one control to its window, timer or tray icon. FByWnd, FById, the windows' user data and
// the control's Peer all point at it, so its address must not change; FNodes holds it by
// unique_ptr and can therefore grow.
struct TWin32FormHost::TNode : TControlPeer {
  TWin32FormHost* Host = nullptr;
  TControl* Control = nullptr;
  TKind Kind = TKind::Other;
  // Null for timers and tray icons, for a control whose window is not made, and after the main
  // window has gone.
  HWND Wnd = nullptr;
  int Id = 0;                 // window id; the icon's id for a tray icon
  WNDPROC OldProc = nullptr;  // a subclassed control's own procedure
  UINT_PTR TimerId = 0;
  // Tells whether the shell accepted the icon. A changed hint is sent, and the icon removed at
  // WM_DESTROY, only when this is set.
  bool TrayAdded = false;
  // Set from the button press on a splitter until its release or the loss of the mouse capture.
  bool Dragging = false;

  // The model's notice of a change; the node only adds which control it concerns and leaves the
  // rest to the host.
  void PropertyChanged(TControl&, TProp prop) override { Host->Changed(*this, prop); }
};

TWin32FormHost::TWin32FormHost(TForm& form, TApplication& application) : FForm(form), FApplication(application) {}

// The order matters. FQuiet makes WM_DESTROY skip OnDestroy and the quit message, the window goes
// while the nodes its procedures use still exist, and the font is deleted when no control draws
// with it any more.
TWin32FormHost::~TWin32FormHost() {
  FQuiet = true;
  if (FMainWnd) DestroyWindow(FMainWnd);
  // The controls may live longer than the host, so their peer pointers are cleared, but only where
  // they still name this node.
  for (auto& node : FNodes)
    if (node->Control->Peer == node.get()) node->Control->Peer = nullptr;
  if (FFont) DeleteObject(FFont);
}

// May be called before or after the windows are made: without a main window the timer is only
// recorded, and CreateWindows starts it.
void TWin32FormHost::AddTimer(TTimer& timer) {
  auto node = std::make_unique<TNode>();
  node->Host = this;
  node->Control = &timer;
  node->Kind = TKind::Timer;
  node->TimerId = FNextTimerId++;
  timer.Peer = node.get();
  FNodes.push_back(std::move(node));
  if (FMainWnd) StartTimer(*FNodes.back());
}

void TWin32FormHost::AddTrayIcon(TTrayIcon& icon) {
  int count = 0;
  // The shell tells icons of one window apart by id and sends that id back with kTrayMessage. The
  // first icon gets kTrayIconId, the second kTrayIconId + 1.
  for (auto& n : FNodes)
    if (n->Kind == TKind::TrayIcon) ++count;
  auto node = std::make_unique<TNode>();
  node->Host = this;
  node->Control = &icon;
  node->Kind = TKind::TrayIcon;
  node->Id = static_cast<int>(kTrayIconId) + count;
  icon.Peer = node.get();
  FNodes.push_back(std::move(node));
  if (FMainWnd && icon.Visible()) TrayIcon(*FNodes.back(), NIM_ADD);
}

// Runs once for the process, since the classes belong to the module and not to one host. The three
// classes share one structure, and each step changes only the fields that differ.
void TWin32FormHost::RegisterClasses() {
  static bool registered = false;
  if (registered) return;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A system colour serves as class brush when its index plus one is given; the one added keeps
  // index 0 apart from no brush at all.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));

  wc.lpfnWndProc = FormProc;
  wc.lpszClassName = kFormClassName;
  wc.hIcon = ProgramIcon(GetSystemMetrics(SM_CXICON));
  wc.hIconSm = ProgramIcon(GetSystemMetrics(SM_CXSMICON));
  if (!RegisterClassExW(&wc)) throw Exception(u"Cannot register the window class: " + SystemErrorText(GetLastError()));

  wc.hIcon = wc.hIconSm = nullptr;
  wc.lpfnWndProc = PanelProc;
  wc.lpszClassName = kPanelClassName;
  if (!RegisterClassExW(&wc)) throw Exception(u"Cannot register the panel class: " + SystemErrorText(GetLastError()));

  wc.lpfnWndProc = SplitterProc;
  wc.lpszClassName = kSplitterClassName;
  wc.hCursor = nullptr;  // set by the splitter's direction
  if (!RegisterClassExW(&wc))
    throw Exception(u"Cannot register the splitter class: " + SystemErrorText(GetLastError()));
  registered = true;
}

// Timers and tray icons come after Realise because both need the main window's handle. The form is
// shown last, when its controls are in place.
void TWin32FormHost::CreateWindows() {
  RegisterClasses();
  // The shell broadcasts this message when it has made a new taskbar; FormMessage answers by
  // adding the icons again.
  FTaskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
  Realise(FForm);
  for (auto& node : FNodes) {
    if (node->Kind == TKind::Timer) StartTimer(*node);
    if (node->Kind == TKind::TrayIcon && node->Control->Visible()) TrayIcon(*node, NIM_ADD);
  }
  if (FForm.Visible()) ApplyVisible();
}

// Goes from parent to child, since a child window needs its parent's handle. A control that has a
// window is not made again, but its children are still visited, so a repeated call adds only what
// is new.
void TWin32FormHost::Realise(TControl& control) {
  if (!HandleOf(control)) {
    HWND parent = control.Parent() ? HandleOf(*control.Parent()) : nullptr;
    if (&control != &FForm && !parent) return;  // its parent has no window
    CreateNode(control, parent);
  }
  for (TControl* child : control.Children()) Realise(*child);
}

// Null both for a control without a node and for one whose node has no window yet; Realise treats
// the two alike.
HWND TWin32FormHost::HandleOf(const TControl& control) const {
  for (auto& node : FNodes)
    if (node->Control == &control) return node->Wnd;
  return nullptr;
}

// Null for a window the host does not know. DpiChanged and ShowPopupMenu rely on this to recognise
// foreign windows.
TWin32FormHost::TNode* TWin32FormHost::NodeOf(HWND wnd) const {
  const auto it = FByWnd.find(wnd);
  return it == FByWnd.end() ? nullptr : it->second;
}

// Serves messages that carry a control's id but no window handle, such as WM_MEASUREITEM.
TWin32FormHost::TNode* TWin32FormHost::NodeOfId(int id) const {
  const auto it = FById.find(id);
  return it == FById.end() ? nullptr : it->second;
}

// Makes the window of one control and brings it to the control's present state. The window is
// created, entered in FByWnd, given the font and filled with content; only then does the node
// become the peer, so on a first creation the control's changes do not reach Changed while the
// window is half built.
void TWin32FormHost::CreateNode(TControl& control, HWND parent) {
  TNode* node = nullptr;
  // ForgetWindows keeps the nodes, so a control whose window was destroyed finds its old node here
  // and does not get a second one.
  for (auto& n : FNodes)
    if (n->Control == &control) node = n.get();
  if (!node) {
    FNodes.push_back(std::make_unique<TNode>());
    node = FNodes.back().get();
    node->Host = this;
    node->Control = &control;
    node->Id = ControlId(control.Name());
    if (node->Id == 0) node->Id = FNextId++;
  }
  HINSTANCE instance = GetModuleHandleW(nullptr);
  const std::wstring name = ToWide(control.Name());
  HWND wnd = nullptr;

  if (&control == &FForm) {
    node->Kind = TKind::Form;
    // The form has no maximise button. WS_CLIPCHILDREN keeps its background from being painted
    // over the controls.
    const DWORD style = (WS_OVERLAPPEDWINDOW & ~WS_MAXIMIZEBOX) | WS_CLIPCHILDREN;
    const DWORD exStyle = WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;
    const TRect client = FForm.ClientRect();
    RECT outer{0, 0, client.Width(), client.Height()};
    // The frame grows outwards from the client area, so left and top become negative; the window's
    // size is therefore the difference of the edges, not right and bottom alone.
    AdjustWindowRectEx(&outer, style, FALSE, exStyle);
    const std::wstring caption = ToWide(FForm.Caption);
    wnd = CreateWindowExW(exStyle, kFormClassName, caption.c_str(), style, FForm.Left(), FForm.Top(),
                          outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, instance, node);
    if (!wnd) throw Exception(u"Cannot create the main window: " + SystemErrorText(GetLastError()));
  } else {
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (control.Visible() ? WS_VISIBLE : 0);
    DWORD exStyle = 0;
    const wchar_t* className = nullptr;
    std::wstring text;
    // The control's run-time type picks the window class and Kind. Later code casts by Kind alone,
    // so a new branch must set the Kind that matches its type.
    if (auto* edit = dynamic_cast<TEdit*>(&control)) {
      node->Kind = TKind::Edit;
      className = L"Edit";
      style |= ES_AUTOHSCROLL | WS_TABSTOP;
      exStyle |= WS_EX_CLIENTEDGE;
      text = ToWide(edit->Text());
    } else if (dynamic_cast<TMemo*>(&control)) {
      node->Kind = TKind::Memo;
      className = L"Edit";
      style |= ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP;
      exStyle |= WS_EX_CLIENTEDGE;
    } else if (dynamic_cast<TListBox*>(&control)) {
      node->Kind = TKind::ListBox;
      className = L"ListBox";
      // With LBS_NODATA the list box stores no rows, only their number. Each row is painted on
      // demand through WM_DRAWITEM, so a long list costs no copies of its texts.
      style |= LBS_OWNERDRAWFIXED | LBS_NODATA | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP;
      exStyle |= WS_EX_CLIENTEDGE;
    } else if (dynamic_cast<THeaderControl*>(&control)) {
      node->Kind = TKind::Header;
      className = WC_HEADERW;
      style |= HDS_HORZ | HDS_BUTTONS | HDS_FULLDRAG;
    } else if (dynamic_cast<TStatusBar*>(&control)) {
      node->Kind = TKind::StatusBar;
      className = STATUSCLASSNAMEW;
      // Placed by the layout like any other control, not by itself.
      style |= SBARS_SIZEGRIP | CCS_NOPARENTALIGN | CCS_NORESIZE;
    } else if (auto* label = dynamic_cast<TLabel*>(&control)) {
      node->Kind = TKind::Label;
      className = L"Static";
      // One line, cut at the right; "&" underlines the next character.
      style |= SS_LEFTNOWORDWRAP;
      text = ToWide(label->Caption());
    } else if (dynamic_cast<TSplitter*>(&control)) {
      node->Kind = TKind::Splitter;
      className = kSplitterClassName;
    } else if (dynamic_cast<TPanel*>(&control)) {
      node->Kind = TKind::Panel;
      className = kPanelClassName;
      style |= WS_CLIPCHILDREN;
      exStyle |= WS_EX_CONTROLPARENT;
    } else {
      node->Kind = TKind::Other;
    }
    // A list asks for its row height while it is being created.
    FById[node->Id] = node;
    if (className) {
      // The node travels as the creation parameter. Guarded picks it up at WM_NCCREATE for the
      // panel and splitter classes; the edit box gets its node after creation instead.
      wnd = CreateWindowExW(exStyle, className, text.c_str(), style, control.Left(), control.Top(), control.Width(),
                            control.Height(), parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(node->Id)),
                            instance, node);
      if (!wnd) throw Exception(u"Cannot create the window of " + control.Name() + u": " + SystemErrorText(GetLastError()));
    } else if (CreateOtherWindow) {
      // The callback may return null. The control then keeps a node without a window, and Realise
      // leaves its children out because they have no parent handle.
      wnd = CreateOtherWindow(control, parent, node->Id);
    }
    if (!wnd) return;
  }

  node->Wnd = wnd;
  FByWnd[wnd] = node;
  FById[node->Id] = node;
  if (node->Kind == TKind::Form) {
    FMainWnd = wnd;
    // The layout and the font follow the resolution of the monitor the
    // window landed on; the children are made at the scaled sizes.
    ApplyDpi(WindowDpi(wnd), true);
    // The frame the system drew may differ from the form's design size.
    RECT client;
    GetClientRect(wnd, &client);
    FForm.SetClientSize(client.right, client.bottom);
    ReportFormBounds();
  }
  // FFont exists by now: the form's node is made before the others, and its ApplyDpi call creates
  // the font.
  if (node->Kind != TKind::Other) SendMessageW(wnd, WM_SETFONT, reinterpret_cast<WPARAM>(FFont), FALSE);

  switch (node->Kind) {
    case TKind::Edit:
      // The node must be in the user data before the procedure is replaced, because Guarded sends
      // messages without a node to DefWindowProcW and not to the edit control's own procedure.
      SetWindowLongPtrW(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(node));
      node->OldProc = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TWin32FormHost::EditProc)));
      break;
    case TKind::Memo: {
      // The log grows for as long as the program runs.
      SendMessageW(wnd, EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
      // The lines present at creation go in as one text; later ones are added by AppendLines.
      std::wstring text;
      for (const String& line : static_cast<TMemo&>(control).Lines()) text += ToWide(line) + L"\r\n";
      SetWindowTextW(wnd, text.c_str());
      break;
    }
    case TKind::ListBox: {
      auto& list = static_cast<TListBox&>(control);
      // The count comes first, because the list box refuses to select a row beyond the number it
      // knows.
      SendMessageW(wnd, LB_SETCOUNT, static_cast<WPARAM>(list.Count()), 0);
      SendMessageW(wnd, LB_SETCURSEL, static_cast<WPARAM>(list.ItemIndex()), 0);
      break;
    }
    case TKind::Header: SyncSections(*node); break;
    case TKind::StatusBar: SyncPanels(*node); break;
    default: break;
  }
  // From here on the control's property changes arrive in Changed.
  control.Peer = node;
}

// ---------------------------------------------------------------------------
// Screen resolution

void TWin32FormHost::MakeFont(int dpi) {
  // The height is negative, which asks for the height of the characters without the leading: 8
  // points give -11 at 96 dpi and -16 at 144 dpi.
  HFONT font = CreateFontW(FontHeightForDpi(kFontPoints, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, kFontFace);
  // Thrown before anything is replaced, so a failure leaves the old font in use.
  if (!font) throw Exception(u"Cannot create the window's font: " + SystemErrorText(GetLastError()));
  // The controls that have the old font get the new one before it goes.
  for (auto& node : FNodes)
    if (node->Wnd && node->Kind != TKind::Other && node->Kind != TKind::Timer && node->Kind != TKind::TrayIcon)
      SendMessageW(node->Wnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  if (FFont) DeleteObject(FFont);
  FFont = font;
  FFontDpi = dpi;
}

// Scales the form's layout and the font to the given resolution. fitWindow is true at creation,
// when the window has to grow to the scaled layout, and false after a move to another monitor,
// where the system suggests the frame.
void TWin32FormHost::ApplyDpi(int dpi, bool fitWindow) {
  if (dpi <= 0) return;
  const bool scaled = dpi != FForm.PixelsPerInch();
  if (scaled) {
    // The form's outer bounds are the window's business here: the caller
    // gives the window its new frame.
    const bool reporting = FReportingBounds;
    // With the flag set, ApplyFormBounds and ReportFormBounds return at once. The former value is
    // put back, also when ChangeDpi throws, because a lasting true would cut form and window off
    // from each other.
    FReportingBounds = true;
    try {
      FForm.ChangeDpi(dpi);
    } catch (...) {
      FReportingBounds = reporting;
      throw;
    }
    FReportingBounds = reporting;
  }
  // Tested apart from the scaling: at creation there is no font yet, even when the form's
  // resolution already fits.
  if (!FFont || FFontDpi != dpi) MakeFont(dpi);
  if (!FMainWnd || !fitWindow || !scaled) return;
  // The window takes the client size of the scaled layout.
  const DWORD style = static_cast<DWORD>(GetWindowLongW(FMainWnd, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(FMainWnd, GWL_EXSTYLE));
  const TRect client = FForm.ClientRect();
  RECT outer{0, 0, client.Width(), client.Height()};
  AdjustWindowRectForDpi(outer, style, exStyle, dpi);
  SetWindowPos(FMainWnd, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The scaling comes before the move. SetWindowPos sends WM_SIZE while it runs, and that message
// must find the layout at the new resolution, or old sizes would be fitted into the new area.
void TWin32FormHost::DpiChanged(HWND wnd, int dpi, const RECT& suggested) {
  ApplyDpi(dpi, false);
  // The system's suggestion keeps the window's place on the new monitor;
  // WM_SIZE then lays the controls out in the client area it leaves.
  SetWindowPos(wnd, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  ReportFormBounds();
  // Windows the host does not know (the character-art view) measure their
  // fonts again; the system tells them itself only on newer versions.
  std::vector<HWND> children;
  // The handles are collected before any message is sent, because a handler may create or destroy
  // windows; IsWindow drops those that have gone in the meantime.
  EnumChildWindows(wnd, CollectWindow, reinterpret_cast<LPARAM>(&children));
  for (HWND child : children)
    if (!NodeOf(child) && IsWindow(child)) SendMessageW(child, WM_DPICHANGED_AFTERPARENT, 0, 0);
}

// Called at WM_NCDESTROY. The nodes stay with their controls, but with Wnd and FMainWnd null,
// later property changes find no window to act on.
void TWin32FormHost::ForgetWindows() {
  for (auto& node : FNodes) {
    node->Wnd = nullptr;
    node->TrayAdded = false;
  }
  FByWnd.clear();
  FMainWnd = nullptr;
  FLastFocus = nullptr;
}

// An OnError callback replaces the message box. The box also works without a main window, since
// MessageBoxW takes a null owner.
void TWin32FormHost::ReportError(const String& message) {
  if (OnError) {
    OnError(message);
    return;
  }
  const std::wstring text = ToWide(message), title = ToWide(FApplication.Title);
  MessageBoxW(FMainWnd, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
}

// ---------------------------------------------------------------------------
// Model to window

void TWin32FormHost::Changed(TNode& node, TProp prop) {
  // Timers and tray icons have no window of their own and are dealt with first. For the other
  // kinds a change without a window is dropped here, and CreateNode reads the control's state when
  // it makes the window.
  switch (node.Kind) {
    case TKind::Timer:
      if (prop == TProp::Interval || prop == TProp::Enabled) StartTimer(node);
      return;
    case TKind::TrayIcon:
      if (!FMainWnd) return;
      if (prop == TProp::Visible) TrayIcon(node, node.Control->Visible() ? NIM_ADD : NIM_DELETE);
      // An icon the shell does not hold is not modified; NIM_ADD reads the current hint when the
      // icon is added.
      if (prop == TProp::Hint && node.TrayAdded) TrayIcon(node, NIM_MODIFY);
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
      // A hidden form is not raised; it becomes visible only through its Visible property.
      if (node.Kind == TKind::Form && IsWindowVisible(wnd)) {
        BringWindowToTop(wnd);
        SetForegroundWindow(wnd);
      }
      break;
    case TProp::Text:
      if (node.Kind == TKind::Edit) {
        const std::wstring text = ToWide(static_cast<TEdit&>(control).Text());
        // A counter and not a flag, so that nested updates stay marked until the outermost one
        // ends.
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
        // The selection is sent again after the count, so that the list box agrees with the
        // control whatever the new count did to it.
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

void TWin32FormHost::ApplyFormBounds() {
  // Without this test SetBounds, Changed and this method would call one another in a circle when
  // the window reports its own bounds.
  if (FReportingBounds || !FMainWnd) return;
  const TRect b = FForm.BoundsRect();
  if (IsIconic(FMainWnd)) {
    // Minimised: the bounds are those it returns to.
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    GetWindowPlacement(FMainWnd, &placement);
    const POINT offset = WorkAreaOffset(FMainWnd);
    // The work-area offset is taken off here and added again in ReportFormBounds; both must use
    // the same one, or the form would creep with every round trip.
    placement.rcNormalPosition = RECT{b.Left - offset.x, b.Top - offset.y, b.Right - offset.x, b.Bottom - offset.y};
    placement.flags = 0;
    // Setting a placement also sets the show state, so the present one is named again: minimised
    // without taking the focus, or hidden.
    placement.showCmd = IsWindowVisible(FMainWnd) ? SW_SHOWMINNOACTIVE : SW_HIDE;
    SetWindowPlacement(FMainWnd, &placement);
  } else {
    SetWindowPos(FMainWnd, nullptr, b.Left, b.Top, b.Width(), b.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Reads the bounds back, since the system may have limited the size it was asked for.
  ReportFormBounds();
}

void TWin32FormHost::ReportFormBounds() {
  if (FReportingBounds || !FMainWnd) return;
  // The placement gives the normal position even while the window is minimised. GetWindowRect
  // would then give the place of the minimised window, and the form would lose the bounds it
  // returns to.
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
  // SW_SHOW leaves a minimised window minimised, so a form whose state is Normal needs SW_RESTORE.
  const bool restore = IsIconic(FMainWnd) && FForm.WindowState() == TWindowState::Normal;
  ShowWindow(FMainWnd, restore ? SW_RESTORE : SW_SHOW);
}

void TWin32FormHost::ApplyWindowState() {
  if (!FMainWnd || !FForm.Visible()) return;  // a hidden window changes state when shown
  // A command is sent only where window and form disagree, so a state that the window already has
  // causes no second round of messages.
  const bool iconic = IsIconic(FMainWnd) != FALSE;
  if (FForm.WindowState() == TWindowState::Minimized && !iconic) ShowWindow(FMainWnd, SW_MINIMIZE);
  if (FForm.WindowState() == TWindowState::Normal && iconic) ShowWindow(FMainWnd, SW_RESTORE);
}

void TWin32FormHost::AfterMinimize() {
  // Called straight after a minimise from the system menu, and through a posted message for the
  // other ways. The window may have been restored before the posted message arrives, or DoMinimize
  // may have run already, so both are tested.
  if (FMainWnd && IsIconic(FMainWnd) && !FApplication.Minimized()) FApplication.DoMinimize();
}

void TWin32FormHost::StartTimer(TNode& node) {
  if (!FMainWnd) return;
  // Stopping comes first in every case: a new interval starts a fresh period, and a timer that is
  // disabled or has the interval 0 stays stopped.
  KillTimer(FMainWnd, node.TimerId);
  const auto& timer = static_cast<TTimer&>(*node.Control);
  if (!timer.Enabled() || timer.Interval() == 0) return;
  // Intervals above the longest that SetTimer accepts are cut to that limit.
  const UINT interval = std::min<std::uint32_t>(timer.Interval(), USER_TIMER_MAXIMUM);
  if (!SetTimer(FMainWnd, node.TimerId, interval, nullptr))
    throw Exception(u"Cannot start the timer: " + SystemErrorText(GetLastError()));
}

void TWin32FormHost::TrayIcon(TNode& node, DWORD action) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof(data);
  data.hWnd = FMainWnd;
  data.uID = static_cast<UINT>(node.Id);
  // The shell finds an icon by window and id, so a removal needs no more than these.
  if (action != NIM_DELETE) {
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kTrayMessage;
    data.hIcon = ProgramIcon(GetSystemMetrics(SM_CXSMICON));
    const std::wstring tip = ToWide(node.Control->Hint());
    // The structure is zeroed and its last place stays free, so a hint longer than the field is
    // cut and still ends with a null.
    wcsncpy(data.szTip, tip.c_str(), sizeof(data.szTip) / sizeof(data.szTip[0]) - 1);
  }
  const bool ok = Shell_NotifyIconW(action, &data) != FALSE;
  // An add can fail, for instance while no taskbar exists; the icon is then tried again when
  // TaskbarCreated arrives.
  if (action == NIM_ADD) node.TrayAdded = ok;
  if (action == NIM_DELETE) node.TrayAdded = false;
}

// Brings the header's items in line with the control's sections: surplus items are deleted, those
// present are changed only where they differ, and missing ones are inserted. FSyncing keeps the
// width notices this causes from being taken for dragging by the user.
void TWin32FormHost::SyncSections(TNode& node) {
  auto& header = static_cast<THeaderControl&>(*node.Control);
  HWND wnd = node.Wnd;
  const auto& sections = header.Sections();
  ++FSyncing;
  // Surplus items go from the end, so the indexes before them stay valid: with 5 items and 3
  // sections, items 4 and 3 are deleted and have ends at 3.
  int have = static_cast<int>(SendMessageW(wnd, HDM_GETITEMCOUNT, 0, 0));
  while (have > static_cast<int>(sections.size())) SendMessageW(wnd, HDM_DELETEITEM, static_cast<WPARAM>(--have), 0);
  for (int i = 0; i < static_cast<int>(sections.size()); ++i) {
    const auto& section = sections[static_cast<std::size_t>(i)];
    std::wstring text = ToWide(section.Text);
    HDITEMW item{};
    if (i < have) {
      wchar_t current[256] = {};
      item.mask = HDI_WIDTH | HDI_TEXT;
      item.pszText = current;
      item.cchTextMax = 256;
      SendMessageW(wnd, HDM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      const bool sameWidth = item.cxy == section.Width, sameText = text == current;
      // Equal items are left alone, so a width that came from the header itself is not sent back
      // to it.
      if (sameWidth && sameText) continue;
      item = HDITEMW{};
      // The mask names only what differs; the control ignores the other field.
      item.mask = (sameWidth ? 0 : HDI_WIDTH) | (sameText ? 0 : HDI_TEXT);
      item.cxy = section.Width;
      // Valid for an empty text too: text[0] is then the terminating null.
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
  if (panels.empty()) return;
  // Right edges; the last panel takes the rest of the bar.
  std::vector<int> edges;
  int x = 0;
  // Widths of 100, 50 and 80 give the edges 100, 150 and -1; the width of the last panel is not
  // used.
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
  // Only the lines added last are sent: with 10 lines of which 2 are new, i starts at 8. The min
  // keeps the unsigned subtraction from wrapping when the memo holds fewer lines than were added.
  for (std::size_t i = lines.size() - std::min(memo.LastAdded(), lines.size()); i < lines.size(); ++i)
    text += ToWide(lines[i]) + L"\r\n";
  // Replacing an empty selection at the end costs the same however long the log is.
  const LRESULT end = SendMessageW(node.Wnd, WM_GETTEXTLENGTH, 0, 0);
  SendMessageW(node.Wnd, EM_SETSEL, static_cast<WPARAM>(end), end);
  // FALSE makes the insertion one that cannot be undone, so the edit box keeps no undo record for
  // it.
  SendMessageW(node.Wnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

// ---------------------------------------------------------------------------
// Popup menus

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
  // Both tables are filled while the menu is built and read by MenuSelect while it is open, so
  // they must match the menu on the screen.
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
        // Entered by handle, because WM_MENUSELECT leads to a submenu's handle and not to an id of
        // ours.
        FSubmenus[sub.get()] = item;
        // Appended, the submenu belongs to its parent.
        if (AppendMenuW(handle.get(), MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(sub.get()), caption.c_str()))
          sub.release();
        else
          FSubmenus.erase(sub.get());
      } else {
        // The id is the position in FMenuCommands plus one, since TrackPopupMenu returns 0 when
        // nothing is chosen: the first command has id 1 and is element 0.
        FMenuCommands.push_back(item);
        AppendMenuW(handle.get(), MF_STRING, FMenuCommands.size(), caption.c_str());
      }
    }
    return handle;
  };
  TMenu menu = build(*control->PopupMenu);
  // TPM_RETURNCMD hands the chosen id back here instead of sending WM_COMMAND. The call returns
  // when the menu has closed; until then messages are still dispatched, among them the
  // WM_MENUSELECT that shows the hints.
  const UINT command = static_cast<UINT>(TrackPopupMenu(
      menu.get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, p.x, p.y, 0, FMainWnd, nullptr));
  menu.reset();
  // The item is picked before the tables are cleared, and its click comes last, so a handler that
  // opens another popup menu starts with empty tables and no menu left over.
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
    // For a submenu the low word is its position in the menu and not an id, so its handle is
    // fetched and looked up.
    const auto it = FSubmenus.find(GetSubMenu(menu, LOWORD(wParam)));
    if (it != FSubmenus.end()) item = it->second;
  } else {
    const UINT id = LOWORD(wParam);
    // FMenuCommands is empty while no popup menu is open, so entries of the window's system menu
    // give an empty hint.
    if (id >= 1 && id <= FMenuCommands.size()) item = FMenuCommands[id - 1];
  }
  OnMenuHint(item ? item->Hint() : String());
}

// ---------------------------------------------------------------------------
// Window procedures

LRESULT TWin32FormHost::Guarded(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                LRESULT (TWin32FormHost::*handler)(TNode&, HWND, UINT, WPARAM, LPARAM)) {
  // At WM_NCCREATE the node comes with the creation parameters, later from the user data. A
  // message that arrives earlier finds neither and gets the default treatment.
  auto* node = msg == WM_NCCREATE
                   ? static_cast<TNode*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams)
                   : reinterpret_cast<TNode*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
  if (!node) return DefWindowProcW(wnd, msg, wParam, lParam);
  // No error may pass through the system's code that called us.
  return CallAtEdge<LRESULT>(
      0,
      [&] {
        if (msg == WM_NCCREATE) {
          // Recorded now and not after CreateWindowExW returns, because the messages sent during
          // creation already need the node and, for the form, FMainWnd.
          SetWindowLongPtrW(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(node));
          node->Wnd = wnd;
          node->Host->FByWnd[wnd] = node;
          if (node->Kind == TKind::Form) node->Host->FMainWnd = wnd;
        }
        return (node->Host->*handler)(*node, wnd, msg, wParam, lParam);
      },
      [node](const String& message) { node->Host->ReportError(message); });
}

// This and the next three procedures differ only in the member function they name; finding the
// node and stopping errors is left to Guarded.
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

bool TWin32FormHost::ChildNotification(HWND, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // Controls notify their direct parent, which can be the form or a panel, so both procedures come
  // here first. True means that result is the answer for the system; false sends the caller on to
  // its own handling.
  result = 0;
  switch (msg) {
    case WM_COMMAND: {
      // A command from a menu or a shortcut key has a null lParam and no node.
      TNode* node = lParam ? NodeOf(reinterpret_cast<HWND>(lParam)) : nullptr;
      if (!node) return false;
      const UINT code = HIWORD(wParam);
      if (node->Kind == TKind::Edit && code == EN_CHANGE) {
        static_cast<TEdit&>(*node->Control).TextFromPeer(FromWide(WindowText(node->Wnd)));
        return true;
      }
      if (node->Kind == TKind::ListBox && code == LBN_SELCHANGE) {
        if (!FSyncing) {
          // Without a selected row LB_GETCURSEL gives -1, and DoSelect receives it unchanged.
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
        case HDN_ITEMCHANGEDW:
        case HDN_ITEMCHANGEDA:
        case HDN_TRACKW:
        case HDN_TRACKA: {
          const auto* change = reinterpret_cast<const NMHEADERW*>(lParam);
          auto& control = static_cast<THeaderControl&>(*node->Control);
          const int i = change->iItem;
          // A notice counts only if it carries a width and this differs from the section's, so one
          // that repeats a known width is dropped. The index is checked because the notice may
          // name no valid section.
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
      // The message names the list box by id only, and it can arrive during creation, before
      // FByWnd has the window; that is why CreateNode fills FById first.
      TNode* node = NodeOfId(static_cast<int>(measure->CtlID));
      if (measure->CtlType != ODT_LISTBOX || !node || node->Kind != TKind::ListBox) return false;
      measure->itemHeight = static_cast<UINT>(static_cast<TListBox&>(*node->Control).ItemHeight);
      result = TRUE;
      return true;
    }
    case WM_DRAWITEM: {
      const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      TNode* node = NodeOf(draw->hwndItem);
      if (draw->CtlType != ODT_LISTBOX || !node || node->Kind != TKind::ListBox) return false;
      const auto& list = static_cast<TListBox&>(*node->Control);
      const RECT& r = draw->rcItem;
      // For an empty list itemID is -1 when read as an int; the row is then only filled with the
      // window colour.
      TGdiCanvas canvas(draw->hDC);
      // Every action paints the whole row; the focus rectangle goes on top.
      if (static_cast<int>(draw->itemID) >= 0)
        list.DoDrawItem(static_cast<int>(draw->itemID), (draw->itemState & ODS_SELECTED) != 0,
                        TRect{r.left, r.top, r.right, r.bottom}, canvas);
      else
        canvas.FillRect(TRect{r.left, r.top, r.right, r.bottom}, canvas.SysColor(TSysColor::Window));
      // DrawFocusRect inverts pixels, so a second call on the same place would erase the frame.
      // Painting the whole row first gives it a fresh ground each time.
      if ((draw->itemState & ODS_FOCUS) && !(draw->itemState & ODS_NOFOCUSRECT)) DrawFocusRect(draw->hDC, &r);
      result = TRUE;
      return true;
    }
    case WM_CONTEXTMENU:
      // DefWindowProcW hands an unanswered WM_CONTEXTMENU to the parent, so a click on a control
      // ends up here with wParam still naming the window that was clicked.
      ShowPopupMenu(reinterpret_cast<HWND>(wParam), lParam);
      return true;
    case WM_CTLCOLORSTATIC: {
      // The read-only log keeps the window colour of an edit box.
      TNode* node = NodeOf(reinterpret_cast<HWND>(lParam));
      // Labels send this message too; false leaves them in the default colours.
      if (!node || node->Kind != TKind::Memo) return false;
      SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
      SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
      // A system colour brush belongs to the system, so it is handed out without being kept or
      // deleted.
      result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
      return true;
    }
  }
  return false;
}

LRESULT TWin32FormHost::FormMessage(TNode& node, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // The number is assigned at run time and cannot be a case label. It is 0 when the registration
  // failed, and must then not match WM_NULL, which is 0 as well.
  if (FTaskbarCreated != 0 && msg == FTaskbarCreated) {
    // The shell started again: the tray icons must be added anew.
    for (auto& n : FNodes)
      if (n->Kind == TKind::TrayIcon && n->Control->Visible()) TrayIcon(*n, NIM_ADD);
    return 0;
  }
  if (ChildNotification(wnd, msg, wParam, lParam, result)) return result;
  switch (msg) {
    case WM_SIZE:
      // A minimised window has no useful client size, and passing it on would squash the layout.
      // The post is left out during a minimise from the system menu, because the WM_SYSCOMMAND
      // case calls AfterMinimize itself.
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
      // The system uses the low four bits for itself, so they are masked off: 0xF022 becomes
      // 0xF020, which is SC_MINIMIZE.
      if ((wParam & 0xFFF0) == SC_MINIMIZE) {
        // WM_SIZE arrives while DefWindowProcW is still running, and the flag tells it that this
        // case will finish the work.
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
        // Kept for WM_SETFOCUS, which gives the focus back when the form is activated again. A
        // focus outside this form is not recorded.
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
          // The return right after the call matters: the handler may add a timer, and the loop
          // must not go on over a vector that has grown.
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
          if (LOWORD(lParam) == WM_LBUTTONDBLCLK) icon.DoDblClick();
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
      // The remaining work of closing is done at WM_DESTROY, which DestroyWindow sends before it
      // returns.
      DestroyWindow(wnd);
      return 0;
    case WM_DESTROY: {
      // The form gets WM_DESTROY before its child windows are destroyed, so OnDestroy below can
      // still use them. Icons and timers go first, while the window they belong to is still valid.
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
      // The splitter class has no cursor of its own, so the arrow for its direction is set here;
      // TRUE stops the system from choosing another.
      if (LOWORD(lParam) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, horizontal ? IDC_SIZEWE : IDC_SIZENS));
        return TRUE;
      }
      break;
    case WM_LBUTTONDOWN: {
      // Measured in the parent, because the splitter moves under the pointer during the drag and
      // its own coordinates would shift with it.
      const POINT p = PointInParent(wnd, lParam);
      // The distance from the splitter's edge to the pointer. A splitter at 200 pressed at 203
      // gives 3; with the pointer at 250 the move is then 250 - 200 - 3 = 47.
      FDragOffset = horizontal ? p.x - splitter.Left() : p.y - splitter.Top();
      node.Dragging = true;
      // The capture keeps the mouse messages coming when the pointer leaves the narrow splitter.
      SetCapture(wnd);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (node.Dragging) {
        // Where the splitter would be under the pointer, less where it is:
        // a drag past a limit waits until the pointer comes back.
        const POINT p = PointInParent(wnd, lParam);
        const int delta = (horizontal ? p.x - splitter.Left() : p.y - splitter.Top()) - FDragOffset;
        if (delta != 0) splitter.MoveBy(delta);
      }
      return 0;
    case WM_LBUTTONUP:
      if (node.Dragging) {
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED while it runs.
        node.Dragging = false;
        ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      // The capture can also go to another window in the middle of a drag; the splitter then stays
      // where it is.
      node.Dragging = false;
      return 0;
  }
  return DefWindowProcW(wnd, msg, wParam, lParam);
}

LRESULT TWin32FormHost::EditMessage(TNode& node, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto& edit = static_cast<TEdit&>(*node.Control);
  switch (msg) {
    case WM_CHAR: {
      // The control's handler sees the character before the edit box does. It may return another
      // one, which is typed instead, or 0, which drops the key.
      const Char key = edit.DoKeyPress(static_cast<Char>(wParam));
      if (key == 0) return 0;  // swallowed
      wParam = key;
      break;
    }
    case WM_KEYUP:
      // The edit box still gets the message afterwards; the handler can watch the key but not stop
      // it.
      edit.DoKeyUp(static_cast<std::uint16_t>(wParam));
      break;
  }
  // Everything not swallowed must reach the edit control's own procedure, which does the editing
  // and painting.
  return CallWindowProcW(node.OldProc, wnd, msg, wParam, lParam);
}

// ---------------------------------------------------------------------------

std::unique_ptr<TWin32FormHost> NewFormMainHost(TFormMain& form) {
  // No window exists yet, so the timers and the icon are only recorded; they come to life in
  // CreateWindows.
  auto host = std::make_unique<TWin32FormHost>(form, form.Application);
  host->AddTimer(form.TimerMain);
  host->AddTimer(form.TimerCheck);
  host->AddTrayIcon(form.TrayIcon1);
  // The callbacks keep a plain pointer to the form, so the form must outlive the host.
  TFormMain* f = &form;
  host->OnMenuHint = [f](const String& hint) { f->ShowHint(hint); };
  host->OnDestroy = [f] { f->FormDestroy(); };
  return host;
}

}  // namespace oriskel
