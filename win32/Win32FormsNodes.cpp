// The window layer's nodes: one per control, joining it to its window. The
// host creates the windows of a form's tree of controls, with the window
// class and style each kind of control is realised as, and the timers and
// tray icons that have no window of their own.
#include "Win32FormsNode.h"

#include <commctrl.h>
#include <shellapi.h>

#include <memory>
#include <string>

#include "Win32Dpi.h"
#include "Win32Platform.h"

namespace oriskel {

// Turns a tree of controls into windows and keeps one node per control that links the two.
// CreateWindows registers the window classes, realises the tree with each parent before its
// children, then starts the timers and adds the tray icons, which need the top-level window.
// CreateNode picks a row of the class table, hands the node to the new window as its creation
// parameter and fills the maps by which the window procedures find nodes again. The nodes belong
// to FNodes and outlast their windows: ForgetWindows clears the handles but leaves the nodes and
// their ids.
const wchar_t* const kFormClassName = L"TFormMain";

namespace {

const wchar_t* const kPanelClassName = L"TPanel";
const wchar_t* const kSplitterClassName = L"TSplitter";

struct TNamedId {
  const Char* Name;
  int Id;
};
// These ids stay below 1000, where FNextId starts, so a numbered control cannot collide with a
// named one.
constexpr TNamedId kControlIds[] = {
    {u"Edit1", 101},      {u"MemoResponse", 102}, {u"ListBoxDatItems", 103}, {u"HeaderControl1", 104},
    {u"StatusBar1", 105}, {u"LabelHeader", 106},  {u"PanelList", 107},       {u"PanelResu", 108},
    {u"Splitter1", 109},  {u"Splitter2", 110},
};

// True for derived types too, so the order of the rows in KindOf matters. The pointer form of
// dynamic_cast gives null on a mismatch instead of throwing.
template <class T>
bool IsA(const TControl& control) {
  return dynamic_cast<const T*>(&control) != nullptr;
}

}  // namespace

// The window each kind of child control is realised as; the first row whose
// type the control has wins. A control of no listed type is left to
// CreateOtherWindow.
struct TWin32FormHost::TWindowKind {
  bool (*Is)(const TControl& control);
  TKind Kind;
  // Null marks a kind without a class of its own; CreateNode then asks CreateOtherWindow.
  const wchar_t* ClassName;
  // CreateNode adds WS_CHILD, WS_CLIPSIBLINGS and, for a visible control, WS_VISIBLE.
  DWORD Style;
  DWORD ExStyle;
};

const TWin32FormHost::TWindowKind& TWin32FormHost::KindOf(const TControl& control) {
  // A type derived from another listed type must stand above it, or the base's row would take it.
  // The table is static, so the returned reference stays valid.
  static const TWindowKind kinds[] = {
      {IsA<TEdit>, TKind::Edit, L"Edit", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE},
      {IsA<TMemo>, TKind::Memo, L"Edit",
       ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP,
       WS_EX_CLIENTEDGE},
      {IsA<TListBox>, TKind::ListBox, L"ListBox",
       LBS_OWNERDRAWFIXED | LBS_NODATA | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP,
       WS_EX_CLIENTEDGE},
      {IsA<THeaderControl>, TKind::Header, WC_HEADERW, HDS_HORZ | HDS_BUTTONS | HDS_FULLDRAG, 0},
      // Placed by the layout like any other control, not by itself.
      {IsA<TStatusBar>, TKind::StatusBar, STATUSCLASSNAMEW, SBARS_SIZEGRIP | CCS_NOPARENTALIGN | CCS_NORESIZE, 0},
      // One line, cut at the right; "&" underlines the next character.
      {IsA<TLabel>, TKind::Label, L"Static", SS_LEFTNOWORDWRAP, 0},
      {IsA<TSplitter>, TKind::Splitter, kSplitterClassName, 0, 0},
      {IsA<TPanel>, TKind::Panel, kPanelClassName, WS_CLIPCHILDREN, WS_EX_CONTROLPARENT},
  };
  static const TWindowKind other{nullptr, TKind::Other, nullptr, 0, 0};
  for (const TWindowKind& kind : kinds)
    if (kind.Is(control)) return kind;
  return other;
}

int ControlId(const String& name) {
  for (const TNamedId& entry : kControlIds)
    if (name == entry.Name) return entry.Id;
  return 0;
}

HICON ProgramIcon(int size) {
  // LR_SHARED leaves the icon with the system, as LoadIconW does, so callers must not destroy the
  // handle.
  auto icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kProgramIconId), IMAGE_ICON,
                                            size, size, LR_DEFAULTCOLOR | LR_SHARED));
  return icon ? icon : LoadIconW(nullptr, IDI_APPLICATION);
}

