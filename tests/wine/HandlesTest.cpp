// The owners of Win32 handles give back what they hold, on the way out of a
// scope and when an exception passes, exactly once; and an error in a
// window or dialog procedure's handler ends at the procedure's edge.
#include <gtest/gtest.h>

#include <windows.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "AESurfaceWin32.h"
#include "ModalDialog.h"
#include "ProcedureEdge.h"
#include "TestSupport.h"
#include "ViewTestSupport.h"
#include "Win32Handles.h"

namespace oriskel_test {
namespace {

using oriskel::TCreatedDC;
using oriskel::TGdiObject;
using oriskel::TKernelHandle;
using oriskel::TMenu;
using oriskel::TSelectObject;

HFONT MakeFont(int height) {
  return CreateFontW(-height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Tahoma");
}

bool KernelHandleOpen(HANDLE handle) {
  DWORD flags = 0;
  return GetHandleInformation(handle, &flags) != FALSE;
}

// What MakeAll made, to look at after the owners are gone.
struct TMade {
  std::vector<HGDIOBJ> Gdi;
  std::vector<HMENU> Menus;
  std::vector<HANDLE> Kernel;
};
constexpr int kSteps = 10;

// Makes one thing of each kind, as the program's code does, and throws
// before step `failAt` (0 to kSteps - 1); with kSteps it returns normally.
void MakeAll(int failAt, TMade& made) {
  int step = 0;
  auto next = [&] {
    if (step++ == failAt) throw std::runtime_error("failed midway");
  };
  next();
  const TCreatedDC dc(CreateCompatibleDC(oriskel::AcquireDC(nullptr).get()));
  ASSERT_TRUE(dc);
  made.Gdi.push_back(dc.get());
  next();
  const TGdiObject<HFONT> font(MakeFont(12));
  ASSERT_TRUE(font);
  made.Gdi.push_back(font.get());
  next();
  const TSelectObject fontSelected(dc.get(), font.get());
  ASSERT_TRUE(fontSelected);
  next();
  const TGdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(dc.get(), 16, 16));
  ASSERT_TRUE(bitmap);
  made.Gdi.push_back(bitmap.get());
  const TSelectObject bitmapSelected(dc.get(), bitmap.get());
  ASSERT_TRUE(bitmapSelected);
  next();
  const TGdiObject<HBRUSH> brush(CreateSolidBrush(RGB(1, 2, 3)));
  ASSERT_TRUE(brush);
  made.Gdi.push_back(brush.get());
  const RECT r{0, 0, 16, 16};
  FillRect(dc.get(), &r, brush.get());
  next();
  const TGdiObject<HRGN> region(CreateRectRgn(0, 0, 8, 8));
  ASSERT_TRUE(region);
  made.Gdi.push_back(region.get());
  SelectClipRgn(dc.get(), region.get());
  next();
  // A menu tree as the popup menus are built: an appended submenu belongs
  // to its parent and goes with it.
  const TMenu menu(CreatePopupMenu());
  ASSERT_TRUE(menu);
  made.Menus.push_back(menu.get());
  TMenu sub(CreatePopupMenu());
  ASSERT_TRUE(sub);
  made.Menus.push_back(sub.get());
  ASSERT_TRUE(AppendMenuW(sub.get(), MF_STRING, 1, L"item"));
  ASSERT_TRUE(AppendMenuW(menu.get(), MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(sub.get()), L"sub"));
  sub.release();
  next();
  const TKernelHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  ASSERT_TRUE(event);
  made.Kernel.push_back(event.get());
  next();
  const oriskel::TLocalBuffer<wchar_t> text(static_cast<wchar_t*>(LocalAlloc(LMEM_FIXED, 64 * sizeof(wchar_t))));
  ASSERT_TRUE(text);
  next();
}

TEST(Win32Handles, OwnersGiveBackEverythingWhenAnExceptionPassesMidway) {
  TMade warmUp;
  MakeAll(kSteps, warmUp);  // the screen's DC, the font cache
  const int before = GdiObjectCount();
  for (int failAt = 0; failAt <= kSteps; ++failAt) {
    SCOPED_TRACE("failing at step " + std::to_string(failAt));
    TMade made;
    if (failAt < kSteps) {
      EXPECT_THROW(MakeAll(failAt, made), std::runtime_error);
    } else {
      MakeAll(failAt, made);
    }
    EXPECT_EQ(GdiObjectCount(), before);
    for (HGDIOBJ object : made.Gdi) EXPECT_EQ(GetObjectType(object), 0u);
    for (HMENU menu : made.Menus) EXPECT_FALSE(IsMenu(menu));
    for (HANDLE handle : made.Kernel) EXPECT_FALSE(KernelHandleOpen(handle));
  }
  // Twenty more rounds failing at each step: nothing piles up.
  for (int round = 0; round < 20; ++round) {
    TMade made;
    try {
      MakeAll(round % kSteps, made);
    } catch (const std::runtime_error&) {
    }
  }
  EXPECT_EQ(GdiObjectCount(), before);
}

TEST(Win32Handles, TheSelectGuardPutsBackTheObjectItDisplaced) {
  const TCreatedDC dc(CreateCompatibleDC(nullptr));
  ASSERT_TRUE(dc);
  const HGDIOBJ own = GetCurrentObject(dc.get(), OBJ_FONT);
  const TGdiObject<HFONT> first(MakeFont(10)), second(MakeFont(20));
  auto current = [&] { return GetCurrentObject(dc.get(), OBJ_FONT); };
  {
    TSelectObject selected(dc.get(), first.get());
    EXPECT_EQ(current(), first.get());
    EXPECT_EQ(selected.Previous(), own);
    // Another font through the same guard: the DC's own still goes back.
    EXPECT_TRUE(selected.Select(dc.get(), second.get()));
    EXPECT_EQ(current(), second.get());
    EXPECT_EQ(selected.Previous(), own);
  }
  EXPECT_EQ(current(), own);

  // Moved, the guard puts the object back once, from its new place.
  TSelectObject outer;
  {
    TSelectObject inner(dc.get(), first.get());
    outer = std::move(inner);
    EXPECT_FALSE(inner);
  }
  EXPECT_EQ(current(), first.get());
  outer.reset();
  EXPECT_EQ(current(), own);
  EXPECT_FALSE(outer);

  // Nothing selected, nothing put back.
  TSelectObject refused(dc.get(), nullptr);
  EXPECT_FALSE(refused);

  // A font owned before its guard leaves the DC before it is deleted.
  HFONT font = nullptr;
  {
    const TGdiObject<HFONT> scoped(MakeFont(14));
    font = scoped.get();
    const TSelectObject selected(dc.get(), scoped.get());
    EXPECT_EQ(current(), font);
  }
  EXPECT_EQ(current(), own);
  EXPECT_EQ(GetObjectType(font), 0u);
}

TEST(Win32Handles, AMovedOwnerGivesBackOnce) {
  HFONT font = nullptr;
  TGdiObject<HFONT> fontOwner;
  {
    TGdiObject<HFONT> made(MakeFont(12));
    font = made.get();
    fontOwner = std::move(made);
  }
  EXPECT_NE(GetObjectType(font), 0u);  // the moved-from owner deleted nothing
  fontOwner.reset();
  EXPECT_EQ(GetObjectType(font), 0u);

  HANDLE event = nullptr;
  TKernelHandle eventOwner;
  {
    TKernelHandle made(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    event = made.get();
    eventOwner = std::move(made);
    EXPECT_FALSE(made);
  }
  EXPECT_TRUE(KernelHandleOpen(event));
  EXPECT_TRUE(eventOwner.Close());
  EXPECT_FALSE(KernelHandleOpen(event));
  EXPECT_TRUE(eventOwner.Close());  // nothing left to close

  HMENU menu = nullptr;
  TMenu menuOwner;
  {
    TMenu made(CreatePopupMenu());
    menu = made.get();
    menuOwner = std::move(made);
  }
  EXPECT_TRUE(IsMenu(menu));
  menuOwner.reset();
  EXPECT_FALSE(IsMenu(menu));

  // Both ways of saying "no handle" are empty.
  EXPECT_FALSE(TKernelHandle(INVALID_HANDLE_VALUE));
  EXPECT_FALSE(TKernelHandle(nullptr));
  WIN32_FIND_DATAW found;
  EXPECT_FALSE(oriskel::TFindHandle(FindFirstFileW(L"C:\\no such folder\\*", &found)));
}

// The view's bitmap made at a size the system refuses throws and gives back
// its memory DC; one that fails to grow keeps its last size.
TEST(Win32Handles, TheViewsBitmapGivesBackItsDeviceContextWhenSizingFails) {
  { oriskel::TGdiBitmap warmUp(8, 8); }
  const int before = GdiObjectCount();
  for (int i = 0; i < 20; ++i) EXPECT_THROW(oriskel::TGdiBitmap(0x7FFFFFFF, 0x7FFFFFFF), std::runtime_error);
  EXPECT_EQ(GdiObjectCount(), before);
  {
    oriskel::TGdiBitmap bitmap(8, 8);
    bitmap.SetSize(32, 16);
    EXPECT_THROW(bitmap.SetSize(0x7FFFFFFF, 0x7FFFFFFF), std::runtime_error);
    EXPECT_EQ(bitmap.Width(), 32);
    EXPECT_EQ(bitmap.Height(), 16);
    BITMAP info{};
    ASSERT_EQ(GetObjectW(GetCurrentObject(bitmap.DC(), OBJ_BITMAP), sizeof(info), &info),
              static_cast<int>(sizeof(info)));
    EXPECT_EQ(info.bmWidth, 32);
    EXPECT_EQ(info.bmHeight, 16);
  }
  EXPECT_EQ(GdiObjectCount(), before);
}

// ---------------------------------------------------------------------------
// Procedure edges

constexpr UINT kThrowStd = WM_APP + 10;
constexpr UINT kThrowOurs = WM_APP + 11;
constexpr UINT kThrowOther = WM_APP + 12;
constexpr UINT kAnswer = WM_APP + 13;
constexpr LRESULT kFailed = -7;

std::vector<String>& Reports() {
  static std::vector<String> reports;
  return reports;
}
bool& ReportFails() {
  static bool fails = false;
  return fails;
}

LRESULT HandleTestMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case kThrowStd: throw std::runtime_error("broken handler");
    case kThrowOurs: throw oriskel::Exception(u"壊れた処理");
    case kThrowOther: throw 7;
    case kAnswer: return 42;
  }
  return DefWindowProcW(wnd, msg, wParam, lParam);
}

void Report(const String& message) {
  Reports().push_back(message);
  if (ReportFails()) throw std::runtime_error("the report failed too");
}

LRESULT CALLBACK EdgeWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return oriskel::CallAtEdge<LRESULT>(
      kFailed, [&] { return HandleTestMessage(wnd, msg, wParam, lParam); }, Report);
}

