// The character-art view's painting read back as pixels: the view paints
// into a 32-bit DIB section through its GDI surface (and, once, through a
// real WM_PAINT on its window), and the tests look at the bits. Needs an X
// display and the font replacements of scripts/wine-env.sh, which map the
// board font to Monapo.
#include <gtest/gtest.h>

#include <windows.h>

#include <oleauto.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AAEdit.h"
#include "AAEditWin32.h"
#include "AEMessages.h"
#include "AESurfaceWin32.h"
#include "AESystemServicesWin32.h"
#include "ViewTestSupport.h"
#include "Win32Handles.h"

namespace oriskel_test {
namespace {

using oriskel::TGdiSurface;
using oriskel::TWin32AAEditHost;

// Colours no glyph edge of black text on the grey background can take.
const COLORREF kSentinel = RGB(255, 0, 255);
const COLORREF kBkSel = RGB(0, 0, 192);
const COLORREF kTextSel = RGB(255, 255, 0);
const COLORREF kSpcDbl = RGB(255, 0, 0);
const COLORREF kSpcSel = RGB(0, 255, 0);

int UnitWidth(wchar_t unit) { return ScreenExtent(std::wstring(1, unit)).cx; }

std::u16string U16(const std::wstring& text) { return std::u16string(text.begin(), text.end()); }

// First and last inked column of `text` drawn alone at x = 0 in the board
// font, black on `bk`, as plain GDI draws it.
std::pair<int, int> InkColumns(const std::wstring& text, COLORREF bk) {
  const int origin = 8;
  TDib dib(origin + ScreenExtent(text).cx + 16, 32);
  dib.Fill(bk);
  const LOGFONTW lf = TWin32AAEditHost::LogFontOf(BoardFont(), dib.DC());
  const oriskel::TGdiObject<HFONT> font(CreateFontIndirectW(&lf));
  const oriskel::TSelectObject selected(dib.DC(), font.get());
  SetBkMode(dib.DC(), TRANSPARENT);
  SetTextColor(dib.DC(), RGB(0, 0, 0));
  TextOutW(dib.DC(), origin, 0, text.c_str(), static_cast<int>(text.size()));
  return {dib.FirstInk(0, 32, 0, bk) - origin, dib.LastInk(0, 32, 0, bk) - origin};
}

// `text` followed by half-width and full-width spaces that bring its width
// to `target` dots.
std::wstring PadTo(const std::wstring& text, int target) {
  const int rest = target - ScreenUnitWidths(text);
  const int sgl = UnitWidth(L' ');
  const int dbl = UnitWidth(L'\u3000');
  for (int full = 0; full * dbl <= rest; ++full) {
    if ((rest - full * dbl) % sgl == 0)
      return text + std::wstring(static_cast<std::size_t>((rest - full * dbl) / sgl), L' ') +
             std::wstring(static_cast<std::size_t>(full), L'\u3000');
  }
  ADD_FAILURE() << "no padding makes " << rest << " dots";
  return text;
}

class AAEditPaint : public ::testing::Test {
protected:
  void SetUp() override {
    Parent = CreateViewParent(L"AAEdit paint test", 700, 460);
    ASSERT_NE(Parent, nullptr);

    MakeView(std::make_unique<aaedit::TExAAEdit>(Services));
    View->SetFont(BoardFont());
    View->SetShowLineNo(false);
    View->SetShowRuler(false);
    View->SetShowSpcSgl(false);
    View->SetShowSpcDbl(false);
    View->SetShowSpcErr(false);
    View->SetShowCR(false);
    View->SetShowEOF(false);
    View->SetShowGrid(false);
    View->SetShowTab(false);
    View->SetColorBkSel(kBkSel);
    View->SetColorTextSel(kTextSel);
    View->SetColorSpcDbl(kSpcDbl);
    View->SetColorSpcSel(kSpcSel);
    View->RefreshView();
    // The font replacement maps the face to Monapo, whose widths the art is
    // drawn for; anything else compares the wrong font.
    ASSERT_EQ(ScreenExtent(L"000000").cx, 48);
    ASSERT_EQ(View->LeftMargin, 4);
    ASSERT_EQ(View->TopMargin, 4);
    ASSERT_GT(View->ClientWidth, 400);
    ASSERT_GT(View->ClientHeight, 200);
    Bk = View->ColorBk();
    ASSERT_NE(Bk, kSentinel);
  }

