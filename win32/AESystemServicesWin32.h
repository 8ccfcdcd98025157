// The character-art view's system services on Windows: the ANSI code page
// through WideCharToMultiByte, lower-casing through CharLowerBuffW and the
// system colours through GetSysColor, GDI bitmaps to draw on.
#pragma once

#include "AESystemServices.h"

namespace oriskel {

class TWin32SystemServices : public aaedit::TAESystemServices {
public:
  // True unless WideCharToMultiByte had to use the default character; a
  // best-fit substitute (U+00A9 becomes "c") counts as carried.
  bool IsSjisEncodable(char16_t c) override;
  void LowerCase(std::u16string& text) override;
  aaedit::TColor SysColor(int index) override;
  std::unique_ptr<aaedit::TAEBitmap> CreateBitmap(int width, int height) override;
};

}  // namespace oriskel
