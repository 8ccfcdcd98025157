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
void AppendDecoded(String& out, View s) {
  std::size_t from = 0;
  for (;;) {
    const std::size_t amp = s.find(u'&', from);
    if (amp == View::npos) break;
    const View at = s.substr(amp);
    Char repl = 0;
    std::size_t len = 0;
    if (at.substr(0, 6) == u"&quot;") { repl = u'"'; len = 6; }
    else if (at.substr(0, 6) == u"&#160;") { repl = u' '; len = 6; }
    else if (at.substr(0, 4) == u"&lt;") { repl = u'<'; len = 4; }
    else if (at.substr(0, 4) == u"&gt;") { repl = u'>'; len = 4; }
    if (len == 0) {
      out.append(s.substr(from, amp + 1 - from));
      from = amp + 1;
      continue;
    }
    out.append(s.substr(from, amp - from));
    out.push_back(repl);
    from = amp + len;
  }
  out.append(s.substr(from));
}

String Decoded(View s) {
  String out;
  out.reserve(s.size());
  AppendDecoded(out, s);
  return out;
}

// StripTags in one pass. Deleting "<...>" leaves a prefix that holds neither
// "<" nor ">", so the next round's first "<" and first ">" are simply the next
// ones after the deleted tag.
String Stripped(View s) {
  String out;
  out.reserve(s.size());
  std::size_t from = 0;
  std::size_t gt = 0;  // first ">" at or after `from`, searched lazily
  bool gtValid = false;
  for (;;) {
    const std::size_t lt = s.find(u'<', from);
    if (lt == View::npos) break;
    if (!gtValid || gt < from) {
      gt = s.find(u'>', from);
      gtValid = true;
    }
    if (gt == View::npos || gt < lt) break;
    out.append(s.substr(from, lt - from));
    from = gt + 1;
  }
  out.append(s.substr(from));
  return out;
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
  field = Decoded(line.substr(pos, sep - pos));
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

String DecodeEntities(const String& s) { return Decoded(s); }

String StripTags(const String& s) { return Stripped(s); }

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
  const std::size_t n = text.size();
  std::size_t start = 0;
  // A final piece without CR is taken as a line of its own.
  while (start < n) {
    std::size_t cr = text.find(kCR, start);
    const std::size_t end = cr == String::npos ? n : cr + 1;
    AddLine(text.substr(start, end - start));
    start = end;
  }
}

const TIRDatItem* TIRDatItems::AddLine(const String& line) {
  try {
    auto item = std::make_unique<TIRDatItem>();
    item->Line = TrimLine(line);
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
  const View line = item.Line;
  std::size_t pos = 0;
  String field;

  if (!TakeFieldAt(line, pos, field)) return false;
  item.Name = Decoded(Stripped(field));
  if (!TakeFieldAt(line, pos, field)) return false;
  item.Mail = Decoded(Stripped(field));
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
  String once;
  once.reserve(b.size());
  ReplaceInto(once, b, u" <br> ", u"\r\n");
  String twice;
  twice.reserve(once.size());
  ReplaceInto(twice, once, u"<br>", u"\r\n");
  item.Body = Decoded(Stripped(twice));
  if (FItems.empty()) FTitle = String(line.substr(sep + kSep.size()));
  return true;
}

}  // namespace oriskel