  // Puts `view` in the parent window in place of the view shown so far.
  void MakeView(std::unique_ptr<aaedit::TExAAEdit> view) {
    Host.reset();
    View = std::move(view);
    Host = std::make_unique<TWin32AAEditHost>(*View, Parent);
    Host->OnError = [this](const std::u16string& message) { Errors.push_back(message); };
    Host->SetBounds(10, 10, 640, 360);
  }

  void TearDown() override {
    Host.reset();
    View.reset();
    if (Parent) DestroyWindow(Parent);
    PumpPending();
    EXPECT_TRUE(Errors.empty());
  }

  // Sets the text (lines joined with LF) and a normal selection, or none.
  void Show(const std::vector<std::wstring>& lines, aaedit::TAEPoint anchor = {0, 0},
            aaedit::TAEPoint active = {0, 0}) {
    std::u16string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? u"\n" : u"") + U16(lines[i]);
    View->SetText(text);
    View->SetNormalSel(anchor, active);
    View->NormalizeSelection();
  }

  // The whole client area painted as WM_PAINT paints it, on a bitmap filled
  // with the sentinel colour first: no pixel may keep it.
  std::unique_ptr<TDib> Render() {
    auto dib = std::make_unique<TDib>(View->ClientWidth, View->ClientHeight);
    EXPECT_TRUE(dib->Valid());
    dib->Fill(kSentinel);
    {
      TGdiSurface surface(dib->DC());
      View->PaintLines(surface, {0, 0, View->ClientWidth, View->ClientHeight});
      View->PaintTopStrip(surface);
    }
    EXPECT_EQ(dib->Count(kSentinel), 0) << "pixels of the client area left unpainted";
    return dib;
  }

  int RowTop(int row) const { return View->TopMargin + row * View->LineHeight; }

