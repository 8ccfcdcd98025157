// Metrics and scrolling of the character-art view: character widths, the
// column/x conversions, the geometry of the text area, scroll ranges and
// positions, the caret's place, invalidation and the size, scroll, wheel and
// focus messages.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstddef>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <typeinfo>
#include <vector>

#include "AAEdit.h"
#include "AAEditWalk.h"

namespace aaedit {

namespace {

bool IsThaiUpperMark(char16_t c) {
  return c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E37) || (c >= 0x0E47 && c <= 0x0E4E);
}

// What a character's width depends on: the font's face, size, style and
// character set, and the resolution (not its colour).
using TWidthKey = std::tuple<std::u16string, int, bool, bool, bool, bool, std::uint8_t, int>;

}  // namespace

std::shared_ptr<TAECharWidths> CharWidthCache(const TAEFont& font, int dpi) {
  // Views on several threads (an embedding program may have them) share
  // the caches of the process.
  static std::mutex lock;
  static std::map<TWidthKey, std::weak_ptr<TAECharWidths>> caches;
  const std::lock_guard<std::mutex> held(lock);
  const TWidthKey key{font.Name, font.Size, font.Bold, font.Italic, font.Underline, font.StrikeOut, font.Charset, dpi};
  for (auto it = caches.begin(); it != caches.end();) {
    it = it->second.expired() ? caches.erase(it) : std::next(it);
  }
  std::weak_ptr<TAECharWidths>& slot = caches[key];
  std::shared_ptr<TAECharWidths> cache = slot.lock();
  if (!cache) {
    cache = std::make_shared<TAECharWidths>();
    slot = cache;
  }
  return cache;
}

int TCustomAAEdit::CachedCharWidth(TAEWindowHost& dc, char16_t c) const {
  // A cache is shared by the views of one font, which may live on several
  // threads: each entry is read and written whole (two threads measuring
  // the same character store the same width).
  std::int32_t& entry = (*FCharWidths)[c];
  const std::int32_t cached = __atomic_load_n(&entry, __ATOMIC_RELAXED);
  if (cached >= 0) return cached;
  const std::int32_t measured = IsThaiUpperMark(c) ? 0 : dc.CharExtent(c);
  __atomic_store_n(&entry, measured, __ATOMIC_RELAXED);
  return measured;
}

TAEItem* TCustomAAEdit::TokenisedLine(int row) {
  if (row < 0 || row >= FLines.Count()) return nullptr;
  TAEItem& item = FLines.Get(row);
  if (item.Dirty) ParseItem(item);
  return &item;
}

TAECellWalk TCustomAAEdit::Cells(const TAEItem& item, std::size_t first, std::size_t last) {
  return TAECellWalk(*this, item, Window(), TabWidth, first, last);
}

int TCustomAAEdit::WidthOf(const TAEItem& item, std::size_t count) {
  int sum = 0;
  for (TAECellWalk cells = Cells(item, 1, count); !cells.Done(); cells.Step()) sum += cells->Width;
  return sum;
}

int TCustomAAEdit::PositionWidth(const TAEItem& item, int pos) {
  if (pos < 1 || static_cast<std::size_t>(pos) > item.Text.size()) return 0;
  const std::size_t p = static_cast<std::size_t>(pos);
  return Cells(item, p, p)->Width;
}

int TCustomAAEdit::LineWidth(TAEItem& item) {
  ParseItem(item);
  return WidthOf(item, item.Text.size());
}

int TCustomAAEdit::ColToX(int col, int row) {
  if (row < 0 || row >= FLines.Count() || col <= 0) return 0;
  TAEItem* item = TokenisedLine(row);
  if (item->Text.empty()) return 0;
  return WidthOf(*item, static_cast<std::size_t>(col));
}

int TCustomAAEdit::XToCol(int x, int row) {
  if (row < 0 || row >= FLines.Count() || x <= 0) return 0;
  TAEItem* item = TokenisedLine(row);
  if (item->Text.empty()) return 0;
  // The column before the first cell whose middle lies right of x; a cell
  // is crossed whole, so the column never falls inside a reference.
  int sum = 0;
  TAECellWalk cells = Cells(*item, 1, item->Text.size());
  for (; !cells.Done(); cells.Step()) {
    if (sum + cells->Width / 2 > x) break;
    sum += cells->Width;
  }
  return static_cast<int>(std::min<std::size_t>(cells->Pos - 1, INT_MAX));
}

