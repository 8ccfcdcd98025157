// What the character-art view asks of the platform about text: whether the
// ANSI code page (932, Shift_JIS) can carry a code unit, and lower-casing.
// The Windows implementation converts with WideCharToMultiByte and lower-cases
// with CharLowerBuffW; tests use a fixed table.
#pragma once

#include <string>

namespace aaedit {

class TAETextServices {
public:
  virtual ~TAETextServices() = default;

  // Converts the single code unit `c` to the ANSI code page, best-fit
  // substitutes allowed, and answers false only when the conversion had to
  // use the default character. A lone surrogate half is converted as it is.
  virtual bool IsSjisEncodable(char16_t c) = 0;

  // Lower-cases `text` in place; the length does not change.
  virtual void LowerCase(std::u16string& text) = 0;
};

}  // namespace aaedit
