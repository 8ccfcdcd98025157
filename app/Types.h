// Basic types shared by the portable core: UTF-16 strings, the error type that
// carries a message to the log, and small conversions.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace oriskel {

// All text in the core is UTF-16; a column or position counts code units.
using String = std::u16string;
using Char = char16_t;

// An error with a message meant for the user (written to the log or shown in
// a message box as it stands).
class Exception : public std::runtime_error {
public:
  explicit Exception(String message);
  const String& Message() const noexcept { return FMessage; }

private:
  String FMessage;
};

// Decimal text of a signed integer, without padding.
String IntToStr(std::int64_t value);

// UTF-8 <-> UTF-16 for texts the program itself writes (log lines, messages of
// the standard library). Invalid input bytes become U+FFFD.
String Utf8ToString(const std::string& utf8);
std::string StringToUtf8(const String& text);

// The message of any exception, as the check cycle logs it.
String MessageOf(const std::exception& e);

}  // namespace oriskel
