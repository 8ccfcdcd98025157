// A drawing surface for the view's tests that records every call, with the
// state it was made in (selected pen, text colour, alignment, clip), and a
// bitmap whose surface records the same way. Text is measured with the
// test font of AETestFont.h.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "AESurface.h"
#include "AETestFont.h"

namespace aaedit_test {

// Turns drawing calls into an ordered list that a test can read after painting. Calls that change
// the pen, brush, text colour, alignment or clip store the new state and append a record; drawing
// calls append one that copies what they need of that state, so later changes leave it intact.
// TextExtent and RectVisible only answer and leave no record. Clear empties the records alone:
// selected objects, clip, handle numbers and counters carry over.
enum class TOp {
  CreateBrush, CreatePen, DeleteBrush, DeletePen, SelectPen, SelectBrush, SelectStock, SelectFont,
  FillRect, FrameRect, MoveTo, LineTo, SetTextColor, SetBkMode, SetTextAlign, TextOut, SetClip, BitBlt
};

// Fields that an operation does not use keep their defaults, so a Color of 0 in a MoveTo record
// does not mean a black pen.
struct TRecord {
  TOp Op = TOp::FillRect;
  aaedit::TAERect Rect;     // FillRect, FrameRect, SetClip, BitBlt (destination)
  aaedit::TColor Color = 0;  // the brush, pen or text colour it drew with
  int X = 0;                 // MoveTo, LineTo, TextOut; BitBlt source x
  int Y = 0;
  std::u16string Text;       // TextOut; SelectFont: the face
  bool Flag = false;         // SetBkMode: transparent; BitBlt: inverted; SetClip: removed
  unsigned Align = 0;        // TextOut: the alignment in force
  aaedit::TAERect Clip;      // the clip rectangle in force
  bool Clipped = false;      // whether one was in force
  // Set by the create and delete calls; the select calls record only a colour and leave this 0.
  std::uintptr_t Handle = 0; // object calls
};

class TRecordingSurface : public aaedit::TAESurface {
public:
  aaedit::TAEBrush CreateBrush(aaedit::TColor color) override {
    // Pens and brushes draw from one counter, incremented before use, so the first object gets 1
    // and no two objects of a surface share a number.
    aaedit::TAEBrush b{color, ++FNextHandle};
    ++LiveObjects;
    Add(TOp::CreateBrush).Color = color;
    Records.back().Handle = b.Handle;
    return b;
  }
  aaedit::TAEPen CreatePen(aaedit::TColor color) override {
    aaedit::TAEPen p{color, ++FNextHandle};
    ++LiveObjects;
    Add(TOp::CreatePen).Color = color;
    Records.back().Handle = p.Handle;
    return p;
  }
  void DeleteBrush(aaedit::TAEBrush& brush) override {
    // Must run before the handle is zeroed below, or the match with the selected brush would be
    // lost.
    if (brush.Handle == FBrush.Handle) ++DeletedWhileSelected;
    Add(TOp::DeleteBrush).Handle = brush.Handle;
    // A zero handle marks a brush already deleted: a second delete is recorded but does not lower
    // LiveObjects again.
    if (brush.Handle != 0) --LiveObjects;
    brush.Handle = 0;
  }
  void DeletePen(aaedit::TAEPen& pen) override {
    if (pen.Handle == FPen.Handle) ++DeletedWhileSelected;
    Add(TOp::DeletePen).Handle = pen.Handle;
    if (pen.Handle != 0) --LiveObjects;
    pen.Handle = 0;
  }
  aaedit::TAEPen SelectPen(const aaedit::TAEPen& pen) override {
    const aaedit::TAEPen old = FPen;
    FPen = pen;
    Add(TOp::SelectPen).Color = pen.Color;
    return old;
  }
  aaedit::TAEBrush SelectBrush(const aaedit::TAEBrush& brush) override {
    const aaedit::TAEBrush old = FBrush;
    FBrush = brush;
    Add(TOp::SelectBrush).Color = brush.Color;
    return old;
  }
  void SelectStockObjects() override {
    FPen = {};
    FBrush = {};
    Add(TOp::SelectStock);
  }
  void SelectFont(const aaedit::TAEFont& font) override { Add(TOp::SelectFont).Text = font.Name; }

