// What the character-art view asks of the platform outside its own window:
// whether the ANSI code page (932, Shift_JIS) can carry a code unit,
// lower-casing, the system colour scheme, and bitmaps to draw on. The Windows
// implementation converts with WideCharToMultiByte, lower-cases with
// CharLowerBuffW, reads GetSysColor and makes GDI bitmaps; tests use fixed
// tables and recording bitmaps.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace aaedit {

class TAEBitmap;

// A colour as COLORREF: 0x00BBGGRR.
using TColor = std::uint32_t;

constexpr TColor AERgb(int r, int g, int b) noexcept {
  return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// A system colour stands for itself in a TColor as the index with the high
// byte 0xFF set; the view resolves it to RGB when a colour is set.
constexpr TColor AESysColor(int index) noexcept { return 0xFF000000u | static_cast<TColor>(index & 0xFF); }
constexpr bool AEIsSysColor(TColor color) noexcept { return (color & 0xFF000000u) == 0xFF000000u; }

// System colour indexes as GetSysColor numbers them.
constexpr int aeColorWindow = 5;
constexpr int aeColorHighlight = 13;
constexpr int aeColorHighlightText = 14;

class TAESystemServices {
public:
  virtual ~TAESystemServices() = default;

  // Converts the single code unit `c` to the ANSI code page, best-fit
  // substitutes allowed, and answers false only when the conversion had to
  // use the default character. A lone surrogate half is converted as it is.
  virtual bool IsSjisEncodable(char16_t c) = 0;

  // Lower-cases `text` in place; the length does not change.
  virtual void LowerCase(std::u16string& text) = 0;

  // The current RGB value of a system colour (aeColorWindow, ...).
  virtual TColor SysColor(int index) = 0;

  // A new bitmap with its own drawing surface, or nullptr where nothing can
  // be drawn (the view then keeps its ruler and background picture empty).
  virtual std::unique_ptr<TAEBitmap> CreateBitmap(int width, int height) = 0;
};

}  // namespace aaedit