int TCustomAAEdit::YToRow(int clientY) const {
  if (LineHeight <= 0) return 0;
  return std::max(0, (clientY + VertPos - TopMargin) / LineHeight);
}

TAEPoint TCustomAAEdit::ClientToDoc(int clientX, int clientY) const {
  return {clientX + HorzPos - LeftMargin, clientY + VertPos - TopMargin};
}

int TCustomAAEdit::LineNoWidth() {
  if (!FShowLineNo) return ScalePx(4);
  return Window().TextExtent(u"000000").cx;
}

void TCustomAAEdit::UpdateMetrics() {
  TAEWindowHost& dc = Window();
  dc.SelectFont(FFont);
  ChangeResolution(dc.Dpi());
  FCharWidths = CharWidthCache(FFont, PixelsPerInch);
  FCharWidths->Clear();
  TextColor = Resolve(FFont.Color);
  CharHeight = dc.TextExtent(u"000000").cy;
  LineHeight = CharHeight + LineSpacing;
  LeftMargin = LineNoWidth();
  SpcSglWidth = dc.TextExtent(u" ").cx;
  SpcDblWidth = dc.TextExtent(u"\u3000").cx;
  CRMarkWidth = dc.TextExtent(std::u16string_view(&CRMark, 1)).cx;
  EOFWidth = dc.TextExtent(u"[EOF]").cx;
  TabWidth = SpcSglWidth * TabSize;
}

void TCustomAAEdit::ChangeResolution(int dpi) {
  if (dpi <= 0 || dpi == PixelsPerInch) return;
  // The sizes an owner may have changed scale from where they are, so a
  // trip to another resolution and back returns them.
  LineSpacing = AEScaleBy(LineSpacing, dpi, PixelsPerInch);
  HorzExtent = AEScaleBy(HorzExtent, dpi, PixelsPerInch);
  PixelsPerInch = dpi;
  FRuler->SetPixelsPerInch(dpi);
  TopMargin = FShowRuler ? FRuler->Height() : ScalePx(4);
}

TAEScrollInfo TCustomAAEdit::VertBarInfo() const {
  TAEScrollInfo info;
  info.Max = std::max(TextAreaHeight, (FLines.Count() + 3) * LineHeight);
  info.Page = static_cast<unsigned>(TextAreaHeight + 1);
  info.Pos = VertPos;
  info.TrackPos = VertPos;
  return info;
}

TAEScrollInfo TCustomAAEdit::HorzBarInfo() const {
  TAEScrollInfo info;
  info.Max = std::max(HorzExtent, ClientWidth - LeftMargin);
  info.Page = static_cast<unsigned>(ClientWidth - LeftMargin);
  info.Pos = HorzPos;
  info.TrackPos = HorzPos;
  return info;
}

void TCustomAAEdit::PushVertRange() { SetBarInfo(AE_SB_VERT, VertBarInfo(), true); }

void TCustomAAEdit::PushHorzRange() { SetBarInfo(AE_SB_HORZ, HorzBarInfo(), true); }

void TCustomAAEdit::SetBarInfo(int bar, const TAEScrollInfo& info, bool redraw) {
  if (FBarBatch > 0 && (bar == AE_SB_VERT || bar == AE_SB_HORZ)) {
    FBarHeld[bar == AE_SB_VERT ? 0 : 1] = true;
    return;
  }
  Window().SetScrollInfo(bar, info, redraw);
}

void TCustomAAEdit::SetBarPos(int bar, int pos, bool redraw) {
  if (FBarBatch > 0 && (bar == AE_SB_VERT || bar == AE_SB_HORZ)) {
    FBarHeld[bar == AE_SB_VERT ? 0 : 1] = true;
    return;
  }
  Window().SetScrollPos(bar, pos, redraw);
}

