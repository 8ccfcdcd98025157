/*
 * Turns a quiet-hours text into two minute counts and tests a minute of the day against them; the
 * parser moves one position through the text, and each step takes up where the last one stopped.
 */
#include "QuietHours.h"

namespace oriskel {

namespace {

bool IsBlank(Char c) { return c == u' ' || c == u'\t' || c == u'\u3000'; }

bool IsDigit(Char c) { return c >= u'0' && c <= u'9'; }

// Reads "H:MM" or "HH:MM" at `pos`; the minute of the day, or none.
std::optional<int> ReadTime(const String& text, std::size_t& pos, bool end) {
  int hour = 0, digits = 0;
  // Stops after two digits, so "123:00" fails the colon test below with "3" in the colon's place.
  while (pos < text.size() && IsDigit(text[pos]) && digits < 2) {
    hour = hour * 10 + (text[pos++] - u'0');
    ++digits;
  }
  if (digits == 0 || pos >= text.size() || text[pos] != u':') return std::nullopt;
  ++pos;
  if (pos + 2 > text.size() || !IsDigit(text[pos]) || !IsDigit(text[pos + 1])) return std::nullopt;
  const int minute = (text[pos] - u'0') * 10 + (text[pos + 1] - u'0');
  pos += 2;
  if (minute > 59) return std::nullopt;
  // Only the end of a range may be 24:00; it gives 1440, one past the last minute 1439, so
  // "00:00-24:00" covers the whole day.
  if (hour == 24 && minute == 0 && end) return 24 * 60;
  if (hour > 23) return std::nullopt;
  return hour * 60 + minute;
}

void SkipBlanks(const String& text, std::size_t& pos) {
  while (pos < text.size() && IsBlank(text[pos])) ++pos;
}

}  // namespace

std::optional<TQuietHours> ParseQuietHours(const String& text) {
  std::size_t pos = 0;
  SkipBlanks(text, pos);
  const std::optional<int> start = ReadTime(text, pos, false);
  if (!start) return std::nullopt;
  SkipBlanks(text, pos);
  if (pos >= text.size() || text[pos] != u'-') return std::nullopt;
  ++pos;
  SkipBlanks(text, pos);
  const std::optional<int> end = ReadTime(text, pos, true);
  if (!end) return std::nullopt;
  SkipBlanks(text, pos);
  if (pos != text.size()) return std::nullopt;
  return TQuietHours{*start, *end};
}

bool InQuietHours(const TQuietHours& hours, int minuteOfDay) {
  if (hours.Start <= hours.End) return minuteOfDay >= hours.Start && minuteOfDay < hours.End;
  // For "22:00-06:00" (1320 and 360), minute 1330 passes the first test and 359 the second, while
  // 360 passes neither.
  return minuteOfDay >= hours.Start || minuteOfDay < hours.End;  // passes midnight
}

}  // namespace oriskel
