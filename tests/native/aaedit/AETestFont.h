// The font of the view's tests: deterministic widths like the board font's.
//
// Widths in dots, after the board font at 12 pt: half-width space 5,
// full-width space 11, digits 8, "|" 4, other ASCII 6 (with "W" and "M" 10),
// hiragana 12 to 15 (by code unit), katakana 14, kanji and every other
// character from U+2E80 on 16, half-width katakana 4 to 10, "[EOF]" as the
// sum of its characters. Every string is 16 pixels high. Thai letters are 7
// wide; the host never sees the Thai marks that the cache makes 0 wide.
#pragma once

namespace aaedit_test {

// The width of one code unit in the test font.
inline int TestCharWidth(char16_t c) {
  if (c == u' ') return 5;
  if (c == u'\u3000') return 11;
  if (c >= u'0' && c <= u'9') return 8;
  if (c == u'|') return 4;
  if (c == u'W' || c == u'M') return 10;
  if (c < 0x80) return 6;
  if (c >= 0x0E00 && c <= 0x0E7F) return 7;
  if (c >= 0x3041 && c <= 0x309F) return 12 + (c % 4);
  if (c >= 0x30A0 && c <= 0x30FF) return 14;
  if (c >= 0xFF61 && c <= 0xFF9F) return 4 + (c % 7);
  if (c >= 0x2E80) return 16;
  return 9;
}

}  // namespace aaedit_test