  oriskel::TWin32SystemServices Services;
  HWND Parent = nullptr;
  std::unique_ptr<aaedit::TExAAEdit> View;
  std::unique_ptr<TWin32AAEditHost> Host;
  std::vector<std::u16string> Errors;
  COLORREF Bk = 0;
};

// Lines whose characters add up to the same dots before a final "|": the
// full-width and the half-width padding of the same width, and mixes of
// kana, kanji, half-width kana and spaces padded to a common width.
std::vector<std::vector<std::wstring>> AlignedLineSets() {
  const int sgl = UnitWidth(L' ');
  const int dbl = UnitWidth(L'\u3000');
  std::vector<std::vector<std::wstring>> sets;
  sets.push_back({std::wstring(static_cast<std::size_t>(sgl), L'\u3000') + L"|",
                  std::wstring(static_cast<std::size_t>(dbl), L' ') + L"|"});
  const std::wstring heads[] = {L"\u3042\u3044\u3046\u6F22", L"\u30AB\u30CA\uFF71\uFF9D", L"\u6F22\u5B57\u306E\u884C",
                                L"\u3000(\u00B4\u30FC\uFF40)\uFF89", L"\u3064\u307E\u308A"};
  int widest = 0;
  for (const std::wstring& head : heads) widest = std::max(widest, ScreenUnitWidths(head));
  // Past the largest sum the two space widths cannot make.
  const int target = widest + sgl * dbl;
  std::vector<std::wstring> mixed;
  for (const std::wstring& head : heads) mixed.push_back(PadTo(head, target) + L"|");
  // The padding in the middle, kana after it.
  mixed.push_back(PadTo(L"\u30CE", target - ScreenUnitWidths(L"\u3057\u3043")) + L"\u3057\u3043|");
  sets.push_back(mixed);
  return sets;
}

TEST_F(AAEditPaint, LinesOfEqualDotSumsEndAtTheSamePixel) {
  const std::pair<int, int> bar = InkColumns(L"|", Bk);
  ASSERT_GE(bar.first, 0);
  for (const std::vector<std::wstring>& lines : AlignedLineSets()) {
    const int before = ScreenUnitWidths(lines[0].substr(0, lines[0].size() - 1));
    for (const std::wstring& line : lines) ASSERT_EQ(ScreenUnitWidths(line.substr(0, line.size() - 1)), before);
    Show(lines);
    const std::unique_ptr<TDib> dib = Render();
    for (std::size_t row = 0; row < lines.size(); ++row) {
      const int top = RowTop(static_cast<int>(row));
      // The bar's ink ends where plain GDI puts it after that many dots.
      EXPECT_EQ(dib->LastInk(top, top + View->LineHeight, View->LeftMargin, Bk),
                View->LeftMargin + before + bar.second)
          << "row " << row;
    }
  }
}

// A selection's background covers the selected characters' dots, the whole
// row height, and nothing else; a selected line end is highlighted across
// the line-end mark's width although the mark is not shown.
TEST_F(AAEditPaint, SelectionBackgroundCoversExactlyTheSelectedDots) {
  const std::wstring first = L"\u6F22\u5B57\u304B\u306A\u30AB\u30CAabc";
  const std::wstring second = L"\uFF71\u3042 |\u884C";
  const int crMark = UnitWidth(L'\u21B2');
  const auto dots = [](const std::wstring& line, int col) { return ScreenUnitWidths(line.substr(0, col)); };
  struct TCase {
    aaedit::TAEPoint Anchor, Active;
    // Per row: the selected dots [from, to), or from == to for none.
    std::pair<int, int> Rows[2];
  };
  const int firstEnd = ScreenUnitWidths(first);
  const TCase cases[] = {
      {{2, 0}, {5, 0}, {{dots(first, 2), dots(first, 5)}, {0, 0}}},
      {{5, 0}, {2, 0}, {{dots(first, 2), dots(first, 5)}, {0, 0}}},
      {{3, 0}, {2, 1}, {{dots(first, 3), firstEnd + crMark}, {0, dots(second, 2)}}},
      {{0, 1}, {5, 1}, {{0, 0}, {0, ScreenUnitWidths(second)}}},
  };
  for (const TCase& c : cases) {
    Show({first, second, L"x"}, c.Anchor, c.Active);
    const std::unique_ptr<TDib> dib = Render();
    for (int row = 0; row < 2; ++row) {
      const int left = View->LeftMargin + c.Rows[row].first;
      const int right = View->LeftMargin + c.Rows[row].second;
      const int top = RowTop(row);
      const int bottom = top + View->LineHeight;
      int outside = 0, uncovered = 0;
      std::vector<bool> columnSeen(static_cast<std::size_t>(dib->Width()), false);
      std::vector<bool> rowSeen(static_cast<std::size_t>(bottom - top), false);
      for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < dib->Width(); ++x) {
          const COLORREF p = dib->At(x, y);
          const bool inside = left <= x && x < right;
          if (!inside && p == kBkSel) ++outside;
          if (inside && p == Bk) ++uncovered;
          if (p == kBkSel) {
            columnSeen[static_cast<std::size_t>(x)] = true;
            rowSeen[static_cast<std::size_t>(y - top)] = true;
          }
        }
      }
      EXPECT_EQ(outside, 0) << "row " << row << ", selection from " << c.Anchor.X;
      EXPECT_EQ(uncovered, 0) << "row " << row << ", selection from " << c.Anchor.X;
      int columns = 0;
      for (int x = left; x < right; ++x) columns += columnSeen[static_cast<std::size_t>(x)];
      EXPECT_EQ(columns, right - left) << "row " << row << ", selection from " << c.Anchor.X;
      if (right > left) {
        for (int y = top; y < bottom; ++y) EXPECT_TRUE(rowSeen[static_cast<std::size_t>(y - top)]) << "y " << y;
      }
    }
    // The third row and the margin show no selection.
    int elsewhere = 0;
    for (int y = 0; y < dib->Height(); ++y)
      for (int x = 0; x < dib->Width(); ++x)
        if ((y < RowTop(0) || y >= RowTop(2) || x < View->LeftMargin) && dib->At(x, y) == kBkSel) ++elsewhere;
    EXPECT_EQ(elsewhere, 0) << "selection from " << c.Anchor.X;
    // Selected text is drawn in its own colour.
    EXPECT_GT(dib->Count(kTextSel), 0) << "selection from " << c.Anchor.X;
  }
}

