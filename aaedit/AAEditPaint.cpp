// Painting of the character-art view: the rows meeting the update rectangle,
// each as runs of like token kind and selection state over one background
// fill, with the marks for spaces, tabs, line ends and the end of the text.
#include <algorithm>
#include <cstddef>
#include <string>

#include "AAEdit.h"
#include "AAEditWalk.h"

namespace aaedit {

namespace {

bool IsEmpty(const TAERect& r) { return r.Left >= r.Right || r.Top >= r.Bottom; }

// Creates the paint's brushes and pens and, whatever happens while painting,
// puts the stock objects back and deletes them.
class PaintObjectsScope {
public:
  // All eight objects exist before FPaint is pointed at them, because DrawLineNo reaches its
  // brushes and pen through FPaint and not through the row state.
  PaintObjectsScope(TAESurface& dc, TAEPaintObjects& objects, TAEPaintObjects*& current,
                    const TCustomAAEdit& view)
      : FDc(dc), FObjects(objects), FCurrent(current) {
    objects.Bk = dc.CreateBrush(view.ColorBk());
    objects.Sel = dc.CreateBrush(view.ColorBkSel());
    objects.SpcSel = dc.CreateBrush(view.ColorSpcSel());
    objects.SpcDbl = dc.CreateBrush(view.ColorSpcDbl());
    objects.SpcSgl = dc.CreateBrush(view.ColorSpcSgl());
    objects.SpcErr = dc.CreateBrush(view.ColorSpcErr());
    objects.Ruler = dc.CreatePen(view.ColorRuler());
    objects.Grid = dc.CreatePen(view.ColorGrid());
    current = &objects;
  }
  ~PaintObjectsScope() {
    // FPaint is cleared first so that it never outlives the set, which is a local of PaintLines.
    // The stock objects then go back into the surface before any deletion, since a brush or pen
    // must not be deleted while it is still selected.
    FCurrent = nullptr;
    FDc.SelectStockObjects();
    for (TAEBrush* b : {&FObjects.Bk, &FObjects.Sel, &FObjects.SpcSel, &FObjects.SpcDbl, &FObjects.SpcSgl,
                        &FObjects.SpcErr})
      FDc.DeleteBrush(*b);
    FDc.DeletePen(FObjects.Ruler);
    FDc.DeletePen(FObjects.Grid);
  }
  // A copy would delete the same brushes and pens a second time.
  PaintObjectsScope(const PaintObjectsScope&) = delete;
  PaintObjectsScope& operator=(const PaintObjectsScope&) = delete;

private:
  TAESurface& FDc;
  TAEPaintObjects& FObjects;
  TAEPaintObjects*& FCurrent;
};

}  // namespace

// With no host, or no surface from it, the message goes on to DefaultHandler and nothing is
// painted here.
void TCustomAAEdit::WMPaint(TAEMessage& message) {
  TAERect update;
  TAESurface* dc = FHost != nullptr ? FHost->BeginPaint(update) : nullptr;
  if (dc == nullptr) {
    DefaultHandler(message);
    return;
  }
  // The destructor pairs EndPaint with the successful BeginPaint on every way out, an exception
  // included. It is declared only after the null check, so EndPaint is not called for a paint that
  // never began.
  struct EndPaintScope {
    TAEWindowHost* Host;
    ~EndPaintScope() { Host->EndPaint(); }
  } endPaint{FHost};
  PaintLines(*dc, update);
  PaintTopStrip(*dc);
  message.Result = 0;
}

// What the steps of painting one row share: the surface, the paint's objects
// and operations, the row's place and the part of it to paint, its
// selection states.
struct TAERowPaint {
  using MarkOp = void (TCustomAAEdit::*)(TAESurface&, int, int, const TAEBrush&, int, int);
  using BkOp = void (TCustomAAEdit::*)(TAESurface&, const TAERect&, const TAEBrush&, int);

  TAERowPaint(TAESurface& dc, const TAEPaintObjects& objects) : Dc(dc), Objects(objects) {}

