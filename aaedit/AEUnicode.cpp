// Character classes: the Unicode block classifier and the classes of the
// token kinds.
#include "AEUnicode.h"

namespace aaedit {

namespace {

// Token kinds that carry a class of their own.
constexpr std::uint16_t KindKeywordFirst = 1;
constexpr std::uint16_t KindKeywordLast = 10;
constexpr std::uint16_t KindLink = 267;
constexpr std::uint16_t KindSpcSgl = 268;
constexpr std::uint16_t KindSpcDbl = 269;
constexpr std::uint16_t KindSpcErr = 270;
constexpr std::uint16_t KindExHtml = 271;
constexpr std::uint16_t KindTab = 272;

}  // namespace

// A balanced comparison tree over the starts of the 68 ranges (at most seven
// comparisons). Each leaf names its range and block(s).
std::uint16_t GetUnicodeBlock(char16_t c) noexcept {
  if (c < 0x2100) {
    if (c < 0x0A80) {
      if (c < 0x0400) {
        if (c < 0x0250) {
          if (c < 0x0100) {
            if (c < 0x0080) {
              if (c < 0x0020) {
                return 9;  // 0000..001F C0 controls
              }
              return 10;  // 0020..007F Basic Latin
            }
            return 11;  // 0080..00FF Latin-1 Supplement
          }
          if (c < 0x0180) {
            return 12;  // 0100..017F Latin Extended-A
          }
          return 13;  // 0180..024F Latin Extended-B
        }
        if (c < 0x0300) {
          if (c < 0x02B0) {
            return 14;  // 0250..02AF IPA Extensions
          }
          return 15;  // 02B0..02FF Spacing Modifier Letters
        }
        if (c < 0x0370) {
          return 16;  // 0300..036F Combining Diacritical Marks
        }
        return 17;  // 0370..03FF Greek and Coptic
      }
      if (c < 0x0600) {
        if (c < 0x0590) {
          if (c < 0x0530) {
            return 18;  // 0400..052F Cyrillic, Cyrillic Supplement
          }
          return 19;  // 0530..058F Armenian
        }
        if (c < 0x05A0) {
          return 20;  // 0590..059F Hebrew (first 16 code points)
        }
        return 9;  // 05A0..05FF rest of Hebrew
      }
      if (c < 0x0980) {
        if (c < 0x0900) {
          return 21;  // 0600..08FF Arabic .. 08FF
        }
        return 22;  // 0900..097F Devanagari
      }
      if (c < 0x0A00) {
        return 23;  // 0980..09FF Bengali
      }
      return 24;  // 0A00..0A7F Gurmukhi
    }
    if (c < 0x10A0) {
      if (c < 0x0D00) {
        if (c < 0x0C00) {
          if (c < 0x0B80) {
            if (c < 0x0B00) {
              return 25;  // 0A80..0AFF Gujarati
            }
            return 26;  // 0B00..0B7F Oriya
          }
          return 27;  // 0B80..0BFF Tamil
        }
        if (c < 0x0C80) {
          return 28;  // 0C00..0C7F Telugu
        }
        return 29;  // 0C80..0CFF Kannada
      }
      if (c < 0x0E80) {
        if (c < 0x0E00) {
          return 30;  // 0D00..0DFF Malayalam, Sinhala
        }
        return 31;  // 0E00..0E7F Thai
      }
      if (c < 0x0F00) {
        return 32;  // 0E80..0EFF Lao
      }
      return 33;  // 0F00..109F Tibetan, Myanmar
    }
    if (c < 0x2000) {
      if (c < 0x1E00) {
        if (c < 0x1100) {
          return 34;  // 10A0..10FF Georgian
        }
        return 35;  // 1100..1DFF Hangul Jamo .. 1DFF
      }
      if (c < 0x1F00) {
        return 36;  // 1E00..1EFF Latin Extended Additional
      }
      return 37;  // 1F00..1FFF Greek Extended
    }
    if (c < 0x20A0) {
      if (c < 0x2070) {
        return 38;  // 2000..206F General Punctuation
      }
      return 39;  // 2070..209F Superscripts and Subscripts
    }
    if (c < 0x20D0) {
      return 40;  // 20A0..20CF Currency Symbols
    }
    return 41;  // 20D0..20FF Combining Marks for Symbols
  }
  if (c < 0x3100) {
    if (c < 0x2500) {
      if (c < 0x2300) {
        if (c < 0x21A0) {
          if (c < 0x2190) {
            if (c < 0x2150) {
              return 42;  // 2100..214F Letterlike Symbols
            }
            return 43;  // 2150..218F Number Forms
          }
          return 44;  // 2190..219F Arrows (first 16 code points)
        }
        if (c < 0x2200) {
          return 9;  // 21A0..21FF rest of Arrows
        }
        return 45;  // 2200..22FF Mathematical Operators
      }
      if (c < 0x2440) {
        if (c < 0x2400) {
          return 46;  // 2300..23FF Miscellaneous Technical
        }
        return 47;  // 2400..243F Control Pictures
      }
      if (c < 0x2460) {
        return 48;  // 2440..245F Optical Character Recognition
      }
      return 49;  // 2460..24FF Enclosed Alphanumerics
    }
    if (c < 0x2700) {
      if (c < 0x25A0) {
        if (c < 0x2580) {
          return 50;  // 2500..257F Box Drawing
        }
        return 51;  // 2580..259F Block Elements
      }
      if (c < 0x2600) {
        return 52;  // 25A0..25FF Geometric Shapes
      }
      return 53;  // 2600..26FF Miscellaneous Symbols
    }
    if (c < 0x3040) {
      if (c < 0x3000) {
        return 54;  // 2700..2FFF Dingbats .. 2FFF
      }
      return 55;  // 3000..303F CJK Symbols and Punctuation
    }
    if (c < 0x30A0) {
      return 56;  // 3040..309F Hiragana
    }
    return 57;  // 30A0..30FF Katakana
  }
  if (c < 0xFB00) {
    if (c < 0x4E00) {
      if (c < 0x3200) {
        if (c < 0x3190) {
          if (c < 0x3130) {
            return 58;  // 3100..312F Bopomofo
          }
          return 59;  // 3130..318F Hangul Compatibility Jamo
        }
        return 60;  // 3190..31FF Kanbun .. 31FF
      }
      if (c < 0x3300) {
        return 61;  // 3200..32FF Enclosed CJK Letters and Months
      }
      return 62;  // 3300..4DFF CJK Compatibility .. 4DFF
    }
    if (c < 0xE000) {
      if (c < 0xAC00) {
        return 63;  // 4E00..ABFF CJK Unified Ideographs .. ABFF
      }
      return 64;  // AC00..DFFF Hangul Syllables .. DFFF, surrogates
    }
    if (c < 0xF900) {
      return 65;  // E000..F8FF Private Use Area
    }
    return 66;  // F900..FAFF CJK Compatibility Ideographs
  }
  if (c < 0xFE50) {
    if (c < 0xFE20) {
      if (c < 0xFB50) {
        return 67;  // FB00..FB4F Alphabetic Presentation Forms
      }
      return 68;  // FB50..FE1F Arabic Presentation Forms-A .. FE1F
    }
    if (c < 0xFE30) {
      return 69;  // FE20..FE2F Combining Half Marks
    }
    return 70;  // FE30..FE4F CJK Compatibility Forms
  }
  if (c < 0xFF00) {
    if (c < 0xFE70) {
      return 71;  // FE50..FE6F Small Form Variants
    }
    return 72;  // FE70..FEFF Arabic Presentation Forms-B
  }
  if (c < 0xFFF0) {
    return 73;  // FF00..FFEF Halfwidth and Fullwidth Forms
  }
  return 74;  // FFF0..FFFF Specials
}

std::uint16_t GetKindCharClass(std::uint16_t kind, char16_t c) noexcept {
  if (kind >= KindKeywordFirst && kind <= KindKeywordLast) return 8;
  switch (kind) {
    case KindSpcSgl:
    case KindSpcDbl:
    case KindSpcErr:
      return 1;
    case KindLink:
      return 2;
    case KindExHtml:
      return 3;
    case KindTab:
      return 4;
    default:
      return GetUnicodeBlock(c);
  }
}

}  // namespace aaedit
