// The view as an editor in a real window: typing and keys through the
// window procedure, the system clipboard shared with another program (text
// copied in the view read there, 8-bit Shift_JIS text put there pasted
// here), a clipboard held open elsewhere, an IME composition committed
// through imm32, and the numbered messages given pointers the process cannot
// read. Needs an X display and code page 932 (scripts/wine-env.sh).
#include <gtest/gtest.h>

#include <windows.h>

#include <imm.h>

#include <cstdint>
#include <cstdio>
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

std::wstring HelperExe() {
  wchar_t self[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, n);
  path.resize(path.find_last_of(L'\\'));
  return path + L"\\oriskel_clip_helper.exe";
}

// Runs the helper with `args` and answers its exit status.
DWORD RunHelper(const std::wstring& args) {
  std::wstring commandLine = L"\"" + HelperExe() + L"\" " + args;
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    ADD_FAILURE() << "cannot start the clipboard helper: " << GetLastError();
    return 999;
  }
  // Our window answers the clipboard's messages while the helper works.
  DWORD status = 999;
  for (int i = 0; i < 3000; ++i) {
    if (MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, 20, QS_ALLINPUT) == WAIT_OBJECT_0) break;
    PumpPending();
  }
  GetExitCodeProcess(pi.hProcess, &status);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return status;
}

std::u16string ReadUtf16File(const std::wstring& path) {
  std::u16string text;
  FILE* in = _wfopen(path.c_str(), L"rb");
  if (!in) return text;
  char16_t buffer[1024];
  std::size_t got;
  while ((got = std::fread(buffer, sizeof(char16_t), 1024, in)) > 0) text.append(buffer, got);
  std::fclose(in);
  return text;
}

// A view of the given class in a real window, in the board font; what the
// window procedure stops must stay nothing.
template <class TView>
class TViewWindow : public ::testing::Test {
protected:
  void SetUp() override {
    Parent = CreateViewParent(L"AAEdit edit test", 700, 500);
    ASSERT_NE(Parent, nullptr);
    Host = std::make_unique<TWin32AAEditHost>(View, Parent);
    Host->OnError = [this](const std::u16string& message) { Errors.push_back(message); };
    Host->SetBounds(10, 10, 500, 300);
    View.SetFont(BoardFont());
    View.RefreshView();
    View.OnChangeText = [this](aaedit::TCustomAAEdit&) { ++Changes; };
    SetFocus(Host->Handle());
    PumpPending();
  }
  void TearDown() override {
    Host.reset();
    if (Parent) DestroyWindow(Parent);
    PumpPending();
    EXPECT_TRUE(Errors.empty());
  }

  HWND Wnd() const { return Host->Handle(); }
  void Type(const std::wstring& text) {
    for (wchar_t c : text) SendMessageW(Wnd(), WM_CHAR, c, 1);
  }
  void Key(UINT vk) { SendMessageW(Wnd(), WM_KEYDOWN, vk, 1); }
  void Select(int anchorCol, int anchorRow, int activeCol, int activeRow) {
    View.SetNormalSel({anchorCol, anchorRow}, {activeCol, activeRow});
    View.NormalizeSelection();
  }

  oriskel::TWin32SystemServices Services;
  TView View{Services};
  HWND Parent = nullptr;
  std::unique_ptr<TWin32AAEditHost> Host;
  std::vector<std::u16string> Errors;
  int Changes = 0;
};

using AAEditEditWindow = TViewWindow<aaedit::TAAEdit>;