class ProcedureEdge : public ::testing::Test {
protected:
  void SetUp() override {
    Reports().clear();
    ReportFails() = false;
    static bool registered = false;
    if (!registered) {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof(wc);
      wc.lpfnWndProc = EdgeWindowProc;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = L"OriskelEdgeTest";
      ASSERT_TRUE(RegisterClassExW(&wc));
      registered = true;
    }
    Wnd = CreateWindowExW(0, L"OriskelEdgeTest", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                          nullptr);
    ASSERT_NE(Wnd, nullptr);
  }
  void TearDown() override {
    if (Wnd) DestroyWindow(Wnd);
    ReportFails() = false;
  }
  HWND Wnd = nullptr;
};

TEST_F(ProcedureEdge, AnErrorOfAnyKindIsReportedAndTheWindowGoesOn) {
  struct TCase {
    UINT Msg;
    const char16_t* Report;
  };
  const TCase cases[] = {
      {kThrowStd, u"broken handler"},
      {kThrowOurs, u"壊れた処理"},
      {kThrowOther, u"Unexpected error"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(U8(c.Report));
    Reports().clear();
    EXPECT_EQ(SendMessageW(Wnd, c.Msg, 0, 0), kFailed);
    EXPECT_EQ(Reports(), std::vector<String>{c.Report});
    EXPECT_EQ(SendMessageW(Wnd, kAnswer, 0, 0), 42);
  }
  // Through the message loop too.
  Reports().clear();
  ASSERT_TRUE(PostMessageW(Wnd, kThrowStd, 0, 0));
  PumpPending();
  EXPECT_EQ(Reports(), std::vector<String>{u"broken handler"});
}

TEST_F(ProcedureEdge, AReportThatFailsEndsAtTheEdgeToo) {
  ReportFails() = true;
  EXPECT_EQ(SendMessageW(Wnd, kThrowStd, 0, 0), kFailed);
  EXPECT_EQ(Reports(), std::vector<String>{u"broken handler"});
  EXPECT_EQ(SendMessageW(Wnd, kAnswer, 0, 0), 42);
}

// A modal dialog whose handler fails inside the dialog's own message loop:
// the error is reported, the dialog ends by its own means and DialogBox
// returns normally.
INT_PTR CALLBACK EdgeDialogProc(HWND box, UINT msg, WPARAM wParam, LPARAM lParam) {
  return oriskel::CallAtEdge<INT_PTR>(
      FALSE,
      [&]() -> INT_PTR {
        switch (msg) {
          case WM_INITDIALOG: PostMessageW(box, kThrowStd, 0, 0); return TRUE;
          case kAnswer: EndDialog(box, 42); return TRUE;
        }
        if (msg == kThrowStd) HandleTestMessage(box, msg, wParam, lParam);
        return FALSE;
      },
      [box](const String& message) {
        Reports().push_back(message);
        PostMessageW(box, kAnswer, 0, 0);
      });
}

TEST_F(ProcedureEdge, AnErrorInADialogsHandlerEndsAtTheDialogsEdge) {
  const TEmptyDialog dialog = EmptyDialog();
  const INT_PTR result =
      DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &dialog.Head, nullptr, EdgeDialogProc, 0);
  EXPECT_EQ(result, 42);
  EXPECT_EQ(Reports(), std::vector<String>{u"broken handler"});
}

