// Response records of a thread and the parser of the board's dat text.
// A dat line: name<>mail<>date and IDs<>body<>title
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "Types.h"

namespace oriskel {

// One response. Filled by the parser, never changed afterwards.
struct TIRDatItem {
  String Line;  // the whole line, trimmed
  String Name;
  String Mail;
  String Date;  // date text, "ID:" and "BE:" parts cut off, not trimmed
  String ID;    // from "ID:" on, empty when absent
  String BE;    // from "BE:" on, empty when absent
  String Body;  // line breaks as CR LF, tags stripped, references decoded
  std::int32_t Index = 0;  // position in the list; shown as Index + 1
};

// The thread: an ordered list of records that owns them, and its title.
class TIRDatItems {
public:
  std::int32_t Count() const { return static_cast<std::int32_t>(FItems.size()); }
  const TIRDatItem& Items(std::int32_t i) const { return *FItems.at(static_cast<std::size_t>(i)); }
  // Raw text after the fourth separator of the first line; survives Clear.
  const String& Title() const { return FTitle; }

  void SetTitle(const String& title) { FTitle = title; }
  void Clear() { FItems.clear(); }
  // Parses every CR-ended line of `text`; when `keep` is false the list is
  // emptied first.
  void ParseText(const String& text, bool keep);
  // Parses one line; appends and returns the record when its name is not
  // empty, otherwise returns nullptr. Never throws.
  const TIRDatItem* AddLine(std::u16string_view line);
  // Moves the records of `tail` to the end, numbered on from Count(), as if
  // its lines had been parsed with `keep` true: `tail` must have been parsed
  // from an empty list whose Title was this list's. Its Title is taken only
  // when this list is empty. `tail` is left empty.
  void Append(TIRDatItems&& tail);

private:
  bool ParseRecord(TIRDatItem& item);

  std::vector<std::unique_ptr<TIRDatItem>> FItems;
  String FTitle;
  String FScratch[2];
};

// The text operations of the parser (exact, case-sensitive).

// Replaces every occurrence of `find`, scanning left to right; the scan goes
// on behind the inserted text.
String ReplaceAll(const String& s, const String& find, const String& repl);
// "&quot;", "&#160;" (to a plain space), "&lt;" and "&gt;", in that order;
// no other reference is decoded.
String DecodeEntities(const String& s);
// Repeatedly deletes from the first "<" to the first ">" while that ">"
// stands after the "<".
String StripTags(const String& s);
// Drops leading characters below U+0021 and trailing ones up to U+0020.
String TrimLine(const String& s);

}  // namespace oriskel

namespace oriskel {
// Takes the text before the first "<>" of `rest` as `field` (references
// decoded) and deletes it with the separator from `rest`. Returns false and
// changes nothing when `rest` has no separator.
bool TakeField(String& rest, String& field);
}  // namespace oriskel