// Full-width space marks: an open frame per space, inset 1 dot at either
// side, from the style's top to 2 pixels above the bottom of the character
// cell; a selected space's mark in the space-selection colour.
TEST_F(AAEditPaint, FullWidthSpaceMarksAreFramesOfEachSpace) {
  View->SetShowSpcDbl(true);
  const int dbl = UnitWidth(L'\u3000');
  const int charHeight = ScreenExtent(L"000000").cy;
  const std::wstring line = L"\u3042\u3000\u3000\u3044";
  const int x0 = View->LeftMargin + UnitWidth(L'\u3042');
  struct TCase {
    std::uint8_t Style;
    int Top;  // from the row's top
    bool Selected;
  };
  const TCase cases[] = {{0, charHeight - 3, false}, {1, charHeight - 5, false}, {2, 1, false},
                         {0, charHeight - 3, true},  {2, 1, true}};
  for (const TCase& c : cases) {
    View->SpcDblMarkStyle = c.Style;
    if (c.Selected) {
      Show({L"x", line}, {1, 1}, {3, 1});
    } else {
      Show({L"x", line});
    }
    const std::unique_ptr<TDib> dib = Render();
    const COLORREF mark = c.Selected ? kSpcSel : kSpcDbl;
    const COLORREF other = c.Selected ? kSpcDbl : kSpcSel;
    const int top = RowTop(1) + c.Top;
    const int bottom = RowTop(1) + charHeight - 2;
    int wrong = 0, missing = 0;
    for (int y = 0; y < dib->Height(); ++y) {
      for (int x = 0; x < dib->Width(); ++x) {
        bool expected = false;
        for (int s = 0; s < 2; ++s) {
          const int left = x0 + s * dbl + 1;
          const int right = x0 + (s + 1) * dbl - 1;
          const bool in = left <= x && x < right && top <= y && y < bottom;
          expected = expected || (in && (x == left || x == right - 1 || y == top || y == bottom - 1));
        }
        const COLORREF p = dib->At(x, y);
        if (expected && p != mark) ++missing;
        if (!expected && p == mark) ++wrong;
        if (p == other) ++wrong;
      }
    }
    EXPECT_EQ(missing, 0) << "style " << int(c.Style) << (c.Selected ? ", selected" : "");
    EXPECT_EQ(wrong, 0) << "style " << int(c.Style) << (c.Selected ? ", selected" : "");
    // Inside an open box the space's background shows.
    if (bottom - top > 2) {
      const COLORREF inside = dib->At(x0 + dbl / 2, top + 1);
      EXPECT_EQ(inside, c.Selected ? kBkSel : Bk) << "style " << int(c.Style);
    }
  }
}

// The real paint: WM_PAINT through BeginPaint on the view's window, read
// back from the window's device context, shows what the bitmap shows.
TEST_F(AAEditPaint, TheWindowsOwnPaintShowsTheSamePixels) {
  const std::vector<std::wstring> lines = AlignedLineSets().back();
  Show(lines, {2, 1}, {4, 1});
  SetFocus(Parent);  // no caret in the view
  const std::unique_ptr<TDib> expected = Render();

  HWND wnd = Host->Handle();
  ASSERT_TRUE(IsWindowVisible(wnd));
  InvalidateRect(wnd, nullptr, FALSE);
  ASSERT_TRUE(UpdateWindow(wnd));
  TDib shown(View->ClientWidth, View->ClientHeight);
  shown.Fill(kSentinel);
  ASSERT_TRUE(BitBlt(shown.DC(), 0, 0, shown.Width(), shown.Height(), oriskel::AcquireDC(wnd).get(), 0, 0, SRCCOPY));
  GdiFlush();

  const std::pair<int, int> bar = InkColumns(L"|", Bk);
  const int before = ScreenUnitWidths(lines[0].substr(0, lines[0].size() - 1));
  for (std::size_t row = 0; row < lines.size(); ++row) {
    const int top = RowTop(static_cast<int>(row));
    EXPECT_EQ(shown.LastInk(top, top + View->LineHeight, View->LeftMargin, Bk),
              View->LeftMargin + before + bar.second)
        << "row " << row;
  }
  int differ = 0;
  for (int y = 0; y < shown.Height(); ++y)
    for (int x = 0; x < shown.Width(); ++x) differ += shown.At(x, y) != expected->At(x, y);
  EXPECT_EQ(differ, 0) << "pixels of the window differ from the bitmap";
}