void TCustomAAEdit::SetHeldBars() {
  // Nothing reached the bars since the batch opened: what they show is what
  // they showed then, and the host draws a bar again only where its final
  // state looks different.
  if (FBarHeld[0]) {
    FBarHeld[0] = false;
    Window().SetScrollInfo(AE_SB_VERT, VertBarInfo(), true);
  }
  if (FBarHeld[1]) {
    FBarHeld[1] = false;
    Window().SetScrollInfo(AE_SB_HORZ, HorzBarInfo(), true);
  }
  if (FCaretHeld && CaretEnabled) PlaceSystemCaret();
  FCaretHeld = false;
}

void TCustomAAEdit::UpdateScrollBars(bool vertical, bool horizontal) {
  TextAreaHeight = ClientHeight - TopMargin;
  if (vertical) PushVertRange();
  if (horizontal) PushHorzRange();
}

int TCustomAAEdit::ClampedVertPos(int pos) const {
  const int content = (FLines.Count() + 3) * LineHeight;
  if (pos < 0 || content < TextAreaHeight) return 0;
  return std::min(pos, content - TextAreaHeight);
}

void TCustomAAEdit::SetVertPos(int pos) {
  VertPos = ClampedVertPos(pos);
  UpdateCaret(false);
  SetBarPos(AE_SB_VERT, VertPos, true);
  const TAERect textArea{0, TopMargin, ClientWidth, ClientHeight};
  FHost->InvalidateRect(&textArea, false);
}

void TCustomAAEdit::SetHorzPos(int pos) {
  if (ClientWidth - LeftMargin <= HorzExtent) {
    pos = std::min(std::max(0, pos), HorzExtent + LeftMargin - ClientWidth);
  } else {
    // The text area is wider than the document: nothing to scroll.
    pos = 0;
  }
  if (pos == HorzPos) return;
  HorzPos = pos;
  UpdateCaret(false);
  UpdateRuler();
  SetBarPos(AE_SB_HORZ, HorzPos, true);
  FHost->InvalidateRect(nullptr, false);
}

void TCustomAAEdit::ClampScrollPos() {
  SetVertPos(VertPos);
  SetHorzPos(HorzPos);
}

void TCustomAAEdit::ScrollToCaret() {
  if (CaretY < TopMargin && VertPos > 0) {
    SetVertPos(CaretY + VertPos - TopMargin);
  } else {
    const int bottom = ClientHeight - 2 * LineHeight;
    if (CaretY > bottom) SetVertPos(CaretY + VertPos - bottom);
  }
  if (CaretX < LeftMargin && HorzPos > 0) {
    SetHorzPos(HorzPos + CaretX - LeftMargin - 30);
  } else if (CaretX > ClientWidth - 30) {
    SetHorzPos(CaretX + HorzPos - ClientWidth + 30);
  }
}

void TCustomAAEdit::UpdateCaret(bool rememberX) {
  CaretX = ColToX(CaretCol, CaretRow) + LeftMargin - HorzPos;
  CaretY = RowTop(CaretRow);
  if (rememberX) RememberedX = CaretX - LeftMargin + HorzPos;
  if (!CaretEnabled) return;
  // An edit may move the caret several times on its way (the edit, the new
  // range, the scroll to the caret): each move is reported, and the system
  // caret, dear to move under some systems, is placed once where it ends.
  if (FBarBatch > 0) {
    FCaretHeld = true;
  } else {
    FCaretHeld = false;
    PlaceSystemCaret();
  }
  if (OnMoveCaret && FLines.Count() >= 1) OnMoveCaret(*this, CaretCol, CaretRow);
}

void TCustomAAEdit::PlaceSystemCaret() {
  TAEWindowHost& window = Window();
  const bool focused = window.Focused();
  if (focused) {
    window.CreateCaret(CaretWidth, CharHeight);
    window.SetCaretPos(CaretX, CaretY);
  }
  window.SetImeCompositionWindow(CaretX, CaretY, FFont);
  if (focused) window.ShowCaret();
}

void TCustomAAEdit::UpdateRuler() {
  FRuler->DrawScale(LeftMargin - HorzPos, GridStep, FColorRuler, FColorBk);
}

void TCustomAAEdit::InvalidateRuler() {
  if (!HandleAllocated()) return;
  const TAERect strip{0, 0, ClientWidth, TopMargin};
  FHost->InvalidateRect(&strip, false);
}

