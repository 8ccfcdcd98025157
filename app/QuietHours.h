// Quiet hours: a daily range of local time, "HH:MM-HH:MM", in which a hit
// is only logged and shown in a silent balloon.
#pragma once

#include <optional>

#include "Types.h"

namespace oriskel {

// Minutes since midnight: Start is the first quiet minute, End the first
// one after the range. End below Start passes midnight; End equal to Start
// is an empty range.
struct TQuietHours {
  int Start = 0;
  int End = 0;
  bool operator==(const TQuietHours& o) const { return Start == o.Start && End == o.End; }
};

// "HH:MM-HH:MM": an hour of one or two digits from 0 to 23, minutes of two
// digits from 00 to 59, the end may be "24:00"; blanks around the text and
// the "-" are allowed. Anything else (an empty text included) is no range.
std::optional<TQuietHours> ParseQuietHours(const String& text);

// Whether the minute `minuteOfDay` (0 to 1439) lies within the range.
bool InQuietHours(const TQuietHours& hours, int minuteOfDay);

}  // namespace oriskel