// The dots a row of the given width reaches when it is filled out towards
// `target` by the overlay paste: full-width spaces while each ends at most
// 1 dot past the target, then at most one half-width space; the spaces
// appended come back in `spaces`.
int PaddedWidth(int width, int target, int sgl, int dbl, std::wstring& spaces) {
  while (width + dbl - 2 < target) {
    width += dbl;
    spaces += L'\u3000';
  }
  if (width + sgl - 2 < target) {
    width += sgl;
    spaces += L' ';
  }
  return width;
}

// The column of `line` whose left edge is nearest document x (a character
// counts as passed when x reaches its middle) and its left edge in dots.
std::pair<std::size_t, int> NearestColumn(const std::wstring& line, int x) {
  int sum = 0;
  std::size_t col = 0;
  for (; col < line.size(); ++col) {
    const int w = UnitWidth(line[col]);
    if (sum + w / 2 > x) break;
    sum += w;
  }
  return {col, sum};
}

// An overlay paste, sent to the view's window as a counted string or made at
// the pointer in a scrolled view, lays "|" over four rows at one document x:
// after a long row's blank (the rest of the row moves right), after a short
// row filled out with spaces, into a row of half-width spaces where the x
// falls between columns (the nearest one is taken), and on a row appended
// past the text. The bar's first inked pixel lies at the left margin + the
// dots before it - HorzPos + the bar's own left bearing, the same pixel in
// every row whose padding reaches the x exactly.
TEST_F(AAEditPaint, OverlayPasteInksEveryRowAtTheTargetsPixelColumn) {
  const int sgl = UnitWidth(L' ');
  const int dbl = UnitWidth(L'\u3000');
  ASSERT_EQ(View->SpcSglWidth, sgl);
  ASSERT_EQ(View->SpcDblWidth, dbl);
  const std::pair<int, int> bar = InkColumns(L"|", Bk);
  ASSERT_GE(bar.first, 0);

  // Row 0: ink, four half-width spaces, the caret, full-width spaces, ink.
  // In Monapo the caret's x is then 82 dots: 6 full-width spaces after row 1's
  // 16, 7 full-width and one half-width space from 0.
  const std::wstring inked0 = L"\u6F22\u5B57\u304B\u306A";
  const std::wstring head0 = inked0 + L"    ";
  const std::wstring tail0 = L"\u3000\u3000\u3000end";
  const int x = ScreenUnitWidths(head0);
  // Row 1 is short; row 2 has ink, then half-width spaces across the x.
  const std::wstring row1 = L"ab";
  const std::wstring inked2 = L"\uFF71\uFF72\uFF73";
  const std::wstring row2 = inked2 + std::wstring(12, L' ') + L"end";

  // The expected rows and the dots before the bar in each.
  std::wstring pad1, pad3;
  const int at1 = PaddedWidth(ScreenUnitWidths(row1), x, sgl, dbl, pad1);
  const int at3 = PaddedWidth(0, x, sgl, dbl, pad3);
  const std::pair<std::size_t, int> near2 = NearestColumn(row2, x);
  // The rows are chosen so: the padding reaches the x exactly, and in row 2
  // the x lies inside a space, off its middle.
  const std::string widths = "half-width space " + std::to_string(sgl) + ", full-width " + std::to_string(dbl) +
                             ", row 1 " + std::to_string(ScreenUnitWidths(row1)) + ", x " + std::to_string(x) +
                             ", row 2's ink " + std::to_string(ScreenUnitWidths(inked2));
  ASSERT_EQ(at1, x) << widths;
  ASSERT_EQ(at3, x) << widths;
  ASSERT_NE(near2.second, x) << widths;
  ASSERT_GT(near2.first, inked2.size());
  ASSERT_LT(near2.first, row2.size() - 3);
  const std::vector<std::wstring> want = {head0 + L"|" + tail0, row1 + pad1 + L"|",
                                          row2.substr(0, near2.first) + L"|" + row2.substr(near2.first), pad3 + L"|"};
  const int dotsBefore[] = {x, x, near2.second, x};
  const int inkEnd[] = {ScreenUnitWidths(inked0), ScreenUnitWidths(row1), ScreenUnitWidths(inked2), 0};

  // Through the message, with the caret at the x; and at the pointer, put
  // at the client pixel of that x while the view is scrolled, the caret
  // elsewhere.
  const int scrolled = 13;
  for (const bool atPointer : {false, true}) {
    SCOPED_TRACE(atPointer ? "at the pointer" : "at the caret, through AEM_PASTEOVERLAY");
    Show({head0 + tail0, row1, row2});
    View->SetHorzPos(scrolled);
    ASSERT_EQ(View->HorzPos, scrolled);
    const wchar_t pieces[] = L"|\r\n|\r\n|\r\n|\r\n";
    if (atPointer) {
      View->CaretRow = 2;
      View->CaretCol = 1;
      View->UpdateCaret(true);
      POINT pointer{View->LeftMargin + x - scrolled, RowTop(0) + View->LineHeight / 2};
      ClientToScreen(Host->Handle(), &pointer);
      ASSERT_TRUE(SetCursorPos(pointer.x, pointer.y));
      POINT now{};
      ASSERT_TRUE(GetCursorPos(&now));
      ASSERT_EQ(now.x, pointer.x);
      ASSERT_EQ(now.y, pointer.y);
      View->PasteOverlay(U16(pieces), true);
    } else {
      View->CaretRow = 0;
      View->CaretCol = static_cast<int>(head0.size());
      View->UpdateCaret(true);
      const BSTR piece = SysAllocString(pieces);
      ASSERT_NE(piece, nullptr);
      SendMessageW(Host->Handle(), aaedit::AEM_PASTEOVERLAY, reinterpret_cast<WPARAM>(piece), 0);
      SysFreeString(piece);
    }

    ASSERT_EQ(View->Lines().Count(), 4);
    for (int row = 0; row < 4; ++row) {
      EXPECT_EQ(View->Lines().Get(row).Text, U16(want[static_cast<std::size_t>(row)])) << "row " << row;
      const int col = static_cast<int>(want[static_cast<std::size_t>(row)].find(L'|'));
      EXPECT_EQ(View->ColToX(col, row), dotsBefore[row]) << "row " << row;
    }
    EXPECT_EQ(View->CaretRow, 0);
    EXPECT_EQ(View->CaretCol, static_cast<int>(head0.size()));

    // Scrolled and not: the bar's first ink in each row, looked for from the
    // end of the ink before it.
    for (const int scroll : {scrolled, 0}) {
      View->SetHorzPos(scroll);
      ASSERT_EQ(View->HorzPos, scroll);
      const std::unique_ptr<TDib> dib = Render();
      for (int row = 0; row < 4; ++row) {
        const int top = RowTop(row);
        const int from = std::max(View->LeftMargin, View->LeftMargin + inkEnd[row] - scroll);
        EXPECT_EQ(dib->FirstInk(top, top + View->LineHeight, from, Bk),
                  View->LeftMargin + dotsBefore[row] - scroll + bar.first)
            << "row " << row << ", scrolled " << scroll;
      }
    }
  }
}