void TCustomAAEdit::InvalidateLines(int first, int count) {
  const int y = RowTop(first);
  InvalidateBand(y, y + count * LineHeight);
}

void TCustomAAEdit::InvalidateBand(int top, int bottom) {
  if (!HandleAllocated() || bottom <= top) return;
  // Stale rows the band covers are painted with it.
  if (FStaleFirst <= FStaleLast && top <= RowTop(FStaleFirst) &&
      bottom >= RowTop(FStaleLast + 1))
    FStaleLast = FStaleFirst - 1;
  const TAERect band{0, top, ClientWidth, bottom};
  FHost->InvalidateRect(&band, false);
}

void TCustomAAEdit::ShiftRows(int top, int rows) {
  if (!HandleAllocated() || rows == 0 || LineHeight <= 0) return;
  const int dy = rows * LineHeight;
  // The first row, numbered as before the edit, whose pixels move.
  const int firstMoved = YToRow(top);
  // Stale rows from there down are dealt with here: painted again where
  // they land on the screen, or gone from it (a row that comes back into
  // view is painted then).
  const int staleFirst = std::max(FStaleFirst, firstMoved), staleLast = FStaleLast;
  FStaleLast = std::min(FStaleLast, firstMoved - 1);
  const int areaTop = std::max(TopMargin, std::min(top, top + dy));
  if (areaTop >= ClientHeight) return;
  // A background picture stays put under the text: moved pixels would carry
  // it along. A descendant may paint a row by its place.
  const bool picture = FBkPicture && FBkPicture->Height() >= 1;
  if (picture || !RowsPaintAlike() || std::abs(dy) >= ClientHeight - areaTop || LeftMargin >= ClientWidth) {
    InvalidateBand(areaTop, ClientHeight);
    return;
  }
  const TAERect area{LeftMargin, areaTop, ClientWidth, ClientHeight};
  // Moved pixels are right only where, before the move, the window showed
  // what a paint shows now for the lines they belong to. Three kinds of
  // pixels are not known to be: those of the update region (not painted
  // yet; the system may or may not move the region along, so it is not
  // counted on); rows changed without a repaint; and rows shown selected,
  // whose highlight belongs to the selection as it was (the edit moves or
  // ends it). Each is painted again where it lands. The edit has already
  // changed the lines, so painting the pending region before the move would
  // paint the new lines at their old places: it is invalidated instead.
  std::vector<TAERect> repaint;
  TAERect pending{};
  if (FHost->PendingUpdate(area, pending)) repaint.push_back(pending);
  const auto rowBand = [&](int first, int last) {
    first = std::max(first, firstMoved);
    last = std::min(last, YToRow(ClientHeight - 1));
    if (first > last) return;
    const int bandTop = RowTop(first);
    const int bandBottom = RowTop(last + 1);
    if (bandBottom > top && bandTop < ClientHeight) repaint.push_back({LeftMargin, bandTop, ClientWidth, bandBottom});
  };
  rowBand(staleFirst, staleLast);
  if (HasSelection()) {
    switch (SelKind) {
      case askNormal:
        rowBand(SelStart.Y, SelEnd.Y);
        break;
      case askLine:
        rowBand(LineFirst, LineLast);
        break;
      case askBox:
      case askAltBox:
        rowBand(BoxRect.Top, BoxRect.Bottom);
        break;
    }
  }
  const TAERect margin{0, areaTop, LeftMargin, ClientHeight};
  FHost->InvalidateRect(&margin, false);
  FHost->ScrollArea(area, dy);
  for (const TAERect& r : repaint) {
    const TAERect landed{r.Left, std::max(areaTop, r.Top + dy), r.Right, std::min(ClientHeight, r.Bottom + dy)};
    if (landed.Top < landed.Bottom && landed.Left < landed.Right) FHost->InvalidateRect(&landed, false);
  }
  // The grid's rule under every GridRows-th row is counted from the first
  // line, not carried by the text: where a moved row gains or loses it, its
  // bottom pixel line is painted again.
  if (!FShowGrid || GridRows <= 0 || rows % GridRows == 0) return;
  const auto ruled = [this](int row) { return ((row % GridRows) + GridRows) % GridRows == GridRows - 1; };
  for (int row = YToRow(areaTop);; ++row) {
    const int bottom = RowTop(row + 1);
    if (bottom - 1 >= ClientHeight) break;
    if (bottom - 1 >= areaTop && ruled(row) != ruled(row - rows)) InvalidateBand(bottom - 1, bottom);
  }
}

