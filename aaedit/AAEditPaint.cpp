// Painting of the character-art view: the rows meeting the update rectangle,
// each as runs of like token kind and selection state over one background
// fill, with the marks for spaces, tabs, line ends and the end of the text.
#include <algorithm>
#include <cstddef>
#include <string>

#include "AAEdit.h"

namespace aaedit {

namespace {

bool IsEmpty(const TAERect& r) { return r.Left >= r.Right || r.Top >= r.Bottom; }

// Creates the paint's brushes and pens and, whatever happens while painting,
// puts the stock objects back and deletes them.
class PaintObjectsScope {
public:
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
    FCurrent = nullptr;
    FDc.SelectStockObjects();
    for (TAEBrush* b : {&FObjects.Bk, &FObjects.Sel, &FObjects.SpcSel, &FObjects.SpcDbl, &FObjects.SpcSgl,
                        &FObjects.SpcErr})
      FDc.DeleteBrush(*b);
    FDc.DeletePen(FObjects.Ruler);
    FDc.DeletePen(FObjects.Grid);
  }
  PaintObjectsScope(const PaintObjectsScope&) = delete;
  PaintObjectsScope& operator=(const PaintObjectsScope&) = delete;

private:
  TAESurface& FDc;
  TAEPaintObjects& FObjects;
  TAEPaintObjects*& FCurrent;
};

}  // namespace

void TCustomAAEdit::WMPaint(TAEMessage& message) {
  TAERect update;
  TAESurface* dc = FHost != nullptr ? FHost->BeginPaint(update) : nullptr;
  if (dc == nullptr) {
    DefaultHandler(message);
    return;
  }
  struct EndPaintScope {
    TAEWindowHost* Host;
    ~EndPaintScope() { Host->EndPaint(); }
  } endPaint{FHost};
  PaintLines(*dc, update);
  PaintTopStrip(*dc);
  message.Result = 0;
}