TEST_F(AAEditEditWindow, TypingAndKeysThroughTheWindowProcedure) {
  View.SetText(u"");
  Type(L"abc");
  Key(VK_LEFT);
  Key(VK_RETURN);  // Enter reaches the view as a key; its WM_CHAR 13 is not inserted
  SendMessageW(Wnd(), WM_CHAR, 13, 1);
  Type(L"x");
  EXPECT_EQ(View.GetAllText(), u"ab\r\nxc");
  Key(VK_BACK);
  Key(VK_BACK);
  EXPECT_EQ(View.GetAllText(), u"abc");
  EXPECT_EQ(Changes, 7);
  EXPECT_EQ(SendMessageW(Wnd(), WM_GETDLGCODE, 0, 0) & (DLGC_WANTALLKEYS | DLGC_WANTCHARS),
            DLGC_WANTALLKEYS | DLGC_WANTCHARS);
}

TEST_F(AAEditEditWindow, CopiedTextPastesInAnotherProgram) {
  View.SetText(u"\u3042\u3044\u3046\r\n&amp; x");
  Select(1, 0, 3, 1);
  SendMessageW(Wnd(), WM_COPY, 0, 0);
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring path = std::wstring(temp) + L"oriskel-clip-test.txt";
  DeleteFileW(path.c_str());
  ASSERT_EQ(RunHelper(L"get-unicode \"" + path + L"\""), 0u);
  EXPECT_EQ(ReadUtf16File(path), u"\u3044\u3046\r\n&am");
  DeleteFileW(path.c_str());
}

TEST_F(AAEditEditWindow, ShiftJisTextFromAnotherProgramPastesConverted) {
  ASSERT_EQ(GetACP(), 932u) << "the test prefix must use code page 932";
  // "アスキー" and "表" (whose second byte is "\") in Shift_JIS, CF_TEXT only.
  ASSERT_EQ(RunHelper(L"put-ansi 83418358834c815b955c"), 0u);
  View.SetText(u"[]");
  View.CaretCol = 1;
  View.CollapseSelection();
  SendMessageW(Wnd(), WM_PASTE, 0, 0);
  EXPECT_EQ(View.GetAllText(), u"[\u30A2\u30B9\u30AD\u30FC\u8868]");
  EXPECT_EQ(Changes, 1);
}