// A GDI surface that keeps the brushes and pens it makes.
class TTrackingSurface : public TGdiSurface {
public:
  using TGdiSurface::TGdiSurface;
  aaedit::TAEBrush CreateBrush(aaedit::TColor color) override {
    aaedit::TAEBrush brush = TGdiSurface::CreateBrush(color);
    Made.push_back(reinterpret_cast<HGDIOBJ>(brush.Handle));
    return brush;
  }
  aaedit::TAEPen CreatePen(aaedit::TColor color) override {
    aaedit::TAEPen pen = TGdiSurface::CreatePen(color);
    Made.push_back(reinterpret_cast<HGDIOBJ>(pen.Handle));
    return pen;
  }
  std::vector<HGDIOBJ> Made;
};

// Every paint deletes the brushes and pens it made and leaves the stock
// objects selected; the surface puts the DC's own font back. The count of
// GDI objects stays the same over 50 paints.
TEST_F(AAEditPaint, PaintingLeavesNoGdiObjects) {
  Show(AlignedLineSets().back(), {1, 0}, {3, 2});
  View->SetShowGrid(true);
  Render();
  TDib dib(View->ClientWidth, View->ClientHeight);
  const HGDIOBJ dcFont = GetCurrentObject(dib.DC(), OBJ_FONT);
  const int before = GdiObjectCount();
  for (int i = 0; i < 50; ++i) {
    std::vector<HGDIOBJ> made;
    {
      TTrackingSurface surface(dib.DC());
      View->PaintLines(surface, {0, 0, View->ClientWidth, View->ClientHeight});
      View->PaintTopStrip(surface);
      made = surface.Made;
      EXPECT_EQ(GetCurrentObject(dib.DC(), OBJ_BRUSH), GetStockObject(BLACK_BRUSH));
      EXPECT_EQ(GetCurrentObject(dib.DC(), OBJ_PEN), GetStockObject(WHITE_PEN));
    }
    ASSERT_GE(made.size(), 8u);
    for (HGDIOBJ object : made) EXPECT_EQ(GetObjectType(object), 0u) << "paint " << i;
    EXPECT_EQ(GetCurrentObject(dib.DC(), OBJ_FONT), dcFont);
  }
  EXPECT_EQ(GdiObjectCount(), before);
}