  void FillRect(const aaedit::TAERect& rect, const aaedit::TAEBrush& brush) override {
    TRecord& r = Add(TOp::FillRect);
    r.Rect = rect;
    r.Color = brush.Color;
  }
  void FrameRect(const aaedit::TAERect& rect, const aaedit::TAEBrush& brush) override {
    TRecord& r = Add(TOp::FrameRect);
    r.Rect = rect;
    r.Color = brush.Color;
  }
  void MoveTo(int x, int y) override {
    TRecord& r = Add(TOp::MoveTo);
    r.X = x;
    r.Y = y;
  }
  void LineTo(int x, int y) override {
    TRecord& r = Add(TOp::LineTo);
    r.X = x;
    r.Y = y;
    // LineTo takes no colour, so it comes from the pen selected at this moment.
    r.Color = FPen.Color;
  }
  void SetTextColor(aaedit::TColor color) override {
    FTextColor = color;
    Add(TOp::SetTextColor).Color = color;
  }
  void SetBkMode(bool transparent) override {
    Transparent = transparent;
    Add(TOp::SetBkMode).Flag = transparent;
  }
  void SetTextAlign(unsigned align) override {
    FAlign = align;
    Add(TOp::SetTextAlign).Align = align;
  }
  void TextOut(int x, int y, std::u16string_view text) override {
    TRecord& r = Add(TOp::TextOut);
    r.X = x;
    r.Y = y;
    r.Text.assign(text);
    r.Color = FTextColor;
    r.Align = FAlign;
  }
  aaedit::TAESize TextExtent(std::u16string_view text) override {
    // Widths simply add up without kerning: "a1 " measures 6 + 8 + 5 = 19.
    int cx = 0;
    for (char16_t c : text) cx += TestCharWidth(c);
    return {cx, 16};
  }
  void SetClipRect(const aaedit::TAERect* rect) override {
    // The clip state changes before Add, so the SetClip record already carries the new clip.
    // Removing the clip leaves the old rectangle in FClip, so Clip means something only where
    // Clipped is true.
    FClipped = rect != nullptr;
    if (rect) FClip = *rect;
    TRecord& r = Add(TOp::SetClip);
    r.Flag = rect == nullptr;
    if (rect) r.Rect = *rect;
  }
  void BitBlt(const aaedit::TAERect& dest, aaedit::TAEBitmap&, int sx, int sy, bool inverted) override {
    TRecord& r = Add(TOp::BitBlt);
    r.Rect = dest;
    r.X = sx;
    r.Y = sy;
    r.Flag = inverted;
  }

  // The records of one kind.
  std::vector<TRecord> Of(TOp op) const {
    // Returns copies in call order, which stay valid after Clear or further drawing.
    std::vector<TRecord> out;
    for (const TRecord& r : Records)
      if (r.Op == op) out.push_back(r);
    return out;
  }

  // The update region as rectangles; empty for one without limits.
  bool RectVisible(const aaedit::TAERect& rect) override {
    if (Visible.empty()) return true;
    // Strict comparisons make touching edges invisible: spans 0..10 and 10..20 give max 10 < min
    // 10, which is false.
    for (const aaedit::TAERect& v : Visible)
      if (std::max(v.Left, rect.Left) < std::min(v.Right, rect.Right) &&
          std::max(v.Top, rect.Top) < std::min(v.Bottom, rect.Bottom))
        return true;
    return false;
  }

  void Clear() { Records.clear(); }

  std::vector<TRecord> Records;
  std::vector<aaedit::TAERect> Visible;
  // Creations minus deletions; 0 once every pen and brush made here has been deleted.
  int LiveObjects = 0;
  int DeletedWhileSelected = 0;
  bool Transparent = false;

private:
  // The reference points into the vector, so callers must finish filling the record before the
  // next Add, which may reallocate.
  TRecord& Add(TOp op) {
    TRecord r;
    r.Op = op;
    r.Clip = FClip;
    r.Clipped = FClipped;
    Records.push_back(std::move(r));
    return Records.back();
  }

  std::uintptr_t FNextHandle = 0;
  aaedit::TAEPen FPen;
  aaedit::TAEBrush FBrush;
  aaedit::TColor FTextColor = 0;
  unsigned FAlign = aaedit::AE_TA_LEFT;
  aaedit::TAERect FClip;
  bool FClipped = false;
};

// Holds a size and a surface but no pixels; resizing keeps the records made so far.
class TRecordingBitmap : public aaedit::TAEBitmap {
public:
  TRecordingBitmap(int width, int height) : FWidth(width), FHeight(height) {}
  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }
  void SetSize(int width, int height) override {
    FWidth = width;
    FHeight = height;
  }
  aaedit::TAESurface& Canvas() override { return Surface; }
  TRecordingSurface Surface;

private:
  int FWidth;
  int FHeight;
};

}  // namespace aaedit_test
