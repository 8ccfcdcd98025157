// The character-art text view TCustomAAEdit and its document: the line store
// (TAEStrings of TAEItem) and the plain string lists (TAEStrList of
// TAEStrItem) that hold the keyword groups and serve as scratch lists.
//
// Rows and list indexes are 0-based; positions inside a line's text and
// attributes are 1-based (the character right of column c is position c + 1).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "AEClasses.h"
#include "AEInput.h"
#include "AESystemServices.h"
#include "AESurface.h"
#include "AEWindowHost.h"

namespace aaedit {

// Raised by the lists for an index outside 0..Count - 1.
class EAEListError : public std::out_of_range {
public:
  explicit EAEListError(int index);
  int Index() const noexcept { return FIndex; }

private:
  int FIndex;
};

// One line of the document.
class TAEItem {
public:
  // The characters, without a line terminator.
  std::u16string Text;
  // Token attributes: element i belongs to character i of Text (1-based);
  // element 0 belongs to none. While Dirty is false it has Text.size() + 1
  // elements.
  TAEAttRecs Atts = TAEAttRecs(1);
  // Atts and TextLen are stale and must be rebuilt (TCustomAAEdit::ParseItem)
  // before anyone reads them. Whoever changes Text sets it.
  bool Dirty = true;
  // Code units of Text before its first U+0000 (all of them when it holds
  // none); set when the line is tokenised.
  std::int32_t TextLen = 0;
};

// The line store: an ordered list of lines that owns them.
class TAEStrings {
public:
  TAEStrings() = default;
  TAEStrings(const TAEStrings&) = delete;
  TAEStrings& operator=(const TAEStrings&) = delete;

  int Count() const noexcept { return static_cast<int>(FItems.size()); }

  // The line at `index`; throws EAEListError outside 0..Count - 1.
  TAEItem& Get(int index);
  const TAEItem& Get(int index) const;

  // Replaces the text of the line at `index` and marks it dirty; throws
  // EAEListError outside 0..Count - 1.
  void SetLine(int index, std::u16string_view text);

  // Clears the store, then appends one line per line of `text`. CR, LF and
  // CR LF each end a line; a leading U+00FE U+00FF is dropped; a non-empty
  // text gives one line more than it has line breaks, an empty text none.
  void SetTextStr(std::u16string_view text);

  // Appends a new line holding `text` and returns it.
  TAEItem& Add(std::u16string_view text);

  // Inserts a new line holding `text` before `index`, or appends it when
  // `index` is Count or more. Throws EAEListError for a negative index.
  void Insert(int index, std::u16string_view text);

  // Inserts one new line per element of `texts`, in order, before `index`
  // (appends them when `index` is Count or more), moving the lines after
  // them once. Throws EAEListError for a negative index.
  void InsertLines(int index, const std::vector<std::u16string_view>& texts);

  // Inserts the lines of `text` before `index` (appends them when `index` is
  // Count or more) in one pass: CR, LF and CR LF each end a line, and the
  // part after the last one is a line too (empty when the text ends with a
  // line break, or is empty); `suffix` is appended to that last line. Answers
  // how many lines were inserted (at least one). Throws EAEListError for a
  // negative index.
  int InsertSplit(int index, std::u16string_view text, std::u16string_view suffix);

  // Removes and frees the line at `index`; an index outside 0..Count - 1 is
  // ignored.
  void Delete(int index);

  // Removes and frees the `count` lines from `index` on, clamped to the
  // store.
  void DeleteRange(int index, int count);

  // Frees every line and empties the store.
  void Clear();

private:
  std::vector<std::unique_ptr<TAEItem>> FItems;
};

// One string of a TAEStrList.
class TAEStrItem {
public:
  TAEStrItem() = default;
  explicit TAEStrItem(std::u16string_view text) : Text(text) {}
  std::u16string Text;
};

// A plain owning list of strings.
class TAEStrList {
public:
  TAEStrList() = default;
  TAEStrList(const TAEStrList&) = delete;
  TAEStrList& operator=(const TAEStrList&) = delete;

  int Count() const noexcept { return static_cast<int>(FItems.size()); }

  // The item at `index`; throws EAEListError outside 0..Count - 1.
  TAEStrItem& Get(int index);
  const TAEStrItem& Get(int index) const;

  // Appends a new item holding `text`.
  void Add(std::u16string_view text);

