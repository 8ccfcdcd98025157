/*
 * Turns the bytes of an INI file into sections of entries and back again. Load hands the bytes to
 * SetBytes, which picks the encoding from the byte-order mark and passes the text to ParseText.
 * The read and write methods then search the sections in memory, and nothing reaches the disk
 * until UpdateFile writes what GetBytes builds from Lines. Parsing does not keep blank lines,
 * lines that start with ";" or lines before the first section, so an update writes the file
 * without them.
 */
#include "IniFile.h"

#include <string_view>

namespace oriskel {
namespace {

using View = std::u16string_view;

// Folds only A to Z; other letters, accented or full-width ones included, must match exactly in
// names.
Char FoldCase(Char c) { return c >= u'A' && c <= u'Z' ? static_cast<Char>(c + 32) : c; }

bool SameText(View a, View b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  return true;
}

// Cuts everything up to U+0020, so tabs and control characters go too, but not the ideographic
// space. The result points into the caller's text and must not outlive it.
View Trim(View s) {
  std::size_t b = 0, e = s.size();
  while (b < e && s[b] <= 0x20) ++b;
  while (e > b && s[e - 1] <= 0x20) --e;
  return s.substr(b, e - b);
}

int HexDigit(Char c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

String DecodeUtf16(const std::string& bytes, std::size_t from, bool bigEndian) {
  String out;
  // The subtraction is unsigned, so from must not exceed the size; the callers have checked for
  // the two mark bytes. An odd last byte is dropped by the loop.
  out.reserve((bytes.size() - from) / 2);
  for (std::size_t i = from; i + 1 < bytes.size(); i += 2) {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
    out.push_back(static_cast<Char>(bigEndian ? (b0 << 8) | b1 : (b1 << 8) | b0));
  }
  return out;
}

void AppendUtf16(std::string& out, const String& text, bool bigEndian) {
  for (Char c : text) {
    const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    if (bigEndian) { out.push_back(hi); out.push_back(lo); }
    else { out.push_back(lo); out.push_back(hi); }
  }
}

}  // namespace

std::optional<std::int32_t> ParseIniInteger(const String& text) {
  const View s = text;
  std::size_t i = 0;
  while (i < s.size() && s[i] == u' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  bool hex = false;
  if (i < s.size() && (s[i] == u'$' || s[i] == u'x' || s[i] == u'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
    hex = true;
    i += 2;
  }
  // Catches an empty text as well as a sign or a prefix with no digits after it, such as "-" or
  // "0x".
  if (i == s.size()) return std::nullopt;
  std::uint64_t v = 0;
  // A negative decimal may reach 2147483648, one more than a positive one, so that the lowest
  // 32-bit value can be read.
  const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  for (; i < s.size(); ++i) {
    const int d = hex ? HexDigit(s[i]) : (s[i] >= u'0' && s[i] <= u'9' ? s[i] - u'0' : -1);
    if (d < 0) return std::nullopt;
    v = v * (hex ? 16 : 10) + static_cast<unsigned>(d);
    // Checking after each digit keeps v within 32 bits before the next multiplication, so the
    // 64-bit sum cannot overflow however long the text is.
    if (v > limit) return std::nullopt;
  }
  // Hexadecimal values carry the bits of an unsigned 32-bit number.
  const auto bits = static_cast<std::uint32_t>(negative ? 0 - v : v);
  // "-5" has become 0xFFFFFFFB by now and reads as -5; "$FFFFFFFF" reads as -1.
  return static_cast<std::int32_t>(bits);
}

// Keeps references to the file store and the code page, so both must outlive the object. Nothing
// is read until Load or SetBytes is called.
TMemIniFile::TMemIniFile(String path, TFileStore& files, const TCodePage& codePage)
    : FPath(std::move(path)), FFiles(files), FCodePage(codePage) {}

void TMemIniFile::Load() {
  std::string bytes;
  // A file that is not there goes through SetBytes as empty bytes, which clears the sections and
  // sets the encoding to Ansi. If ReadAll throws, the earlier contents stay.
  if (!FFiles.ReadAll(FPath, bytes)) bytes.clear();
  SetBytes(bytes);
}

void TMemIniFile::SetBytes(const std::string& bytes) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  String text;
  if (bytes.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) {
    FEncoding = TIniEncoding::Utf8;
    text = Utf8ToString(bytes.substr(3));
  } else if (bytes.size() >= 2 && at(0) == 0xFF && at(1) == 0xFE) {
    FEncoding = TIniEncoding::Utf16LE;
    text = DecodeUtf16(bytes, 2, false);
  } else if (bytes.size() >= 2 && at(0) == 0xFE && at(1) == 0xFF) {
    FEncoding = TIniEncoding::Utf16BE;
    text = DecodeUtf16(bytes, 2, true);
  } else {
    // Without a mark the bytes go through the code page, even if they would also be valid UTF-8.
    FEncoding = TIniEncoding::Ansi;
    text = FCodePage.Decode(bytes.data(), bytes.size());
  }
  ParseText(text);
}

void TMemIniFile::ParseText(const String& text) {
  FSections.clear();
  // Points into FSections, whose push_back may move the elements, so it is taken afresh after each
  // one. It stays null until the first section header.
  TSection* current = nullptr;
  const View all = text;
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = start;
    while (end < all.size() && all[end] != u'\r' && all[end] != u'\n') ++end;
    const View line = Trim(all.substr(start, end - start));
    // CR LF, a lone CR and a lone LF each end a line.
    start = end + (end + 1 < all.size() && all[end] == u'\r' && all[end + 1] == u'\n' ? 2 : 1);
    if (line.empty() || line.front() == u';') continue;
    if (line.size() >= 2 && line.front() == u'[' && line.back() == u']') {
      const String name(Trim(line.substr(1, line.size() - 2)));
      current = nullptr;
      // A section name that appears again continues the earlier section, so names in FSections
      // stay unique after parsing.
      for (auto& s : FSections)
        if (SameText(s.Name, name)) current = &s;
      if (!current) {
        FSections.push_back(TSection{name, {}});
        current = &FSections.back();
      }
      continue;
    }
    if (!current) continue;  // lines before the first section
    // Splits at the first "=", so "a=b=c" has the key "a" and the value "b=c". Repeated keys are
    // both kept.
    const std::size_t eq = line.find(u'=');
    if (eq == View::npos)
      current->Entries.push_back(TEntry{String(line), String(), false});
    else
      current->Entries.push_back(TEntry{String(Trim(line.substr(0, eq))), String(Trim(line.substr(eq + 1))), true});
  }
}

const TMemIniFile::TSection* TMemIniFile::FindSection(const String& name) const {
  for (const auto& s : FSections)
    if (SameText(s.Name, name)) return &s;
  return nullptr;
}

// The first of several equal keys is found. The pointer leads into the section's vector and holds
// only until the entries or sections change.
const TMemIniFile::TEntry* TMemIniFile::FindEntry(const String& section, const String& key) const {
  if (const TSection* s = FindSection(section))
    for (const auto& e : s->Entries)
      if (SameText(e.Key, key)) return &e;
  return nullptr;
}

String TMemIniFile::ReadString(const String& section, const String& key, const String& fallback) const {
  const TEntry* e = FindEntry(section, key);
  return e ? e->Value : fallback;
}

std::optional<String> TMemIniFile::ReadValue(const String& section, const String& key) const {
  const TEntry* e = FindEntry(section, key);
  if (!e) return std::nullopt;
  return e->Value;
}

std::int32_t TMemIniFile::ReadInteger(const String& section, const String& key, std::int32_t fallback) const {
  const TEntry* e = FindEntry(section, key);
  if (!e) return fallback;
  // An empty value or one out of range fails to parse and so gives the fallback, like a missing
  // key.
  return ParseIniInteger(e->Value).value_or(fallback);
}

void TMemIniFile::WriteString(const String& section, const String& key, const String& value) {
  // Casting const away is sound because this method is not const and the section belongs to this
  // object.
  TSection* s = const_cast<TSection*>(FindSection(section));
  if (!s) {
    FSections.push_back(TSection{section, {}});
    s = &FSections.back();
  }
  // Only the first matching entry is replaced, the same one that FindEntry returns; later
  // duplicates stay as they are.
  for (auto& e : s->Entries)
    if (SameText(e.Key, key)) {
      e.Key = key;  // the line is replaced: the key as the caller spells it
      e.Value = value;
      e.HasValue = true;
      return;
    }
  s->Entries.push_back(TEntry{key, value, true});
}

void TMemIniFile::WriteInteger(const String& section, const String& key, std::int32_t value) {
  WriteString(section, key, IntToStr(value));
}

std::vector<String> TMemIniFile::Lines() const {
  std::vector<String> lines;
  for (const auto& s : FSections) {
    lines.push_back(u"[" + s.Name + u"]");
    // A line read without "=" goes back without one, until WriteString gives it a value.
    for (const auto& e : s.Entries) lines.push_back(e.HasValue ? e.Key + u"=" + e.Value : e.Key);
    lines.emplace_back();
  }
  return lines;
}

std::string TMemIniFile::GetBytes() const {
  String text;
  for (const auto& line : Lines()) {
    text += line;
    text += u"\r\n";
  }
  std::string out;
  switch (FEncoding) {
    case TIniEncoding::Utf8:
      out = "\xEF\xBB\xBF" + StringToUtf8(text);
      break;
    case TIniEncoding::Utf16LE:
      out = "\xFF\xFE";
      AppendUtf16(out, text, false);
      break;
    case TIniEncoding::Utf16BE:
      out = "\xFE\xFF";
      AppendUtf16(out, text, true);
      break;
    case TIniEncoding::Ansi:
      // A value the code page cannot carry (a name in Hangul, say) would come
      // back as "?": such a file is written as UTF-8 with its mark instead.
      if (!FCodePage.Encode(text, out)) out = "\xEF\xBB\xBF" + StringToUtf8(text);
      // FEncoding stays Ansi after a fallback to UTF-8; the next Load sees the mark and sets it to
      // Utf8.
      break;
  }
  return out;
}

// The bytes are complete before the file store is asked to write.
void TMemIniFile::UpdateFile() { FFiles.WriteAll(FPath, GetBytes()); }

}  // namespace oriskel