// The whole window, frame and scroll bars included, as it shows now.
std::unique_ptr<TDib> CaptureWindow(HWND wnd) {
  RECT r{};
  GetWindowRect(wnd, &r);
  auto dib = std::make_unique<TDib>(r.right - r.left, r.bottom - r.top);
  dib->Fill(kSentinel);
  const HDC dc = GetWindowDC(wnd);
  EXPECT_TRUE(BitBlt(dib->DC(), 0, 0, dib->Width(), dib->Height(), dc, 0, 0, SRCCOPY));
  ReleaseDC(wnd, dc);
  GdiFlush();
  return dib;
}

int DifferingPixels(const TDib& a, const TDib& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
  int differ = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) differ += a.At(x, y) != b.At(x, y);
  return differ;
}

// A view that shades the background of every other row by the row's
// number, as a descendant may.
class TStripedView : public aaedit::TExAAEdit {
public:
  using TExAAEdit::TExAAEdit;
  void DrawBk(aaedit::TAESurface& dc, const aaedit::TAERect& rect, const aaedit::TAEBrush& brush, int row) override {
    Shaded(dc, brush, row, [&](const aaedit::TAEBrush& b) { TExAAEdit::DrawBk(dc, rect, b, row); });
  }
  void DrawBkGrid(aaedit::TAESurface& dc, const aaedit::TAERect& rect, const aaedit::TAEBrush& brush, int row) override {
    Shaded(dc, brush, row, [&](const aaedit::TAEBrush& b) { TExAAEdit::DrawBkGrid(dc, rect, b, row); });
  }

private:
  static void Shaded(aaedit::TAESurface& dc, const aaedit::TAEBrush& brush, int row,
                     const std::function<void(const aaedit::TAEBrush&)>& draw) {
    if (row % 2 == 0) {
      draw(brush);
      return;
    }
    aaedit::TAEBrush shade = dc.CreateBrush(RGB(224, 240, 224));
    draw(shade);
    dc.DeleteBrush(shade);
  }
};