void TCustomAAEdit::MarkRowsStale(int first, int last) {
  if (first > last) return;
  if (FStaleFirst > FStaleLast) {
    FStaleFirst = first;
    FStaleLast = last;
    return;
  }
  FStaleFirst = std::min(FStaleFirst, first);
  FStaleLast = std::max(FStaleLast, last);
}

bool TCustomAAEdit::RowsPaintAlike() const {
  const std::type_info& type = typeid(*this);
  return type == typeid(TCustomAAEdit) || type == typeid(TAAEdit) || type == typeid(TExAAEdit);
}

void TCustomAAEdit::MarkLinesDirty() {
  for (int row = 0; row < FLines.Count(); ++row) FLines.Get(row).Dirty = true;
}

void TCustomAAEdit::RefreshView() {
  CollapseSelection();
  UpdateMetrics();
  UpdateScrollBars(true, true);
  UpdateRuler();
  SetShowRuler(FShowRuler);
  SetShowLineNo(FShowLineNo);
  UpdateCaret(true);
  MarkLinesDirty();
  FStaleLast = FStaleFirst - 1;
  FHost->InvalidateRect(nullptr, false);
}

void TCustomAAEdit::Resize(const TAESizeInput& input, TAEMessage& source) {
  DefaultHandler(source);
  ClientWidth = input.Width;
  ClientHeight = input.Height;
  FRuler->SetWidth(ClientWidth);
  UpdateScrollBars(true, true);
  ClampScrollPos();
  UpdateRuler();
  FHost->InvalidateRect(nullptr, false);
  source.Result = 0;
}

void TCustomAAEdit::ScrollRequest(const TAEScrollInput& input, TAEMessage& source) {
  source.Result = 0;
  const bool vertical = input.Vertical;
  const int code = input.Code;
  const int bar = vertical ? AE_SB_VERT : AE_SB_HORZ;
  const int pos = vertical ? VertPos : HorzPos;
  const int page = vertical ? TextAreaHeight : ClientWidth;
  int target;
  switch (code) {
    case AE_SB_LINEUP: target = pos - 1; break;
    case AE_SB_LINEDOWN: target = pos + 1; break;
    case AE_SB_PAGEUP: target = pos - page; break;
    case AE_SB_PAGEDOWN: target = pos + page; break;
    case AE_SB_THUMBPOSITION:
    case AE_SB_THUMBTRACK: target = Window().GetScrollInfo(bar).TrackPos; break;
    case AE_SB_TOP: target = 0; break;
    case AE_SB_BOTTOM: target = vertical ? INT_MAX : HorzExtent; break;
    default: return;
  }
  if (vertical) {
    SetVertPos(target);
  } else {
    SetHorzPos(target);
  }
}

void TCustomAAEdit::WheelTurn(const TAEWheelInput& input, TAEMessage& source) {
  const int delta = input.Delta;
  const TAEPoint mouse = input.Point;
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(*this, delta, mouse, handled);
  if (!handled) {
    if (delta < 0 && OnMouseWheelDown) OnMouseWheelDown(*this, mouse, handled);
    if (delta > 0 && OnMouseWheelUp) OnMouseWheelUp(*this, mouse, handled);
  }
  const int amount = FWheelScroll * LineHeight;
  SetVertPos(delta < 0 ? VertPos + amount : VertPos - amount);
  source.Result = 0;
}

void TCustomAAEdit::WMSetFocus(TAEMessage& message) {
  DefaultHandler(message);
  UpdateCaret(true);
  if (OnEnter) OnEnter(*this);
  message.Result = 0;
}

void TCustomAAEdit::WMKillFocus(TAEMessage& message) {
  DefaultHandler(message);
  if (FHost != nullptr) {
    FHost->HideCaret();
    FHost->DestroyCaret();
  }
  if (OnExit) OnExit(*this);
  message.Result = 0;
}

}  // namespace aaedit
