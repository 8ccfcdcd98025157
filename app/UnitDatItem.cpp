#include "UnitDatItem.h"

#include <cstring>
#include <string_view>

#include "TextScan.h"

namespace oriskel {
namespace {

using View = std::u16string_view;

constexpr View kSep = u"<>";
constexpr Char kCR = u'\r';

// Appends s[from, to) to the buffer at `o`.
inline Char* CopyRun(Char* o, View s, std::size_t from, std::size_t to) {
  if (to > from) std::memcpy(o, s.data() + from, (to - from) * sizeof(Char));
  return o + (to - from);
}

// Single-pass form of the four decoding passes. The patterns all start with
// the only "&" they contain and the replacements hold no "&", so occurrences
// never overlap and no pass can create a match for a later one: one scan that
// replaces whichever pattern starts at each "&" gives the same text.
void DecodeInto(View s, String& out) {
  out.resize(s.size());
  Char* o = out.data();
  std::size_t from = 0;
  for (std::size_t amp; (amp = FindUnit(s, from, u'&')) != View::npos;) {
    o = CopyRun(o, s, from, amp);
    const View at = s.substr(amp);
    if (at.compare(0, 6, u"&quot;") == 0) { *o++ = u'"'; from = amp + 6; }
    else if (at.compare(0, 6, u"&#160;") == 0) { *o++ = u' '; from = amp + 6; }
    else if (at.compare(0, 4, u"&lt;") == 0) { *o++ = u'<'; from = amp + 4; }
    else if (at.compare(0, 4, u"&gt;") == 0) { *o++ = u'>'; from = amp + 4; }
    else { *o++ = u'&'; from = amp + 1; }
  }
  o = CopyRun(o, s, from, s.size());
  out.resize(static_cast<std::size_t>(o - out.data()));
}

// StripTags in one forward scan. Deleting "<...>" leaves a prefix that holds
// neither "<" nor ">", so each round's first "<" and first ">" are simply the
// next ones after the tag deleted before; the rounds end at a "<" with no ">"
// after it, or at a ">" that comes before the next "<".
void StripInto(View s, String& out) {
  out.resize(s.size());
  Char* o = out.data();
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = FindAnyOf(s, from, u'<', u'>', u'>');
    if (at == View::npos || s[at] == u'>') break;  // no "<", or a ">" before it
    const std::size_t gt = FindUnit(s, at + 1, u'>');
    if (gt == View::npos) break;  // no ">" after this "<"
    o = CopyRun(o, s, from, at);
    from = gt + 1;
  }
  o = CopyRun(o, s, from, s.size());
  out.resize(static_cast<std::size_t>(o - out.data()));
}

// ReplaceAll(" <br> ", CR LF) followed by ReplaceAll("<br>", CR LF), in one
// scan: at every "<br>" the longer pattern is tried first, its leading space
// only when no earlier replacement took that space; neither replacement can
// form or hide a match of the other. The result is never longer than the input.
void LineBreaksInto(View s, String& out) {
  out.resize(s.size());
  Char* o = out.data();
  std::size_t from = 0;
  for (std::size_t lt; (lt = FindUnit(s, from, u'<')) != View::npos;) {
    if (s.compare(lt, 4, u"<br>") != 0) {
      o = CopyRun(o, s, from, lt + 1);
      from = lt + 1;
      continue;
    }
    const bool spaced = lt > from && s[lt - 1] == u' ' && lt + 4 < s.size() && s[lt + 4] == u' ';
    o = CopyRun(o, s, from, spaced ? lt - 1 : lt);
    *o++ = u'\r';
    *o++ = u'\n';
    from = lt + (spaced ? 5 : 4);
  }
  o = CopyRun(o, s, from, s.size());
  out.resize(static_cast<std::size_t>(o - out.data()));
}

void ReplaceInto(String& out, View s, View find, View repl) {
  std::size_t from = 0;
  if (!find.empty()) {
    for (std::size_t at; (at = s.find(find, from)) != View::npos; from = at + find.size()) {
      out.append(s.substr(from, at - from));
      out.append(repl);
    }
  }
  out.append(s.substr(from));
}

// The first "<>" at or after `from`.
std::size_t FindSeparator(View line, std::size_t from) {
  for (std::size_t lt; (lt = FindUnit(line, from, u'<')) != View::npos; from = lt + 1)
    if (lt + 1 < line.size() && line[lt + 1] == u'>') return lt;
  return View::npos;
}

bool TakeFieldAt(View line, std::size_t& pos, String& field) {
  const std::size_t sep = FindSeparator(line, pos);
  if (sep == View::npos) return false;
  DecodeInto(line.substr(pos, sep - pos), field);
  pos = sep + kSep.size();
  return true;
}

View Trimmed(View s) {
  std::size_t b = 0, e = s.size();
  while (b < e && s[b] < 0x21) ++b;
  while (e > b && s[e - 1] <= 0x20) --e;
  return s.substr(b, e - b);
}

}  // namespace