TEST_F(AAEditEditWindow, AClipboardHeldOpenElsewhereLosesNothing) {
  View.SetText(u"keep me");
  Select(0, 0, 4, 0);
  // Another window of ours holds the clipboard open.
  HWND other = CreateWindowExW(0, L"STATIC", L"holder", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_TRUE(OpenClipboard(other));
  SendMessageW(Wnd(), WM_CUT, 0, 0);
  CloseClipboard();
  DestroyWindow(other);
  EXPECT_EQ(View.GetAllText(), u"keep me");
  EXPECT_TRUE(View.SelExists);
  EXPECT_EQ(Changes, 0);
  // Free again, the cut goes through.
  SendMessageW(Wnd(), WM_CUT, 0, 0);
  EXPECT_EQ(View.GetAllText(), u" me");
  EXPECT_EQ(Changes, 1);
}

TEST_F(AAEditEditWindow, ACommittedCompositionInsertsOnce) {
  View.SetText(u"ab");
  View.CaretCol = 1;
  View.CollapseSelection();
  HIMC imc = ImmGetContext(Wnd());
  if (!imc) GTEST_SKIP() << "no input context in this prefix";
  std::wstring phrase = L"\u65E5\u672C";
  const BOOL set = ImmSetCompositionStringW(imc, SCS_SETSTR, &phrase[0],
                                            static_cast<DWORD>(phrase.size() * sizeof(wchar_t)), nullptr, 0);
  const BOOL done = ImmNotifyIME(imc, NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
  ImmReleaseContext(Wnd(), imc);
  PumpPending();
  if (!set || !done) GTEST_SKIP() << "the IME of this prefix does not compose";
  EXPECT_EQ(View.GetAllText(), u"a\u65E5\u672Cb");
  EXPECT_EQ(Changes, 1);
}

TEST_F(AAEditEditWindow, AReadOnlyViewTakesNoTextFromAnyRoad) {
  View.SetText(u"fixed");
  View.SetReadOnly(true);
  Select(0, 0, 2, 0);
  Type(L"zz");
  Key(VK_DELETE);
  Key(VK_BACK);
  Key(VK_RETURN);
  SendMessageW(Wnd(), WM_CUT, 0, 0);
  SendMessageW(Wnd(), WM_PASTE, 0, 0);
  Key(VK_RIGHT);
  EXPECT_EQ(View.GetAllText(), u"fixed");
  EXPECT_EQ(Changes, 0);
  EXPECT_EQ(View.CaretCol, 1);
  EXPECT_EQ(SendMessageW(Wnd(), WM_GETDLGCODE, 0, 0) & (DLGC_WANTALLKEYS | DLGC_WANTCHARS), 0);
}

// The numbered messages through the window procedure, with pointers a
// careless or hostile sender could pass: text that runs into a page the
// process cannot read, an address already freed, a string without its
// terminator. The view reads none of it and keeps its text.
using AAEditMessagesWindow = TViewWindow<aaedit::TExAAEdit>;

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

TEST_F(AAEditMessagesWindow, PointersIntoMemoryTheProcessCannotReadAreIgnored) {
  TGuardedPages textPages, zeroPages, rowPages, pages;
  ASSERT_TRUE(textPages.Ok() && zeroPages.Ok() && rowPages.Ok() && pages.Ok());
  View.SetText(u"abc\r\ndef");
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
    EXPECT_EQ(SendMessageW(Wnd(), c.Msg, c.WParam, c.LParam), 0);
    EXPECT_EQ(View.GetAllText(), u"abc\r\ndef");
    EXPECT_EQ(View.SelKind, aaedit::askNormal);
    EXPECT_TRUE(IsWindow(Wnd()));
  }

  // Memory readable up to the no-access page is read to its last byte.
  EXPECT_EQ(SendMessageW(Wnd(), aaedit::AEM_SETTEXT, PutCounted(pages.EndMinus(10), 6, u"XYZ"), 0), 0);
  EXPECT_EQ(View.GetAllText(), u"XYZ");
  std::memcpy(pages.EndMinus(4), u"Q", 4);  // "Q" and its terminator
  EXPECT_EQ(SendMessageW(Wnd(), aaedit::AEM_REPLACELINES, wholeRows, reinterpret_cast<LPARAM>(pages.EndMinus(4))), 0);
  EXPECT_EQ(View.GetAllText(), u"Q");
}


// Undo and redo driven by messages through the window procedure, as an
// embedder sends them: typed text and Enter taken back and done again with
// the caret, a box deleted and brought back as a box, a group, the save
// point and the modified state, the memory and its bound. The view binds no
// key to them.
TEST_F(AAEditMessagesWindow, UndoAndRedoThroughMessages) {
  const auto send = [this](UINT msg, WPARAM w = 0, LPARAM l = 0) { return SendMessageW(Wnd(), msg, w, l); };
  View.SetText(u"ab\r\ncd");
  PumpPending();
  EXPECT_EQ(send(aaedit::AEM_CANUNDO), 0);
  Type(L"xyz");
  Key(VK_RETURN);
  ASSERT_EQ(View.GetAllText(), u"xyz\r\nab\r\ncd");
  // The Z key reaches the view as a key it does not act on (Ctrl+Z is the
  // embedder's to bind).
  Key('Z');
  EXPECT_EQ(View.GetAllText(), u"xyz\r\nab\r\ncd");
  EXPECT_GT(send(aaedit::AEM_GETUNDOMEMORY), 0);
  EXPECT_EQ(send(aaedit::AEM_CANUNDO), 1);
  const int changes = Changes;
  PumpPending();
  EXPECT_EQ(send(aaedit::AEM_UNDO), 1);
  RECT dirty{};
  EXPECT_TRUE(GetUpdateRect(Wnd(), &dirty, FALSE));
  EXPECT_EQ(View.GetAllText(), u"xyzab\r\ncd");
  EXPECT_EQ(send(aaedit::AEM_UNDO), 1);
  EXPECT_EQ(View.GetAllText(), u"ab\r\ncd");
  EXPECT_EQ(send(aaedit::AEM_GETCARETCOL), 0);
  EXPECT_FALSE(View.Modified());
  EXPECT_EQ(send(aaedit::AEM_UNDO), 0);
  EXPECT_EQ(send(aaedit::AEM_CANREDO), 1);
  EXPECT_EQ(send(aaedit::AEM_REDO), 1);
  EXPECT_EQ(send(aaedit::AEM_REDO), 1);
  EXPECT_EQ(send(aaedit::AEM_REDO), 0);
  EXPECT_EQ(View.GetAllText(), u"xyz\r\nab\r\ncd");
  EXPECT_EQ(send(aaedit::AEM_GETCARETROW), 1);
  EXPECT_EQ(send(aaedit::AEM_GETCARETCOL), 0);
  EXPECT_TRUE(View.Modified());
  EXPECT_EQ(Changes, changes + 4);

  // A box deleted comes back with the box selected.
  const std::int32_t box[4] = {View.ColToX(1, 0), 0, View.ColToX(2, 2), 2};
  send(aaedit::AEM_SETBOXSEL, reinterpret_cast<WPARAM>(box), 0);
  Key(VK_DELETE);
  ASSERT_NE(View.GetAllText(), u"xyz\r\nab\r\ncd");
  EXPECT_EQ(send(aaedit::AEM_UNDO), 1);
  EXPECT_EQ(View.GetAllText(), u"xyz\r\nab\r\ncd");
  EXPECT_EQ(send(aaedit::AEM_GETSELKIND), 2);
  EXPECT_EQ(send(aaedit::AEM_GETSELEXISTS), 1);
  EXPECT_EQ(View.BoxRect.Top, 0);
  EXPECT_EQ(View.BoxRect.Bottom, 2);
  EXPECT_EQ(View.BoxRect.Left, box[0]);
  EXPECT_EQ(View.BoxRect.Right, box[2]);

  // A group is one step; the save point makes the document unmodified.
  View.CaretCol = 2;
  View.CaretRow = 2;
  View.CollapseSelection();
  send(aaedit::AEM_SETSAVEPOINT);
  EXPECT_FALSE(View.Modified());
  EXPECT_EQ(send(aaedit::AEM_BEGINUNDOGROUP), 1);
  Type(L"!");
  send(aaedit::AEM_NEWLINE);
  Type(L"?");
  EXPECT_EQ(send(aaedit::AEM_ENDUNDOGROUP), 0);
  ASSERT_EQ(View.GetAllText(), u"xyz\r\nab\r\ncd!\r\n?");
  EXPECT_TRUE(View.Modified());
  EXPECT_EQ(send(aaedit::AEM_UNDO), 1);
  EXPECT_EQ(View.GetAllText(), u"xyz\r\nab\r\ncd");
  EXPECT_FALSE(View.Modified());

  // The bound: 0 forgets everything and records nothing.
  EXPECT_EQ(static_cast<std::size_t>(send(aaedit::AEM_SETUNDOLIMIT, 0)), aaedit::TCustomAAEdit::DefaultUndoLimit);
  EXPECT_EQ(send(aaedit::AEM_GETUNDOMEMORY), 0);
  Type(L"q");
  EXPECT_EQ(send(aaedit::AEM_CANUNDO), 0);
  EXPECT_EQ(send(aaedit::AEM_CANREDO), 0);
  send(aaedit::AEM_SETUNDOLIMIT, 1 << 20);
  Type(L"r");
  EXPECT_EQ(send(aaedit::AEM_UNDO), 1);
  EXPECT_EQ(View.GetAllText(), u"xyz\r\nab\r\ncdq");
  EXPECT_EQ(send(aaedit::AEM_EMPTYUNDO), 0);
  EXPECT_EQ(send(aaedit::AEM_CANREDO), 0);
}

}  // namespace
}  // namespace oriskel_test
