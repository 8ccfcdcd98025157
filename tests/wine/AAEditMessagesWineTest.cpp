// The view's numbered messages through a real window procedure, with
// pointers a careless or hostile sender could pass: text that runs into a
// page the process cannot read, an address already freed, a string without
// its terminator. The view reads none of it and keeps its text.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "AAEdit.h"
#include "AAEditWin32.h"
#include "AEMessages.h"
#include "AESystemServicesWin32.h"
#include "ViewTestSupport.h"

namespace oriskel_test {
namespace {

using oriskel::TWin32AAEditHost;

// Two pages: the first readable and writable, the second no access.
class TGuardedPages {
public:
  TGuardedPages() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    FPage = info.dwPageSize;
    FBase = static_cast<unsigned char*>(VirtualAlloc(nullptr, 2 * FPage, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD old = 0;
    if (FBase) VirtualProtect(FBase + FPage, FPage, PAGE_NOACCESS, &old);
  }
  ~TGuardedPages() {
    if (FBase) VirtualFree(FBase, 0, MEM_RELEASE);
  }
  bool Ok() const { return FBase != nullptr; }
  // The address `bytes` before the end of the readable page.
  unsigned char* EndMinus(std::size_t bytes) const { return FBase + FPage - bytes; }

private:
  unsigned char* FBase = nullptr;
  std::size_t FPage = 0;
};

// Writes a counted string (32-bit byte count, then the characters) at `at`
// and answers the characters' address.
WPARAM PutCounted(unsigned char* at, std::uint32_t bytes, std::u16string_view chars) {
  std::memcpy(at, &bytes, sizeof bytes);
  std::memcpy(at + sizeof bytes, chars.data(), 2 * chars.size());
  return reinterpret_cast<WPARAM>(at + sizeof bytes);
}

class AAEditMessagesWindow : public ::testing::Test {
protected:
  void SetUp() override {
    Parent = CreateViewParent(L"AAEdit messages test", 600, 400);
    ASSERT_NE(Parent, nullptr);
    Host = std::make_unique<TWin32AAEditHost>(View, Parent);
    Host->OnError = [this](const std::u16string& message) { Errors.push_back(message); };
    Host->SetBounds(10, 10, 500, 300);
    View.SetFont(BoardFont());
    View.SetText(u"abc\r\ndef");
    PumpPending();
  }
  void TearDown() override {
    Host.reset();
    if (Parent) DestroyWindow(Parent);
    PumpPending();
    EXPECT_TRUE(Errors.empty());
  }
  LRESULT Send(UINT msg, WPARAM wParam, LPARAM lParam) { return SendMessageW(Host->Handle(), msg, wParam, lParam); }

  oriskel::TWin32SystemServices Services;
  aaedit::TExAAEdit View{Services};
  HWND Parent = nullptr;
  std::unique_ptr<TWin32AAEditHost> Host;
  std::vector<std::u16string> Errors;
};

TEST_F(AAEditMessagesWindow, PointersIntoMemoryTheProcessCannotReadAreIgnored) {
  TGuardedPages textPages, zeroPages, rowPages, pages;
  ASSERT_TRUE(textPages.Ok() && zeroPages.Ok() && rowPages.Ok() && pages.Ok());
  // "XYZ" whose count claims a fourth character on the no-access page.
  const WPARAM crossing = PutCounted(textPages.EndMinus(10), 8, u"XYZ");
  // A zero-terminated "QQ" without its terminator before the no-access page.
  std::memcpy(zeroPages.EndMinus(4), u"QQ", 4);
  const LPARAM unterminated = reinterpret_cast<LPARAM>(zeroPages.EndMinus(4));
  // A pair of rows cut by the no-access page.
  const std::int32_t firstRow = 0;
  std::memcpy(rowPages.EndMinus(4), &firstRow, 4);
  const WPARAM cutRows = reinterpret_cast<WPARAM>(rowPages.EndMinus(4));
  const std::int32_t rows[2] = {0, 0};
  const WPARAM wholeRows = reinterpret_cast<WPARAM>(rows);
  // An address whose memory is gone.
  void* freed = VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  ASSERT_NE(freed, nullptr);
  VirtualFree(freed, 0, MEM_RELEASE);
  const WPARAM gone = reinterpret_cast<WPARAM>(freed) + 8;

  struct Case {
    const char* Name;
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
  };
  const Case cases[] = {
      {"text running into the no-access page", aaedit::AEM_SETTEXT, crossing, 0},
      {"text in freed memory", aaedit::AEM_SETTEXT, gone, 0},
      {"line in freed memory", aaedit::AEM_SETLINE, 0, static_cast<LPARAM>(gone)},
      {"rows cut by the no-access page", aaedit::AEM_REPLACELINES, cutRows, reinterpret_cast<LPARAM>(L"x")},
      {"replacing text without a terminator", aaedit::AEM_REPLACELINES, wholeRows, unterminated},
      {"selection in freed memory", aaedit::AEM_SETSEL, gone, static_cast<LPARAM>(gone)},
      {"box in freed memory", aaedit::AEM_SETBOXSEL, gone, 0},
  };
  View.SetReadOnly(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Send(c.Msg, c.WParam, c.LParam), 0);
    EXPECT_EQ(View.GetAllText(), u"abc\r\ndef");
    EXPECT_EQ(View.SelKind, aaedit::askNormal);
    EXPECT_TRUE(IsWindow(Host->Handle()));
  }

  // Memory readable up to the no-access page is read to its last byte.
  EXPECT_EQ(Send(aaedit::AEM_SETTEXT, PutCounted(pages.EndMinus(10), 6, u"XYZ"), 0), 0);
  EXPECT_EQ(View.GetAllText(), u"XYZ");
  std::memcpy(pages.EndMinus(4), u"Q", 4);  // "Q" and its terminator
  EXPECT_EQ(Send(aaedit::AEM_REPLACELINES, wholeRows, reinterpret_cast<LPARAM>(pages.EndMinus(4))), 0);
  EXPECT_EQ(View.GetAllText(), u"Q");
}

}  // namespace
}  // namespace oriskel_test
