/*
 * Converts between calendar parts and a day count held in a double, by way of whole days relative
 * to 1970-01-01. EncodeDateTime checks the parts and uses DaysFromCivil; DecodeDateTime uses
 * CivilFromDays, and both shift by kEpoch. The sign belongs to the day count, while the fraction
 * is a time of day counted forward from midnight on either side of zero.
 */
#include "DateTime.h"

#include <cmath>
#include <cstdint>

#include "Types.h"

namespace oriskel {
namespace {

// Days from 0001-01-01 (proleptic Gregorian) to the given date.
std::int64_t DaysFromCivil(int y, int m, int d) {
  // January and February count as the end of the previous year, so the leap day comes last and one
  // formula gives the day of the year.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 is the number of days in 400 Gregorian years: 400 * 365 + 97.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;  // days since 1970-01-01
}

void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days gone by, so that dividing by 365 gives a year from 0 to 399.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

const std::int64_t kEpoch = DaysFromCivil(1899, 12, 30);

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

TDateTime EncodeDateTime(const TDateTimeParts& p) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is checked before it indexes kDays; the comparison with IsLeap adds one day for
  // February.
  if (p.Year < 1 || p.Year > 9999 || p.Month < 1 || p.Month > 12 || p.Day < 1 ||
      p.Day > kDays[p.Month - 1] + (p.Month == 2 && IsLeap(p.Year)) || p.Hour < 0 || p.Hour > 23 ||
      p.Minute < 0 || p.Minute > 59 || p.Second < 0 || p.Second > 59 || p.Millisecond < 0 ||
      p.Millisecond > 999)
    throw Exception(u"Invalid argument to date encode");
  const double days = static_cast<double>(DaysFromCivil(p.Year, p.Month, p.Day) - kEpoch);
  // 06:00 on 29 December 1899 is day -1 and time 0.25, stored as -1.25.
  const double time = (p.Hour * 3600000.0 + p.Minute * 60000.0 + p.Second * 1000.0 + p.Millisecond) / 86400000.0;
  // Before the epoch the fraction still counts forward from midnight.
  return days >= 0 ? days + time : days - time;
}

TDateTimeParts DecodeDateTime(TDateTime value) {
  TDateTimeParts p;
  double days = std::trunc(value);
  double frac = std::fabs(value - days);
  // Rounds because a double seldom holds a millisecond exactly; truncation could lose one.
  auto ms = static_cast<std::int64_t>(std::llround(frac * 86400000.0));
  if (ms >= 86400000) {  // rounding reached the next day
    ms -= 86400000;
    days += value >= 0 ? 1 : -1;
  }
  CivilFromDays(static_cast<std::int64_t>(days) + kEpoch, p.Year, p.Month, p.Day);
  p.Hour = static_cast<int>(ms / 3600000);
  p.Minute = static_cast<int>(ms / 60000 % 60);
  p.Second = static_cast<int>(ms / 1000 % 60);
  p.Millisecond = static_cast<int>(ms % 1000);
  return p;
}

}  // namespace oriskel
