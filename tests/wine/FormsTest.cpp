// The window layer under Wine: the main window and its controls as real
// windows, driven with the window messages the system sends when the user
// types, clicks, drags, minimises and closes. Needs an X display.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "ModalDialog.h"
#include "ProcedureEdge.h"
#include "UnitMain.h"
#include "ViewTestSupport.h"
#include "FormMainHost.h"
#include "Win32Forms.h"
#include "Win32Platform.h"

namespace oriskel_test {
namespace {

using oriskel::FromWide;
using oriskel::TFormMain;
using oriskel::ToWide;
using oriskel::TWin32FormHost;

// The platform with the settings folder moved to a scratch folder, and the
// input box and the sound replaced where a test wants no dialog.
class TTestPlatform : public oriskel::TWin32Platform {
public:
  // The base class gets a 3 second timeout for the HTTP clients it hands out.
  explicit TTestPlatform(String folder) : TWin32Platform(3), FFolder(std::move(folder)) {}
  // The form looks for setting.ini in this folder, so a test can write the file before FormCreate
  // and read it back after closing.
  String ExeFolder() const override { return FFolder; }

  // Each input box takes the next answer; none left means Cancel.
  std::deque<String> InputAnswers;
  std::vector<String> InputCaptions;
  // The caption is recorded even when the answer is Cancel, and in that case value stays as the
  // caller passed it.
  bool InputQuery(const String& caption, const String& prompt, String& value) override {
    InputCaptions.push_back(caption);
    if (InputAnswers.empty()) return false;
    value = InputAnswers.front();
    InputAnswers.pop_front();
    return true;
  }
  std::vector<String> Sounds;
  void PlaySound(const String& path, std::uint32_t) override { Sounds.push_back(path); }
  std::vector<String> Messages;
  // Messages are collected instead of shown, since a real message box would hold the test in its
  // modal loop until someone closed it.
  void ShowMessage(const String& text, const String&) override { Messages.push_back(text); }

private:
  String FFolder;
};

String WindowText(HWND wnd) {
  // One extra unit makes room for the terminator that GetWindowTextW writes. The second resize
  // cuts the string to the count it returns, so an empty window gives an empty string.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(wnd)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(wnd, &text[0], static_cast<int>(text.size()))));
  return FromWide(text);
}

String ClassName(HWND wnd) {
  wchar_t name[256];
  // A failed call returns 0, which becomes an empty name that matches no expected class.
  const int n = GetClassNameW(wnd, name, 256);
  return FromWide(name, static_cast<std::size_t>(n > 0 ? n : 0));
}

String StatusText(HWND status, int part) {
  // SB_GETTEXTW carries no buffer size, so the panel's text must fit in these 512 units with its
  // terminator.
  wchar_t text[512] = {};
  SendMessageW(status, SB_GETTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text));
  return FromWide(text, wcslen(text));
}

// Dispatches this thread's messages for `ms` milliseconds, or until `done`.
bool Pump(DWORD ms, const std::function<bool()>& done = nullptr) {
  // The elapsed time is an unsigned difference, which stays right when the tick count wraps: from
  // 0xFFFFFFF0 to 0x10 it gives 32.
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // Pump must return right after posting the quit message again, because the next
        // PeekMessageW would fetch it once more and the loop would spin.
        PostQuitMessage(static_cast<int>(msg.wParam));  // leave it for whoever waits for it
        return done && done();
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // The condition is tested after the queue has been emptied, and before the time limit, so a
    // condition met by the last messages still counts as success.
    if (done && done()) return true;
    const DWORD elapsed = GetTickCount() - start;
    if (elapsed >= ms) return false;
    // This sleeps until a message arrives or the remaining time is over. The check above
    // guarantees that ms - elapsed is greater than zero.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - elapsed, QS_ALLINPUT);
  }
}

// A thread timer whose steps run inside whatever modal loop is active (a
// menu, a dialog); each tick runs the next step that is ready.
class TStepper {
public:
  // A step returns false to be tried again at the next tick.
  using TStep = std::function<bool()>;
  // The object registers itself before the timer starts, so the first tick finds it. A timer
  // without a window calls Tick from whichever loop dispatches WM_TIMER, which is how steps run
  // while a menu or dialog blocks the test body.
  explicit TStepper(std::vector<TStep> steps) : FSteps(std::move(steps)) {
    Current() = this;
    FTimer = SetTimer(nullptr, 0, 50, &TStepper::Tick);
  }
  ~TStepper() {
    // KillTimer does not remove a WM_TIMER already in the queue. Clearing Current afterwards lets
    // Tick recognise such a late call and return.
    KillTimer(nullptr, FTimer);
    Current() = nullptr;
  }
  bool Done() const { return FNext == FSteps.size(); }

private:
  // The timer callback has no parameter for an object, so the active stepper is kept here. There
  // is one slot, so two steppers must not exist at the same time.
  static TStepper*& Current() {
    static TStepper* current = nullptr;
    return current;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    TStepper* self = Current();
    // A step may itself run a message loop, and a tick arriving there would start the same step a
    // second time. FBusy blocks that, and Done keeps FNext from indexing past the last step.
    if (!self || self->Done() || self->FBusy) return;
    self->FBusy = true;
    // A step's error must not pass through the system's timer dispatch.
    const bool done = oriskel::CallAtEdge(
        true, [self] { return self->FSteps[self->FNext](); },
        [self](const String& message) { ADD_FAILURE() << "step " << self->FNext << " failed: " << U8(message); });
    // A step that returned false runs again from its start at a later tick, so it must return
    // false before doing anything that may not be repeated.
    if (done) ++self->FNext;
    self->FBusy = false;
  }
  std::vector<TStep> FSteps;
  std::size_t FNext = 0;
  UINT_PTR FTimer = 0;
  bool FBusy = false;
};

// The visible top-level window of class `className` of this thread.
struct TWindowSearch {
  const wchar_t* Class;
  // MatchId reads this field and MatchClass reads Class; a search fills in the one its callback
  // uses and leaves the other null or 0.
  int Id;
  HWND Found;
};

BOOL CALLBACK MatchClass(HWND wnd, LPARAM p) {
  auto* search = reinterpret_cast<TWindowSearch*>(p);
  wchar_t name[64];
  // The name buffer is not initialised, so GetClassNameW has to succeed before the comparison.
  // Hidden windows are passed over.
  if (!IsWindowVisible(wnd) || !GetClassNameW(wnd, name, 64) || wcscmp(name, search->Class) != 0) return TRUE;
  search->Found = wnd;
  // Returning FALSE ends the enumeration, so the first match is kept.
  return FALSE;
}

BOOL CALLBACK MatchId(HWND wnd, LPARAM p) {
  auto* search = reinterpret_cast<TWindowSearch*>(p);
  // EnumChildWindows also visits children of children, so a control inside a panel is found from
  // the main window. This relies on ids being unique in the whole tree, not just within one
  // parent.
  if (GetDlgCtrlID(wnd) != search->Id) return TRUE;
  search->Found = wnd;
  return FALSE;
}