TWin32FormHost::TWin32FormHost(TForm& form, TApplication& application) : FForm(form), FApplication(application) {}

TWin32FormHost::~TWin32FormHost() {
  // Must come first: DestroyWindow sends WM_DESTROY before it returns, and FormMessage reads this
  // flag there to skip OnDestroy and the quit message.
  FQuiet = true;
  if (FMainWnd) DestroyWindow(FMainWnd);
  // A control may have been given another peer since, and that one is left alone. The controls are
  // read here, so they must still exist when the host goes.
  for (auto& node : FNodes)
    if (node->Control->Peer == node.get()) node->Control->Peer = nullptr;
}

void TWin32FormHost::AddTimer(TTimer& timer) {
  auto node = std::make_unique<TNode>();
  node->Host = this;
  node->Control = &timer;
  node->Kind = TKind::Timer;
  node->TimerId = FNextTimerId++;
  timer.Peer = node.get();
  FNodes.push_back(std::move(node));
  // Without a top-level window yet, the timer waits for CreateWindows to start it.
  if (FMainWnd) StartTimer(*FNodes.back());
}

void TWin32FormHost::AddTrayIcon(TTrayIcon& icon) {
  int count = 0;
  for (auto& n : FNodes)
    if (n->Kind == TKind::TrayIcon) ++count;
  auto node = std::make_unique<TNode>();
  node->Host = this;
  node->Control = &icon;
  node->Kind = TKind::TrayIcon;
  // Counting the icons already held keeps the ids apart: the first icon gets 1, the second 2. The
  // tray message carries this id back in wParam.
  node->Id = static_cast<int>(kTrayIconId) + count;
  icon.Peer = node.get();
  FNodes.push_back(std::move(node));
  if (FMainWnd && icon.Visible()) TrayIcon(*FNodes.back(), NIM_ADD);
}

