// The character-art view in a real window: measuring with the board font on
// the window's own device context, the window's styles, the scroll bars, the
// system caret, the cursor shape, and the window's lifecycle. Needs an X
// display and the font replacements of scripts/wine-env.sh.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "AAEdit.h"
#include "AAEditWin32.h"
#include "AESystemServicesWin32.h"
#include "ViewTestSupport.h"
#include "Win32Handles.h"

namespace oriskel_test {
namespace {

using oriskel::TWin32AAEditHost;

// Style bits of the view windows as CreateWindowExW received them.
struct TCreatedStyle {
  LONG Style;
  DWORD ExStyle;
};
std::vector<TCreatedStyle> gCreatedStyles;

LRESULT CALLBACK RecordCreation(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) {
    wchar_t name[64] = {};
    GetClassNameW(reinterpret_cast<HWND>(wParam), name, 64);
    const CREATESTRUCTW* cs = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
    if (wcscmp(name, TWin32AAEditHost::ClassName) == 0) {
      // No error may pass through the system's hook chain.
      try {
        gCreatedStyles.push_back({cs->style, cs->dwExStyle});
      } catch (...) {
        ADD_FAILURE() << "recording a creation failed";
      }
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A view that records every message it is handed and answers one of its own.
class TRecordingView : public aaedit::TExAAEdit {
public:
  using TExAAEdit::TExAAEdit;
  static constexpr UINT Probe = WM_APP + 7;
  std::vector<UINT> Messages;
  void Dispatch(aaedit::TAEMessage& message) override {
    Messages.push_back(message.Msg);
    if (message.Msg == Probe) {
      message.Result = 4321;
      return;
    }
    TExAAEdit::Dispatch(message);
  }
};

class AAEditWindow : public ::testing::Test {
protected:
  void SetUp() override {
    Parent = CreateViewParent(L"AAEdit test", 700, 500);
    ASSERT_NE(Parent, nullptr);
  }

  void TearDown() override {
    Host.reset();
    View.reset();
    if (Parent) DestroyWindow(Parent);
    PumpPending();
    EXPECT_TRUE(Errors.empty()) << FirstError();
  }

  std::string FirstError() const {
    if (Errors.empty()) return std::string();
    std::string text;
    for (char16_t c : Errors.front()) text.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return text;
  }

  // A view (of type V) with a host at the given bounds in the parent.
  template <class V = aaedit::TExAAEdit>
  V& Make(int width = 400, int height = 300, HWND parent = reinterpret_cast<HWND>(-1)) {
    Host.reset();
    auto view = std::make_unique<V>(Services);
    V& result = *view;
    View = std::move(view);
    Host = std::make_unique<TWin32AAEditHost>(*View, parent == reinterpret_cast<HWND>(-1) ? Parent : parent);
    Host->OnError = [this](const std::u16string& message) { Errors.push_back(message); };
    Host->SetBounds(10, 10, width, height);
    return result;
  }

  // Makes a view with the board font and measures it.
  aaedit::TExAAEdit& MakeBoardView(int width = 400, int height = 300) {
    aaedit::TExAAEdit& view = Make(width, height);
    view.SetFont(BoardFont());
    view.RefreshView();
    return view;
  }

  RECT Client() const {
    RECT r{};
    GetClientRect(Host->Handle(), &r);
    return r;
  }

  LONG Style() const { return GetWindowLongW(Host->Handle(), GWL_STYLE); }
  LONG ExStyle() const { return GetWindowLongW(Host->Handle(), GWL_EXSTYLE); }

  SCROLLINFO Bar(int bar) const {
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    EXPECT_TRUE(GetScrollInfo(Host->Handle(), bar, &si));
    return si;
  }

  void Scroll(UINT msg, int code) { SendMessageW(Host->Handle(), msg, MAKEWPARAM(code, 0), 0); }

  oriskel::TWin32SystemServices Services;
  HWND Parent = nullptr;
  // The host goes before its view.
  std::unique_ptr<aaedit::TCustomAAEdit> View;
  std::unique_ptr<TWin32AAEditHost> Host;
  std::vector<std::u16string> Errors;
};

// ---------------------------------------------------------------------------
// Measuring

TEST_F(AAEditWindow, MeasuresTheBoardFontOnItsOwnDeviceContext) {
  aaedit::TExAAEdit& view = MakeBoardView();
  const SIZE zeros = ScreenExtent(L"000000");
  // The font replacement maps the face to Monapo, whose figures the art is
  // drawn for; anything else means the measurements below compare the wrong
  // font.
  ASSERT_EQ(zeros.cx, 48);
  ASSERT_EQ(zeros.cy, 16);

  EXPECT_EQ(view.SpcSglWidth, 5);
  EXPECT_EQ(view.SpcDblWidth, 11);
  EXPECT_EQ(view.TabWidth, 40);
  EXPECT_EQ(view.CharHeight, zeros.cy);
  EXPECT_EQ(view.LineHeight, zeros.cy + 2);
  EXPECT_EQ(view.LeftMargin, zeros.cx);
  EXPECT_EQ(view.TopMargin, 12);
  EXPECT_EQ(view.EOFWidth, ScreenExtent(L"[EOF]").cx);

  // The measuring context is the window's and holds the view's font.
  ASSERT_NE(Host->MeasureDC(), nullptr);
  EXPECT_EQ(WindowFromDC(Host->MeasureDC()), Host->Handle());
  EXPECT_EQ(GetCurrentObject(Host->MeasureDC(), OBJ_FONT), Host->Font());
  LOGFONTW lf{};
  ASSERT_EQ(GetObjectW(Host->Font(), sizeof(lf), &lf), static_cast<int>(sizeof(lf)));
  EXPECT_EQ(lf.lfHeight, -MulDiv(12, GetDeviceCaps(Host->MeasureDC(), LOGPIXELSY), 72));
  EXPECT_EQ(lf.lfWeight, FW_NORMAL);
  EXPECT_EQ(lf.lfCharSet, SHIFTJIS_CHARSET);
  EXPECT_STREQ(lf.lfFaceName, kBoardFaceW);
}

TEST_F(AAEditWindow, KanjiOfNamesGetTheRoomOfEveryKanji) {
  aaedit::TExAAEdit& view = MakeBoardView();
  ASSERT_EQ(ScreenExtent(L"000000").cx, 48);
  // Characters that names on the boards use, measured as the view measures
  // them: each as wide as any kanji, 16 dots like U+6F22 at 12 pt and 96 dpi
  // (a face drawing them with empty outlines measures them 0).
  const std::u16string kanji = u"\u6F22\u9AD9\u9751\u9ED1\u9592\u973B\u974D\u999E\u9B72";
  for (char16_t c : kanji) {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << std::uppercase << static_cast<unsigned>(c));
    view.SetText(std::u16string(1, c));
    EXPECT_EQ(view.ColToX(1, 0), 16);
  }
  view.SetText(kanji);
  EXPECT_EQ(view.ColToX(static_cast<int>(kanji.size()), 0), 16 * static_cast<int>(kanji.size()));
}

TEST_F(AAEditWindow, LineWidthsAreTheSumOfTheCodeUnitsMeasuredAlone) {
  aaedit::TExAAEdit& view = MakeBoardView();
  view.SetShowSjisErr(true);
  // Digits, a narrow bar, hiragana, half-width kana, kanji, a best-fit
  // character and a Hangul syllable Shift_JIS cannot carry.
  const std::u16string line = u"09|\u3042\uFF71\u6F22 \u00A9\uD55C\u3000";
  view.SetText(line);
  const std::wstring wide(line.begin(), line.end());
  EXPECT_EQ(view.ColToX(static_cast<int>(line.size()), 0), ScreenUnitWidths(wide));
  EXPECT_EQ(view.ColToX(4, 0), ScreenUnitWidths(wide.substr(0, 4)));

  aaedit::TAEItem& item = view.Lines().Get(0);
  view.ParseItem(item);
  ASSERT_EQ(item.Atts.size(), line.size() + 1);
  EXPECT_EQ(item.Atts[8].Kind, aaedit::akNormal) << "U+00A9 is carried by best fit";
  EXPECT_EQ(item.Atts[9].Kind, aaedit::akSjisErr) << "U+D55C";
  EXPECT_EQ(item.Atts[6].Kind, aaedit::akNormal) << "a kanji";
}

TEST_F(AAEditWindow, MarginsFollowTheLineNumbersAndTheRuler) {
  const int zerosWidth = ScreenExtent(L"000000").cx;
  struct TCase {
    bool LineNo, Ruler;
    int Left, Top;
  };
  const TCase cases[] = {{true, true, zerosWidth, 12}, {false, false, 4, 4}, {true, false, zerosWidth, 4},
                         {false, true, 4, 12}};
  for (const TCase& c : cases) {
    aaedit::TExAAEdit& view = Make();
    view.SetFont(BoardFont());
    view.SetShowLineNo(c.LineNo);
    view.SetShowRuler(c.Ruler);
    view.RefreshView();
    EXPECT_EQ(view.LeftMargin, c.Left) << c.LineNo << c.Ruler;
    EXPECT_EQ(view.TopMargin, c.Top) << c.LineNo << c.Ruler;
    // Column 0 of row 0.
    EXPECT_EQ(view.CaretX, c.Left);
    EXPECT_EQ(view.CaretY, c.Top);
  }
}

// ---------------------------------------------------------------------------
// The window

TEST_F(AAEditWindow, StylesFollowTheBorderAndReadOnlyAtCreation) {
  HHOOK hook = SetWindowsHookExW(WH_CBT, RecordCreation, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  gCreatedStyles.clear();

  aaedit::TExAAEdit& view = MakeBoardView();
  EXPECT_TRUE(ExStyle() & WS_EX_CLIENTEDGE);
  EXPECT_FALSE(Style() & WS_BORDER);
  EXPECT_FALSE(Style() & ES_READONLY);

  // Read-only takes effect at the next creation only.
  view.SetReadOnly(true);
  EXPECT_FALSE(Style() & ES_READONLY);
  view.SetText(u"one\ntwo");
  Host->RecreateHandle();
  EXPECT_TRUE(Style() & ES_READONLY);
  EXPECT_EQ(view.Lines().Count(), 1) << "re-creation empties the text";

  // A changed border style re-creates the window.
  view.SetBorderStyle(aaedit::absNone);
  EXPECT_FALSE(ExStyle() & WS_EX_CLIENTEDGE);
  EXPECT_FALSE(Style() & WS_BORDER);
  EXPECT_TRUE(Style() & ES_READONLY);

  // Without the 3-D look a single border is a plain border.
  Host->SetCtl3D(false);
  view.SetBorderStyle(aaedit::absSingle);
  EXPECT_TRUE(Style() & WS_BORDER);
  EXPECT_FALSE(ExStyle() & WS_EX_CLIENTEDGE);

  UnhookWindowsHookEx(hook);
  ASSERT_EQ(gCreatedStyles.size(), 4u);
  for (const TCreatedStyle& created : gCreatedStyles) {
    // The scroll bars come with SetScrollInfo, never with the style.
    EXPECT_FALSE(created.Style & (WS_VSCROLL | WS_HSCROLL));
    EXPECT_TRUE(created.Style & WS_CHILD);
    EXPECT_TRUE(created.Style & WS_TABSTOP);
  }
  EXPECT_TRUE(gCreatedStyles[0].ExStyle & WS_EX_CLIENTEDGE);
  EXPECT_FALSE(gCreatedStyles[0].Style & ES_READONLY);
  EXPECT_TRUE(gCreatedStyles[1].Style & ES_READONLY);
  EXPECT_FALSE(gCreatedStyles[2].ExStyle & WS_EX_CLIENTEDGE);
  EXPECT_TRUE(gCreatedStyles[3].Style & WS_BORDER);
}

TEST_F(AAEditWindow, EveryMessageReachesTheViewAndItsAnswerIsReturned) {
  TRecordingView& view = Make<TRecordingView>();
  view.RefreshView();
  ASSERT_FALSE(view.Messages.empty());
  EXPECT_EQ(view.Messages.front(), static_cast<UINT>(WM_NCCREATE));
  EXPECT_NE(std::find(view.Messages.begin(), view.Messages.end(), static_cast<UINT>(WM_CREATE)), view.Messages.end());
  EXPECT_EQ(SendMessageW(Host->Handle(), TRecordingView::Probe, 0, 0), 4321);
  // WM_ERASEBKGND is answered by the view: nothing erased.
  {
    const oriskel::TWindowDC dc = oriskel::AcquireDC(Host->Handle());
    EXPECT_EQ(SendMessageW(Host->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.get()), 0), 0);
  }

  Host->DestroyHandle();
  EXPECT_EQ(view.Messages.back(), static_cast<UINT>(WM_NCDESTROY));
  EXPECT_EQ(Host->Handle(), nullptr);
  EXPECT_EQ(Host->MeasureDC(), nullptr);
}

TEST_F(AAEditWindow, WithoutAParentTheWindowCannotBeCreated) {
  aaedit::TExAAEdit& view = Make(400, 300, nullptr);
  try {
    view.RefreshView();
    FAIL() << "RefreshView created a window without a parent";
  } catch (const aaedit::EAEWindowError& e) {
    EXPECT_STREQ(e.what(), "Control has no parent window");
  }
  EXPECT_FALSE(Host->HandleAllocated());
  // The property keeps its new value.
  EXPECT_THROW(view.SetShowRuler(false), aaedit::EAEWindowError);
  EXPECT_FALSE(view.ShowRuler());

  Host->SetParent(Parent);
  view.RefreshView();
  EXPECT_TRUE(Host->HandleAllocated());
  EXPECT_EQ(GetParent(Host->Handle()), Parent);
}

TEST_F(AAEditWindow, DestroyingTheParentReleasesTheView) {
  aaedit::TExAAEdit& view = MakeBoardView();
  HFONT font = Host->Font();
  DestroyWindow(Parent);
  Parent = nullptr;
  EXPECT_FALSE(view.HandleAllocated());
  EXPECT_EQ(Host->MeasureDC(), nullptr);
  // The font stays with the host until the host goes.
  EXPECT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT));
  Host.reset();
  EXPECT_EQ(GetObjectType(font), 0u);
}

TEST_F(AAEditWindow, DestroyingTheViewFirstDestroysTheWindow) {
  MakeBoardView();
  HWND wnd = Host->Handle();
  HFONT font = Host->Font();
  View.reset();
  EXPECT_FALSE(IsWindow(wnd));
  EXPECT_FALSE(Host->HandleAllocated());
  EXPECT_EQ(Host->MeasureDC(), nullptr);
  Host.reset();
  EXPECT_EQ(GetObjectType(font), 0u);
}

TEST_F(AAEditWindow, FontChangesDeleteTheFontTheyReplace) {
  aaedit::TExAAEdit& view = MakeBoardView();
  HFONT first = Host->Font();
  const int lineHeight = view.LineHeight;
  view.SetFont(BoardFont(24));
  HFONT second = Host->Font();
  EXPECT_NE(first, second);
  EXPECT_EQ(GetObjectType(first), 0u);
  EXPECT_EQ(GetCurrentObject(Host->MeasureDC(), OBJ_FONT), second);
  EXPECT_EQ(view.CharHeight, ScreenExtent(L"000000", 24).cy);
  EXPECT_GT(view.LineHeight, lineHeight);
  // A change of colour alone keeps the font object.
  aaedit::TAEFont red = BoardFont(24);
  red.Color = RGB(255, 0, 0);
  view.SetFont(red);
  EXPECT_EQ(Host->Font(), second);
  EXPECT_EQ(view.TextColor, static_cast<aaedit::TColor>(RGB(255, 0, 0)));
  // Bold and the character set make a font of their own.
  view.SetFont(BoardFont(24, true));
  LOGFONTW lf{};
  ASSERT_EQ(GetObjectW(Host->Font(), sizeof(lf), &lf), static_cast<int>(sizeof(lf)));
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  aaedit::TAEFont plain = BoardFont(24, true);
  plain.Charset = DEFAULT_CHARSET;
  view.SetFont(plain);
  ASSERT_EQ(GetObjectW(Host->Font(), sizeof(lf), &lf), static_cast<int>(sizeof(lf)));
  EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
  EXPECT_EQ(GetObjectType(second), 0u);
}

TEST_F(AAEditWindow, CreatingAndDestroyingLeavesNoGdiObjects) {
  // Warm up: the window class, the stock objects and the system's caches.
  MakeBoardView();
  Host.reset();
  View.reset();
  const int before = GdiObjectCount();
  std::vector<HFONT> fonts;
  for (int i = 0; i < 20; ++i) {
    aaedit::TExAAEdit& view = MakeBoardView(300 + i, 200 + i);
    fonts.push_back(Host->Font());
    view.SetFont(BoardFont(9 + i % 5, i % 2 == 1));
    fonts.push_back(Host->Font());
    view.SetText(u"\u3042\u3044\u3046\n abc");
    Host->RecreateHandle();
    ASSERT_EQ(GetCurrentObject(Host->MeasureDC(), OBJ_FONT), Host->Font());
    Host.reset();
    View.reset();
  }
  for (HFONT font : fonts) EXPECT_EQ(GetObjectType(font), 0u);
  EXPECT_EQ(GdiObjectCount(), before);
}

// ---------------------------------------------------------------------------
// Scroll bars

TEST_F(AAEditWindow, ScrollRangesFollowTheTextAndTheClientArea) {
  struct TCase {
    int Lines;
    bool VerticalShown;
  };
  // 50 lines overflow the text area; 2 lines (5 rows with the room below)
  // fit.
  const TCase cases[] = {{50, true}, {2, false}};
  for (const TCase& c : cases) {
    aaedit::TExAAEdit& view = MakeBoardView(400, 300);
    std::u16string text;
    for (int i = 0; i < c.Lines; ++i) text += (i ? u"\n" : u"") + std::u16string(u"line \u3042");
    view.SetText(text);
    PumpPending();
    ASSERT_EQ(view.Lines().Count(), c.Lines);

    const RECT client = Client();
    EXPECT_EQ(view.ClientWidth, client.right) << c.Lines;
    EXPECT_EQ(view.ClientHeight, client.bottom) << c.Lines;
    EXPECT_EQ(view.TextAreaHeight, client.bottom - view.TopMargin);
    const int content = (c.Lines + 3) * view.LineHeight;

    const SCROLLINFO vert = Bar(SB_VERT);
    EXPECT_EQ(vert.nMin, 0);
    EXPECT_EQ(vert.nMax, std::max(view.TextAreaHeight, content)) << c.Lines;
    EXPECT_EQ(vert.nPage, static_cast<UINT>(view.TextAreaHeight + 1)) << c.Lines;
    const SCROLLINFO horz = Bar(SB_HORZ);
    EXPECT_EQ(horz.nMin, 0);
    EXPECT_EQ(horz.nMax, std::max(2000, static_cast<int>(client.right) - view.LeftMargin));
    EXPECT_EQ(horz.nPage, static_cast<UINT>(client.right - view.LeftMargin));
    // The bars show through the style the system gives the window.
    EXPECT_EQ((Style() & WS_VSCROLL) != 0, c.VerticalShown) << c.Lines;
    EXPECT_TRUE(Style() & WS_HSCROLL);

    Scroll(WM_VSCROLL, SB_BOTTOM);
    const int bottom = std::max(0, content - view.TextAreaHeight);
    EXPECT_EQ(view.VertPos, bottom) << c.Lines;
    if (c.VerticalShown) {
      EXPECT_EQ(Bar(SB_VERT).nPos, bottom);
    }
    Scroll(WM_VSCROLL, SB_TOP);
    EXPECT_EQ(view.VertPos, 0);
  }
}

TEST_F(AAEditWindow, ArrowClicksScrollOnePixelOrDot) {
  aaedit::TExAAEdit& view = MakeBoardView(400, 300);
  std::u16string text(60, u'\n');
  view.SetText(text);

  Scroll(WM_VSCROLL, SB_LINEDOWN);
  Scroll(WM_VSCROLL, SB_LINEDOWN);
  EXPECT_EQ(view.VertPos, 2);
  EXPECT_EQ(Bar(SB_VERT).nPos, 2);
  Scroll(WM_VSCROLL, SB_LINEUP);
  EXPECT_EQ(view.VertPos, 1);

  Scroll(WM_HSCROLL, SB_LINEDOWN);
  EXPECT_EQ(view.HorzPos, 1);
  EXPECT_EQ(Bar(SB_HORZ).nPos, 1);
  Scroll(WM_HSCROLL, SB_BOTTOM);
  EXPECT_EQ(view.HorzPos, 2000 + view.LeftMargin - static_cast<int>(Client().right));
  EXPECT_EQ(Bar(SB_HORZ).nPos, view.HorzPos);
}

// ---------------------------------------------------------------------------
// Caret and cursor

TEST_F(AAEditWindow, TheSystemCaretLivesWhileTheViewHasTheFocus) {
  aaedit::TExAAEdit& view = MakeBoardView();
  view.SetText(u"abc\n\u6F22\u5B57\u306E\u884C");
  view.CaretRow = 1;
  view.CaretCol = 2;
  view.UpdateCaret(true);
  const int expectedX = view.LeftMargin + ScreenUnitWidths(L"\u6F22\u5B57");
  EXPECT_EQ(view.CaretX, expectedX);
  EXPECT_EQ(view.CaretY, view.TopMargin + view.LineHeight);

  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetGUIThreadInfo(GetCurrentThreadId(), &info));
  EXPECT_EQ(info.hwndCaret, nullptr) << "no caret without the focus";