HWND FindThreadWindow(const wchar_t* className) {
  TWindowSearch search{className, 0, nullptr};
  // The function's return value says nothing useful here, as stopping at a match also makes it
  // FALSE. Found stays null when no window matches.
  EnumThreadWindows(GetCurrentThreadId(), MatchClass, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

BOOL CALLBACK AddMenuWindow(HWND wnd, LPARAM p) {
  wchar_t name[64];
  // #32768 is the system's class for menu windows. MN_GETHMENU asks such a window for the menu it
  // displays, which gives access to submenus without knowing how the form built them.
  if (IsWindowVisible(wnd) && GetClassNameW(wnd, name, 64) && wcscmp(name, L"#32768") == 0)
    reinterpret_cast<std::vector<HMENU>*>(p)->push_back(reinterpret_cast<HMENU>(SendMessageW(wnd, MN_GETHMENU, 0, 0)));
  // The enumeration goes on after a match, because a popup and its open submenus are separate
  // windows.
  return TRUE;
}

// The menus open on this thread (the popup menu and its open submenus).
std::vector<HMENU> OpenMenus() {
  std::vector<HMENU> menus;
  EnumThreadWindows(GetCurrentThreadId(), AddMenuWindow, reinterpret_cast<LPARAM>(&menus));
  return menus;
}

// The main window as the program makes it: created hidden, owner of the
// platform's dialogs.
class Forms : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // The header and the status bar are common controls, whose classes must be registered before
    // CreateWindows makes them. Once for the suite is enough.
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
  }

  void SetUp() override {
    Host = oriskel::NewFormMainHost(Form);
    // The error handler is set before the windows are created, so an error reported during
    // creation is recorded as well.
    Host->OnError = [this](const String& message) { Errors.push_back(message); };
    try {
      Host->CreateWindows();
    } catch (const std::exception& e) {
      // A missing display is the likely cause when no window can be created, so the failure text
      // names it. FAIL ends SetUp, and the test body is then skipped.
      const bool display = GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) != 0;
      FAIL() << U8(oriskel::MessageOf(e))
             << (display ? "" : " (DISPLAY is not set: these tests need an X display, e.g. Xvfb with openbox)");
    }
    // The handle exists only after CreateWindows, so the platform is connected to the window last.
    Platform.SetOwnerWindow(Host->Handle());
    Platform.WindowOf = [this](const oriskel::TControl& control) { return Host->HandleOf(control); };
  }

  void TearDown() override {
    // The platform drops the window handle and the lambda that uses Host before Host is destroyed,
    // so neither can be used afterwards.
    Platform.SetOwnerWindow(nullptr);
    Platform.WindowOf = nullptr;
    Host.reset();
    // A closed window leaves its quit message behind.
    MSG msg;
    // The filter takes out quit messages and nothing else. One left in the thread's queue would
    // make Pump in the next test return at once.
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }

  HWND Main() const { return Host->Handle(); }
  // A control's window, found by its id among every descendant.
  HWND Child(int id) const {
    TWindowSearch search{nullptr, id, nullptr};
    EnumChildWindows(Main(), MatchId, reinterpret_cast<LPARAM>(&search));
    return search.Found;
  }
  // This mimics the shell's callback: the icon's id in wParam and the mouse message in lParam. As
  // it is sent, not posted, the handler has finished when Tray returns.
  void Tray(UINT mouseMessage) { SendMessageW(Main(), oriskel::kTrayMessage, oriskel::kTrayIconId, mouseMessage); }
  // Records shown in the list.
  void FillList(const std::vector<String>& lines) {
    String text;
    // Each line becomes one record, with fields separated by <>.
    for (const String& line : lines) text += line + u"\r\n";
    // The records are parsed before the count is set, because the list control gets just a number
    // of rows and the form supplies their contents when they are drawn.
    Form.FItems.ParseText(text, false);
    Form.ListBoxDatItems.SetCount(Form.FItems.Count());
  }

  // The order of these members matters: Platform needs the folder's path and Form needs Platform.
  // Errors is declared after Host and so would be destroyed before it, but TearDown has already
  // reset Host by then, so no report can reach a dead vector.
  TScratchFolder Folder;
  TTestPlatform Platform{Folder.Path()};
  TFormMain Form{Platform};
  std::unique_ptr<TWin32FormHost> Host;
  std::vector<String> Errors;
};

