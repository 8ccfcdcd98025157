/*
 * Tells from a thread's records whether it has ended and why, and separately derives the oyster
 * address from a dat address. ThreadEndOf reads the limit from the first record and hands it with
 * the last record to EndMarkerOf, which tries the date, then name and mail, then the title field.
 * Reason turns the resulting kind and limit into display text.
 */
#include "ThreadEnd.h"

#include <string_view>

namespace oriskel {
namespace {

bool IsDigit(Char c) { return c >= u'0' && c <= u'9'; }

// Strips code units up to U+0020, so a full-width space stays. The result points into the caller's
// text, which must outlive it.
std::u16string_view Trimmed(std::u16string_view s) {
  while (!s.empty() && s.front() <= u' ') s.remove_prefix(1);
  while (!s.empty() && s.back() <= u' ') s.remove_suffix(1);
  return s;
}

// N of "Over N Thread" (spaces around it allowed), or -1.
std::int64_t OverThreadCount(std::u16string_view date) {
  date = Trimmed(date);
  const std::u16string_view head = u"Over ", tail = u" Thread";
  if (date.size() <= head.size() + tail.size() || date.substr(0, head.size()) != head ||
      date.substr(date.size() - tail.size()) != tail)
    return -1;
  const std::u16string_view digits = date.substr(head.size(), date.size() - head.size() - tail.size());
  // At most nine digits, so the count fits the 32-bit cast in EndMarkerOf.
  if (digits.size() > 9) return -1;
  std::int64_t n = 0;
  for (Char c : digits) {
    if (!IsDigit(c)) return -1;
    n = n * 10 + (c - u'0');
  }
  return n;
}

}  // namespace

String TThreadEnd::Reason() const {
  switch (Kind) {
    case TThreadEndKind::Full: return IntToStr(Limit) + u"超";
    case TThreadEndKind::Stopped: return u"停止";
    case TThreadEndKind::Moved: return u"移転";
    case TThreadEndKind::Fallen: return u"dat落ち";
    case TThreadEndKind::None: break;
  }
  return String();
}

std::int32_t ThreadLimit(const TIRDatItems& items) {
  if (items.Count() == 0) return kDefaultThreadLimit;
  const String& body = items.Items(0).Body;
  const std::u16string_view mark = u"VIPQ2_EXTDAT:";
  const std::size_t at = body.find(mark);
  if (at == String::npos) return kDefaultThreadLimit;
  std::size_t pos = at + mark.size();
  while (pos < body.size() && body[pos] == u' ') ++pos;
  // a:b:MAX:KB:: — MAX is the third field.
  for (int colons = 0; colons < 2; ++pos) {
    if (pos >= body.size() || body[pos] == u'\r' || body[pos] == u'\n') return kDefaultThreadLimit;
    if (body[pos] == u':') ++colons;
  }
  std::size_t end = pos;
  while (end < body.size() && body[end] != u':' && body[end] != u' ' && body[end] != u'\r') ++end;
  const std::u16string_view max(body.data() + pos, end - pos);
  // Only "V" yields 0, no limit; a written 0 falls back to the default at the end.
  if (max == u"V") return 0;
  if (max.empty() || max.size() > 9) return kDefaultThreadLimit;
  std::int32_t value = 0;
  for (Char c : max) {
    if (!IsDigit(c)) return kDefaultThreadLimit;
    value = value * 10 + (c - u'0');
  }
  return value > 0 ? value : kDefaultThreadLimit;
}

// Returns what follows the fourth "<>" of the raw line, or an empty text, which matches no marker,
// when there are fewer.
String TitleFieldOf(const TIRDatItem& record) {
  const String& line = record.Line;
  std::size_t pos = 0;
  for (int i = 0; i < 4; ++i) {
    pos = line.find(u"<>", pos);
    if (pos == String::npos) return String();
    pos += 2;
  }
  return line.substr(pos);
}

TThreadEnd EndMarkerOf(const TIRDatItem& record, std::int32_t limit) {
  const std::int64_t over = OverThreadCount(record.Date);
  // The thread's own limit wins over the number in the date; "Over 1000 Thread" supplies 1000 only
  // when the limit is 0.
  if (over >= 0) return {TThreadEndKind::Full, limit > 0 ? limit : static_cast<std::int32_t>(over)};
  if (record.Name == u"停止しました。。。" && record.Mail == u"停止") return {TThreadEndKind::Stopped, 0};
  const String title = TitleFieldOf(record);
  // A view into `title`, which therefore has to be a named local.
  const std::u16string_view field = Trimmed(title);
  if (field == u"停止したよ。") return {TThreadEndKind::Stopped, 0};
  if (field == u"移転") return {TThreadEndKind::Moved, 0};
  return {};
}

// The limit affects only the number reported, not the kind, so the default will do here.
bool IsEndMarker(const TIRDatItem& record) { return EndMarkerOf(record, kDefaultThreadLimit).Ended(); }

TThreadEnd ThreadEndOf(const TIRDatItems& items) {
  if (items.Count() == 0) return {};
  return EndMarkerOf(items.Items(items.Count() - 1), ThreadLimit(items));
}

String OysterDatUrl(const String& datUrl) {
  // scheme://authority/board/dat/KEY.dat
  const std::size_t schemeEnd = datUrl.find(u"://");
  if (schemeEnd == String::npos) return String();
  const std::size_t pathStart = datUrl.find(u'/', schemeEnd + 3);
  if (pathStart == String::npos) return String();
  const std::u16string_view dat = u"/dat/";
  const std::size_t datAt = datUrl.find(dat, pathStart);
  if (datAt == String::npos || datAt == pathStart) return String();
  const String file = datUrl.substr(datAt + dat.size());
  const std::u16string_view ext = u".dat";
  // Requires at least four characters before ".dat", since the first four name the subfolder:
  // "/board/dat/1234567890.dat" becomes "/board/oyster/1234/1234567890.dat".
  if (file.size() < 4 + ext.size() || file.compare(file.size() - ext.size(), ext.size(), ext) != 0 ||
      file.find(u'/') != String::npos)
    return String();
  for (std::size_t i = 0; i + ext.size() < file.size(); ++i)
    if (!IsDigit(file[i])) return String();
  return datUrl.substr(0, datAt) + u"/oyster/" + file.substr(0, 4) + u"/" + file;
}

}  // namespace oriskel