void TCustomAAEdit::PaintLines(TAESurface& dc, const TAERect& R) {
  if (LineHeight <= 0) return;
  TAEWindowHost& measure = Window();
  dc.SelectFont(FFont);
  TAEPaintObjects objects;
  PaintObjectsScope scope(dc, objects, FPaint, *this);
  dc.SetBkMode(true);

  using MarkOp = void (TCustomAAEdit::*)(TAESurface&, int, int, const TAEBrush&, int, int);
  const MarkOp sglMark = SpcSglMarkStyle == 0   ? &TCustomAAEdit::DrawSpcSglLine
                         : SpcSglMarkStyle == 1 ? &TCustomAAEdit::DrawSpcSglLowBox
                                                : &TCustomAAEdit::DrawSpcSglBox;
  const MarkOp dblMark = SpcDblMarkStyle == 0   ? &TCustomAAEdit::DrawSpcDblLine
                         : SpcDblMarkStyle == 1 ? &TCustomAAEdit::DrawSpcDblLowBox
                                                : &TCustomAAEdit::DrawSpcDblBox;
  using BkOp = void (TCustomAAEdit::*)(TAESurface&, const TAERect&, const TAEBrush&, int);
  const bool picture = FBkPicture && FBkPicture->Height() >= 1;
  const BkOp bkOp = picture ? (FShowGrid ? &TCustomAAEdit::DrawBkPictureGrid : &TCustomAAEdit::DrawBkPicture)
                            : (FShowGrid ? &TCustomAAEdit::DrawBkGrid : &TCustomAAEdit::DrawBk);
  const auto background = [&](const TAERect& r, int row) {
    if (!IsEmpty(r)) (this->*bkOp)(dc, r, objects.Bk, row);
  };

  const int x0 = LeftMargin - HorzPos;
  const int xL = std::max(LeftMargin, R.Left);
  const int xR = std::min(ClientWidth, R.Right);
  int row = std::max(0, (R.Top + VertPos - TopMargin) / LineHeight);
  int rowTop = TopMargin + row * LineHeight - VertPos;
  TAESelectArray S;
  std::u16string refs;

  while (rowTop < R.Bottom) {
    const int visTop = std::max(TopMargin, rowTop);
    const int rowBottom = rowTop + LineHeight;
    dc.SelectPen(objects.Grid);
    if (FHideText || row >= FLines.Count()) {
      background({0, visTop, ClientWidth, rowBottom}, row);
    } else {
      TAEItem& L = FLines.Get(row);
      if (L.Dirty) ParseItem(L);
      const int n = static_cast<int>(L.Text.size());
      S.assign(static_cast<std::size_t>(n) + 2, aSelNone);
      GetLineSelection(row, n, S);
      const TAERect clip{xL, visTop, xR, std::max(visTop, rowBottom)};
      dc.SetClipRect(&clip);

      const auto kindAt = [&L](int p) { return L.Atts[static_cast<std::size_t>(p)].Kind; };
      int x = x0;
      int p = 1;
      while (p <= n) {
        const TAEAttKind k = kindAt(p);
        const TAESelection sel = S[static_cast<std::size_t>(p)];
        int q = p;
        while (q < n && kindAt(q + 1) == k && S[static_cast<std::size_t>(q) + 1] == sel) ++q;
        const int count = q - p + 1;
        const bool selected = sel == aSelTrue;
        const char16_t* text = L.Text.data() + (p - 1);

        int w = 0;
        if (k == akSpcSgl || k == akSpcErr) {
          w = count * SpcSglWidth;
        } else if (k == akSpcDbl) {
          w = count * SpcDblWidth;
        } else if (k == akTab) {
          w = count * TabWidth;
        } else if (k == akExHtml) {
          refs.clear();
          for (int i = p; i <= q; ++i) {
            const std::uint16_t v = L.Atts[static_cast<std::size_t>(i)].Value;
            if (v != 0) refs.push_back(static_cast<char16_t>(v));
          }
          w = dc.TextExtent(refs).cx;
        } else if (k <= akLink) {
          for (int i = 0; i < count; ++i) w += CachedCharWidth(measure, text[i]);
        }

        if (x + w > xL && k <= akTab) {
          const TAERect cell = k == akTab ? TAERect{x, visTop, x + w, rowBottom}
                                          : TAERect{std::max(xL, x), visTop, std::min(xR, x + w), rowBottom};
          if (selected) {
            dc.FillRect(cell, objects.Sel);
          } else {
            background(cell, row);
          }
          const auto textIn = [&](TColor color) { DrawTextRun(dc, x, selected ? FColorTextSel : color, text, count, rowTop); };
          if (k == akNormal) {
            textIn(TextColor);
          } else if (k <= akKeyword10) {
            textIn(KindColors[static_cast<std::size_t>(k) - 1]);
          } else if (k == akSjisErr) {
            textIn(FColorSjisErr);
          } else if (k < akLink) {
            textIn(KindColors[k]);
          } else if (k == akLink) {
            textIn(FColorLink);
          } else if (k == akSpcSgl) {
            if (FShowSpcSgl) (this->*sglMark)(dc, x, selected ? 1 : 0, selected ? objects.SpcSel : objects.SpcSgl, count, rowTop);
          } else if (k == akSpcDbl) {
            if (FShowSpcDbl) (this->*dblMark)(dc, x, selected ? 1 : 0, selected ? objects.SpcSel : objects.SpcDbl, count, rowTop);
          } else if (k == akSpcErr) {
            const TAEBrush* brush = nullptr;
            if (selected && (FShowSpcErr || FShowSpcSgl)) {
              brush = &objects.SpcSel;
            } else if (FShowSpcErr) {
              brush = &objects.SpcErr;
            } else if (FShowSpcSgl) {
              brush = &objects.SpcSgl;
            }
            if (brush != nullptr) (this->*sglMark)(dc, x, selected ? 1 : 0, *brush, count, rowTop);
          } else if (k == akExHtml) {
            DrawTextRun(dc, x, selected ? FColorTextSel : FColorExHtml, refs.data(), static_cast<int>(refs.size()), rowTop);
          } else if (k == akTab && FShowTab) {
            dc.SetTextColor(selected ? FColorCRSel : FColorCR);
            dc.SetBkMode(true);
            DrawTabMarks(dc, x, count, rowTop);
          }
        }
        x += w;
        p = q + 1;
        if (x > xR) break;
      }

      if (p == n + 1) {
        if (row != FLines.Count() - 1) {
          if (x + CRMarkWidth > xL && x < xR) {
            const bool endSelected = S[static_cast<std::size_t>(n) + 1] == aSelCRTrue;
            const TAERect cell{std::max(xL, x), visTop, std::min(xR, x + CRMarkWidth), rowBottom};
            if (endSelected) {
              dc.FillRect(cell, objects.Sel);
            } else {
              background(cell, row);
            }
            if (FShowCR) DrawTextRun(dc, x, endSelected ? FColorCRSel : FColorCR, &CRMark, 1, rowTop);
          }
          background({x + CRMarkWidth, visTop, xR, rowBottom}, row);
        } else {
          background({std::max(xL, x), visTop, xR, rowBottom}, row);
          if (FShowEOF && x + EOFWidth > xL && x < xR) {
            dc.SetTextColor(FColorCR);
            dc.TextOut(x, rowTop, u"[EOF]");
          }
        }
      }
      dc.SetClipRect(nullptr);

      const TAERect marginClip{0, visTop, LeftMargin, std::max(visTop, rowBottom)};
      dc.SetClipRect(&marginClip);
      const TAERect cell{0, visTop, LeftMargin, rowBottom};
      if (FShowLineNo) {
        DrawLineNo(dc, cell, L.TextLen > 255, rowTop, row);
      } else {
        dc.FillRect(cell, objects.Bk);
      }
      dc.SetClipRect(nullptr);
    }
    rowTop += LineHeight;
    ++row;
    if (rowTop > ClientHeight) break;
  }
}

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
  TAESelection& end = S[static_cast<std::size_t>(n) + 1];
  end = end == aSelTrue ? aSelCRTrue : aSelCRNone;
}