TEST_F(Forms, WindowsExistWithTheirIdsClassesAndPlaces) {
  ASSERT_NE(Main(), nullptr);
  EXPECT_EQ(ClassName(Main()), u"TFormMain");
  EXPECT_EQ(WindowText(Main()), u"Oriskel");
  EXPECT_FALSE(IsWindowVisible(Main()));  // hidden since start
  const LONG style = GetWindowLongW(Main(), GWL_STYLE);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_TRUE(style & WS_THICKFRAME);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  RECT client;
  GetClientRect(Main(), &client);
  // The sizes in this test are the design's pixels, which hold at 96 dpi.
  EXPECT_EQ(client.right, 880);
  EXPECT_EQ(client.bottom, 465);
  // The form knows the real outer bounds.
  RECT outer;
  GetWindowRect(Main(), &outer);
  EXPECT_EQ(Form.Width(), outer.right - outer.left);
  EXPECT_EQ(Form.Height(), outer.bottom - outer.top);

  struct TCase {
    oriskel::TControl* Control;
    int Id;
    const char16_t* Class;
    int ParentId;  // 0: the main window
    bool ShowsText;
  };
  // ParentId describes the nesting: the log, list, header and second splitter lie in the list
  // panel 107, and the label lies in panel 108.
  const TCase cases[] = {
      {&Form.Edit1, 101, u"Edit", 0, true},
      {&Form.MemoResponse, 102, u"Edit", 107, true},
      {&Form.ListBoxDatItems, 103, u"ListBox", 107, true},
      {&Form.HeaderControl1, 104, u"SysHeader32", 107, true},
      {&Form.StatusBar1, 105, u"msctls_statusbar32", 0, true},
      {&Form.LabelHeader, 106, u"Static", 108, true},
      {&Form.PanelList, 107, u"TPanel", 0, false},
      {&Form.PanelResu, 108, u"TPanel", 0, false},
      {&Form.Splitter1, 109, u"TSplitter", 0, false},
      {&Form.Splitter2, 110, u"TSplitter", 107, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(U8(c.Control->Name()));
    HWND wnd = Child(c.Id);
    ASSERT_NE(wnd, nullptr);
    // The window found by id must be the one the host has for the control, and ControlId must give
    // the same number for the control's name. A control added to the form needs all three to
    // agree.
    EXPECT_EQ(Host->HandleOf(*c.Control), wnd);
    EXPECT_EQ(oriskel::ControlId(c.Control->Name()), c.Id);
    EXPECT_EQ(ClassName(wnd), c.Class);
    EXPECT_EQ(GetParent(wnd), c.ParentId == 0 ? Main() : Child(c.ParentId));
    // Placed where the layout put it.
    RECT r;
    GetWindowRect(wnd, &r);
    // The window's rectangle is in screen coordinates while Left and Top are relative to the
    // parent, so both corners are converted first.
    MapWindowPoints(nullptr, GetParent(wnd), reinterpret_cast<POINT*>(&r), 2);
    EXPECT_EQ(r.left, c.Control->Left());
    EXPECT_EQ(r.top, c.Control->Top());
    EXPECT_EQ(r.right - r.left, c.Control->Width());
    EXPECT_EQ(r.bottom - r.top, c.Control->Height());
    if (!c.ShowsText) continue;
    // Tahoma 8 pt.
    LOGFONTW font{};
    ASSERT_TRUE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(wnd, WM_GETFONT, 0, 0)), sizeof(font), &font));
    // 8 points at 96 dpi are 8 * 96 / 72 = 10.67, rounded to 11. The minus sign means the height
    // of the characters rather than of the cell.
    EXPECT_EQ(font.lfHeight, -11);
    EXPECT_STREQ(font.lfFaceName, L"Tahoma");
  }
  EXPECT_EQ(WindowText(Child(106)), u"  ");

  // The status bar's three panels: 300, 300 and the rest.
  int edges[3] = {};
  // The values are right edges, not widths: two panels of 300 end at 300 and 600, and -1 stands
  // for the bar's right end.
  ASSERT_EQ(SendMessageW(Child(105), SB_GETPARTS, 3, reinterpret_cast<LPARAM>(edges)), 3);
  EXPECT_EQ(edges[0], 300);
  EXPECT_EQ(edges[1], 600);
  EXPECT_EQ(edges[2], -1);

  // The header's sections as the form has them.
  HWND header = Child(104);
  ASSERT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 5);
  const char16_t* const titles[5] = {u"No", u"Name", u"Mail", u"Date", u"ID"};
  for (int i = 0; i < 5; ++i) {
    wchar_t text[64] = {};
    HDITEMW item{};
    // The header copies the title into the caller's buffer, so the mask, the pointer and the size
    // must be set anew for each section.
    item.mask = HDI_WIDTH | HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = 64;
    ASSERT_TRUE(SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(FromWide(text, wcslen(text)), titles[i]);
    EXPECT_EQ(item.cxy, Form.HeaderControl1.Sections()[static_cast<std::size_t>(i)].Width);
  }
  // Name takes what the others leave of the header's width.
  EXPECT_EQ(Form.HeaderControl1.Sections()[1].Width, Form.HeaderControl1.Width() - 340);

  // The tray icon is there: the shell accepts a change to it.
  NOTIFYICONDATAW icon{};
  // The shell identifies an icon by window and id. No flags are set, so the call changes nothing
  // and merely succeeds if the icon exists.
  icon.cbSize = sizeof(icon);
  icon.hWnd = Main();
  icon.uID = oriskel::kTrayIconId;
  EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &icon));
}

TEST_F(Forms, Edit1PassesTypingAndSwallowsEnter) {
  HWND edit = Child(101);
  std::vector<char16_t> pressed;
  // The form's own handler is kept and called from the recorder, so its treatment of Enter is
  // still what is tested. The key is recorded first, since the handler gets it by reference and
  // may change it.
  const auto formKeyPress = Form.Edit1.OnKeyPress;
  Form.Edit1.OnKeyPress = [&](oriskel::Char& key) {
    pressed.push_back(key);
    formKeyPress(key);
  };
  struct TCase {
    wchar_t Typed;
    const char16_t* Text;  // of the edit box afterwards
  };
  const TCase cases[] = {{L'h', u"h"}, {L'\r', u"h"}, {L'i', u"hi"}, {L'\r', u"hi"}};
  for (const TCase& c : cases) {
    // Sending WM_CHAR calls the edit's window procedure directly, so the test needs neither
    // keyboard focus nor a message loop.
    SendMessageW(edit, WM_CHAR, c.Typed, 1);
    EXPECT_EQ(WindowText(edit), c.Text);
    EXPECT_EQ(Form.Edit1.Text(), c.Text);  // the form follows the box
  }
  EXPECT_EQ(pressed, (std::vector<char16_t>{u'h', u'\r', u'i', u'\r'}));

  // The form's text reaches the box.
  Form.Edit1.SetText(u"http://127.0.0.1/test/read.cgi/x/1/");
  EXPECT_EQ(WindowText(edit), u"http://127.0.0.1/test/read.cgi/x/1/");
}

TEST_F(Forms, EnterWithAnEmptyAddressLogsNothingAndRestartsTheTimer) {
  HWND edit = Child(101);
  int ticks = 0;
  // The form's own timer action is replaced, so a tick here does nothing but count.
  Form.TimerMain.OnTimer = [&] { ++ticks; };
  Form.TimerMain.SetInterval(1500);
  // Other keys do nothing; Enter restarts the countdown.
  SendMessageW(edit, WM_KEYUP, 'A', 0xC0000001);
  // The timer would fire 1500 ms after it was set. Enter comes at about 1000 ms and moves that to
  // 2500 ms, so at the end of the second wait, at about 2000 ms, there must still be no tick.
  Pump(1000);
  SendMessageW(edit, WM_KEYUP, VK_RETURN, 0xC0000001);
  EXPECT_TRUE(Form.MemoResponse.Lines().empty());
  EXPECT_EQ(GetWindowTextLengthW(Child(102)), 0);
  // A timer never fires early: without the restart it would have fired 1500
  // ms after it was set, inside this wait.
  Pump(1000);
  EXPECT_EQ(ticks, 0);
  // The limit is far longer than the interval because this checks that the timer still fires, not
  // when; a slow machine must not fail it.
  EXPECT_TRUE(Pump(10000, [&] { return ticks > 0; }));
  EXPECT_TRUE(Errors.empty());
}

TEST_F(Forms, LogShowsAppendedLinesBeyondTheEditDefaultLimit) {
  HWND memo = Child(102);
  Form.AddLog(u"2026/12/15 10:00:00");
  // AddLog adds a line break of its own, so a text that already ends in one leaves an empty line
  // after it.
  Form.AddLog(u"  ...End\r\n");
  EXPECT_EQ(WindowText(memo), u"2026/12/15 10:00:00\r\n  ...End\r\n\r\n");

  // Far past the 30000 characters an edit box takes by default.
  const String line = u"  検索: [観測者] 0件 ......................";
  for (int i = 0; i < 5000; ++i) Form.AddLog(line + oriskel::IntToStr(i));
  const String text = WindowText(memo);
  EXPECT_GT(text.size(), 5000 * line.size());
  EXPECT_EQ(text.size(), static_cast<std::size_t>(GetWindowTextLengthW(memo)));
  const String last = line + u"4999\r\n";
  ASSERT_GE(text.size(), last.size());
  EXPECT_EQ(text.substr(text.size() - last.size()), last);
  // Besides the 5000 lines there are three from before the loop: the time, the end line and the
  // empty one. The last 1 is the empty line after the final line break. The sum holds as long as
  // no line wraps.
  EXPECT_EQ(SendMessageW(memo, EM_GETLINECOUNT, 0, 0), 5000 + 3 + 1);
  // Read-only for the user.
  SendMessageW(memo, WM_CHAR, L'x', 1);
  EXPECT_EQ(WindowText(memo).size(), text.size());
}