  SetFocus(Host->Handle());
  ASSERT_EQ(GetFocus(), Host->Handle());
  EXPECT_TRUE(Host->Focused());
  POINT pos{};
  ASSERT_TRUE(GetCaretPos(&pos));
  EXPECT_EQ(pos.x, expectedX);
  EXPECT_EQ(pos.y, view.CaretY);
  ASSERT_TRUE(GetGUIThreadInfo(GetCurrentThreadId(), &info));
  EXPECT_EQ(info.hwndCaret, Host->Handle());
  EXPECT_EQ(info.rcCaret.right - info.rcCaret.left, view.CaretWidth);
  EXPECT_EQ(info.rcCaret.bottom - info.rcCaret.top, view.CharHeight);

  // A new window of a focused view has the focus and the caret.
  Host->RecreateHandle();
  EXPECT_EQ(GetFocus(), Host->Handle());
  ASSERT_TRUE(GetGUIThreadInfo(GetCurrentThreadId(), &info));
  EXPECT_EQ(info.hwndCaret, Host->Handle());

  SetFocus(Parent);
  EXPECT_FALSE(Host->Focused());
  ASSERT_TRUE(GetGUIThreadInfo(GetCurrentThreadId(), &info));
  EXPECT_EQ(info.hwndCaret, nullptr) << "losing the focus destroys the caret";