void TCustomAAEdit::GetBoxSelection(const TAEItem& L, TAESelectArray& S) {
  TAEWindowHost& dc = Window();
  const std::size_t n = std::min(L.Text.size(), L.Atts.empty() ? 0 : L.Atts.size() - 1);
  int x = 0;
  std::size_t i = 1;
  while (i <= n) {
    const TAEAttRec& att = L.Atts[i];
    const char16_t c = L.Text[i - 1];
    int w;
    std::size_t next = i + 1;
    if (att.Kind == akExHtml && c == u'&') {
      w = CachedCharWidth(dc, att.Value);
      const int centre = x + w / 2;
      if (BoxRect.Left < centre && centre <= BoxRect.Right) {
        S[i] = aSelTrue;
        while (next <= n && L.Atts[next].Kind == akExHtml && L.Text[next - 1] != u'&') S[next++] = aSelTrue;
      }
    } else if (att.Kind == akExHtml) {
      w = 0;
    } else {
      w = att.Kind == akTab ? TabWidth : CachedCharWidth(dc, c);
      const int centre = x + w / 2;
      if (BoxRect.Left < centre && centre <= BoxRect.Right) S[i] = aSelTrue;
    }
    i = next;
    x += w;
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
    if (gx < rect.Left) gx += (rect.Left - gx) / GridStep * GridStep;
    for (; gx <= rect.Right; gx += GridStep) {
      if (gx > LeftMargin && gx >= rect.Left) {
        dc.MoveTo(gx, rect.Top);
        dc.LineTo(gx, rect.Bottom);
      }
    }
  }
  if (GridRows > 0 && row % GridRows == GridRows - 1) {
    dc.MoveTo(rect.Left, rect.Bottom - 1);
    dc.LineTo(rect.Right, rect.Bottom - 1);
  }
}

void TCustomAAEdit::DrawBkGrid(TAESurface& dc, const TAERect& rect, const TAEBrush& brush, int row) {
  dc.FillRect(rect, brush);
  DrawGridLines(dc, rect, row);
}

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
  for (int c = 0; c < count; ++c) dc.FrameRect({x + c * width + 1, top, x + (c + 1) * width - 1, bottom}, brush);
}

}  // namespace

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