String ReplaceAll(const String& s, const String& find, const String& repl) {
  String out;
  out.reserve(s.size());
  ReplaceInto(out, s, find, repl);
  return out;
}

String DecodeEntities(const String& s) {
  String out;
  DecodeInto(s, out);
  return out;
}

String StripTags(const String& s) {
  String out;
  StripInto(s, out);
  return out;
}

String TrimLine(const String& s) { return String(Trimmed(s)); }

bool TakeField(String& rest, String& field) {
  std::size_t pos = 0;
  String taken;
  if (!TakeFieldAt(rest, pos, taken)) return false;
  field = std::move(taken);
  rest.erase(0, pos);
  return true;
}

void TIRDatItems::ParseText(const String& text, bool keep) {
  if (!keep) Clear();
  const View all = text;
  std::size_t start = 0;
  // A final piece without CR is taken as a line of its own.
  while (start < all.size()) {
    const std::size_t cr = FindUnit(all, start, kCR);
    const std::size_t end = cr == View::npos ? all.size() : cr + 1;
    AddLine(all.substr(start, end - start));
    start = end;
  }
}

void TIRDatItems::Append(TIRDatItems&& tail) {
  if (FItems.empty()) FTitle = tail.FTitle;
  FItems.reserve(FItems.size() + tail.FItems.size());
  for (auto& item : tail.FItems) {
    item->Index = Count();
    FItems.push_back(std::move(item));
  }
  tail.FItems.clear();
}

const TIRDatItem* TIRDatItems::AddLine(std::u16string_view line) {
  try {
    auto item = std::make_unique<TIRDatItem>();
    item->Line = String(Trimmed(line));
    item->Index = Count();
    ParseRecord(*item);
    if (item->Name.empty()) return nullptr;
    FItems.push_back(std::move(item));
    return FItems.back().get();
  } catch (const std::exception&) {
    return nullptr;  // a line that cannot be parsed is dropped
  }
}

bool TIRDatItems::ParseRecord(TIRDatItem& item) {
  // Two scratch buffers live as long as the list, so that a parse allocates
  // little more than the strings the records keep.
  String& field = FScratch[0];
  String& work = FScratch[1];
  const View line = item.Line;
  std::size_t pos = 0;

  if (!TakeFieldAt(line, pos, field)) return false;
  StripInto(field, work);
  DecodeInto(work, item.Name);
  if (!TakeFieldAt(line, pos, field)) return false;
  StripInto(field, work);
  DecodeInto(work, item.Mail);
  if (!TakeFieldAt(line, pos, field)) return false;
  {
    View f = field;
    const std::size_t be = f.find(u"BE:");
    if (be != View::npos) {
      item.BE = String(f.substr(be));
      f = f.substr(0, be);
    }
    const std::size_t id = f.find(u"ID:");
    if (id != View::npos) {
      item.ID = String(f.substr(id));
      f = f.substr(0, id);
    }
    item.Date = String(f);
  }

  const std::size_t sep = FindSeparator(line, pos);
  if (sep == View::npos) return false;
  View b = line.substr(pos, sep - pos);
  if (!b.empty() && b.front() == u' ') b.remove_prefix(1);
  LineBreaksInto(b, field);
  StripInto(field, work);
  DecodeInto(work, item.Body);
  if (FItems.empty()) FTitle = String(line.substr(sep + kSep.size()));
  return true;
}

}  // namespace oriskel
