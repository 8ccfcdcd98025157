// The tray balloon of a timed check's hit on the real window: the system's
// balloon window appears, and the window procedure hands a click on it to
// the form (the shell under Wine sends no balloon clicks itself).
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "FormMainHost.h"
#include "TestSupport.h"
#include "UnitMain.h"
#include "ViewTestSupport.h"
#include "Win32Forms.h"
#include "Win32Platform.h"

namespace oriskel_test {
namespace {

using oriskel::TFormMain;
using oriskel::TWin32FormHost;

class TFolderPlatform : public oriskel::TWin32Platform {
public:
  explicit TFolderPlatform(String folder) : FFolder(std::move(folder)) {}
  String ExeFolder() const override { return FFolder; }

private:
  String FFolder;
};

BOOL CALLBACK AddBalloon(HWND wnd, LPARAM param) {
  wchar_t name[64] = {};
  GetClassNameW(wnd, name, 64);
  if (wcscmp(name, TOOLTIPS_CLASSW) == 0 && IsWindowVisible(wnd) && (GetWindowLongW(wnd, GWL_STYLE) & TTS_BALLOON))
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(wnd);
  return TRUE;
}

// The shown balloon windows: tooltip windows in balloon style, of any
// process (the shell draws them).
std::vector<HWND> ShownBalloons() {
  std::vector<HWND> found;
  EnumWindows(AddBalloon, reinterpret_cast<LPARAM>(&found));
  return found;
}

class Balloon : public ::testing::Test {
protected:
  void SetUp() override {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    Host = oriskel::NewFormMainHost(Form);
    ASSERT_NO_THROW(Host->CreateWindows());
    Platform.SetOwnerWindow(Host->Handle());
    Platform.WindowOf = [this](const oriskel::TControl& control) { return Host->HandleOf(control); };
    Form.FormCreate();
    Form.pop_name1.SetHint(U16(u8"観測者"));
    Form.FBalloon = true;
  }
  void TearDown() override {
    Platform.SetOwnerWindow(nullptr);
    Platform.WindowOf = nullptr;
    Host.reset();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }
  // A timed check of `lines`, to its end.
  void TimedCheck(const std::string& key, const std::vector<std::string>& lines, std::int64_t lastmod) {
    PutThread("test", key, lines, lastmod);
    Form.Edit1.SetText(U16("http://127.0.0.1:" + std::to_string(BoardPort()) + "/test/read.cgi/test/" + key + "/"));
    Form.TimerMainTimer();
    ASSERT_TRUE(Form.Checking());
    ASSERT_TRUE(PumpUntil([&] { return !Form.Checking(); }, 60));
  }

  TScratchFolder Folder;
  TFolderPlatform Platform{Folder.Path()};
  TFormMain Form{Platform};
  std::unique_ptr<TWin32FormHost> Host;
};

const std::vector<std::string> kHitThread = {
    u8"名無しさん<>sage<>2026/12/15(火) 10:00:00.00 ID:AbC<> 一 <>風船",
    u8"観測者<><>2026/12/15(火) 10:01:00.00 ID:DeF<> 見つけた <>",
    u8"名無しさん<><>2026/12/15(火) 10:02:00.00 ID:GhI<> 三 <>",
};

TEST_F(Balloon, AHitShowsTheSystemsBalloonWindow) {
  // No balloon is up before the hit (one of an earlier test has gone).
  ASSERT_TRUE(PumpUntil([] { return ShownBalloons().empty(); }, 60));
  TimedCheck("balloon", kHitThread, 1700000100);
  ASSERT_EQ(Form.TrayIcon1.BalloonTitle(), U16(u8"観測者 1件"));
  // The shell shows it a moment later.
  ASSERT_TRUE(PumpUntil([] { return !ShownBalloons().empty(); }, 30)) << "no balloon window appeared";
  // The shell's window, not one of ours.
  DWORD process = 0;
  GetWindowThreadProcessId(ShownBalloons().front(), &process);
  EXPECT_NE(process, GetCurrentProcessId());
}

TEST_F(Balloon, TheWindowProcedurePassesABalloonClickToTheForm) {
  TimedCheck("balloonclick", kHitThread, 1700000200);
  ASSERT_EQ(Form.ListBoxDatItems.ItemIndex(), 2);
  Form.ListBoxDatItems.SetItemIndex(0);
  const HWND main = Host->Handle();
  SendMessageW(main, oriskel::kTrayMessage, oriskel::kTrayIconId, NIN_BALLOONUSERCLICK);
  EXPECT_TRUE(IsWindowVisible(main));
  EXPECT_EQ(Form.ListBoxDatItems.ItemIndex(), 1);
  EXPECT_EQ(SendMessageW(Host->HandleOf(Form.ListBoxDatItems), LB_GETCURSEL, 0, 0), 1);
}

}  // namespace
}  // namespace oriskel_test
