// Date-time values as the program stores them: days since 30 December 1899,
// the fraction being the time of day (local time).
#pragma once

namespace oriskel {

using TDateTime = double;

struct TDateTimeParts {
  int Year = 1899, Month = 12, Day = 30;
  int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

// Throws oriskel::Exception for a date or time outside the calendar.
TDateTime EncodeDateTime(const TDateTimeParts& parts);
// Splits a value back into its parts (rounded to the millisecond).
TDateTimeParts DecodeDateTime(TDateTime value);

}  // namespace oriskel