  TAESurface& Dc;
  const TAEPaintObjects& Objects;
  MarkOp SglMark = nullptr;
  MarkOp DblMark = nullptr;
  BkOp Bk = nullptr;
  int X0 = 0;  // client x of column 0
  int XL = 0;  // the text area's part of the update rectangle, left..right
  int XR = 0;
  int Row = 0;
  int RowTop = 0;
  int VisTop = 0;  // the row's top below the top strip
  int RowBottom = 0;
  // Indexed by 1-based character position: slots 1..n are the characters, slot n + 1 is the line
  // end and slot 0 is unused. The array is refilled for each text row, so one buffer serves the
  // whole paint.
  TAESelectArray Sel;
  std::u16string Refs;  // the characters a run's references stand for
};

// A run of cells of like kind and selection state: positions First..Last.
struct TAERun {
  // Both ends are inclusive and 1-based, so the run's length is Last - First + 1.
  std::size_t First = 1;
  std::size_t Last = 1;
  TAEAttKind Kind = akNormal;
  bool Selected = false;
  const TAEKindRow* Info = nullptr;
  // Points into the row item's own text and has no terminator at the run's end. It is valid only
  // while that text is unchanged.
  const char16_t* Text = nullptr;
  int X = 0;
  int Width = 0;
};

// Walks the rows downwards from the first one meeting R. LineHeight is a divisor and the loop's
// step, so a height of zero or less ends the paint at once.
void TCustomAAEdit::PaintLines(TAESurface& dc, const TAERect& R) {
  if (LineHeight <= 0) return;
  Window();  // the rows are measured on the view's window
  dc.SelectFont(FFont);
  TAEPaintObjects objects;
  // Declared after objects and thus destroyed before it: the cleanup still finds the brushes and
  // pens it has to delete.
  PaintObjectsScope scope(dc, objects, FPaint, *this);
  dc.SetBkMode(true);

  const bool picture = FBkPicture && FBkPicture->Height() >= 1;
  TAERowPaint row{dc, objects};
  // The styles are settled once per paint as member pointers, so the runs need no further tests.
  // Styles 0 and 1 are the line and the low box; every other value gives the full box.
  row.SglMark = SpcSglMarkStyle == 0   ? &TCustomAAEdit::DrawSpcSglLine
                : SpcSglMarkStyle == 1 ? &TCustomAAEdit::DrawSpcSglLowBox
                                       : &TCustomAAEdit::DrawSpcSglBox;
  row.DblMark = SpcDblMarkStyle == 0   ? &TCustomAAEdit::DrawSpcDblLine
                : SpcDblMarkStyle == 1 ? &TCustomAAEdit::DrawSpcDblLowBox
                                       : &TCustomAAEdit::DrawSpcDblBox;
  row.Bk = picture ? (FShowGrid ? &TCustomAAEdit::DrawBkPictureGrid : &TCustomAAEdit::DrawBkPicture)
                   : (FShowGrid ? &TCustomAAEdit::DrawBkGrid : &TCustomAAEdit::DrawBk);
  // Column 0 moves left as the view scrolls right: a LeftMargin of 40 and a HorzPos of 100 put it
  // at client x -60.
  row.X0 = LeftMargin - HorzPos;
  row.XL = std::max(LeftMargin, R.Left);
  row.XR = std::min(ClientWidth, R.Right);
  // With R.Top 50, VertPos 100, TopMargin 12 and LineHeight 18 this is 138 / 18, row 7. An update
  // that begins inside the top strip of an unscrolled view gives a negative dividend, hence the
  // clamp to row 0.
  row.Row = std::max(0, (R.Top + VertPos - TopMargin) / LineHeight);
  row.RowTop = RowTop(row.Row);
  while (row.RowTop < R.Bottom) {
    // A row scrolled partly under the top strip is painted only from the strip's lower edge down,
    // while its text is still placed from RowTop.
    row.VisTop = std::max(TopMargin, row.RowTop);
    row.RowBottom = row.RowTop + LineHeight;
    const TAERect band{0, row.VisTop, ClientWidth, row.RowBottom};
    // A row wholly outside the update region would draw nothing.
    if (dc.RectVisible(band)) {
      // Selected anew for each row because DrawLineNo leaves the ruler pen in the surface, and
      // DrawGridLines draws with whatever pen is current.
      dc.SelectPen(objects.Grid);
      // Hidden text and rows past the last line get background over the full client width, the
      // margin included, and no line number.
      if (FHideText || row.Row >= FLines.Count()) {
        PaintBackground(row, band);
      } else {
        PaintTextRow(row, FLines.Get(row.Row));
      }
    }
    row.RowTop += LineHeight;
    ++row.Row;
    if (row.RowTop > ClientHeight) break;
  }
}

// Callers may pass spans that are empty or turned inside out, such as the rest of a row whose text
// already passed the right edge. Those are dropped here, so callers need not test for them.
void TCustomAAEdit::PaintBackground(TAERowPaint& row, const TAERect& rect) {
  if (!IsEmpty(rect)) (this->*row.Bk)(row.Dc, rect, row.Objects.Bk, row.Row);
}

// Parsing is lazy: a changed line is tokenized when it is first painted, and this must come before
// the cell walk, which relies on the attributes.
void TCustomAAEdit::PaintTextRow(TAERowPaint& row, TAEItem& item) {
  if (item.Dirty) ParseItem(item);
  // The text and the margin cell are each drawn only where the update
  // region reaches them: rows that only moved have their numbers painted
  // again, not their text.
  const TAERect clip{row.XL, row.VisTop, row.XR, std::max(row.VisTop, row.RowBottom)};
  if (row.Dc.RectVisible(clip)) {
    const int n = static_cast<int>(item.Text.size());
    row.Sel.assign(static_cast<std::size_t>(n) + 2, aSelNone);
    GetLineSelection(row.Row, n, row.Sel);
    // The clip keeps a glyph that straddles XL out of the margin. It also bounds the fills below
    // that do not clamp their own left or right edge.
    row.Dc.SetClipRect(&clip);
    // Stays false when the walk stopped beyond the right edge with cells left over. The line end
    // is then out of sight and is not painted.
    bool reachedEnd = false;
    const int x = PaintRuns(row, item, reachedEnd);
    if (reachedEnd) PaintLineEnd(row, x, row.Sel[static_cast<std::size_t>(n) + 1] == aSelCRTrue);
    row.Dc.SetClipRect(nullptr);
  }
  if (row.Dc.RectVisible({0, row.VisTop, LeftMargin, row.RowBottom})) PaintMarginCell(row, item);
}

// Groups the cells into runs from the line's start, even when the view is scrolled far right,
// because a run's x is the sum of the widths before it. Returns the x after the last run measured.
int TCustomAAEdit::PaintRuns(TAERowPaint& row, const TAEItem& item, bool& reachedEnd) {
  int x = row.X0;
  TAECellWalk cells = Cells(item, 1, item.Text.size());
  while (!cells.Done()) {
    TAERun run;
    run.First = cells->Pos;
    run.Kind = cells->Kind;
    run.Info = &KindRow(run.Kind);
    const TAESelection sel = row.Sel[run.First];
    run.Selected = sel == aSelTrue;
    run.Text = item.Text.data() + (run.First - 1);
    run.X = x;
    int glyphs = 0;
    if (run.Info->Width == TAERunWidth::Referenced) row.Refs.clear();
    // The first cell is taken without a test, so every run holds at least one cell and the outer
    // loop always moves on.
    do {
      glyphs += cells->Width;
      // A cell can span several positions; the run's end is therefore taken from where the next
      // cell starts.
      run.Last = cells->Next - 1;
      if (run.Info->Width == TAERunWidth::Referenced) {
        // Refs collects the characters to draw in place of the reference's source text. A Value of
        // zero contributes none.
        const std::uint16_t v = item.Atts[cells->Pos].Value;
        if (v != 0) row.Refs.push_back(static_cast<char16_t>(v));
      }
      cells.Step();
    } while (!cells.Done() && cells->Kind == run.Kind && row.Sel[cells->Pos] == sel);
    const int count = static_cast<int>(run.Last - run.First + 1);
    // Runs of spaces are measured by count, so three half-width spaces at a SpcSglWidth of 5 take
    // 15 dots. References are measured as one string of their replacement characters, the same
    // string PaintRun draws.
    switch (run.Info->Width) {
      case TAERunWidth::Glyphs:
      case TAERunWidth::Tab: run.Width = glyphs; break;
      case TAERunWidth::SpcSgl: run.Width = count * SpcSglWidth; break;
      case TAERunWidth::SpcDbl: run.Width = count * SpcDblWidth; break;
      case TAERunWidth::Referenced: run.Width = row.Dc.TextExtent(row.Refs).cx; break;
      case TAERunWidth::None: run.Width = 0; break;
    }
    // Runs wholly left of the painted part only advance x.
    if (x + run.Width > row.XL && run.Info->Width != TAERunWidth::None) PaintRun(row, run);
    x += run.Width;
    if (x > row.XR) break;
  }
  reachedEnd = cells.Done();
  return x;
}

// Paints in layers: first the cell's background, then the text, then the mark. Filling later would
// wipe out the glyphs.
void TCustomAAEdit::PaintRun(TAERowPaint& row, const TAERun& run) {
  TAESurface& dc = row.Dc;
  const int x = run.X;
  const int w = run.Width;
  const int count = static_cast<int>(run.Last - run.First + 1);
  const bool selected = run.Selected;
  const TAEPaintObjects& objects = row.Objects;
  // A tab keeps its full extent, with the row's clip bounding what shows; the other kinds are cut
  // to XL..XR here.
  const TAERect cell = run.Info->Width == TAERunWidth::Tab
                           ? TAERect{x, row.VisTop, x + w, row.RowBottom}
                           : TAERect{std::max(row.XL, x), row.VisTop, std::min(row.XR, x + w), row.RowBottom};
  if (selected) {
    dc.FillRect(cell, objects.Sel);
  } else {
    PaintBackground(row, cell);
  }

  // Kinds without a colour slot draw no characters, only their background and mark.
  const TAEColorSlot slot = run.Info->Color;
  if (slot != TAEColorSlot::None) {
    const TColor color = selected ? FColorTextSel : KindColor(run.Kind, slot);
    if (run.Info->Width == TAERunWidth::Referenced) {
      DrawTextRun(dc, x, color, row.Refs.data(), static_cast<int>(row.Refs.size()), row.RowTop);
    } else {
      DrawTextRun(dc, x, color, run.Text, count, row.RowTop);
    }
  }
  const int flag = selected ? 1 : 0;
  switch (run.Info->Mark) {
    case TAEKindMark::None: break;
    case TAEKindMark::SpcSgl:
      if (FShowSpcSgl) (this->*row.SglMark)(dc, x, flag, selected ? objects.SpcSel : objects.SpcSgl, count, row.RowTop);
      break;
    case TAEKindMark::SpcDbl:
      if (FShowSpcDbl) (this->*row.DblMark)(dc, x, flag, selected ? objects.SpcSel : objects.SpcDbl, count, row.RowTop);
      break;
    case TAEKindMark::SpcErr: {
      // A space in an error position: its own mark, else an ordinary space's.
      const TAEBrush* brush = nullptr;
      // A selected space takes the selection's mark colour if either kind of mark is shown.
      // Otherwise the error mark goes before the ordinary one, and with both switched off the
      // brush stays null and nothing is drawn.
      if (selected && (FShowSpcErr || FShowSpcSgl)) {
        brush = &objects.SpcSel;
      } else if (FShowSpcErr) {
        brush = &objects.SpcErr;
      } else if (FShowSpcSgl) {
        brush = &objects.SpcSgl;
      }
      if (brush != nullptr) (this->*row.SglMark)(dc, x, flag, *brush, count, row.RowTop);
      break;
    }
    case TAEKindMark::Tab:
      if (FShowTab) {
        dc.SetTextColor(selected ? FColorCRSel : FColorCR);
        dc.SetBkMode(true);
        DrawTabMarks(dc, x, count, row.RowTop);
      }
      break;
  }
}

// Keyword kinds equal their 1-based group number, so group 1 reads KindColors[0]. User kinds index
// the same table directly, without the shift.
TColor TCustomAAEdit::KindColor(TAEAttKind kind, TAEColorSlot slot) const {
  switch (slot) {
    case TAEColorSlot::Text: return TextColor;
    case TAEColorSlot::KeywordGroup: return KindColors[static_cast<std::size_t>(kind) - 1];
    case TAEColorSlot::SjisErr: return FColorSjisErr;
    case TAEColorSlot::UserKind: return KindColors[kind];
    case TAEColorSlot::Link: return FColorLink;
    case TAEColorSlot::ExHtml: return FColorExHtml;
    case TAEColorSlot::None: break;
  }
  return TextColor;
}

// Every row but the last ends in a cell CRMarkWidth wide followed by background. With x at 100 and
// a width of 8, the mark's cell is 100..108 and the background runs from 108 to XR.
void TCustomAAEdit::PaintLineEnd(TAERowPaint& row, int x, bool selected) {
  TAESurface& dc = row.Dc;
  if (row.Row != FLines.Count() - 1) {
    if (x + CRMarkWidth > row.XL && x < row.XR) {
      const TAERect cell{std::max(row.XL, x), row.VisTop, std::min(row.XR, x + CRMarkWidth), row.RowBottom};
      if (selected) {
        dc.FillRect(cell, row.Objects.Sel);
      } else {
        PaintBackground(row, cell);
      }
      // The cell is filled whether or not the mark is shown, so a selected line end stays visible
      // with FShowCR off.
      if (FShowCR) DrawTextRun(dc, x, selected ? FColorCRSel : FColorCR, &CRMark, 1, row.RowTop);
    }
    PaintBackground(row, {x + CRMarkWidth, row.VisTop, row.XR, row.RowBottom});
  } else {
    // The end of the text is never shown selected.
    PaintBackground(row, {std::max(row.XL, x), row.VisTop, row.XR, row.RowBottom});
    // The row's background is already down, so the end mark is skipped when it lies wholly outside
    // the painted part.
    if (FShowEOF && x + EOFWidth > row.XL && x < row.XR) {
      dc.SetTextColor(FColorCR);
      dc.TextOut(x, row.RowTop, u"[EOF]");
    }
  }
}

// The clip keeps a number wider than the margin from running out of it. TextLen above 255 is what
// puts the asterisk beside the number.
void TCustomAAEdit::PaintMarginCell(TAERowPaint& row, const TAEItem& item) {
  TAESurface& dc = row.Dc;
  const TAERect marginClip{0, row.VisTop, LeftMargin, std::max(row.VisTop, row.RowBottom)};
  dc.SetClipRect(&marginClip);
  const TAERect cell{0, row.VisTop, LeftMargin, row.RowBottom};
  if (FShowLineNo) {
    DrawLineNo(dc, cell, item.TextLen > 255, row.RowTop, row.Row);
  } else {
    dc.FillRect(cell, row.Objects.Bk);
  }
  dc.SetClipRect(nullptr);
}

// Expects S to hold n + 2 entries, all aSelNone. The normal selection's columns count the gaps
// between characters, so SelStart.X 2 and SelEnd.X 5 on one row mark positions 3, 4 and 5.
void TCustomAAEdit::GetLineSelection(int row, int n, TAESelectArray& S) {
  const auto mark = [&S](int from, int to) {
    for (int i = std::max(from, 1); i <= to; ++i) S[static_cast<std::size_t>(i)] = aSelTrue;
  };
  switch (SelKind) {
    case askNormal: {
      const int c1 = SelStart.X;
      const int r1 = SelStart.Y;
      const int c2 = SelEnd.X;
      const int r2 = SelEnd.Y;
      // Rows strictly between the ends are selected whole, line end included. On the last row the
      // line end is marked only when SelEnd.X lies beyond the n characters.
      if (r1 < row && row < r2) {
        mark(1, n + 1);
      } else if (row == r1 && row == r2) {
        mark(c1 + 1, std::min(c2, n + 1));
      } else if (row == r1 && r1 < r2) {
        mark(c1 + 1, n + 1);
      } else if (row == r2 && r2 > r1) {
        mark(1, std::min(c2, n + 1));
      }
      break;
    }
    case askLine:
      // Rows named outside the text select nothing, not even the rows
      // between them that the text has.
      if (HasSelection() && LineFirst <= row && row <= LineLast) mark(1, n + 1);
      break;
    case askBox:
    case askAltBox:
      if (BoxRect.Top <= row && row <= BoxRect.Bottom) GetBoxSelection(FLines.Get(row), S);
      break;
  }
  // The line end has its own pair of states, which PaintTextRow tests. A box never marks this
  // slot, so its line ends come out as aSelCRNone.
  TAESelection& end = S[static_cast<std::size_t>(n) + 1];
  end = end == aSelTrue ? aSelCRTrue : aSelCRNone;
}

void TCustomAAEdit::GetBoxSelection(const TAEItem& L, TAESelectArray& S) {
  // Atts carries an unused slot 0, so it covers one position fewer than its size; the walk must
  // not go past the shorter of text and attributes.
  const std::size_t covered = std::min(L.Text.size(), L.Atts.empty() ? 0 : L.Atts.size() - 1);
  int x = 0;
  for (TAECellWalk cells = Cells(L, 1, covered); !cells.Done(); cells.Step()) {
    const TAECell& cell = *cells;
    // A cell belongs to the box when its centre does: at x 20 with width 10 the centre is 25. The
    // left bound is exclusive and the right one inclusive, so two boxes that meet at 25 never both
    // claim the cell.
    const int centre = x + cell.Width / 2;
    // A piece of a reference without its "&" is never marked on its own.
    const bool orphan = cell.Kind == akExHtml && L.Text[cell.Pos - 1] != u'&';
    if (!orphan && BoxRect.Left < centre && centre <= BoxRect.Right)
      std::fill(S.begin() + static_cast<std::ptrdiff_t>(cell.Pos), S.begin() + static_cast<std::ptrdiff_t>(cell.Next),
                aSelTrue);
    x += cell.Width;
    if (x > BoxRect.Right) break;
  }
}

void TCustomAAEdit::DrawBk(TAESurface& dc, const TAERect& rect, const TAEBrush& brush, int) {
  dc.FillRect(rect, brush);
}

void TCustomAAEdit::DrawGridLines(TAESurface& dc, const TAERect& rect, int row) {
  if (GridStep > 0) {
    // Vertical lines every GridStep dots of document x, never on the text's
    // left edge; the first one considered is the last at or left of rect.
    int gx = LeftMargin - HorzPos;
    // With GridStep 50, gx -60 and rect.Left 100, this adds 150 and gives 90. That is left of
    // rect, so the loop skips it and draws first at 140.
    if (gx < rect.Left) gx += (rect.Left - gx) / GridStep * GridStep;
    for (; gx <= rect.Right; gx += GridStep) {
      if (gx > LeftMargin && gx >= rect.Left) {
        dc.MoveTo(gx, rect.Top);
        dc.LineTo(gx, rect.Bottom);
      }
    }
  }
  // With GridRows 5 the lines fall under rows 4, 9, 14 and so on. They use the last dot line
  // inside the band, because Bottom itself belongs to the next row.
  if (GridRows > 0 && row % GridRows == GridRows - 1) {
    dc.MoveTo(rect.Left, rect.Bottom - 1);
    dc.LineTo(rect.Right, rect.Bottom - 1);
  }
}

void TCustomAAEdit::DrawBkGrid(TAESurface& dc, const TAERect& rect, const TAEBrush& brush, int row) {
  dc.FillRect(rect, brush);
  DrawGridLines(dc, rect, row);
}

// The source corner is the rectangle's document position less the picture's offset, so the picture
// scrolls with the text and separately painted cells join up. The fill comes first for the places
// the picture does not reach.
void TCustomAAEdit::DrawBkPicture(TAESurface& dc, const TAERect& rect, const TAEBrush& brush, int) {
  dc.FillRect(rect, brush);
  if (FBkPicture)
    dc.BitBlt(rect, *FBkPicture, rect.Left + HorzPos - LeftMargin - BkPictureX,
              rect.Top + VertPos - TopMargin - BkPictureY, false);
}

void TCustomAAEdit::DrawBkPictureGrid(TAESurface& dc, const TAERect& rect, const TAEBrush& brush, int row) {
  DrawBkPicture(dc, rect, brush, row);
  DrawGridLines(dc, rect, row);
}

namespace {

// The marks of `count` spaces `width` dots wide from x: each an open frame
// from `top` to the bottom of the character cell, inset 1 dot at either side.
void SpaceMarks(TAESurface& dc, int x, const TAEBrush& brush, int count, int width, int top, int bottom) {
  // Two spaces 5 dots wide from x 100 give frames at 101..104 and 106..109, so neighbouring marks
  // never touch.
  for (int c = 0; c < count; ++c) dc.FrameRect({x + c * width + 1, top, x + (c + 1) * width - 1, bottom}, brush);
}

}  // namespace

// One dot high: with a CharHeight of 16 the frame spans y + 13 to y + 14. The unnamed int is the
// selection flag, kept so that all six mark methods fit the MarkOp pointer type.
void TCustomAAEdit::DrawSpcSglLine(TAESurface& dc, int x, int, const TAEBrush& brush, int count, int y) {
  SpaceMarks(dc, x, brush, count, SpcSglWidth, y + CharHeight - 3, y + CharHeight - 2);
}

void TCustomAAEdit::DrawSpcSglLowBox(TAESurface& dc, int x, int, const TAEBrush& brush, int count, int y) {
  SpaceMarks(dc, x, brush, count, SpcSglWidth, y + CharHeight - 5, y + CharHeight - 2);
}

void TCustomAAEdit::DrawSpcSglBox(TAESurface& dc, int x, int, const TAEBrush& brush, int count, int y) {
  SpaceMarks(dc, x, brush, count, SpcSglWidth, y + 1, y + CharHeight - 2);
}

void TCustomAAEdit::DrawSpcDblLine(TAESurface& dc, int x, int, const TAEBrush& brush, int count, int y) {
  SpaceMarks(dc, x, brush, count, SpcDblWidth, y + CharHeight - 3, y + CharHeight - 2);
}

void TCustomAAEdit::DrawSpcDblLowBox(TAESurface& dc, int x, int, const TAEBrush& brush, int count, int y) {
  SpaceMarks(dc, x, brush, count, SpcDblWidth, y + CharHeight - 5, y + CharHeight - 2);
}

void TCustomAAEdit::DrawSpcDblBox(TAESurface& dc, int x, int, const TAEBrush& brush, int count, int y) {
  SpaceMarks(dc, x, brush, count, SpcDblWidth, y + 1, y + CharHeight - 2);
}

// Draws one mark at the start of each tab, stepping by TabWidth from the run's left edge.
void TCustomAAEdit::DrawTabMarks(TAESurface& dc, int x, int count, int y) {
  for (int b = 0; b < count; ++b) dc.TextOut(x + b * TabWidth, y, std::u16string_view(&TabMark, 1));
}

void TCustomAAEdit::DrawTextRun(TAESurface& dc, int x, TColor color, const char16_t* text, int count, int y) {
  dc.SetTextColor(color);
  dc.TextOut(x, y, std::u16string_view(text, static_cast<std::size_t>(count)));
}

void TCustomAAEdit::DrawChar(TAESurface& dc, int x, char16_t c, int y) {
  dc.TextOut(x, y, std::u16string_view(&c, 1));
}

}  // namespace aaedit