  // Frees every item, the last first, and empties the list.
  void Clear();

private:
  std::vector<std::unique_ptr<TAEStrItem>> FItems;
};

// The view's keyword groups: element g - 1 holds the keywords of group g.
using TAEKeywordGroups = std::array<TAEStrList, KeywordGroupCount>;

class TCustomAAEdit;

using TParseUserEvent = std::function<void(TCustomAAEdit& Sender, TAEItem& Item)>;
using TMoveCaretEvent = std::function<void(TCustomAAEdit& Sender, int Col, int Row)>;
using TNotifyEvent = std::function<void(TCustomAAEdit& Sender)>;
// One change of the text, as TCustomAAEdit::ReplaceRange reports it: the
// rows First to Last hold the new text (Last numbered as the rows are after
// the change); the change added LinesAdded lines or removed LinesRemoved
// (at most one of them is not 0), so the rows after Last moved by their
// difference.
struct TAETextChange {
  int First = 0;
  int Last = 0;
  int LinesAdded = 0;
  int LinesRemoved = 0;
};
using TTextChangeEvent = std::function<void(TCustomAAEdit& Sender, const TAETextChange& Change)>;
// The wheel events: Delta is the wheel delta (negative toward the user),
// MousePos the pointer in screen coordinates; a handler that sets Handled
// keeps the direction events from firing. Scrolling happens either way.
using TMouseWheelEvent = std::function<void(TCustomAAEdit& Sender, int Delta, TAEPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent = std::function<void(TCustomAAEdit& Sender, TAEPoint MousePos, bool& Handled)>;
// The key events: Key is the virtual key (a handler may change it, which the
// view no longer reads), Shift and Ctrl the modifier states.
using TKeyEvent = std::function<void(TCustomAAEdit& Sender, std::uint16_t& Key, bool Shift, bool Ctrl)>;
// A typed character before it is inserted: a handler that changes Key
// changes what is inserted; one that sets it to 0 inserts nothing.
using TKeyPressEvent = std::function<void(TCustomAAEdit& Sender, char16_t& Key)>;
// The mouse events, with the pointer in client coordinates.
using TMouseEvent = std::function<void(TCustomAAEdit& Sender, int X, int Y)>;

enum TAEBorderStyle : std::uint8_t { absNone = 0, absSingle = 1 };

enum TAESelKind : std::uint8_t { askNormal = 0, askLine = 1, askBox = 2, askAltBox = 3 };

// Raised when the view needs its window and cannot have one (no host, or a
// host that cannot create it).
class EAEWindowError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The ruler bitmap above the text area: 12 pixels high at 96 dpi (scaled to
// the view's resolution, as are its marks), as wide as the client area; its
// drawing surface writes in "MS UI Gothic" 8 pt. Without a bitmap from the
// system services it keeps only its size.
class TAERuler {
public:
  explicit TAERuler(TAESystemServices& services);
  virtual ~TAERuler() = default;

  int Width() const noexcept { return FWidth; }
  int Height() const noexcept { return FHeight; }
  void SetWidth(int width);
  // The resolution the ruler is drawn for: sets its height and the places
  // of its marks (positions along it are dots of the text and do not scale).
  void SetPixelsPerInch(int dpi);
  int PixelsPerInch() const noexcept { return FDpi; }
  // A size of the ruler's design (at 96 dpi) at its resolution.
  int Scaled(int pixels) const noexcept { return AEScaleBy(pixels, FDpi, 96); }
  const TAEFont& Font() const noexcept { return FFont; }
  // The brush colour of the drawing surface (the view's background).
  TColor BrushColor() const noexcept { return FBrushColor; }
  void SetBrushColor(TColor color) noexcept { FBrushColor = color; }
  // The bitmap, or nullptr.
  TAEBitmap* Bitmap() const noexcept { return FBitmap.get(); }

  // Redraws the whole bitmap: base line, a tick every `step` dots from
  // `origin`, a long tick with its label every 100 dots.
  virtual void DrawScale(int origin, int step, TColor lineColor, TColor backColor);

private:
  std::unique_ptr<TAEBitmap> FBitmap;
  int FWidth = 0;
  int FHeight = 12;
  int FDpi = 96;
  TAEFont FFont{u"MS UI Gothic", 8};
  TColor FBrushColor = AERgb(255, 255, 255);
};

// The brushes and pens of one paint.
struct TAEPaintObjects {
  TAEBrush Bk;
  TAEBrush Sel;
  TAEBrush SpcSel;
  TAEBrush SpcDbl;
  TAEBrush SpcSgl;
  TAEBrush SpcErr;
  TAEPen Ruler;
  TAEPen Grid;
};

// Splits `text` into lines as TAEStrings::SetTextStr does and appends one
// item per line to `list`, after emptying it. Answers false when splitting
// raised an error (memory); the list then holds the lines made so far.
bool SplitText(TAEStrList& list, std::u16string_view text);

// The lines of `text` by the same rules as SplitText, as views into `text`
// (nothing is copied).
std::vector<std::u16string_view> SplitTextViews(std::u16string_view text);

// Removes the trailing blanks (U+0020, U+3000) of `text`.
void TrimBlanksRight(std::u16string& text);

// Removes the leading blanks of `text` and answers their total width in dots
// (`sglWidth` per U+0020, `dblWidth` per U+3000).
int StripBlanksLeft(std::u16string& text, int sglWidth, int dblWidth);

// Pads `line`, `lineWidth` dots wide, toward the document x `target` when it
// ends left of it: full-width spaces while each further one ends before
// target + 2, then one half-width space when it ends before target + 2; no
// space ends more than 1 dot beyond the target. `lineWidth` grows by what was
// appended. A space of no width (or less) is never appended.
void PadToDot(std::u16string& line, int& lineWidth, int target, int sglWidth, int dblWidth);

// Widths of the code units in one font at one resolution; -1 marks a unit
// not measured yet.
class TAECharWidths {
public:
  TAECharWidths() { Clear(); }
  std::int32_t& operator[](char16_t c) noexcept { return FWidths[c]; }
  // Read whole: views on other threads may be storing widths meanwhile.
  std::int32_t operator[](char16_t c) const noexcept { return __atomic_load_n(&FWidths[c], __ATOMIC_RELAXED); }
  void Clear() noexcept { FWidths.fill(-1); }

private:
  std::array<std::int32_t, 65536> FWidths;
};

// The width cache of `font` at `dpi`: one per font in the process, shared by
// every view that shows that font and kept while one of them holds it.
std::shared_ptr<TAECharWidths> CharWidthCache(const TAEFont& font, int dpi);

// Which drop the left release of a selection drag performs (none when no
// drag is pending).
enum TAEDragKind : std::uint8_t { adkNone = 0, adkLine = 1, adkNormal = 2, adkBox = 3 };

// The selection as it was made: its kind and the two ends of every kind. The
// ends of the kinds that are not current keep their last values.
struct TAESelEnds {
  TAESelKind Kind = askNormal;
  TAEPoint Anchor;     // normal selection: (column, row)
  TAEPoint Active;
  int LineAnchor = 0;  // line selection: rows
  int LineActive = 0;
  TAEPoint BoxAnchor;  // box selection: (document x, row)
  TAEPoint BoxActive;
  // The caret: (column, row). While the user makes a normal selection it is
  // the selection's active end; edits, drags and messages place it
  // themselves.
  TAEPoint Caret;
};

// Whether two selections are the same in every field (the caret included).
bool operator==(const TAESelEnds& a, const TAESelEnds& b);
inline bool operator!=(const TAESelEnds& a, const TAESelEnds& b) { return !(a == b); }

// What made a change of the text, for the undo history. Typing (typed
// characters and Tab), Backspace and Delete run on in one step while the
// caret stays where the last of them left it; every other kind is one step
// per operation.
enum TAEEditKind : std::uint8_t {
  aekDirect = 0,        // ReplaceRange called outside any operation
  aekInsert = 1,        // InsertText, InsertAtCaret and AEM_INSERTTEXT
  aekTyping = 2,        // typed characters and Tab
  aekDeleteBack = 3,    // Backspace
  aekDeleteForward = 4, // Delete and AEM_DELETE
  aekDeleteSelection = 5,
  aekNewLine = 6,       // Enter and AEM_NEWLINE
  aekPaste = 7,
  aekCut = 8,
  aekIme = 9,           // an IME result
  aekDrop = 10,         // a selection dropped after a drag
  aekOverlay = 11,
  aekFill = 12,
  aekSetLine = 13,
  aekReplaceLines = 14,
  aekGroup = 15,        // a group an embedder opened
};

class TAEUndoHistory;
struct TAEUndoStep;

// One coordinate of the view's caret (TCustomAAEdit::CaretCol, CaretRow):
// it reads as an int, and a write goes through the selection's one writer
// (TCustomAAEdit::SetCaret), where the caret is kept.
class TAECaretCoord {
public:
  TAECaretCoord(TCustomAAEdit& view, int TAEPoint::*field) noexcept : FView(view), FField(field) {}
  TAECaretCoord(const TAECaretCoord&) = delete;
  operator int() const noexcept;
  TAECaretCoord& operator=(int value);
  TAECaretCoord& operator=(const TAECaretCoord& other) { return *this = static_cast<int>(other); }
  TAECaretCoord& operator+=(int d) { return *this = static_cast<int>(*this) + d; }
  TAECaretCoord& operator-=(int d) { return *this = static_cast<int>(*this) - d; }
  TAECaretCoord& operator++() { return *this += 1; }
  TAECaretCoord& operator--() { return *this -= 1; }

private:
  TCustomAAEdit& FView;
  int TAEPoint::*FField;
};

// The normal form of TAESelEnds. Normalising brings the current kind's
// fields in step with its ends; the other kinds' keep what they last held.
struct TAESelNormal {
  TAEPoint Start;      // Start is not after End
  TAEPoint End;
  int LineFirst = 0;   // LineFirst <= LineLast; rows the text may not have
  int LineLast = 0;
  TAERect Box;         // Left <= Right in document x; Top <= Bottom rows
  bool Exists = false; // HasSelection when the ends were last set
};


// How ReplaceRange brings the window up to date with the rows it changed.
enum class TAERowRepaint : std::uint8_t {
  // The changed rows are repainted; when the line count changed, the rows
  // below them move along (ShiftRows).
  Shift,
  // Nothing: the caller repaints the run of rows (or the band) that a
  // series of changes touched, once.
  Held,
  // Nothing is repainted: the rows are marked as showing their old text
  // (MarkRowsStale).
  Stale,
};

class TAECellWalk;
struct TAERowPaint;
struct TAERun;

// The character-art view.
class TCustomAAEdit {
public:
  explicit TCustomAAEdit(TAESystemServices& services);
  TCustomAAEdit(const TCustomAAEdit&) = delete;
  TCustomAAEdit& operator=(const TCustomAAEdit&) = delete;
  virtual ~TCustomAAEdit();

  // --- Window -----------------------------------------------------------
  // The host is the view's window; it plays the parent's part: without one
  // the window cannot be created.
  void SetHost(TAEWindowHost* host) noexcept { FHost = host; }
  TAEWindowHost* Host() const noexcept { return FHost; }
  bool HandleAllocated() const { return FHost != nullptr && FHost->HandleAllocated(); }
  // Creates the window unless it exists; throws EAEWindowError without a host.
  void HandleNeeded();

  // The view's message entry. The window procedure hands it every message
  // that is not input (AEDeliverMessage); input messages sent here go to
  // the same decoder.
  virtual void Dispatch(TAEMessage& message);
  // Messages without a handler of their own, and those a handler passes on.
  virtual void DefaultHandler(TAEMessage& message);
  // Style bits of the window: the host fills in its own, the view adds.
  virtual void CreateParams(TAECreateParams& params);
  // Called by the host right after the window was created / before it is
  // destroyed.
  virtual void CreateWnd();
  virtual void DestroyWnd();
  // After the properties were loaded from a stored form.
  virtual void Loaded();

  // --- Input ------------------------------------------------------------
  // The window's input, decoded from its messages (AEInput.h). `source` is
  // the message itself: the handlers give it its default processing and set
  // its result, and read nothing else from it.
  // A left press; with Clicks 2, the press that completes a double click.
  void LeftButtonDown(const TAEPointerInput& input, TAEMessage& source);
  void PointerMove(const TAEPointerInput& input, TAEMessage& source);
  void LeftButtonUp(const TAEPointerInput& input, TAEMessage& source);
  void RightButtonUp(TAEMessage& source);
  void WheelTurn(const TAEWheelInput& input, TAEMessage& source);
  void KeyDown(const TAEKeyInput& input, TAEMessage& source);
  void CharTyped(const TAECharInput& input, TAEMessage& source);
  void Resize(const TAESizeInput& input, TAEMessage& source);
  void ScrollRequest(const TAEScrollInput& input, TAEMessage& source);
  void ImeComposition(const TAEImeInput& input, TAEMessage& source);
  // A context-menu request at a screen point; (-1, -1) from the keyboard.
  void ContextMenu(TAEPoint screen, TAEMessage& source);

  // Design size and cursor of the control as construction leaves them.
  int Width() const noexcept { return FWidth; }
  int Height() const noexcept { return FHeight; }
  void SetBounds(int width, int height) noexcept { FWidth = width; FHeight = height; }
  TAECursor Cursor() const noexcept { return FCursor; }

  // --- Document -----------------------------------------------------------
  TAEStrings& Lines() noexcept { return FLines; }
  const TAEStrings& Lines() const noexcept { return FLines; }
  TAEKeywordGroups& Keywords() noexcept { return FKeywords; }
  const TAEKeywordGroups& Keywords() const noexcept { return FKeywords; }
  TAERuler& Ruler() noexcept { return *FRuler; }
  TAESystemServices& Services() const noexcept { return *FServices; }

  void SetText(std::u16string_view text);
  void ResetDocument();
  void FinishDocument();
  std::u16string GetAllText();
  std::u16string GetLinesText(int first, int last);
  std::u16string GetSelText();
  std::u16string GetBoxText(int top, int bottom);
  std::u16string GetBoxRowText(int row);

  bool Modified() const noexcept { return FModified; }
  // false also makes this the save point of the undo history.
  void SetModified(bool value);

  // --- Undo and redo ------------------------------------------------------
  // Every change ReplaceRange makes is recorded (not in a read-only view,
  // nor while the limit is 0), in steps of one operation each: typing,
  // Backspace and Delete run on in one step until the caret moves or the
  // kind of edit changes; a group is one step. Undo and Redo take back / do
  // again one step with the text, the caret and the selection as they were
  // before / after it, and answer whether they did; they do nothing in a
  // read-only view or inside an edit, and end an open group first. The
  // modified state follows the save point (SetSavePoint, SetModified(false),
  // a loaded text): unmodified there, modified elsewhere. Loading a text
  // forgets the history. The view binds no key to them.
  bool Undo();
  bool Redo();
  bool CanUndo() const;
  bool CanRedo() const;
  // Groups nest; the changes made until the outermost one closes are one
  // step. Both answer the depth of groups open afterwards.
  int BeginUndoGroup();
  int EndUndoGroup();
  void SetSavePoint();
  // Forgets every step and frees their memory.
  void EmptyUndo();
  // The bound on the memory the history keeps, in bytes: the oldest steps
  // are dropped beyond it (the newest is always kept). 0 turns recording off
  // and forgets the history.
  static constexpr std::size_t DefaultUndoLimit = std::size_t{32} << 20;
  std::size_t UndoLimit() const noexcept { return FUndoLimit; }
  void SetUndoLimit(std::size_t bytes);
  // Bytes the history keeps now (0 without one).
  std::size_t UndoMemory() const;
  // The history, or nullptr while none was needed.
  const TAEUndoHistory* UndoHistory() const noexcept;
  // An editing operation of `kind` begins / ends (they nest: the outermost
  // decides the kind and the selection its step starts from and ends with).
  // TAEEditAction pairs them.
  void BeginEditAction(TAEEditKind kind) noexcept;
  void EndEditAction() noexcept;

  // --- Tokenizer ----------------------------------------------------------
  virtual void ParseDefault(TAEItem& item);
  virtual void ParseKeyword(TAEItem& item);
  virtual void ParseLine(int row);
  virtual void ParseItem(TAEItem& item);
  void ParseSjisErr(TAEItem& item);

  // --- Metrics and scrolling ----------------------------------------------
  // The width of position `pos` (1-based) of a tokenised line: TabWidth for
  // a tab, the referenced character's width on the "&" of a reference and 0
  // on its other positions, else the cached width of the code unit; 0 outside
  // the line.
  int PositionWidth(const TAEItem& item, int pos);
  int LineWidth(TAEItem& item);
  int ColToX(int col, int row);
  int XToCol(int x, int row);
  int YToRow(int clientY) const;
  TAEPoint ClientToDoc(int clientX, int clientY) const;
  int LineNoWidth();
  // A fixed size of the design (pixels at 96 dpi) at the view's resolution.
  int ScalePx(int pixels) const noexcept { return AEScaleBy(pixels, PixelsPerInch, 96); }

  void UpdateMetrics();
  // Scales the fixed pixel sizes to `dpi` (UpdateMetrics, with the host's
  // resolution); nothing at the present one.
  void ChangeResolution(int dpi);
  void UpdateScrollBars(bool vertical, bool horizontal);
  void SetVertPos(int pos);
  void SetHorzPos(int pos);
  void ClampScrollPos();
  void ScrollToCaret();
  void UpdateCaret(bool rememberX);
  void UpdateRuler();
  void InvalidateRuler();
  void InvalidateLines(int first, int count);
  void InvalidateBand(int top, int bottom);
  // The rows shown from client y `top` down moved by `rows` rows (down when
  // positive; when negative, the rows just above `top` are gone): their
  // pixels move along where the picture allows it, and what that uncovers is
  // repainted, with the margin below `top` (its numbers stay with the
  // places); otherwise the band from the rows' new top down is repainted.
  void ShiftRows(int top, int rows);
  // Rows `first` to `last` were changed without being painted again: their
  // pixels on the window show what they held before. They are painted again
  // when rows move over them.
  void MarkRowsStale(int first, int last);
  // Whether every row is painted from its line alone, so that its pixels may
  // move with it to another row's place. True for the view's own classes; a
  // descendant may draw by the row it is handed (the background and
  // line-number steps get it), so for one the rows below an edit are painted
  // again unless it overrides this to say it does not.
  virtual bool RowsPaintAlike() const;
  void MarkLinesDirty();
  void RefreshView();

  // --- Painting -----------------------------------------------------------
  // Paints the rows meeting `rect` (client coordinates) and their margin cells.
  void PaintLines(TAESurface& dc, const TAERect& rect);
  // Selection states of the characters and the end of a row of n code units.
  void GetLineSelection(int row, int n, TAESelectArray& selection);
  // Marks the characters of `item` whose centres lie inside the box.
  void GetBoxSelection(const TAEItem& item, TAESelectArray& selection);

  virtual void PaintTopStrip(TAESurface& dc);
  virtual void DrawSpcSglLine(TAESurface& dc, int x, int selected, const TAEBrush& brush, int count, int y);
  virtual void DrawSpcSglLowBox(TAESurface& dc, int x, int selected, const TAEBrush& brush, int count, int y);
  virtual void DrawSpcSglBox(TAESurface& dc, int x, int selected, const TAEBrush& brush, int count, int y);
  virtual void DrawSpcDblLine(TAESurface& dc, int x, int selected, const TAEBrush& brush, int count, int y);
  virtual void DrawSpcDblLowBox(TAESurface& dc, int x, int selected, const TAEBrush& brush, int count, int y);
  virtual void DrawSpcDblBox(TAESurface& dc, int x, int selected, const TAEBrush& brush, int count, int y);
  virtual void DrawTabMarks(TAESurface& dc, int x, int count, int y);
  virtual void DrawBkPictureGrid(TAESurface& dc, const TAERect& rect, const TAEBrush& brush, int row);
  virtual void DrawBkPicture(TAESurface& dc, const TAERect& rect, const TAEBrush& brush, int row);
  virtual void DrawBkGrid(TAESurface& dc, const TAERect& rect, const TAEBrush& brush, int row);
  virtual void DrawBk(TAESurface& dc, const TAERect& rect, const TAEBrush& brush, int row);
  virtual void DrawTextRun(TAESurface& dc, int x, TColor color, const char16_t* text, int count, int y);
  virtual void DrawChar(TAESurface& dc, int x, char16_t c, int y);
  virtual void DrawLineNo(TAESurface& dc, const TAERect& cell, bool longLine, int y, int row);

  // The background picture (nullptr without bitmaps) and the paint's
  // brushes and pens (nullptr outside PaintLines).
  TAEBitmap* BkPicture() const noexcept { return FBkPicture.get(); }
  const TAEPaintObjects* PaintObjects() const noexcept { return FPaint; }

  // --- Caret and selection ------------------------------------------------
  // The selection's ends as they were made.
  const TAESelEnds& SelEnds() const noexcept { return FSelEnds; }
  // The one writer of the selection: takes `ends` as the selection and, with
  // `normalise`, brings the current kind's normal fields (SelStart and
  // SelEnd, LineFirst and LineLast, or BoxRect) and SelExists in step with
  // them. Without it they keep the values of the last normalisation until
  // NormalizeSelection runs (the setters of each kind below leave them so).
  void SetSelection(const TAESelEnds& ends, bool normalise = true);
  // Moves the caret to (col, row) through SetSelection, the rest of the
  // selection as it is, without normalising, repainting or placing the
  // system caret (UpdateCaret does that).
  void SetCaret(int col, int row);
  void SetCaret(TAEPoint caret) { SetCaret(caret.X, caret.Y); }
  // Whether the current selection covers anything. A line selection is
  // tested against the text as it is when asked: rows it names that the
  // text lacks select nothing, and become selected once the text has them.
  bool HasSelection() const;
  // SelExists, except that a line selection is tested now: the text may
  // have gained or lost the rows it names since the last normalisation.
  bool SelectionInText() const;
  // Brings the current kind's normal fields and SelExists in step with the
  // ends (the only place that writes them); the other kinds' normal fields
  // keep what they last held.
  void NormalizeSelection();
  // The setters of each kind: the kind and its ends, without normalising.
  void SetNormalSel(TAEPoint anchor, TAEPoint active);
  void SetLineSel(int anchorRow, int activeRow);
  void SetBoxSel(int anchorX, int anchorRow, int activeX, int activeRow, bool alt);
  void CollapseSelection();
  bool PointInSelection(int x, int row);
  int NextCaretStop(const TAEItem& item, int col, int length) const;
  int PrevCaretStop(const TAEItem& item, int col) const;
  bool SelectWord();

  // --- Mouse ----------------------------------------------------------------
  // Scroll steps while the button is held with the pointer at client x / y
  // outside the text area: half the distance outside, 0 inside.
  int AutoScrollStepX(int x) const;
  int AutoScrollStepY(int y) const;
  // Whether a press at (document x, row) starts a drag of the selection: in
  // an editable view, on the selection. Reads the modifiers into DragCopy
  // (Shift) and DragFill (Ctrl) and sets DragKind.
  virtual bool CanStartDrag(int x, int row);
  // The release of a selection drag: moves (or copies) the selection to the
  // caret (normal and line selections) or lays it down at the pointer (box).
  virtual void DropSelection();

  // --- Editing --------------------------------------------------------------
  // The one change of the text every edit makes: the text from `from` to
  // `to` ((column, row) each; `to` not before `from`, both limited to the
  // text) is replaced by `lines`, the first joining the head of `from`'s
  // row, the last followed by the tail of `to`'s row (no lines: nothing is
  // inserted). The rows it wrote are marked dirty, the window brought up to
  // date as `repaint` says, and the change reported (TextReplaced). Answers
  // the position after the new text. An empty store gets its line first.
  TAEPoint ReplaceRange(TAEPoint from, TAEPoint to, const std::vector<std::u16string_view>& lines,
                        TAERowRepaint repaint = TAERowRepaint::Shift);
  // The same with one piece of text, whose line breaks (if any) stay in the
  // row as characters.
  TAEPoint ReplaceRange(TAEPoint from, TAEPoint to, std::u16string_view text,
                        TAERowRepaint repaint = TAERowRepaint::Shift);
  // The top of `row` in client y.
  int RowTop(int row) const noexcept { return row * LineHeight + TopMargin - VertPos; }
  void InsertText(std::u16string_view text);
  void InsertAtCaret(std::u16string_view text, bool& linesChanged, bool deferFinish);
  void DeleteSelection(bool& linesChanged, std::u16string_view text);
  void DeleteBack();
  void DeleteForward();
  void AfterEdit(bool linesChanged);
  // AfterEdit's steps before the change is reported, with the scroll bars
  // set once at their end.
  void FinishEdit(bool linesChanged);
  void FinishEditSteps(bool linesChanged);
  void DoChangeText();
  // Gives an empty store its one line (and the scroll range its row).
  void EnsureLine();

  // --- Overlay paste and box fill ------------------------------------------
  // Lays the lines of `text` over the rows from the caret's row (or the
  // pointer's) down, each starting at one document x.
  void PasteOverlay(std::u16string_view text, bool atPointer);
  // Replaces each row's part inside the box by repetitions of `filler` of
  // about the same width (box selections only).
  void FillBox(std::u16string_view filler);
  void FillBoxSelection(std::u16string_view filler);

  // --- Clipboard ------------------------------------------------------------
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  bool CanPaste();

  // --- Keyboard -------------------------------------------------------------
  void MoveCaretHorz(bool left, bool extend);
  void MoveCaretVert(bool up, bool extend);
  void MoveCaretHomeEnd(bool home, bool document, bool extend);
  void ResetSelKind();
  void FinishCaretMove(bool extend, bool rememberX);

  // --- Properties ---------------------------------------------------------
  TAEBorderStyle BorderStyle() const noexcept { return FBorderStyle; }
  void SetBorderStyle(TAEBorderStyle value);
  bool ReadOnly() const noexcept { return FReadOnly; }
  void SetReadOnly(bool value) noexcept { FReadOnly = value; }
  int WheelScroll() const noexcept { return FWheelScroll; }
  void SetWheelScroll(int value) noexcept { FWheelScroll = value; }
  bool HideText() const noexcept { return FHideText; }
  void SetHideText(bool value) noexcept { FHideText = value; }
  TColor Color() const noexcept { return FColor; }
  void SetColor(TColor value) noexcept { FColor = value; }

  TColor ColorBk() const noexcept { return FColorBk; }
  void SetColorBk(TColor value);
  TColor ColorBkSel() const noexcept { return FColorBkSel; }
  void SetColorBkSel(TColor value) { FColorBkSel = Resolve(value); }
  TColor ColorTextSel() const noexcept { return FColorTextSel; }
  void SetColorTextSel(TColor value) { FColorTextSel = Resolve(value); }
  TColor ColorCR() const noexcept { return FColorCR; }
  void SetColorCR(TColor value) { FColorCR = Resolve(value); }
  TColor ColorCRSel() const noexcept { return FColorCRSel; }
  void SetColorCRSel(TColor value) { FColorCRSel = Resolve(value); }
  TColor ColorSpcSgl() const noexcept { return FColorSpcSgl; }
  void SetColorSpcSgl(TColor value) { FColorSpcSgl = Resolve(value); }
  TColor ColorSpcDbl() const noexcept { return FColorSpcDbl; }
  void SetColorSpcDbl(TColor value) { FColorSpcDbl = Resolve(value); }
  TColor ColorSpcErr() const noexcept { return FColorSpcErr; }
  void SetColorSpcErr(TColor value) { FColorSpcErr = Resolve(value); }
  TColor ColorSpcSel() const noexcept { return FColorSpcSel; }
  void SetColorSpcSel(TColor value) { FColorSpcSel = Resolve(value); }
  TColor ColorGrid() const noexcept { return FColorGrid; }
  void SetColorGrid(TColor value) { FColorGrid = Resolve(value); }
  TColor ColorRuler() const noexcept { return FColorRuler; }
  void SetColorRuler(TColor value) { FColorRuler = Resolve(value); }
  TColor ColorExHtml() const noexcept { return FColorExHtml; }
  void SetColorExHtml(TColor value) { FColorExHtml = Resolve(value); }
  TColor ColorLink() const noexcept { return FColorLink; }
  void SetColorLink(TColor value) { FColorLink = Resolve(value); }
  TColor ColorSjisErr() const noexcept { return FColorSjisErr; }
  void SetColorSjisErr(TColor value) { FColorSjisErr = Resolve(value); }

  bool ShowSpcSgl() const noexcept { return FShowSpcSgl; }
  void SetShowSpcSgl(bool value) noexcept { FShowSpcSgl = value; }
  bool ShowSpcDbl() const noexcept { return FShowSpcDbl; }
  void SetShowSpcDbl(bool value) noexcept { FShowSpcDbl = value; }
  bool ShowSpcErr() const noexcept { return FShowSpcErr; }
  void SetShowSpcErr(bool value) noexcept { FShowSpcErr = value; }
  bool ShowCR() const noexcept { return FShowCR; }
  void SetShowCR(bool value) noexcept { FShowCR = value; }
  bool ShowEOF() const noexcept { return FShowEOF; }
  void SetShowEOF(bool value) noexcept { FShowEOF = value; }
  bool ShowGrid() const noexcept { return FShowGrid; }
  void SetShowGrid(bool value) noexcept { FShowGrid = value; }
  bool ShowTab() const noexcept { return FShowTab; }
  void SetShowTab(bool value) noexcept { FShowTab = value; }
  bool ShowExHtmlInt() const noexcept { return FShowExHtmlInt; }
  void SetShowExHtmlInt(bool value) noexcept { FShowExHtmlInt = value; }
  bool ShowExHtmlStr() const noexcept { return FShowExHtmlStr; }
  void SetShowExHtmlStr(bool value) noexcept { FShowExHtmlStr = value; }
  bool ShowLink() const noexcept { return FShowLink; }
  void SetShowLink(bool value) noexcept { FShowLink = value; }
  bool ShowSjisErr() const noexcept { return FShowSjisErr; }
  void SetShowSjisErr(bool value) noexcept { FShowSjisErr = value; }
  bool ShowKeyword() const noexcept { return FShowKeyword; }
  void SetShowKeyword(bool value) noexcept { FShowKeyword = value; }
  bool ShowLineNo() const noexcept { return FShowLineNo; }
  void SetShowLineNo(bool value);
  bool ShowRuler() const noexcept { return FShowRuler; }
  void SetShowRuler(bool value);

  // The menu a right click in the view pops up; without one (nullptr) the
  // request goes on to the parent window.
  TAEPopupMenu* PopupMenu() const noexcept { return FPopupMenu; }
  void SetPopupMenu(TAEPopupMenu* menu) noexcept { FPopupMenu = menu; }

  const TAEFont& Font() const noexcept { return FFont; }
  // Stores the font and, when the window exists, measures again.
  void SetFont(const TAEFont& font);

  // --- Events -------------------------------------------------------------
  TMoveCaretEvent OnMoveCaret;
  TNotifyEvent OnChangeText;
  // Each change of the text, from TextReplaced.
  TTextChangeEvent OnTextReplaced;
  TNotifyEvent OnChangeModified;
  // Each write of the selection or the caret that changed them (from
  // SetSelection, also in the middle of an edit).
  TNotifyEvent OnChangeSelection;
  TParseUserEvent OnParseUser;

  // --- State (fields) -------------------------------------------------------
  int CaretX = 0;
  int CaretY = 0;
  int RememberedX = 0;
  int CaretWidth = 2;
  bool CaretEnabled = true;
  int ClientWidth = 0;
  int ClientHeight = 0;
  int TextAreaHeight = 0;
  int LeftMargin = 0;
  int LineHeight = 0;
  int CharHeight = 0;
  int LineSpacing = 2;
  int TopMargin = 4;
  int TabSize = 8;
  int GridStep = 50;
  int GridRows = 5;
  int VertPos = 0;
  int HorzExtent = 2000;
  // The resolution the fixed pixel sizes are scaled to (LineSpacing,
  // HorzExtent, the margins without line numbers or ruler, the ruler):
  // the host's, taken by UpdateMetrics.
  int PixelsPerInch = 96;
  int HorzPos = 0;
  int SpcSglWidth = 0;
  int SpcDblWidth = 0;
  int CRMarkWidth = 0;
  int EOFWidth = 0;
  int TabWidth = 0;
  char16_t CRMark = u'\u21B2';
  char16_t TabMark = u'\u21E5';
  int PrevRow = 0;
  int PrevBoxRow = 0;
  int PrevLineRow = 0;
  std::uint8_t SpcSglMarkStyle = 0;
  std::uint8_t SpcDblMarkStyle = 0;
  int BkPictureX = 0;
  int BkPictureY = 0;
  TColor TextColor = 0;
  std::array<TColor, 267> KindColors{};

  bool MouseSelecting = false;
  bool DropNoClipboard = false;
  bool OverlayTrim = false;
  // The selection drag of this view: which drop the left release performs,
  // and the modifiers held at the press that reached the start test (Shift
  // copies, Ctrl fills a box's place with blanks).
  TAEDragKind DragKind = adkNone;
  bool DragCopy = false;
  bool DragFill = false;

private:
  TAESelEnds FSelEnds;
  TAESelNormal FSelNormal;

public:
  // The selection, read-only: SetSelection writes it.
  const TAESelKind& SelKind = FSelEnds.Kind;
  const TAEPoint& SelAnchor = FSelEnds.Anchor;  // (column, row)
  const TAEPoint& SelActive = FSelEnds.Active;
  const TAEPoint& SelStart = FSelNormal.Start;
  const TAEPoint& SelEnd = FSelNormal.End;
  const TAEPoint& BoxAnchor = FSelEnds.BoxAnchor;  // (document x, row)
  const TAEPoint& BoxActive = FSelEnds.BoxActive;
  const TAERect& BoxRect = FSelNormal.Box;  // Left, Right in document x; Top, Bottom rows
  const int& LineAnchor = FSelEnds.LineAnchor;
  const int& LineActive = FSelEnds.LineActive;
  const int& LineFirst = FSelNormal.LineFirst;
  const int& LineLast = FSelNormal.LineLast;
  const bool& SelExists = FSelNormal.Exists;
  // The caret's column and row, kept with the selection: reading them is
  // reading SelEnds().Caret, writing them is SetCaret.
  TAECaretCoord CaretCol{*this, &TAEPoint::X};
  TAECaretCoord CaretRow{*this, &TAEPoint::Y};

protected:
  // Toolkit events, published by TAAEdit.
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TMouseWheelEvent OnMouseWheel;
  TMouseWheelUpDownEvent OnMouseWheelDown;
  TMouseWheelUpDownEvent OnMouseWheelUp;
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseMove;
  TMouseEvent OnMouseUp;

  // The grid lines of a background cell of `row`.
  void DrawGridLines(TAESurface& dc, const TAERect& rect, int row);

  // Message handlers.
  void WMPaint(TAEMessage& message);
  void WMSetFocus(TAEMessage& message);
  void WMKillFocus(TAEMessage& message);
  // The second press of a double click.
  void DoubleClick(TAEMessage& source);
  // The drops of DropSelection by selection kind; the box drop answers
  // false when it landed on the box itself.
  void DropNormal();
  void DropLines();
  bool DropBox();
  // The overlay paste with its document x and first row decided.
  void PasteOverlayAt(std::u16string_view text, int x, int row);
  void WMGetDlgCode(TAEMessage& message);
  // The mouse events' default processing: the event, then the toolkit's.
  void MouseDefault(TAEMessage& source, TAEPoint point, const TMouseEvent& event);
  // Moves the caret right past a character reference it stands inside of
  // (an edit can join text around the caret into one).
  void CaretOutOfReference();
  // Where every change of the text is reported (ReplaceRange), after the
  // store changed and before the caret and selection follow it. Fires
  // OnTextReplaced.
  virtual void TextReplaced(const TAETextChange& change);
  // The font-change handling, run by SetFont.
  void FontChanged();

  // --- Undo history -----------------------------------------------------------
  // The change ReplaceRange is about to make (limited to the text) goes into
  // the history.
  void RecordChange(TAEPoint from, TAEPoint to, const std::vector<std::u16string_view>& lines);
  // A new selection outside any edit ends a run of typing.
  void SelectionMoved(const TAESelEnds& ends) noexcept;
  bool StepHistory(bool back);
  // After undo or redo: the selection restored, the caret placed, the bars
  // and the view brought up to date.
  void FinishUndo(const TAESelEnds& ends, bool linesChanged);
  void CloseGroup() noexcept;
  std::unique_ptr<TAEUndoHistory> FUndo;
  std::size_t FUndoLimit = DefaultUndoLimit;
  int FActionDepth = 0;
  TAEEditKind FActionKind = aekDirect;
  TAESelEnds FActionBefore;
  // The outermost operation has its step (recorded a change).
  bool FActionStep = false;
  int FGroupDepth = 0;
  TAESelEnds FGroupBefore;
  bool FGroupStep = false;
  // Undo or redo is changing the text: nothing is recorded.
  bool FUndoing = false;

  // Steps of UpdateScrollBars: each bar's range from the current geometry
  // (TextAreaHeight as last computed).
  void PushVertRange();
  void PushHorzRange();
  // What each bar shows: range, page and position.
  TAEScrollInfo VertBarInfo() const;
  TAEScrollInfo HorzBarInfo() const;
  // Every change of a bar goes through these two. While a batch is open
  // (FBarBatch above 0) the change is held, and the bar is set once, from
  // its final state, by SetHeldBars when the batch closes: drawing a bar for
  // every intermediate range or position can cost more than the edit itself.
  // The system caret is held the same way: UpdateCaret still computes its
  // place and reports it, and SetHeldBars places it once, where it ends.
  void SetBarInfo(int bar, const TAEScrollInfo& info, bool redraw);
  void SetBarPos(int bar, int pos, bool redraw);
  void SetHeldBars();
  int FBarBatch = 0;
  // The bars (vertical, horizontal) changed while the batch is open.
  bool FBarHeld[2] = {false, false};
  // Creates, places and shows the system caret at (CaretX, CaretY) when the
  // view has the focus, and moves the IME composition window there.
  void PlaceSystemCaret();
  // The caret moved while the batch is open.
  bool FCaretHeld = false;
  // `pos` limited to the vertical scroll range, as SetVertPos limits it.
  int ClampedVertPos(int pos) const;

  TColor Resolve(TColor color) const;
  void SetCursorShape(TAECursor cursor);
  // The host, creating the window first when it does not exist.
  TAEWindowHost& Window();
  // The width of `c` in the view's font from its cache, measured on `dc`
  // when not cached. The Thai vowel and tone marks written above the
  // consonant are 0 wide.
public:
  int CachedCharWidth(TAEWindowHost& dc, char16_t c) const;
  // The cache of the view's font (the one UpdateMetrics last chose).
  TAECharWidths& CharWidths() const noexcept { return *FCharWidths; }

protected:
  // --- Cells of a line, and the steps of painting a row ---------------------
  // The walk over the cells of a tokenised line starting at positions
  // first..last (AAEditWalk.h).
  TAECellWalk Cells(const TAEItem& item, std::size_t first, std::size_t last);
  // Sum of the widths of the cells starting at a tokenised line's first
  // `count` positions.
  int WidthOf(const TAEItem& item, std::size_t count);
  // A row of text: its runs, its line end, its line-number cell.
  void PaintTextRow(TAERowPaint& row, TAEItem& item);
  // The runs of like kind and selection from the left; answers the client x
  // where they stopped, and whether they reached the line's end.
  int PaintRuns(TAERowPaint& row, const TAEItem& item, bool& reachedEnd);
  void PaintRun(TAERowPaint& row, const TAERun& run);
  void PaintLineEnd(TAERowPaint& row, int x, bool selected);
  void PaintMarginCell(TAERowPaint& row, const TAEItem& item);
  // A background rectangle of the row, through the paint's background operation.
  void PaintBackground(TAERowPaint& row, const TAERect& rect);
  // The colour of the characters of `kind`, from its colour slot.
  TColor KindColor(TAEAttKind kind, TAEColorSlot slot) const;
  // The line at `row` tokenised, or nullptr for a row outside the store.
  TAEItem* TokenisedLine(int row);

  TAESystemServices* FServices;
  TAEWindowHost* FHost = nullptr;
  bool FDestroying = false;
  TAEStrings FLines;
  TAEKeywordGroups FKeywords;
  std::unique_ptr<TAERuler> FRuler;
  std::unique_ptr<TAEBitmap> FBkPicture;
  TAEPaintObjects* FPaint = nullptr;
  TAEFont FFont;
  int FWidth = 0;
  int FHeight = 0;
  TAECursor FCursor = TAECursor::IBeam;
  // A press started a selection drag that the release drops.
  bool FDragPending = false;
  // The rows of MarkRowsStale not yet painted again, as one range (empty
  // while first > last); it may hold rows that are current again.
  int FStaleFirst = 0;
  int FStaleLast = -1;
  TAEPopupMenu* FPopupMenu = nullptr;
  std::shared_ptr<TAECharWidths> FCharWidths = CharWidthCache(FFont, 96);

  TAEBorderStyle FBorderStyle = absSingle;
  bool FReadOnly = false;
  bool FHideText = false;
  bool FModified = false;
  int FWheelScroll = 3;
  TColor FColor = AESysColor(aeColorWindow);
  TColor FColorBk = 0;
  TColor FColorBkSel = 0;
  TColor FColorTextSel = 0;
  TColor FColorCR = 0;
  TColor FColorCRSel = 0;
  TColor FColorSpcSgl = 0;
  TColor FColorSpcDbl = 0;
  TColor FColorSpcErr = 0;
  TColor FColorSpcSel = 0;
  TColor FColorGrid = 0;
  TColor FColorRuler = 0;
  TColor FColorExHtml = 0;
  TColor FColorLink = 0;
  TColor FColorSjisErr = 0;
  bool FShowSpcSgl = true;
  bool FShowSpcDbl = true;
  bool FShowSpcErr = true;
  bool FShowCR = true;
  bool FShowEOF = true;
  bool FShowLineNo = true;
  bool FShowRuler = true;
  bool FShowGrid = true;
  bool FShowTab = true;
  bool FShowExHtmlInt = true;
  bool FShowExHtmlStr = true;
  bool FShowLink = true;
  bool FShowSjisErr = false;
  bool FShowKeyword = false;
};

// The view with the toolkit's events published.
class TAAEdit : public TCustomAAEdit {
public:
  using TCustomAAEdit::TCustomAAEdit;
  using TCustomAAEdit::OnEnter;
  using TCustomAAEdit::OnExit;
  using TCustomAAEdit::OnMouseWheel;
  using TCustomAAEdit::OnMouseWheelDown;
  using TCustomAAEdit::OnMouseWheelUp;
  using TCustomAAEdit::OnKeyDown;
  using TCustomAAEdit::OnKeyPress;
  using TCustomAAEdit::OnMouseDown;
  using TCustomAAEdit::OnMouseMove;
  using TCustomAAEdit::OnMouseUp;
};

// The view that other code drives through numbered window messages.
class TExAAEdit : public TAAEdit {
public:
  using TAAEdit::TAAEdit;

  void Dispatch(TAEMessage& message) override;
  // The text an IME reconversion offers: the first row's part of a normal
  // selection (narrowing the selection to it), else the word at the caret
  // (selecting it), else nothing.
  std::u16string GetReconvertText();

private:
  // Answers a numbered message; false for any other message.
  bool HandleAEMessage(TAEMessage& message);
  // The messages of the embedding interface the core answers.
  bool HandleEmbeddingMessage(TAEMessage& message);
  // The display flag of an AEM_SETSHOWEX index, or nullptr.
  bool* ShowFlag(std::intptr_t index);
  // After a display flag, the keywords or the font changed.
  void ShowChanged();
  void WMImeRequest(TAEMessage& message);
  void ReplaceLines(int first, int last, std::u16string_view text);
  // The end of a selection command: the selection is normalised at once,
  // so what a client set is what the queries, edits and drags see, and the
  // whole view (the old selection and the new) is repainted. The caret
  // stays.
  void SelectionSet();
  // After a row's text is replaced: the caret and a normal selection's
  // ends on it stay inside its text and outside its references.
  void KeepInsideLine(int row);

  // The texts given out by AEM_GETTEXT and AEM_GETSELTEXT, alive until the
  // next request of the same message.
  std::u16string FTextReply;
  std::u16string FSelTextReply;
};

// An editing operation of the view for its lifetime (BeginEditAction /
// EndEditAction).
class TAEEditAction {
public:
  TAEEditAction(TCustomAAEdit& view, TAEEditKind kind) noexcept : FView(view) { view.BeginEditAction(kind); }
  ~TAEEditAction() { FView.EndEditAction(); }
  TAEEditAction(const TAEEditAction&) = delete;
  TAEEditAction& operator=(const TAEEditAction&) = delete;

private:
  TCustomAAEdit& FView;
};

// Length of the keyword `keyword` when it stands at position `pos` of the
// line `item` and fills a whole run of equal kinds there, else 0. `lowered`
// is the line's text lower-cased; it is compared with `keyword` code unit by
// code unit. The run rule: the kinds at pos - 1 and pos differ (or pos is 1),
// and so do the kinds at the keyword's last position and the one after it
// (or the keyword ends the line).
int MatchKeyword(const TAEItem& item, std::u16string_view lowered, std::u16string_view keyword, int pos);

inline TAECaretCoord::operator int() const noexcept { return FView.SelEnds().Caret.*FField; }

inline TAECaretCoord& TAECaretCoord::operator=(int value) {
  TAEPoint caret = FView.SelEnds().Caret;
  caret.*FField = value;
  FView.SetCaret(caret);
  return *this;
}

}  // namespace aaedit