void TWin32FormHost::RegisterClasses() {
  // Window classes belong to the process, so further hosts share the first registration.
  static bool registered = false;
  if (registered) return;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A class background may be a system colour's index plus one in place of a real brush.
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

void TWin32FormHost::CreateWindows() {
  RegisterClasses();
  // Fetched before the window exists, so that FormMessage can recognise the broadcast from the
  // start.
  FTaskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
  Realise(FForm);
  for (auto& node : FNodes) {
    if (node->Kind == TKind::Timer) StartTimer(*node);
    if (node->Kind == TKind::TrayIcon && node->Control->Visible()) TrayIcon(*node, NIM_ADD);
  }
  // The top-level window is created without WS_VISIBLE, so it first appears here, with its
  // children in place.
  if (FForm.Visible()) ApplyVisible();
}

// A control that already has a window is passed over but its children are still visited, so a
// repeated call makes just the windows that are lacking.
void TWin32FormHost::Realise(TControl& control) {
  if (!HandleOf(control)) {
    HWND parent = control.Parent() ? HandleOf(*control.Parent()) : nullptr;
    if (&control != &FForm && !parent) return;  // its parent has no window
    CreateNode(control, parent);
  }
  for (TControl* child : control.Children()) Realise(*child);
}

HWND TWin32FormHost::HandleOf(const TControl& control) const {
  for (auto& node : FNodes)
    if (node->Control == &control) return node->Wnd;
  return nullptr;
}

TWin32FormHost::TNode* TWin32FormHost::NodeOf(HWND wnd) const {
  const auto it = FByWnd.find(wnd);
  return it == FByWnd.end() ? nullptr : it->second;
}

TWin32FormHost::TNode* TWin32FormHost::NodeOfId(int id) const {
  const auto it = FById.find(id);
  return it == FById.end() ? nullptr : it->second;
}

void TWin32FormHost::CreateNode(TControl& control, HWND parent) {
  TNode* node = nullptr;
  // A node without a window is used again, with its id: its window was destroyed, or an earlier
  // attempt gave none.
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
    // Set before the window is created: Guarded checks the kind during WM_NCCREATE to record
    // FMainWnd.
    node->Kind = TKind::Form;
    const DWORD style = (WS_OVERLAPPEDWINDOW & ~WS_MAXIMIZEBOX) | WS_CLIPCHILDREN;
    const DWORD exStyle = WS_EX_APPWINDOW | WS_EX_CONTROLPARENT;
    const TRect client = FForm.ClientRect();
    RECT outer{0, 0, client.Width(), client.Height()};
    // Grows the client size to the outer size. With a frame of 8 pixels at the sides and bottom
    // and 31 at the top, a 400 by 300 client becomes {-8, -31, 408, 308}, so the window is made
    // 416 by 339.
    AdjustWindowRectEx(&outer, style, FALSE, exStyle);
    const std::wstring caption = ToWide(FForm.Caption);
    wnd = CreateWindowExW(exStyle, kFormClassName, caption.c_str(), style, FForm.Left(), FForm.Top(),
                          outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, instance, node);
    if (!wnd) throw Exception(u"Cannot create the main window: " + SystemErrorText(GetLastError()));
  } else {
    const TWindowKind& kind = KindOf(control);
    node->Kind = kind.Kind;
    const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (control.Visible() ? WS_VISIBLE : 0) | kind.Style;
    std::wstring text;
    if (kind.Kind == TKind::Edit) text = ToWide(static_cast<TEdit&>(control).Text());
    if (kind.Kind == TKind::Label) text = ToWide(static_cast<TLabel&>(control).Caption());
    // A list asks for its row height while it is being created.
    FById[node->Id] = node;
    if (kind.ClassName) {
      wnd = CreateWindowExW(kind.ExStyle, kind.ClassName, text.c_str(), style, control.Left(), control.Top(),
                            control.Width(), control.Height(), parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(node->Id)), instance, node);
      if (!wnd) throw Exception(u"Cannot create the window of " + control.Name() + u": " + SystemErrorText(GetLastError()));
    } else if (CreateOtherWindow) {
      wnd = CreateOtherWindow(control, parent, node->Id);
    }
    // Left out: the node keeps no window, so Realise skips the control's children, and a later
    // Realise tries again.
    if (!wnd) return;
  }

  // Guarded has already recorded the form, panels and splitters during WM_NCCREATE; for the
  // system's own classes this is the first time the handle is known.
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
  // MakeFont reaches the windows that exist when it runs; children created later get the font
  // here. The form comes first, so its ApplyDpi has made the font by then.
  if (node->Kind != TKind::Other) SendMessageW(wnd, WM_SETFONT, reinterpret_cast<WPARAM>(FFont.get()), FALSE);

  switch (node->Kind) {
    case TKind::Edit:
      // The node must be in place before the procedure is swapped, because Guarded finds it
      // through the user data.
      SetWindowLongPtrW(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(node));
      node->OldProc = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TWin32FormHost::EditProc)));
      break;
    case TKind::Memo: {
      // The log grows for as long as the program runs.
      SendMessageW(wnd, EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
      std::wstring text;
      // An edit box breaks lines at "\r\n" only. Each line gets one, so "a" and "b" become
      // "a\r\nb\r\n" and the next line appended starts on a fresh row.
      for (const String& line : static_cast<TMemo&>(control).Lines()) text += ToWide(line) + L"\r\n";
      SetWindowTextW(wnd, text.c_str());
      break;
    }
    case TKind::ListBox: {
      auto& list = static_cast<TListBox&>(control);
      // An LBS_NODATA list stores no items, just their number. The count goes first, since a
      // selection is refused beyond it; an index of -1 selects nothing.
      SendMessageW(wnd, LB_SETCOUNT, static_cast<WPARAM>(list.Count()), 0);
      SendMessageW(wnd, LB_SETCURSEL, static_cast<WPARAM>(list.ItemIndex()), 0);
      break;
    }
    case TKind::Header: SyncSections(*node); break;
    case TKind::StatusBar: SyncPanels(*node); break;
    default: break;
  }
  // Set last, so that on first creation the scaling and sizing above are not sent back to this
  // node as property changes.
  control.Peer = node;
}

void TWin32FormHost::ForgetWindows() {
  // Runs on the form's WM_NCDESTROY, when the child windows are already gone. FById may stay, as
  // it points to nodes and not to windows.
  for (auto& node : FNodes) {
    node->Wnd = nullptr;
    node->TrayAdded = false;
  }
  FByWnd.clear();
  FMainWnd = nullptr;
  FLastFocus = nullptr;
}

void TWin32FormHost::ReportError(const String& message) {
  if (OnError) {
    OnError(message);
    return;
  }
  const std::wstring text = ToWide(message), title = ToWide(FApplication.Title);
  // Once the top-level window is gone FMainWnd is null, and the box simply has no owner.
  MessageBoxW(FMainWnd, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace oriskel
