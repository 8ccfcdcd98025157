// The character-art text view TCustomAAEdit and its document: the line store
// (TAEStrings of TAEItem) and the plain string lists (TAEStrList of
// TAEStrItem) that hold the keyword groups and serve as scratch lists.
//
// Rows and list indexes are 0-based; positions inside a line's text and
// attributes are 1-based (the character right of column c is position c + 1).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "AEClasses.h"
#include "AETextServices.h"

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

  // Removes and frees the line at `index`; an index outside 0..Count - 1 is
  // ignored.
  void Delete(int index);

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

class TCustomAAEdit {
public:
  explicit TCustomAAEdit(TAETextServices& textServices);
  TCustomAAEdit(const TCustomAAEdit&) = delete;
  TCustomAAEdit& operator=(const TCustomAAEdit&) = delete;
  virtual ~TCustomAAEdit();

  TAEStrings& Lines() noexcept { return FLines; }
  const TAEStrings& Lines() const noexcept { return FLines; }

  TAEKeywordGroups& Keywords() noexcept { return FKeywords; }
  const TAEKeywordGroups& Keywords() const noexcept { return FKeywords; }

  TAETextServices& TextServices() const noexcept { return *FTextServices; }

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

  TParseUserEvent OnParseUser;

  virtual void ParseDefault(TAEItem& item);
  virtual void ParseKeyword(TAEItem& item);
  virtual void ParseLine(int row);
  virtual void ParseItem(TAEItem& item);

  void ParseSjisErr(TAEItem& item);

protected:
  TAETextServices* FTextServices;
  TAEStrings FLines;
  TAEKeywordGroups FKeywords;
  bool FShowExHtmlInt = true;
  bool FShowExHtmlStr = true;
  bool FShowLink = true;
  bool FShowSjisErr = false;
  bool FShowKeyword = false;
};

// Length of the keyword `keyword` when it stands at position `pos` of the
// line `item` and fills a whole run of equal kinds there, else 0. `lowered`
// is the line's text lower-cased; it is compared with `keyword` code unit by
// code unit. The run rule: the kinds at pos - 1 and pos differ (or pos is 1),
// and so do the kinds at the keyword's last position and the one after it
// (or the keyword ends the line).
int MatchKeyword(const TAEItem& item, std::u16string_view lowered, std::u16string_view keyword, int pos);

}  // namespace aaedit
