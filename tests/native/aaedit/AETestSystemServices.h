// A fixed stand-in for the platform's text services in the view's tests.
//
// Code page 932 as the view sees it through WideCharToMultiByte: Hangul
// syllables (U+AC00..U+D7A3) and surrogate halves (converted one at a time)
// need the default character; everything else, U+00A9 included (mapped by
// best fit), converts. Lower-casing covers ASCII and full-width Latin. The
// system colours are those of the classic Windows scheme; bitmaps record
// what is drawn on them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AESystemServices.h"
#include "AETestSurface.h"

namespace aaedit_test {

class TTestSystemServices : public aaedit::TAESystemServices {
public:
  bool IsSjisEncodable(char16_t c) override {
    ++EncodeCalls;
    const bool hangul = c >= 0xAC00 && c <= 0xD7A3;
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    return !hangul && !surrogate;
  }

  void LowerCase(std::u16string& text) override {
    ++LowerCaseCalls;
    for (char16_t& c : text) {
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
      else if (c >= 0xFF21 && c <= 0xFF3A) c = static_cast<char16_t>(c + 0x20);  // Ａ..Ｚ
    }
  }

  aaedit::TColor SysColor(int index) override {
    switch (index) {
      case aaedit::aeColorWindow: return aaedit::AERgb(255, 255, 255);
      case aaedit::aeColorHighlight: return aaedit::AERgb(0, 120, 215);
      case aaedit::aeColorHighlightText: return aaedit::AERgb(255, 255, 255);
      default: return 0;
    }
  }

  std::unique_ptr<aaedit::TAEBitmap> CreateBitmap(int width, int height) override {
    auto bitmap = std::make_unique<TRecordingBitmap>(width, height);
    Bitmaps.push_back(bitmap.get());
    return bitmap;
  }

  int EncodeCalls = 0;
  // Every bitmap made, in order (the first is the view's ruler).
  std::vector<TRecordingBitmap*> Bitmaps;
  int LowerCaseCalls = 0;
};

}  // namespace aaedit_test