  // A click gives the view the focus back.
  SendMessageW(Host->Handle(), WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(GetFocus(), Host->Handle());
}

// The caret is kept from edit to edit while the view has the focus: it must
// still be the view's, of the view's size, wherever the edits put it, also
// after another control had the focus and its own caret in between.
TEST_F(AAEditWindow, TheCaretFollowsEditsAndComesBackWithTheFocus) {
  aaedit::TExAAEdit& view = MakeBoardView();
  view.SetText(u"abc\ndef");
  HWND other = CreateWindowExW(0, L"EDIT", L"x", WS_CHILD | WS_VISIBLE, 0, 300, 100, 20, Parent, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(other, nullptr);
  const auto expectCaretAtTheViews = [&](const char* when) {
    SCOPED_TRACE(when);
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetGUIThreadInfo(GetCurrentThreadId(), &info));
    EXPECT_EQ(info.hwndCaret, Host->Handle());
    EXPECT_EQ(info.rcCaret.left, view.CaretX);
    EXPECT_EQ(info.rcCaret.top, view.CaretY);
    EXPECT_EQ(info.rcCaret.right - info.rcCaret.left, view.CaretWidth);
    EXPECT_EQ(info.rcCaret.bottom - info.rcCaret.top, view.CharHeight);
  };
  SetFocus(Host->Handle());
  SendMessageW(Host->Handle(), WM_CHAR, L'x', 1);
  SendMessageW(Host->Handle(), WM_KEYDOWN, VK_RETURN, 1);
  EXPECT_EQ(view.CaretRow, 1);
  expectCaretAtTheViews("after typing");
  SetFocus(other);
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetGUIThreadInfo(GetCurrentThreadId(), &info));
  EXPECT_EQ(info.hwndCaret, other);
  SetFocus(Host->Handle());
  expectCaretAtTheViews("with the focus back");
  SendMessageW(Host->Handle(), WM_CHAR, L'y', 1);
  expectCaretAtTheViews("typing again");
  // A larger font: a taller caret.
  const int before = view.CharHeight;
  aaedit::TAEFont font = view.Font();
  font.Size = 24;
  view.SetFont(font);
  view.RefreshView();
  ASSERT_GT(view.CharHeight, before);
  SendMessageW(Host->Handle(), WM_CHAR, L'z', 1);
  expectCaretAtTheViews("in a larger font");
  DestroyWindow(other);
}