// Edits that add or remove rows move the pixels of the rows below them on
// the window (and move the scroll bar's thumb): what the window shows after
// the edit's own repaint is, pixel for pixel, what a repaint of the whole
// window shows, with line numbers, the grid's rules under every fifth row and
// a position that is not a whole number of rows; also where the window was
// waiting to paint part of the moved rows, where the focused view's caret
// stood in them, where a drop moved or ended a selection shown in them, where
// a row had been changed without a repaint, and in a descendant that paints
// rows by their number. Moved rows whose pixels were current are not painted
// again.
TEST_F(AAEditPaint, EditsThatMoveRowsShowWhatAFullRepaintShows) {
  struct TCase {
    const char* Name;
    int Col, Row;  // the caret
    std::function<void()> Edit;
    bool Focused = false;
    bool Striped = false;  // a TStripedView, whose rows are all painted again
  };
  HWND wnd = nullptr;
  const auto rowRect = [&](int row) {
    const int top = View->TopMargin + row * View->LineHeight - View->VertPos;
    return RECT{0, top, View->ClientWidth, top + View->LineHeight};
  };
  const auto drop = [&](bool copy) {
    // A selection over rows 20 to 22, shown, dropped at the caret above it.
    const int col = View->CaretCol, row = View->CaretRow;
    View->SetNormalSel({2, 20}, {4, 22});
    View->NormalizeSelection();
    InvalidateRect(wnd, nullptr, FALSE);
    ASSERT_TRUE(UpdateWindow(wnd));
    View->CaretCol = col;
    View->CaretRow = row;
    View->DragCopy = copy;
    View->DropSelection();
  };
  const std::vector<TCase> cases = {
      {"Enter", 3, 14, [&] { View->InsertText(u"\r\n"); }},
      {"Enter in the first row shown", 2, 10, [&] { View->InsertText(u"\r\n"); }},
      {"two-line paste", 5, 12, [&] { View->InsertText(u"\u3042\u3044\r\n(\u00B4\u30FC\uFF40)\r\n| |"); }},
      {"five-line paste", 1, 11, [&] { View->InsertText(u"a\r\nb\r\nc\r\nd\r\ne\r\n"); }},
      {"Backspace at a line's start", 0, 15, [&] { View->DeleteBack(); }},
      {"Delete at a line's end", 40, 13, [&] { View->DeleteForward(); }},
      {"three rows selected and deleted", 2, 12,
       [&] {
         View->SetNormalSel({2, 12}, {4, 15});
         View->NormalizeSelection();
         View->DeleteBack();
       }},
      {"a row changed and invalidated, not yet painted", 3, 14,
       [&] {
         View->Lines().SetLine(23, u"\u5909\u66F4\u3055\u308C\u305F\u884C");
         const RECT r = rowRect(23);
         InvalidateRect(wnd, &r, FALSE);
         View->InsertText(u"\r\n");
       }},
      {"Backspace with the caret shown in the moved rows", 0, 15, [&] { View->DeleteBack(); }, true},
      {"a selection copied above itself", 1, 12, [&] { drop(true); }},
      {"a selection moved up", 1, 12, [&] { drop(false); }},
      {"AEM_SETLINE, then Enter", 3, 14,
       [&] {
         const BSTR line = SysAllocString(L"\u5909\u66F4\u3055\u308C\u305F\u884C");
         EXPECT_EQ(SendMessageW(wnd, aaedit::AEM_SETLINE, 23, reinterpret_cast<LPARAM>(line)), 0);
         SysFreeString(line);
         View->InsertText(u"\r\n");
       }},
      {"Enter in a view that paints rows by their number", 3, 14, [&] { View->InsertText(u"\r\n"); }, false, true},
  };
  for (const TCase& c : cases) {
    if (c.Striped) MakeView(std::make_unique<TStripedView>(Services));
    std::u16string text;
    for (int i = 0; i < 60; ++i)
      text += u"row " + U16(std::to_wstring(i)) + (i % 3 ? u" \u3000\u30AB\u30CA|" : u"  (\u00B4\u30FC\uFF40)") + u"\n";
    View->SetFont(BoardFont());
    View->SetShowRuler(false);
    View->SetText(text);
    View->SetShowLineNo(true);
    View->SetShowGrid(true);
    View->GridRows = 5;
    View->RefreshView();
    wnd = Host->Handle();
    SetFocus(c.Focused ? wnd : Parent);
    ASSERT_EQ(GetFocus() == wnd, c.Focused) << c.Name;
    View->SetVertPos(10 * View->LineHeight + 7);
    View->CaretCol = c.Col;
    View->CaretRow = c.Row;
    View->CollapseSelection();
    ASSERT_TRUE(UpdateWindow(wnd)) << c.Name;
    c.Edit();
    // A row seven rows below the edit, past any new ones, was moved rather
    // than invalidated.
    const int movedY = View->TopMargin + (c.Row + 7) * View->LineHeight - View->VertPos + View->LineHeight / 2;
    const oriskel::TGdiObject<HRGN> update(CreateRectRgn(0, 0, 0, 0));
    GetUpdateRgn(wnd, update.get(), FALSE);
    if (!c.Striped) {
      EXPECT_FALSE(PtInRegion(update.get(), View->ClientWidth / 2, movedY)) << c.Name;
    }
    ASSERT_TRUE(UpdateWindow(wnd));
    // The caret blinks: both pictures are taken without it.
    const bool caret = c.Focused && HideCaret(wnd);
    const std::unique_ptr<TDib> shown = CaptureWindow(wnd);
    RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    const std::unique_ptr<TDib> full = CaptureWindow(wnd);
    if (caret) ShowCaret(wnd);
    EXPECT_EQ(DifferingPixels(*shown, *full), 0) << c.Name;
  }
}

}  // namespace
}  // namespace oriskel_test
