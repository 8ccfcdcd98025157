// A long watch on the real window: checks of a thread that changes every
// time, each started by Enter and each changing the list, the label and the
// detail pane, leave the process holding what it held before: GDI objects,
// kernel handles and threads come back to their level after every check.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <tlhelp32.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "FormMainHost.h"
#include "KernelHandles.h"
#include "UnitMain.h"
#include "ViewTestSupport.h"
#include "Win32Forms.h"
#include "Win32Platform.h"

namespace oriskel_test {
namespace {

using oriskel::TFormMain;
using oriskel::TWin32FormHost;

// The platform with the settings folder in a scratch folder.
class TFolderPlatform : public oriskel::TWin32Platform {
public:
  explicit TFolderPlatform(String folder) : TWin32Platform(10), FFolder(std::move(folder)) {}
  String ExeFolder() const override { return FFolder; }

private:
  String FFolder;
};

int ThreadCount() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  int count = 0;
  THREADENTRY32 te{};
  te.dwSize = sizeof(te);
  for (BOOL more = Thread32First(snapshot, &te); more; more = Thread32Next(snapshot, &te))
    if (te.th32OwnerProcessID == GetCurrentProcessId()) ++count;
  CloseHandle(snapshot);
  return count;
}

// A thread of `count` responses, each with a few rows of character art.
std::vector<std::string> ArtThread(int count) {
  std::vector<std::string> lines;
  for (int n = 1; n <= count; ++n) {
    std::string line = (n % 7 == 0 ? u8"観測者" : u8"名無しさん") + std::string(u8"<>sage<>2026/12/15(火) 10:00:") +
                       std::to_string(10 + n % 50) + " ID:Ab" + std::to_string(n) + u8"<> ";
    for (int row = 0; row < 3 + n % 5; ++row)
      line += (row ? u8" <br> " : "") + std::string(u8"　　∧＿∧　　") + std::to_string(n) + u8"（　´∀｀）";
    line += " <>";
    if (n == 1) line += u8"長い観測";
    lines.push_back(line);
  }
  return lines;
}

struct TLevels {
  int Gdi = 0;
  long Handles = 0;
  int Threads = 0;
  std::vector<unsigned> HandleValues;
  // Nothing more than `o` holds. Threads of earlier tests (and their
  // handles) may end meanwhile, so fewer is no growth.
  bool AtMost(const TLevels& o) const { return Gdi == o.Gdi && Handles <= o.Handles && Threads <= o.Threads; }
};

TLevels Levels() {
  TLevels l{GdiObjectCount(), KernelHandleCount(), ThreadCount(), {}};
  KernelHandleValues(l.HandleValues);
  return l;
}

// The levels, and the kinds of the handles `l` holds that `earlier` did not.
std::string Describe(const TLevels& l, const TLevels& earlier) {
  std::string text = "GDI objects " + std::to_string(l.Gdi) + ", kernel handles " + std::to_string(l.Handles) +
                     ", threads " + std::to_string(l.Threads);
  for (const unsigned value : l.HandleValues)
    if (std::find(earlier.HandleValues.begin(), earlier.HandleValues.end(), value) == earlier.HandleValues.end())
      text += "; new handle " + std::to_string(value) + " (" + KernelHandleType(value) + ")";
  return text;
}

// `now` holds what `before` held and one more kernel handle, an event.
bool OneNewEvent(const TLevels& now, const TLevels& before) {
  if (now.Gdi != before.Gdi || now.Threads > before.Threads || now.Handles != before.Handles + 1) return false;
  int events = 0;
  for (const unsigned value : now.HandleValues)
    if (std::find(before.HandleValues.begin(), before.HandleValues.end(), value) == before.HandleValues.end()) {
      if (KernelHandleType(value) != "Event") return false;
      ++events;
    }
  return events == 1;
}

TEST(LongWatch, ChecksOfAChangingThreadGiveBackTheirGdiObjectsHandlesAndThreads) {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  TScratchFolder folder;
  TFolderPlatform platform(folder.Path());
  TFormMain form(platform);
  std::unique_ptr<TWin32FormHost> host = oriskel::NewFormMainHost(form);
  ASSERT_NO_THROW(host->CreateWindows());
  platform.SetOwnerWindow(host->Handle());
  platform.WindowOf = [&host](const oriskel::TControl& control) { return host->HandleOf(control); };
  form.FormCreate();
  form.Edit1.SetText(U16("http://127.0.0.1:" + std::to_string(BoardPort()) + "/test/read.cgi/test/longwatch/"));
  form.pop_name1.SetHint(U16(u8"観測者"));
  form.TrayIcon1Click();
  const HWND main = host->Handle();
  const HWND edit1 = host->HandleOf(form.Edit1);
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(main) != FALSE; }, 30));

  // By turns 40 and 41 responses, a newer Last-Modified every time: the list's
  // row count changes, and the label and the pane show the newest response.
  const std::vector<std::string> shorter = ArtThread(40), longer = ArtThread(41);
  int served = 0;
  const auto check = [&] {
    ++served;
    PutThread("test", "longwatch", served % 2 ? shorter : longer, 1700000000 + served);
    const std::size_t logged = form.MemoResponse.Lines().size();
    SendMessageW(edit1, WM_KEYUP, VK_RETURN, 0xC01C0001);
    ASSERT_TRUE(form.Checking());
    ASSERT_TRUE(PumpUntil([&] { return !form.Checking(); }, 60));
    RedrawWindow(main, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    const int count = served % 2 ? 40 : 41;
    ASSERT_EQ(form.ListBoxDatItems.Count(), count);
    EXPECT_EQ(form.LabelHeader.Caption().substr(0, 4), U16(std::to_string(count) + u8" ："));
    const auto& log = form.MemoResponse.Lines();
    ASSERT_GT(log.size(), logged + 4);
    EXPECT_EQ(log[logged + 3].substr(0, 16), u"  LastModified: ");
  };
  // The first checks make what stays: the list's and the pane's fonts and
  // caches, the background work's window.
  const int threadsAtStart = ThreadCount();
  for (int i = 0; i < 3; ++i) {
    check();
    if (HasFatalFailure()) return;
  }
  ASSERT_TRUE(platform.WaitForBackgroundWork(30000));
  // A check's thread may still be on its way out when its end is shown. A
  // thread that stays after the first downloads (the system's network code
  // keeps workers of its own once earlier tests have used it) belongs to what
  // stays: the checks below must not add to it.
  TLevels before;
  PumpUntil([&] { return (before = Levels()).Threads <= threadsAtStart; }, 10);
  ASSERT_GT(before.Gdi, 0);
  ASSERT_GT(before.Handles, 0);
  // A lock of the system's or the C++ runtime's libraries makes its kernel
  // event the first time two threads meet on it, and keeps it as long as the
  // lock lives: one such event may come once, at whichever check the threads
  // first meet. A second one, or anything else, is growth.
  bool lazyEventSeen = false;
  for (int i = 0; i < 20; ++i) {
    check();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(platform.WaitForBackgroundWork(30000));
    TLevels now;
    bool level = PumpUntil([&] { return (now = Levels()).AtMost(before); }, 30);
    if (!level && !lazyEventSeen && OneNewEvent(now, before)) {
      std::printf("after check %d: a lock's event kept from now on (%s)\n", i + 1, Describe(now, before).c_str());
      lazyEventSeen = true;
      before = now;
      level = true;
    }
    EXPECT_TRUE(level) << "after check " << i + 1 << ": " << Describe(now, before) << "; before: " << Describe(before, before);
    if (!level) break;
  }
  platform.SetOwnerWindow(nullptr);
  platform.WindowOf = nullptr;
  host.reset();
}

}  // namespace
}  // namespace oriskel_test