TEST_F(AAEditWindow, TheCursorOverTheTextIsTheViewsShape) {
  aaedit::TExAAEdit& view = MakeBoardView();
  view.SetText(u"abc\ndef");
  struct TCase {
    void (*Select)(aaedit::TExAAEdit&);
    const wchar_t* Cursor;
  };
  const TCase cases[] = {
      {[](aaedit::TExAAEdit& v) { v.SetLineSel(0, 1); }, IDC_ARROW},
      {[](aaedit::TExAAEdit& v) { v.SetBoxSel(0, 0, 10, 1, false); }, IDC_CROSS},
      {[](aaedit::TExAAEdit& v) { v.SetNormalSel({0, 0}, {1, 0}); }, IDC_IBEAM},
  };
  HWND wnd = Host->Handle();
  for (const TCase& c : cases) {
    c.Select(view);
    SetCursor(nullptr);
    EXPECT_EQ(SendMessageW(wnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(wnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
              TRUE);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, c.Cursor));
  }
  Host->SetCursor(aaedit::TAECursor::Drag);
  SendMessageW(wnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(wnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_SIZEALL));
  // Over a scroll bar the system's cursor.
  SendMessageW(wnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(wnd), MAKELPARAM(HTHSCROLL, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
}

TEST_F(AAEditWindow, ErrorsOfAHandlerStopAtTheWindowProcedure) {
  aaedit::TExAAEdit& view = MakeBoardView();
  view.OnMoveCaret = [](aaedit::TCustomAAEdit&, int, int) { throw std::runtime_error("caret handler failed"); };
  // The focus places the caret, which fires OnMoveCaret.
  SendMessageW(Host->Handle(), WM_SETFOCUS, 0, 0);
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0], u"caret handler failed");
  Errors.clear();
  view.OnMoveCaret = nullptr;
}

}  // namespace
}  // namespace oriskel_test
