#include "UnitDatItem.h"

#include <string_view>

namespace oriskel {
namespace {

using View = std::u16string_view;

constexpr View kSep = u"<>";
constexpr Char kCR = u'\r';

// Single-pass form of the four decoding passes. The patterns all start with
// the only "&" they contain and the replacements hold no "&", so occurrences
// never overlap and no pass can create a match for a later one: one scan that
// replaces whichever pattern starts at each "&" gives the same text.
void DecodeInto(View s, String& out) {
  out.resize(s.size());
  const Char* p = s.data();
  const Char* const end = p + s.size();
  Char* o = out.data();
  while (p < end) {
    const Char c = *p;
    if (c != u'&') {
      *o++ = c;
      ++p;
      continue;
    }
    const View at(p, static_cast<std::size_t>(end - p));
    if (at.compare(0, 6, u"&quot;") == 0) { *o++ = u'"'; p += 6; }
    else if (at.compare(0, 6, u"&#160;") == 0) { *o++ = u' '; p += 6; }
    else if (at.compare(0, 4, u"&lt;") == 0) { *o++ = u'<'; p += 4; }
    else if (at.compare(0, 4, u"&gt;") == 0) { *o++ = u'>'; p += 4; }
    else { *o++ = c; ++p; }
  }
  out.resize(static_cast<std::size_t>(o - out.data()));
}

// StripTags in one forward scan. Deleting "<...>" leaves a prefix that holds
// neither "<" nor ">", so each round's first "<" and first ">" are simply the
// next ones after the tag deleted before; the rounds end at a "<" with no ">"
// after it, or at a ">" that comes before the next "<".
void StripInto(View s, String& out) {
  out.resize(s.size());
  const Char* p = s.data();
  const Char* const end = p + s.size();
  Char* o = out.data();
  while (p < end) {
    const Char c = *p;
    if (c == u'>') break;  // before the next "<": nothing more is stripped
    if (c != u'<') {
      *o++ = c;
      ++p;
      continue;
    }
    const Char* gt = p + 1;
    while (gt < end && *gt != u'>') ++gt;
    if (gt == end) break;  // no ">" after this "<"
    p = gt + 1;
  }
  while (p < end) *o++ = *p++;
  out.resize(static_cast<std::size_t>(o - out.data()));
}

// ReplaceAll(" <br> ", CR LF) followed by ReplaceAll("<br>", CR LF), in one
// scan: the first pattern is tried before the second at every position, and
// neither replacement can form or hide a match of the other. The result is
// never longer than the input.
void LineBreaksInto(View s, String& out) {
  out.resize(s.size());
  const Char* p = s.data();
  const Char* const end = p + s.size();
  Char* o = out.data();
  while (p < end) {
    if (*p == u' ' && end - p >= 6 && View(p + 1, 5) == u"<br> ") {
      p += 6;
    } else if (*p == u'<' && end - p >= 4 && View(p, 4) == u"<br>") {
      p += 4;
    } else {
      *o++ = *p++;
      continue;
    }
    *o++ = u'\r';
    *o++ = u'\n';
  }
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

bool TakeFieldAt(View line, std::size_t& pos, String& field) {
  const std::size_t sep = line.find(kSep, pos);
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
    const std::size_t cr = all.find(kCR, start);
    const std::size_t end = cr == View::npos ? all.size() : cr + 1;
    AddLine(all.substr(start, end - start));
    start = end;
  }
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

  const std::size_t sep = line.find(kSep, pos);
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