// The input box's way: an error in the modal dialog's handler ends the
// dialog and comes out of RunModalDialog to its caller, never through the
// dialog manager.
TEST_F(ProcedureEdge, AnErrorInAModalDialogsHandlerEndsTheDialogAndReachesItsCaller) {
  const TEmptyDialog dialog = EmptyDialog();
  HWND shown = nullptr;
  int afterError = 0;
  auto failing = [&](HWND box, UINT msg, WPARAM, LPARAM) -> INT_PTR {
    if (msg == WM_INITDIALOG) {
      shown = box;
      PostMessageW(box, kThrowOurs, 0, 0);
      PostMessageW(box, kAnswer, 0, 0);
      return TRUE;
    }
    if (msg == kThrowOurs) throw oriskel::Exception(u"壊れた処理");
    if (msg == kAnswer) ++afterError;
    return FALSE;
  };
  try {
    oriskel::RunModalDialog(nullptr, &dialog.Head, failing);
    ADD_FAILURE() << "the handler's error did not come out";
  } catch (const oriskel::Exception& e) {
    EXPECT_EQ(e.Message(), u"壊れた処理");
  }
  ASSERT_NE(shown, nullptr);
  EXPECT_FALSE(IsWindow(shown));
  EXPECT_EQ(afterError, 0);  // the dialog ended with the error

  auto ending = [](HWND box, UINT msg, WPARAM, LPARAM) -> INT_PTR {
    if (msg == WM_INITDIALOG) PostMessageW(box, kAnswer, 0, 0);
    if (msg == kAnswer) EndDialog(box, 42);
    return msg == WM_INITDIALOG || msg == kAnswer;
  };
  EXPECT_EQ(oriskel::RunModalDialog(nullptr, &dialog.Head, ending), 42);
}

}  // namespace
}  // namespace oriskel_test
