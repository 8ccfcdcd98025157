// The numbered message interface of TExAAEdit: queries of the text,
// selection, caret, scroll positions, font, colours and display flags;
// commands that load and change text, set selections, move the caret and
// empty the document; and the IME's reconversion request.
//
// Pointers in a message are addresses in the view's process, and
// out-parameters go back in the message record itself, so both serve
// senders in this process. A sender in another process can still name any
// address: memory the window's host cannot read is not touched, and the
// message does nothing. A row or index outside the document gets the
// message's failure answer (nothing changed, the result as the dispatch set
// it); a null text pointer is the empty text.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "AAEdit.h"
#include "AEMessages.h"
#include "AEWindowHost.h"

namespace aaedit {

namespace {

// What this process may read of `bytes` bytes at `address`: everything
// when the view has no window.
bool Readable(TAEWindowHost* host, std::uintptr_t address, std::size_t bytes) {
  if (address > UINTPTR_MAX - bytes) return false;
  return host == nullptr || host->ReadableBytes(address, bytes) == bytes;
}

// A counted string: UTF-16 characters preceded by their 32-bit byte count.
// Whole characters only; a count below 2 or a null pointer is the empty
// text. Nothing when the count or the characters cannot be read. A copy:
// the caller's text may live in the view itself (a row's own storage from
// AEM_GETLINE), which the message is about to change.
std::optional<std::u16string> CountedString(TAEWindowHost* host, std::uintptr_t address) {
  if (address == 0) return std::u16string();
  std::uint32_t bytes = 0;
  if (address < sizeof bytes || !Readable(host, address - sizeof bytes, sizeof bytes)) return std::nullopt;
  std::memcpy(&bytes, reinterpret_cast<const unsigned char*>(address) - sizeof bytes, sizeof bytes);
  if (bytes < 2) return std::u16string();
  const std::size_t chars = bytes / 2;
  if (!Readable(host, address, 2 * chars)) return std::nullopt;
  return std::u16string(reinterpret_cast<const char16_t*>(address), chars);
}

// A zero-terminated string; a null pointer is the empty text. Nothing when
// the characters up to the terminator cannot all be read. A copy, as above.
std::optional<std::u16string> ZeroTerminated(TAEWindowHost* host, std::uintptr_t address) {
  if (address == 0) return std::u16string();
  const std::size_t limit = std::min<std::uintptr_t>(UINTPTR_MAX - address, PTRDIFF_MAX) & ~std::uintptr_t{1};
  const std::size_t readable = host == nullptr ? limit : host->ReadableBytes(address, limit);
  const char16_t* chars = reinterpret_cast<const char16_t*>(address);
  for (std::size_t i = 0; i < readable / 2; ++i) {
    if (chars[i] == u'\0') return std::u16string(chars, i);
  }
  return std::nullopt;
}

// `count` signed 32-bit values at `address`; false for a null pointer or
// memory that cannot be read.
bool ReadInts(TAEWindowHost* host, std::uintptr_t address, std::int32_t* values, std::size_t count) {
  if (address == 0 || !Readable(host, address, count * sizeof(std::int32_t))) return false;
  std::memcpy(values, reinterpret_cast<const void*>(address), count * sizeof(std::int32_t));
  return true;
}

// A message parameter as the signed value it carries.
std::intptr_t Signed(std::uintptr_t value) { return static_cast<std::intptr_t>(value); }

void SetOut(TAEMessage& m, int wParam, int lParam) {
  m.WParam = static_cast<std::uintptr_t>(static_cast<std::intptr_t>(wParam));
  m.LParam = static_cast<std::intptr_t>(lParam);
}

std::intptr_t TextOut(const std::u16string& text) {
  return text.empty() ? 0 : reinterpret_cast<std::intptr_t>(text.c_str());
}

// Whether this process may write `bytes` bytes at `address` (not null).
bool Writable(TAEWindowHost* host, std::uintptr_t address, std::size_t bytes) {
  if (address == 0 || address > UINTPTR_MAX - bytes) return false;
  return host == nullptr || host->WritableBytes(address, bytes) == bytes;
}

// Writes `value` to the caller's memory at `address`; false when it may not.
template <typename T>
bool WriteOut(TAEWindowHost* host, std::uintptr_t address, const T& value) {
  if (!Writable(host, address, sizeof value)) return false;
  std::memcpy(reinterpret_cast<void*>(address), &value, sizeof value);
  return true;
}

// Copies `text` into the caller's buffer of `capacity` UTF-16 units
// (terminator included), cut short before a surrogate pair it cannot hold
// whole, and terminates it. Answers the units copied; a null buffer answers
// the length of the whole text; a buffer that cannot be written, 0.
std::intptr_t CopyToBuffer(TAEWindowHost* host, std::u16string_view text, std::uintptr_t buffer,
                           std::intptr_t capacity) {
  if (buffer == 0) return static_cast<std::intptr_t>(text.size());
  if (capacity <= 0) return 0;
  std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(capacity) - 1);
  if (n > 0 && n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  if (!Writable(host, buffer, (n + 1) * sizeof(char16_t))) return 0;
  char16_t* out = reinterpret_cast<char16_t*>(buffer);
  std::memcpy(out, text.data(), n * sizeof(char16_t));
  out[n] = u'\0';
  return static_cast<std::intptr_t>(n);
}

// Document x positions a message may set: far beyond any line, yet with
// room for the arithmetic of painting and hit tests.
constexpr std::int32_t kMaxDocX = 1 << 24;
int ClampDocX(std::int32_t x) { return std::min(std::max(x, -kMaxDocX), kMaxDocX); }

}  // namespace

void TExAAEdit::Dispatch(TAEMessage& message) {
  try {
    if (message.Msg == AE_WM_IME_REQUEST) {
      WMImeRequest(message);
      return;
    }
    if (HandleAEMessage(message)) return;
  } catch (const EAEListError&) {
    // A selection set through the messages may name rows the document does
    // not have; the query then answers nothing.
    return;
  }
  TAAEdit::Dispatch(message);
}

bool TExAAEdit::HandleAEMessage(TAEMessage& m) {
  const int count = FLines.Count();
  const auto validRow = [count](std::intptr_t row) { return row >= 0 && row < count; };
  switch (m.Msg) {
    // --- Queries ------------------------------------------------------------
    case AEM_GETTEXT:
      FTextReply = GetAllText();
      m.Result = TextOut(FTextReply);
      return true;
    case AEM_GETSELTEXT:
      // A selection naming rows the text lacks has no text: 0.
      m.Result = 0;
      FSelTextReply = GetSelText();
      m.Result = TextOut(FSelTextReply);
      return true;
    case AEM_GETSELKIND:
      m.Result = static_cast<std::intptr_t>(SelKind);
      return true;
    case AEM_GETSELEXISTS:
      m.Result = SelExists ? 1 : 0;
      return true;
    case AEM_GETSELLENGTH:
      m.Result = 0;
      m.Result = static_cast<std::intptr_t>(GetSelText().size());
      return true;
    case AEM_GETSELSTART:
      SetOut(m, SelStart.X, SelStart.Y);
      return true;
    case AEM_GETSELEND:
      SetOut(m, SelEnd.X, SelEnd.Y);
      return true;
    case AEM_GETBOXTOPLEFT:
      SetOut(m, BoxRect.Left, BoxRect.Top);
      return true;
    case AEM_GETBOXBOTTOMRIGHT:
      SetOut(m, BoxRect.Right, BoxRect.Bottom);
      return true;
    case AEM_GETLINESEL:
      SetOut(m, LineFirst, LineLast);
      return true;
    case AEM_GETCARETCOL:
      m.Result = CaretCol;
      return true;
    case AEM_GETCARETROW:
      m.Result = CaretRow;
      return true;
    case AEM_GETCARETX:
      m.Result = CaretX;
      return true;
    case AEM_GETCARETY:
      m.Result = CaretY;
      return true;
    case AEM_GETLINECOUNT:
      m.Result = count;
      return true;
    case AEM_GETLINE: {
      const std::intptr_t row = Signed(m.WParam);
      if (!validRow(row)) return true;
      m.LParam = reinterpret_cast<std::intptr_t>(FLines.Get(static_cast<int>(row)).Text.c_str());
      m.Result = 0;
      return true;
    }
    case AEM_GETHORZPOS:
      m.Result = HorzPos;
      return true;
    case AEM_GETVERTPOS:
      m.Result = VertPos;
      return true;
    case AEM_GETFONTNAME:
      m.Result = reinterpret_cast<std::intptr_t>(FFont.Name.c_str());
      return true;
    case AEM_GETFONTSIZE:
      m.Result = FFont.Size;
      return true;
    case AEM_GETFONTCOLOR:
      m.Result = static_cast<std::intptr_t>(FFont.Color);
      return true;
    case AEM_GETFONTSTYLE:
      m.Result = 10000 + 1000 * (FFont.Bold ? 1 : 0) + 100 * (FFont.Italic ? 1 : 0) + 10 * (FFont.Underline ? 1 : 0) +
                 (FFont.StrikeOut ? 1 : 0);
      return true;
    case AEM_GETFONTCHARSET:
      m.Result = FFont.Charset;
      return true;
    case AEM_GETCOLOR: {
      const TColor colors[] = {FColorBk,     FColorBkSel, FColorTextSel, FColorCR,  FColorCRSel,  FColorSpcSgl,
                               FColorSpcDbl, FColorSpcErr, FColorSpcSel, FColorGrid, FColorExHtml, KindColors[10]};
      const std::intptr_t i = Signed(m.WParam);
      m.Result = i >= 0 && i < static_cast<std::intptr_t>(std::size(colors)) ? static_cast<std::intptr_t>(colors[i]) : 0;
      return true;
    }
    case AEM_GETSHOW: {
      const bool flags[] = {FShowSpcSgl, FShowSpcDbl, FShowSpcErr, FShowCR,   FShowEOF,       FShowLineNo,
                            FShowRuler,  FShowGrid,   FShowTab,    FShowExHtmlInt, FShowExHtmlStr, FShowLink};
      const std::intptr_t i = Signed(m.WParam);
      m.Result = i >= 0 && i < static_cast<std::intptr_t>(std::size(flags)) && flags[i] ? 1 : 0;
      return true;
    }

    // --- Commands -----------------------------------------------------------
    case AEM_SETCARETPOS:
      // The caret is placed again from its column and row, which replaces
      // the stored pixels: the system caret, the IME window and OnMoveCaret
      // are refreshed where the caret is.
      CaretX = static_cast<int>(Signed(m.WParam));
      CaretY = static_cast<int>(m.LParam);
      UpdateCaret(true);
      return true;
    case AEM_SETTEXT:
      if (const auto text = CountedString(FHost, m.WParam)) {
        SetText(*text);
        m.Result = 0;
      }
      return true;
    case AEM_SETSEL: {
      std::int32_t anchor[2], active[2];
      if (!ReadInts(FHost, m.WParam, anchor, 2) || !ReadInts(FHost, static_cast<std::uintptr_t>(m.LParam), active, 2))
        return true;
      if (!validRow(anchor[1]) || !validRow(active[1])) return true;
      // Columns past either end of a row name the row's nearest end.
      const auto column = [this](const std::int32_t (&point)[2]) {
        const int n = static_cast<int>(FLines.Get(point[1]).Text.size());
        return TAEPoint{std::min(std::max(0, point[0]), n), point[1]};
      };
      SetNormalSel(column(anchor), column(active));
      SelectionSet();
      return true;
    }
    case AEM_SETBOXSEL: {
      std::int32_t v[4];
      if (!ReadInts(FHost, m.WParam, v, 4)) return true;
      if (!validRow(v[1]) || !validRow(v[3])) return true;
      SetBoxSel(ClampDocX(v[0]), v[1], ClampDocX(v[2]), v[3], m.LParam == 1);
      SelectionSet();
      return true;
    }
    case AEM_SETLINESEL: {
      // The rows are kept as given (beyond the 32-bit range, its nearest
      // end). Rows the text does not have select nothing until the text
      // has them.
      const auto row = [](std::intptr_t r) {
        return static_cast<int>(std::min<std::intptr_t>(std::max<std::intptr_t>(r, INT32_MIN), INT32_MAX));
      };
      SetLineSel(row(Signed(m.WParam)), row(m.LParam));
      SelectionSet();
      return true;
    }
    case AEM_SETLINE: {
      const std::intptr_t row = Signed(m.WParam);
      if (!validRow(row)) return true;
      const auto text = CountedString(FHost, static_cast<std::uintptr_t>(m.LParam));
      if (!text) return true;
      const int r = static_cast<int>(row);
      const TAEEditAction action(*this, aekSetLine);
      ReplaceRange({0, r}, {static_cast<int>(FLines.Get(r).Text.size()), r}, *text, TAERowRepaint::Stale);
      KeepInsideLine(static_cast<int>(row));
      m.Result = 0;
      return true;
    }
    case AEM_REPLACELINES: {
      std::int32_t rows[2];
      if (!ReadInts(FHost, m.WParam, rows, 2)) return true;
      const auto text = ZeroTerminated(FHost, static_cast<std::uintptr_t>(m.LParam));
      if (!text) return true;
      ReplaceLines(rows[0], rows[1], *text);
      return true;
    }
    case AEM_INSERTTEXT:
      if (const auto text = CountedString(FHost, m.WParam)) {
        InsertText(*text);
        m.Result = 0;
      }
      return true;
    case AEM_PASTEOVERLAY:
      if (const auto text = CountedString(FHost, m.WParam)) {
        PasteOverlay(*text, false);
        m.Result = 0;
      }
      return true;
    case AEM_DELETE:
      DeleteForward();
      m.Result = 0;
      return true;
    case AEM_NEWLINE: {
      const TAEEditAction action(*this, aekNewLine);
      InsertText(u"\r\n");
      m.Result = 0;
      return true;
    }
    case AEM_SELECTWORD:
      SelectWord();
      return true;
    case AEM_MOVEHORZ:
      MoveCaretHorz(m.WParam == 0, true);
      return true;
    case AEM_MOVEVERT:
      MoveCaretVert(m.WParam == 0, true);
      return true;
    case AEM_MOVEDOCUMENT:
      MoveCaretHomeEnd(m.WParam == 0, true, true);
      return true;
    case AEM_MOVELINE:
      MoveCaretHomeEnd(m.WParam == 0, false, true);
      return true;
    case AEM_CLEAR:
      ResetDocument();
      FinishDocument();
      return true;

    // --- Undo and redo ------------------------------------------------------
    case AEM_UNDO:
      m.Result = Undo() ? 1 : 0;
      return true;
    case AEM_REDO:
      m.Result = Redo() ? 1 : 0;
      return true;
    case AEM_CANUNDO:
      m.Result = CanUndo() ? 1 : 0;
      return true;
    case AEM_CANREDO:
      m.Result = CanRedo() ? 1 : 0;
      return true;
    case AEM_BEGINUNDOGROUP:
      m.Result = BeginUndoGroup();
      return true;
    case AEM_ENDUNDOGROUP:
      m.Result = EndUndoGroup();
      return true;
    case AEM_SETSAVEPOINT:
      SetSavePoint();
      m.Result = 0;
      return true;
    case AEM_EMPTYUNDO:
      EmptyUndo();
      m.Result = 0;
      return true;
    case AEM_SETUNDOLIMIT: {
      // The answer is the limit that was in force (at most INTPTR_MAX).
      const std::size_t previous = UndoLimit();
      SetUndoLimit(m.WParam);
      m.Result = static_cast<std::intptr_t>(std::min<std::size_t>(previous, INTPTR_MAX));
      return true;
    }
    case AEM_GETUNDOMEMORY:
      m.Result = static_cast<std::intptr_t>(std::min<std::size_t>(UndoMemory(), INTPTR_MAX));
      return true;
    default:
      return HandleEmbeddingMessage(m);
  }
}

bool TExAAEdit::HandleEmbeddingMessage(TAEMessage& m) {
  const int count = FLines.Count();
  const auto validRow = [count](std::intptr_t row) { return row >= 0 && row < count; };
  const auto pairOut = [this, &m](int first, int second) {
    m.Result = WriteOut(FHost, static_cast<std::uintptr_t>(m.LParam), TAEPair{first, second}) ? 1 : 0;
  };
  switch (m.Msg) {
    // --- Out-parameter queries answering into the caller's memory -----------
    case AEM_GETSELSTARTEX:
      pairOut(SelStart.X, SelStart.Y);
      return true;
    case AEM_GETSELENDEX:
      pairOut(SelEnd.X, SelEnd.Y);
      return true;
    case AEM_GETBOXTOPLEFTEX:
      pairOut(BoxRect.Left, BoxRect.Top);
      return true;
    case AEM_GETBOXBOTTOMRIGHTEX:
      pairOut(BoxRect.Right, BoxRect.Bottom);
      return true;
    case AEM_GETLINESELEX:
      pairOut(LineFirst, LineLast);
      return true;
    case AEM_GETLINEEX: {
      m.Result = 0;
      const std::intptr_t row = Signed(m.WParam);
      if (!validRow(row)) return true;
      const char16_t* chars = FLines.Get(static_cast<int>(row)).Text.c_str();
      m.Result = WriteOut(FHost, static_cast<std::uintptr_t>(m.LParam), chars) ? 1 : 0;
      return true;
    }

    // --- Text into the caller's buffer ----------------------------------------
    case AEM_GETTEXTBUF:
      m.Result = 0;
      m.Result = CopyToBuffer(FHost, GetAllText(), static_cast<std::uintptr_t>(m.LParam), Signed(m.WParam));
      return true;
    case AEM_GETSELTEXTBUF:
      m.Result = 0;
      m.Result = CopyToBuffer(FHost, GetSelText(), static_cast<std::uintptr_t>(m.LParam), Signed(m.WParam));
      return true;
    case AEM_GETLINEBUF: {
      m.Result = 0;
      const std::intptr_t row = Signed(m.WParam);
      TAETextBuffer buffer{};
      if (!validRow(row) || m.LParam == 0 || !Readable(FHost, static_cast<std::uintptr_t>(m.LParam), sizeof buffer))
        return true;
      std::memcpy(&buffer, reinterpret_cast<const void*>(m.LParam), sizeof buffer);
      m.Result = CopyToBuffer(FHost, FLines.Get(static_cast<int>(row)).Text, reinterpret_cast<std::uintptr_t>(buffer.Text),
                              buffer.Capacity);
      return true;
    }

    // --- Text, state and properties -------------------------------------------
    case AEM_SETTEXTZ:
      m.Result = 0;
      if (const auto text = ZeroTerminated(FHost, static_cast<std::uintptr_t>(m.LParam))) {
        SetText(*text);
        m.Result = 1;
      }
      return true;
    case AEM_GETMODIFIED:
      m.Result = FModified ? 1 : 0;
      return true;
    case AEM_SETMODIFIED:
      m.Result = FModified ? 1 : 0;
      SetModified(m.WParam != 0);
      return true;
    case AEM_GETREADONLY:
      m.Result = FReadOnly ? 1 : 0;
      return true;
    case AEM_SETREADONLY:
      m.Result = FReadOnly ? 1 : 0;
      SetReadOnly(m.WParam != 0);
      return true;
    case AEM_SETSHOWEX: {
      bool* flag = ShowFlag(Signed(m.WParam));
      m.Result = 0;
      if (flag == nullptr) return true;
      *flag = m.LParam != 0;
      ShowChanged();
      m.Result = 1;
      return true;
    }
    case AEM_GETSHOWEX: {
      const bool* flag = ShowFlag(Signed(m.WParam));
      m.Result = flag != nullptr && *flag ? 1 : 0;
      return true;
    }
    case AEM_ADDKEYWORD: {
      m.Result = 0;
      const std::intptr_t group = Signed(m.WParam);
      if (group < 1 || group > KeywordGroupCount) return true;
      const auto text = ZeroTerminated(FHost, static_cast<std::uintptr_t>(m.LParam));
      if (!text || text->empty()) return true;
      // Lines are matched lower-cased, so are the keywords.
      std::u16string keyword(*text);
      Services().LowerCase(keyword);
      FKeywords[static_cast<std::size_t>(group - 1)].Add(keyword);
      ShowChanged();
      m.Result = 1;
      return true;
    }
    case AEM_CLEARKEYWORDS: {
      m.Result = 0;
      const std::intptr_t group = Signed(m.WParam);
      if (group < 0 || group > KeywordGroupCount) return true;
      for (int g = 1; g <= KeywordGroupCount; ++g) {
        if (group == 0 || group == g) FKeywords[static_cast<std::size_t>(g - 1)].Clear();
      }
      ShowChanged();
      m.Result = 1;
      return true;
    }
    case AEM_SETFONT: {
      m.Result = 0;
      TAEFontRecord record{};
      if (!ReadInts(FHost, static_cast<std::uintptr_t>(m.LParam), reinterpret_cast<std::int32_t*>(&record),
                    sizeof record / sizeof(std::int32_t)))
        return true;
      const std::size_t n = std::find(record.Name, record.Name + 32, u'\0') - record.Name;
      if (n == 0 || n == 32 || record.Size < 1 || record.Size > 400) return true;
      TAEFont font;
      font.Name.assign(record.Name, n);
      font.Size = record.Size;
      font.Charset = static_cast<std::uint8_t>(record.Charset);
      font.Color = record.Color;
      font.Bold = (record.Style & AEFS_BOLD) != 0;
      font.Italic = (record.Style & AEFS_ITALIC) != 0;
      font.Underline = (record.Style & AEFS_UNDERLINE) != 0;
      font.StrikeOut = (record.Style & AEFS_STRIKEOUT) != 0;
      SetFont(font);
      ShowChanged();
      m.Result = 1;
      return true;
    }
    case AEM_SETOVERLAYTRIM:
      m.Result = OverlayTrim ? 1 : 0;
      OverlayTrim = m.WParam != 0;
      return true;
    case AEM_GETOVERLAYTRIM:
      m.Result = OverlayTrim ? 1 : 0;
      return true;
    case AEM_FILLBOX: {
      m.Result = 0;
      if (FReadOnly || !SelExists || (SelKind != askBox && SelKind != askAltBox)) return true;
      const auto text = ZeroTerminated(FHost, static_cast<std::uintptr_t>(m.LParam));
      if (!text) return true;
      FillBoxSelection(text->empty() ? std::u16string_view(u"\u3000") : *text);
      m.Result = 1;
      return true;
    }
    default:
      return false;
  }
}

bool* TExAAEdit::ShowFlag(std::intptr_t index) {
  bool* const flags[] = {&FShowSpcSgl, &FShowSpcDbl, &FShowSpcErr,    &FShowCR,        &FShowEOF,
                         &FShowLineNo, &FShowRuler,  &FShowGrid,      &FShowTab,       &FShowExHtmlInt,
                         &FShowExHtmlStr, &FShowLink, &FShowSjisErr, &FShowKeyword};
  return index >= 0 && index < static_cast<std::intptr_t>(std::size(flags)) ? flags[index] : nullptr;
}

void TExAAEdit::ShowChanged() {
  // Measured, tokenised and painted anew; the selection stays.
  if (FHost == nullptr) {
    MarkLinesDirty();
    return;
  }
  const TAESelEnds ends = SelEnds();
  RefreshView();
  SetSelection(ends);
}

void TExAAEdit::SelectionSet() {
  NormalizeSelection();
  if (HandleAllocated()) FHost->InvalidateRect(nullptr, false);
}

void TExAAEdit::KeepInsideLine(int row) {
  // The new text may be shorter, or put a reference where the caret or a
  // selection end stood: they move to the nearest place the text has.
  if (row == CaretRow) CaretOutOfReference();
  if (SelKind != askNormal) return;
  const int n = static_cast<int>(FLines.Get(row).Text.size());
  TAESelEnds ends = SelEnds();
  bool moved = false;
  for (TAEPoint* end : {&ends.Anchor, &ends.Active}) {
    if (end->Y == row && end->X > n) {
      end->X = n;
      moved = true;
    }
  }
  if (moved) SetSelection(ends);
}

void TExAAEdit::ReplaceLines(int first, int last, std::u16string_view text) {
  if (first < 0 || last >= FLines.Count() || last < first) return;
  const TAEEditAction action(*this, aekReplaceLines);
  TAESelEnds ends = SelEnds();
  ends.Kind = askNormal;
  ends.Anchor = {0, first};
  ends.Active = {static_cast<int>(FLines.Get(last).Text.size()), last};
  SetSelection(ends);
  InsertText(text);
  SetModified(true);
}

void TExAAEdit::WMImeRequest(TAEMessage& message) {
  DefaultHandler(message);
  if (FReadOnly) return;
  if (message.WParam == AE_IMR_RECONVERTSTRING) {
    const std::u16string text = GetReconvertText();
    message.Result = AE_RECONVERTSTRING_SIZE + 2 * static_cast<std::intptr_t>(text.size());
    if (message.LParam != 0 && !text.empty()) {
      SetCaret(SelStart);
      UpdateCaret(true);
      // The RECONVERTSTRING the request points at stays unfilled: the text
      // reaches the IME as a new composition string.
      if (FHost != nullptr) FHost->ImeSetCompositionString(text);
    }
  } else if (message.WParam == AE_IMR_CONFIRMRECONVERTSTRING) {
    message.Result = 0;
  }
}

std::u16string TExAAEdit::GetReconvertText() {
  if (SelExists && SelKind == askNormal) {
    std::u16string text = GetSelText();
    // A selection over several rows is cut down to its part before the
    // first CR (a row may hold a lone CR before the row's end).
    if (text.find(u"\r\n") != std::u16string::npos) {
      const std::size_t cr = text.find(u'\r');
      text.resize(cr);
      TAESelEnds ends = SelEnds();
      ends.Anchor = SelStart;
      ends.Active = {SelStart.X + static_cast<int>(cr), SelStart.Y};
      ScrollToCaret();
      SetSelection(ends);
    }
    return text;
  }
  CollapseSelection();
  if (!SelectWord()) return {};
  NormalizeSelection();
  const std::u16string& line = FLines.Get(CaretRow).Text;
  const std::size_t a = static_cast<std::size_t>(std::max(0, SelAnchor.X));
  const std::size_t b = static_cast<std::size_t>(std::max(0, SelActive.X));
  if (a >= line.size() || b <= a) return {};
  return line.substr(a, std::min(b, line.size()) - a);
}

}  // namespace aaedit