TEST_F(Forms, ListFollowsTheRowCountAndReportsTheUsersSelection) {
  HWND list = Child(103);
  int clicks = 0;
  // Replacing the form's handler keeps the detail pane out of this test and counts the reports
  // alone.
  Form.ListBoxDatItems.OnClick = [&] { ++clicks; };
  FillList({u"a<>m<>d<>1<>T", u"b<>m<>d<>2<>", u"c<>m<>d<>3<>", u"d<>m<>d<>4<>"});
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 4);
  EXPECT_EQ(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0), 13);
  Form.ListBoxDatItems.SetItemIndex(3);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(clicks, 0);  // a selection by the program is not the user's

  struct TCase {
    const char* What;
    std::function<void()> Do;
    int Selected;
  };
  // The cases build on each other: the click selects row 1, arrow down moves to row 2 and Home
  // goes back to row 0.
  const TCase cases[] = {
      {"click on the second row",
       [&] {
         // With rows 13 pixels high, y = 19 lies 6 pixels into the second row, whose index is 1.
         SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 13 + 6));
         SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(20, 13 + 6));
       },
       1},
      {"arrow down", [&] { SendMessageW(list, WM_KEYDOWN, VK_DOWN, 1); }, 2},
      {"Home", [&] { SendMessageW(list, WM_KEYDOWN, VK_HOME, 1); }, 0},
  };
  int expectedClicks = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    c.Do();
    ++expectedClicks;
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), c.Selected);
    // The control and the form must hold the same index after the user's action, with exactly one
    // click reported for it.
    EXPECT_EQ(Form.ListBoxDatItems.ItemIndex(), c.Selected);
    EXPECT_EQ(clicks, expectedClicks);
  }

  // Fewer rows: a selection beyond them goes.
  FillList({u"a<>m<>d<>1<>T"});
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 1);
  Form.ListBoxDatItems.SetItemIndex(-1);
  // LB_GETCURSEL answers LB_ERR when no row is selected, matching the form's index of -1.
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
}

