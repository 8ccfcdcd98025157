// The character-art view's text services on Windows: the ANSI code page
// through WideCharToMultiByte and lower-casing through CharLowerBuffW.
#pragma once

#include "AETextServices.h"

namespace oriskel {

class TWin32TextServices : public aaedit::TAETextServices {
public:
  // True unless WideCharToMultiByte had to use the default character; a
  // best-fit substitute (U+00A9 becomes "c") counts as carried.
  bool IsSjisEncodable(char16_t c) override;
  void LowerCase(std::u16string& text) override;
};

}  // namespace oriskel