TEST_F(Forms, TheDetailPaneShowsTheRowTheUserSelects) {
  // FormCreate has to run before the view's window is looked up.
  Form.FormCreate();
  ASSERT_TRUE(Errors.empty());
  ASSERT_TRUE(Platform.Messages.empty());
  HWND list = Child(103);
  HWND label = Child(106);
  // The view's window: a child of the right-hand pane, under the label.
  HWND view = FindWindowExW(Child(108), nullptr, L"TAAEdit", nullptr);
  // FindWindowExW looks at direct children, so finding the view also proves that the pane is its
  // parent.
  ASSERT_NE(view, nullptr);
  RECT labelRect, viewRect, pane;
  GetWindowRect(label, &labelRect);
  GetWindowRect(view, &viewRect);
  GetClientRect(Child(108), &pane);
  // Both rectangles are in screen coordinates and compare directly. The pane's is a client
  // rectangle starting at 0, so its right edge is its width.
  EXPECT_EQ(viewRect.top, labelRect.bottom);
  EXPECT_EQ(viewRect.right - viewRect.left, pane.right);
  EXPECT_EQ(GetWindowLongW(view, GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
  EXPECT_EQ(WindowText(label), u"  ");

  // The fields are name, mail, date with ID, body and title. The second record lacks mail and ID,
  // which gives empty brackets and a header ending in a space, and its br tag splits the body into
  // two lines.
  FillList({u"a<>m<>d1 ID:x1<> 一<>T", u"R&D<><>d2<> 二 <br> 三<>", u"c<>sage<>d3 ID:x3<> 四<>"});
  struct TCase {
    const char* What;
    std::function<void()> Do;
    String Header;
    std::vector<String> Lines;
  };
  const TCase cases[] = {
      {"click on the second row",
       [&] {
         SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 13 + 6));
         SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(20, 13 + 6));
       },
       u"2 \uFF1AR&D []\uFF1Ad2 ", {u"\u4E8C", u"\u4E09"}},
      {"arrow down", [&] { SendMessageW(list, WM_KEYDOWN, VK_DOWN, 1); }, u"3 \uFF1Ac [sage]\uFF1Ad3  ID:x3",
       {u"\u56DB"}},
      {"Home", [&] { SendMessageW(list, WM_KEYDOWN, VK_HOME, 1); }, u"1 \uFF1Aa [m]\uFF1Ad1  ID:x1", {u"\u4E00"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    c.Do();
    EXPECT_EQ(WindowText(label), c.Header);
    const aaedit::TAEStrings& lines = Form.FView->Lines();
    // The counts must match before the loop, which uses the view's count to index the expected
    // lines.
    ASSERT_EQ(lines.Count(), static_cast<int>(c.Lines.size()));
    for (int i = 0; i < lines.Count(); ++i) EXPECT_EQ(lines.Get(i).Text, c.Lines[static_cast<std::size_t>(i)]);
    EXPECT_EQ(Form.FView->CaretRow, 0);
    EXPECT_FALSE(Form.FView->SelExists);
  }
  EXPECT_TRUE(Errors.empty());
}

TEST_F(Forms, RowsAreDrawnByTheFormInTheHeadersColumns) {
  Form.Show();
  Pump(200);
  HWND list = Child(103);
  // Eighty wide letters exceed the name column, so text that was not clipped would run into the
  // empty mail cell beside it.
  const String longName(80, u'W');
  FillList({u"名無し<>sage<>2026/12/15(火) 10:00:00 ID:AbC<>1<>T", longName + u"<><>d ID:x<>2<>"});
  RECT client;
  GetClientRect(list, &client);
  const int rowHeight = 13;
  const auto& header = Form.HeaderControl1;

  struct TCase {
    int Selected;  // row given the selection
    int Row;       // row looked at
    bool RowSelected;
  };
  // The second row is examined unselected and selected, so its long name is checked for clipping
  // in both colour pairs.
  const TCase cases[] = {{0, 0, true}, {0, 1, false}, {1, 1, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.Row << (c.RowSelected ? " selected" : ""));
    Form.ListBoxDatItems.SetItemIndex(c.Selected);
    TDib bitmap(client.right, client.bottom);
    // The list paints into a bitmap in memory, so windows lying over it on the screen cannot
    // affect the pixels.
    SendMessageW(list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(bitmap.DC()), PRF_CLIENT | PRF_ERASEBKGND);
    // GDI may hold back drawing calls in a batch. They must be carried out before the bitmap's
    // pixels are read directly.
    GdiFlush();
    const int top = c.Row * rowHeight;
    const COLORREF back = GetSysColor(c.RowSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    const COLORREF text = GetSysColor(c.RowSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    const COLORREF line = GetSysColor(COLOR_BTNHIGHLIGHT);
    // The number is right-aligned: the cell's left end is background.
    EXPECT_EQ(bitmap.At(1, top + 6), back);
    // Text in the name cell.
    const RECT nameCell{header.SectionLeft(1), top, header.SectionRight(1) - 2, top + rowHeight - 1};
    EXPECT_TRUE(bitmap.Any(nameCell, text));
    // The empty mail cell stays background: the long name is cut at its cell.
    if (c.Row == 1) {
      // The cell ends 2 pixels before the section's right edge and 1 above the row's bottom, which
      // leaves out the separator lines. Their colour could equal the text colour.
      const RECT mailCell{header.SectionLeft(2), top, header.SectionRight(2) - 2, top + rowHeight - 1};
      EXPECT_FALSE(bitmap.Any(mailCell, text));
    }
    // Where the colour scheme gives the lines the same colour as the background they cannot be
    // told apart, so the check is skipped.
    if (line != back) {
      // Column lines 2 pixels left of each right edge, and the row's bottom line.
      for (int i = 0; i < 4; ++i) EXPECT_EQ(bitmap.At(header.SectionRight(i) - 2, top + 3), line);
      EXPECT_EQ(bitmap.At(header.SectionLeft(1) + 3, top + rowHeight - 1), line);
    }
  }
}

TEST_F(Forms, SplittersAndHeaderResizeTheirNeighbours) {
  HWND header = Child(104);
  auto headerWidth = [&](int i) {
    // The width is read from the real control, so that it can be compared with what the form
    // believes.
    HDITEMW item{};
    item.mask = HDI_WIDTH;
    SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    return item.cxy;
  };
  auto windowSize = [](HWND wnd) {
    RECT r;
    GetWindowRect(wnd, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
  };
  // A drag with the mouse: press, move by `delta` along the splitter's axis, release.
  auto drag = [](HWND splitter, bool horizontal, int delta) {
    const int x = 2, y = 2;
    SendMessageW(splitter, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    // The drag is made in two moves, so a splitter that loses its reference point after the first
    // one ends in the wrong place.
    SendMessageW(splitter, WM_MOUSEMOVE, MK_LBUTTON,
                 horizontal ? MAKELPARAM(x + delta / 2, y) : MAKELPARAM(x, y + delta / 2));
    // The second move is relative to where the first left the splitter.
    const int rest = delta - delta / 2;
    // Mouse positions are relative to the splitter's own window, which has already moved. For a
    // delta of 25 the first move is 12 and this one 13, not 25.
    SendMessageW(splitter, WM_MOUSEMOVE, MK_LBUTTON, horizontal ? MAKELPARAM(x + rest, y) : MAKELPARAM(x, y + rest));
    SendMessageW(splitter, WM_LBUTTONUP, 0, horizontal ? MAKELPARAM(x + rest, y) : MAKELPARAM(x, y + rest));
  };

  struct TCase {
    const char* What;
    int SplitterId;
    bool Horizontal;
    int Delta;
    int ListWidth, LogHeight;  // afterwards
  };
  // The drags add up from a list width of 497 and a log height of 175: 497 + 60 = 557, then 557 -
  // 100 = 457. The second splitter lies above the log, so moving it up by 40 makes the log 215,
  // and down by 25 makes it 190.
  const TCase cases[] = {
      {"list pane wider", 109, true, 60, 557, 175},
      {"list pane narrower", 109, true, -100, 457, 175},
      {"log taller", 110, false, -40, 457, 215},
      {"log lower", 110, false, 25, 457, 190},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    drag(Child(c.SplitterId), c.Horizontal, c.Delta);
    EXPECT_EQ(Form.PanelList.Width(), c.ListWidth);
    EXPECT_EQ(windowSize(Child(107)).cx, c.ListWidth);
    EXPECT_EQ(Form.MemoResponse.Height(), c.LogHeight);
    EXPECT_EQ(windowSize(Child(102)).cy, c.LogHeight);
    // Name takes the rest of the header; the other sections keep their widths.
    EXPECT_EQ(windowSize(header).cx, c.ListWidth);
    EXPECT_EQ(headerWidth(0), 30);
    // The four fixed sections take 30 + 50 + 140 + 120 = 340, so a list 557 wide leaves 217 for
    // the name.
    EXPECT_EQ(headerWidth(1), c.ListWidth - 340);
    EXPECT_EQ(Form.HeaderControl1.Sections()[1].Width, c.ListWidth - 340);
  }

  // A section resized in the header control itself reaches the form.
  int resizes = 0;
  Form.HeaderControl1.OnSectionResize = [&] { ++resizes; };
  HDITEMW item{};
  item.mask = HDI_WIDTH;
  item.cxy = 100;
  // Setting an item makes the header control notify its parent, and through that notification the
  // new width gets to the form.
  SendMessageW(header, HDM_SETITEMW, 3, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(Form.HeaderControl1.Sections()[3].Width, 100);
  EXPECT_EQ(resizes, 1);
  drag(Child(109), true, 10);
  // The last drag makes the list 457 + 10 = 467 wide. With the date section now 100 the fixed ones
  // take 300, so the name gets 167.
  EXPECT_EQ(headerWidth(1), 467 - (30 + 50 + 100 + 120));
  EXPECT_EQ(headerWidth(3), 100);
  EXPECT_TRUE(Errors.empty());
}

TEST_F(Forms, MinimisingHidesTheWindowAndTheTrayIconBringsItBack) {
  HWND main = Main();
  // Hidden since start: a double click alone restores nothing.
  Tray(WM_LBUTTONDBLCLK);
  EXPECT_FALSE(IsWindowVisible(main));
  Tray(WM_LBUTTONUP);
  EXPECT_TRUE(IsWindowVisible(main));
  EXPECT_TRUE(Form.Visible());
  // The window manager may still be placing the window. Pumping lets that settle before the
  // position is taken as the reference.
  Pump(300);
  RECT shown;
  GetWindowRect(main, &shown);

  struct TCase {
    const char* What;
    UINT TrayMessage;
  };
  const TCase cases[] = {{"click", WM_LBUTTONUP}, {"double click", WM_LBUTTONDBLCLK}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // This is the command the system sends when the user minimises the window, so it takes the
    // same path as the title bar's button.
    SendMessageW(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_FALSE(IsWindowVisible(main));
    // The window must be both hidden, so that the taskbar has no entry for it, and minimised, so
    // that the tray click has something to restore.
    EXPECT_TRUE(IsIconic(main));
    EXPECT_FALSE(Form.Visible());
    EXPECT_TRUE(Form.Application.Minimized());
    // The form keeps the normal placement while minimised.
    EXPECT_EQ(Form.Left(), shown.left);
    // While minimised, a window's rectangle on the screen is not its normal one. If the form took
    // it over, restoring would put the window in the wrong place.
    EXPECT_EQ(Form.Width(), shown.right - shown.left);
    Pump(300);
    Tray(c.TrayMessage);
    EXPECT_TRUE(IsWindowVisible(main));
    EXPECT_FALSE(IsIconic(main));
    EXPECT_FALSE(Form.Application.Minimized());
    EXPECT_EQ(Form.WindowState(), oriskel::TWindowState::Normal);
    Pump(300);
    RECT back;
    GetWindowRect(main, &back);
    EXPECT_EQ(back.left, shown.left);
    EXPECT_EQ(back.top, shown.top);
    EXPECT_EQ(back.right - back.left, shown.right - shown.left);
    EXPECT_EQ(back.bottom - back.top, shown.bottom - shown.top);
  }
  EXPECT_TRUE(Errors.empty());
}

TEST_F(Forms, FormBoundsReachTheWindow) {
  // The arguments are left, top, width and height of the outer window including its frame, so the
  // checks below compare differences of the window rectangle.
  Form.SetBounds(40, 30, 700, 400);
  RECT r;
  GetWindowRect(Main(), &r);
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.top, 30);
  EXPECT_EQ(r.right - r.left, 700);
  EXPECT_EQ(r.bottom - r.top, 400);
  // The controls were laid out in the new client area.
  RECT client;
  GetClientRect(Main(), &client);
  EXPECT_EQ(Form.ClientRect().Width(), client.right);
  EXPECT_EQ(Form.StatusBar1.Top() + Form.StatusBar1.Height(), client.bottom);
  // The address box follows the window's width and leaves 6 pixels in total at its sides.
  EXPECT_EQ(Form.Edit1.Width(), client.right - 6);
}

TEST_F(Forms, SettingsLoadedAtStartPlaceTheWindowAndItsPanes) {
  oriskel::TWin32Files().WriteAll(Folder / u"setting.ini",
                                  "[window]\r\nleft=50\r\ntop=60\r\nwidth=800\r\nheight=500\r\n"
                                  "panelL=100\r\nlog_height=120\r\n");
  // The settings are read in FormCreate, so the file has to be written before it.
  Form.FormCreate();
  RECT r;
  GetWindowRect(Main(), &r);
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.top, 60);
  EXPECT_EQ(r.right - r.left, 800);
  EXPECT_EQ(r.bottom - r.top, 500);
  // Every pane is where the layout puts it, on the screen as in the form.
  auto place = [](HWND wnd) {
    RECT p;
    GetWindowRect(wnd, &p);
    MapWindowPoints(nullptr, GetParent(wnd), reinterpret_cast<POINT*>(&p), 2);
    return p;
  };
  RECT listPane;
  GetClientRect(Child(107), &listPane);
  // These three windows share the list panel as parent, so their converted edges compare directly.
  // From top to bottom they are list, splitter and log, with no gaps between them.
  const RECT log = place(Child(102)), splitter = place(Child(110)), list = place(Child(103));
  EXPECT_EQ(log.bottom, listPane.bottom);
  EXPECT_EQ(log.bottom - log.top, 120);
  EXPECT_EQ(splitter.bottom, log.top);
  EXPECT_EQ(list.bottom, splitter.top);
  RECT client;
  GetClientRect(Main(), &client);
  const RECT resu = place(Child(108));
  EXPECT_EQ(resu.right, client.right);  // the right-hand pane fills the rest
  EXPECT_EQ(resu.left, place(Child(109)).right);
  EXPECT_TRUE(Platform.Messages.empty());
}

// Between the windows' creation and FormCreate the window answers other
// programs already: a session that ends then leaves the settings file as it
// was, for the load that follows.
TEST_F(Forms, TheSessionEndingBeforeTheLoadLeavesTheSettingsFile) {
  const String path = Folder / u"setting.ini";
  // The stored interval differs from the 300000 the form has without a settings file, so a save
  // made before the load would show as a change.
  const std::string stored = "[dat]\r\nurl=http://127.0.0.1/test/read.cgi/board/1/\r\n[timer]\r\ninterval=3600000\r\n";
  oriskel::TWin32Files().WriteAll(path, stored);
  EXPECT_TRUE(SendMessageW(Main(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF));
  // TRUE in wParam says the session really ends. This is the moment at which a loaded form would
  // have something to save, while this one still holds defaults.
  SendMessageW(Main(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
  std::string bytes;
  ASSERT_TRUE(oriskel::TWin32Files().ReadAll(path, bytes));
  EXPECT_EQ(bytes, stored);

  Form.FormCreate();
  // The load must still work after the announced end: 3600000 ms is the stored hour.
  EXPECT_EQ(Form.TimerMain.Interval(), 3600000u);
  wchar_t text[128] = {};
  SendMessageW(Child(101), WM_GETTEXT, 128, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, L"http://127.0.0.1/test/read.cgi/board/1/");
  EXPECT_TRUE(Platform.Messages.empty());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(Forms, AnAddressSetBeforeTheLoadIsKept) {
  const String path = Folder / u"setting.ini";
  oriskel::TWin32Files().WriteAll(path, "[dat]\r\nurl=http://127.0.0.1/test/read.cgi/board/1/\r\n");
  // The text is set as another program would set it. Its address ends in 2 and the stored one in
  // 1, so the result shows which of them won.
  SendMessageW(Child(101), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"http://127.0.0.1/test/read.cgi/board/2/"));
  Form.FormCreate();
  wchar_t text[128] = {};
  SendMessageW(Child(101), WM_GETTEXT, 128, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, L"http://127.0.0.1/test/read.cgi/board/2/");
  // The form's property is compared as well as the box, since the two could differ if the load had
  // changed one side.
  EXPECT_EQ(Form.Edit1.Text(), u"http://127.0.0.1/test/read.cgi/board/2/");
  EXPECT_TRUE(Errors.empty());
}

TEST_F(Forms, ClosingSavesTheSettingsAndEndsTheLoop) {
  Form.FormCreate();
  Form.Edit1.SetText(u"http://127.0.0.1/test/read.cgi/board/123/");
  // The name searched for is kept as this menu item's hint, and the file must contain it under the
  // key name2.
  Form.pop_name2.SetHint(u"観測者");
  HWND main = Main();
  SendMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(main));
  // The host has to forget the handle once the window is destroyed; TearDown still works with this
  // host.
  EXPECT_EQ(Host->Handle(), nullptr);
  MSG msg;
  EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));

  std::string bytes;
  ASSERT_TRUE(oriskel::TWin32Files().ReadAll(Folder / u"setting.ini", bytes));
  // The file is written in the platform's code page, so it is decoded before the search for
  // Japanese text.
  const String text = Platform.CodePage().Decode(bytes.data(), bytes.size());
  for (const String& expected :
       {String(u"[window]\r\nleft="), String(u"url=http://127.0.0.1/test/read.cgi/board/123/\r\n"),
        String(u"name2=観測者\r\n"), String(u"interval=300000\r\n")})
    EXPECT_NE(text.find(expected), String::npos) << U8(expected);
  // Changes after the end go nowhere.
  Form.Edit1.SetText(u"x");
  // The form's controls outlive their windows. Changing them now must cause neither an error nor a
  // call to a destroyed window.
  Form.TimerMain.SetInterval(1000);
  EXPECT_TRUE(Errors.empty());
}

TEST_F(Forms, ErrorsInHandlersAreReportedAndTheWindowGoesOn) {
  Form.TrayIcon1.OnClick = [] { throw oriskel::Exception(u"壊れた処理"); };
  Tray(WM_LBUTTONUP);
  // The handler runs inside a window procedure, and an exception must not travel through the
  // system's code that called it. The host catches it there and passes its text on unchanged.
  EXPECT_EQ(Errors, std::vector<String>{u"壊れた処理"});
  EXPECT_TRUE(IsWindow(Main()));
}

TEST_F(Forms, ErrorsOfEveryKindEndAtTheWindowsEdge) {
  // An int has no message to show, so the general text is expected in its place.
  Form.TrayIcon1.OnClick = [] { throw 7; };
  Tray(WM_LBUTTONUP);
  EXPECT_EQ(Errors, std::vector<String>{u"Unexpected error"});
  // A report that fails itself goes no further either.
  int reports = 0;
  Host->OnError = [&](const String&) {
    ++reports;
    throw std::runtime_error("the report failed");
  };
  Tray(WM_LBUTTONUP);
  // One report means that the failure of the report itself is dropped; reporting it again would
  // call the same failing handler.
  EXPECT_EQ(reports, 1);
  EXPECT_TRUE(IsWindow(Main()));
  Form.TrayIcon1.OnClick = nullptr;
  // The replaced handler refers to a local counter, so it must be gone before the test body ends
  // and TearDown destroys the windows.
  Host->OnError = [this](const String& message) { Errors.push_back(message); };
}

// A dialog opened by a handler fails: the dialog ends and the main window
// reports the error with the program's message helper.
TEST_F(Forms, AnErrorInADialogOfAHandlerIsReportedByTheWindow) {
  const TEmptyDialog dialog = EmptyDialog();
  Form.TrayIcon1.OnClick = [&] {
    oriskel::RunModalDialog(Main(), &dialog.Head, [](HWND, UINT msg, WPARAM, LPARAM) -> INT_PTR {
      // The error is thrown while the dialog is still being created. It has to end the dialog,
      // leave RunModalDialog as an exception and then arrive at the main window's edge, where it
      // is reported once.
      if (msg == WM_INITDIALOG) throw oriskel::Exception(u"ダイアログの処理が壊れた");
      return FALSE;
    });
  };
  Tray(WM_LBUTTONUP);
  EXPECT_EQ(Errors, std::vector<String>{u"ダイアログの処理が壊れた"});
  EXPECT_EQ(FindThreadWindow(L"#32770"), nullptr);
  EXPECT_TRUE(IsWindow(Main()));
  // The handler captured the local dialog template by reference, so it is removed before that goes
  // out of scope.
  Form.TrayIcon1.OnClick = nullptr;
}

TEST_F(Forms, PopupMenuShowsHintsAndRunsTheChosenItem) {
  Form.Show();
  Pump(300);
  Form.TimerMain.SetInterval(60000);
  // The chosen menu item asks for minutes, and this answer is taken instead of opening a box.
  Platform.InputAnswers = {u"7"};
  HWND list = Child(103);
  HWND status = Child(105);
  std::vector<String> hints;
  // Keys go to the menu's own loop; each step sees what the one before did.
  auto key = [&](UINT vk) { PostMessageW(Main(), WM_KEYDOWN, vk, 1); };
  // The stepper must exist before the menu opens, because the WM_CONTEXTMENU call below does not
  // return until the menu closes. A posted key is handled after its step returns, so its effect is
  // seen by the next step, and each hint is read before the next key is sent.
  TStepper stepper({
      [&] { return FindThreadWindow(L"#32768") != nullptr; },  // the menu is open
      [&] { key(VK_DOWN); return true; },                       // 設定
      [&] { key(VK_RIGHT); return true; },                      // its submenu: 名前検索
      [&] { hints.push_back(StatusText(status, 0)); key(VK_DOWN); return true; },  // CHECK時間（分）
      [&] { hints.push_back(StatusText(status, 0)); key(VK_RETURN); return true; },
  });
  RECT r;
  GetWindowRect(list, &r);
  // The position in lParam is in screen coordinates, so the point is derived from the list's
  // window rectangle.
  SendMessageW(list, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), MAKELPARAM(r.left + 20, r.top + 20));
  EXPECT_TRUE(stepper.Done());
  EXPECT_EQ(hints, (std::vector<String>{u"CHECKする名前", u"CHECKする時間（分）"}));
  EXPECT_EQ(StatusText(status, 0), u"");  // the menu closed
  EXPECT_EQ(Platform.InputCaptions, std::vector<String>{u"更新間隔（分）"});
  // The answer is in minutes and the timer counts milliseconds: 7 * 60000 = 420000.
  EXPECT_EQ(Form.TimerMain.Interval(), 7u * 60000u);
  ASSERT_FALSE(Form.MemoResponse.Lines().empty());
  EXPECT_EQ(Form.MemoResponse.Lines().back(), u"ChangeTimer: 7");
  EXPECT_TRUE(Errors.empty());
}

TEST_F(Forms, TheOptionsSubmenuShowsTheKeysCheckedAndFlipsTheChosenOne) {
  Form.Show();
  Pump(300);
  // These values are set before the menu opens, and the check marks must follow them: https on,
  // and the second of the two next-thread choices.
  Form.FKeepHttps = true;
  Form.FNextThread = 2;
  HWND list = Child(103);
  HWND status = Child(105);
  // The options submenu: open when a shown menu has its eight items.
  HMENU options = nullptr;
  // The menu is recognised by its number of items, so an option added to it, or another open menu
  // with eight items, would need a change here.
  const auto optionsOpen = [&] {
    for (HMENU menu : OpenMenus())
      if (GetMenuItemCount(menu) == 8) options = menu;
    return options != nullptr;
  };
  auto key = [&](UINT vk) { PostMessageW(Main(), WM_KEYDOWN, vk, 1); };
  struct TState {
    UINT State, Type;
  };
  std::vector<TState> states;
  String hint;
  TStepper stepper({
      [&] { return FindThreadWindow(L"#32768") != nullptr; },  // the menu is open
      [&] { key(VK_DOWN); return true; },                       // 設定
      [&] { key(VK_RIGHT); return true; },                      // its submenu: 名前検索
      [&] { key(VK_UP); return true; },                         // round to the last item: オプション
      [&] { key(VK_RIGHT); return true; },                      // its submenu: the first key
      [&] {
        // The submenu may not be open yet at this tick. Leaving before anything is recorded keeps
        // a repeated attempt from adding states twice.
        if (!optionsOpen()) return false;
        for (int i = 0; i < GetMenuItemCount(options); ++i) {
          MENUITEMINFOW info{};
          info.cbSize = sizeof(info);
          info.fMask = MIIM_STATE | MIIM_FTYPE;
          GetMenuItemInfoW(options, static_cast<UINT>(i), TRUE, &info);
          // The masks keep just the checked and radio bits, so the comparison below is not
          // disturbed by others such as the highlight.
          states.push_back({info.fState & MFS_CHECKED, info.fType & MFT_RADIOCHECK});
        }
        hint = StatusText(status, 0);
        key(VK_RETURN);  // https: off
        return true;
      },
  });
  RECT r;
  GetWindowRect(list, &r);
  SendMessageW(list, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), MAKELPARAM(r.left + 20, r.top + 20));
  // The loop over the states below needs the last step to have run, so the test stops here
  // otherwise.
  ASSERT_TRUE(stepper.Done());
  ASSERT_EQ(states.size(), 8u);
  // https, delta, redirect, end, next=1, next=2, balloon, quiet.
  const bool checked[8] = {true, false, false, false, false, true, false, false};
  const bool radio[8] = {false, false, false, false, true, true, false, false};
  for (std::size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(states[i].State != 0, checked[i]);
    EXPECT_EQ(states[i].Type != 0, radio[i]);
  }
  EXPECT_EQ(hint, u"[dat] https");
  // Enter chose the first item, which flips https and leaves the neighbouring choice at 2.
  EXPECT_FALSE(Form.FKeepHttps);
  EXPECT_EQ(Form.FNextThread, 2);
  EXPECT_TRUE(Errors.empty());
}

TEST_F(Forms, InputBoxAnswersWhileTimersGoOn) {
  int ticks = 0;
  Form.TimerMain.OnTimer = [&] { ++ticks; };
  Form.TimerMain.SetInterval(50);
  struct TCase {
    const char* What;
    int Button;
    bool Result;
    const char16_t* Value;  // afterwards
  };
  const TCase cases[] = {{"OK", IDOK, true, u"12"}, {"Cancel", IDCANCEL, false, u"5"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // The count starts again for each box, so the two ticks the step waits for happen while this
    // one is open.
    ticks = 0;
    String caption, editText;
    std::vector<String> texts;
    TStepper stepper({[&] {
      HWND box = FindThreadWindow(L"#32770");
      // Timer ticks are handled while the box is open.
      if (!box || ticks < 2) return false;
      caption = WindowText(box);
      // The children come in the order of the dialog's controls, which the expected list of texts
      // repeats: prompt, edit box, OK, Cancel.
      for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        texts.push_back(WindowText(child));
        if (ClassName(child) == u"Edit") {
          editText = WindowText(child);
          // The new text is entered for both buttons. With Cancel the caller's value must
          // nevertheless stay 5.
          SetWindowTextW(child, L"12");
        }
      }
      // This is the notification a clicked button sends to its dialog, with the button's id and
      // window.
      SendMessageW(box, WM_COMMAND, MAKEWPARAM(c.Button, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(box, c.Button)));
      return true;
    }});
    String value = u"5";
    // The platform's own input box, not the test's stand-in.
    const bool result =
        Platform.TWin32Platform::InputQuery(u"更新間隔（分）", u"更新間隔（分）入力　[1..999]", value);
    EXPECT_TRUE(stepper.Done());
    EXPECT_EQ(result, c.Result);
    EXPECT_EQ(value, c.Value);
    EXPECT_EQ(caption, u"更新間隔（分）");
    EXPECT_EQ(editText, u"5");
    EXPECT_EQ(texts, (std::vector<String>{u"更新間隔（分）入力　[1..999]", u"5", u"OK", u"キャンセル"}));
    EXPECT_GE(ticks, 2);
  }
}

TEST_F(Forms, OpenDialogReturnsTheChosenFile) {
  const String wav = Folder / u"音.wav";
  oriskel::TWin32Files().WriteAll(wav, "RIFF");
  struct TCase {
    const char* What;
    int Button;
    bool Result;
  };
  const TCase cases[] = {{"OK", IDOK, true}, {"Cancel", IDCANCEL, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    String caption;
    TStepper stepper({[&] {
      HWND box = FindThreadWindow(L"#32770");
      if (!box) return false;
      caption = WindowText(box);
      // The command is posted, so the dialog closes from its own loop after the step has returned.
      PostMessageW(box, WM_COMMAND, MAKEWPARAM(c.Button, BN_CLICKED),
                   reinterpret_cast<LPARAM>(GetDlgItem(box, c.Button)));
      return true;
    }});
    // The name is filled in beforehand, so OK accepts it without typing. With Cancel it must come
    // back unchanged, so both cases expect the same name.
    String name = wav;
    EXPECT_EQ(Platform.OpenFileDialog(u"wav|*.wav", name), c.Result);
    EXPECT_TRUE(stepper.Done());
    EXPECT_EQ(name, wav);
  }
}

TEST(Win32PlatformDialogs, FilterAndFileChecks) {
  struct TFilterCase {
    const char16_t* Filter;
    std::wstring Expected;
  };
  // The file dialog expects pairs of name and pattern, each ended by a zero, with one more zero
  // after the last pair. The lengths are given because of those zeros: 3 + 1 + 5 + 1 + 1 = 11 for
  // the first. A name without a pattern gets an empty one.
  const TFilterCase filters[] = {
      {u"wav|*.wav", std::wstring(L"wav\0*.wav\0\0", 11)},
      {u"Sound|*.wav;*.wave|All|*.*", std::wstring(L"Sound\0*.wav;*.wave\0All\0*.*\0\0", 28)},
      {u"wav", std::wstring(L"wav\0\0\0", 6)},
  };
  for (const TFilterCase& c : filters) EXPECT_EQ(oriskel::ToDialogFilter(c.Filter), c.Expected) << U8(c.Filter);

  TScratchFolder folder;
  oriskel::TWin32Files().WriteAll(folder / u"se.wav", "RIFF");
  oriskel::TWin32Platform platform;
  struct TFileCase {
    String Path;
    bool Exists;
  };
  // A folder and an empty path count as not existing, so a true result means an actual file.
  const TFileCase files[] = {
      {folder / u"se.wav", true}, {folder / u"none.wav", false}, {folder.Path(), false}, {String(), false}};
  for (const TFileCase& c : files) EXPECT_EQ(platform.FileExists(c.Path), c.Exists) << U8(c.Path);
}

}  // namespace
}  // namespace oriskel_test
