// The settings file engine: an INI text held in memory, read and written as
// a whole. Section and key names are compared without regard to case; the
// file keeps the encoding it was read with.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Platform.h"
#include "Types.h"

namespace oriskel {

enum class TIniEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

// An integer as settings store it: optional spaces, an optional sign, then
// decimal digits or hexadecimal digits after "$", "x", "X", "0x" or "0X",
// with nothing after them. Hexadecimal values may use all 32 bits.
std::optional<std::int32_t> ParseIniInteger(const String& text);

class TMemIniFile {
public:
  TMemIniFile(String path, TFileStore& files, const TCodePage& codePage);

  // Reads the file; a missing file reads as empty. Throws on a read error.
  void Load();
  // Writes every section back: "[name]", its "key=value" lines, an empty
  // line; CR LF line ends; the encoding and byte-order mark it was read with
  // (ANSI without a mark for a new file). Throws Exception when the file
  // cannot be written, leaving the old file as it was.
  void UpdateFile();

  void SetBytes(const std::string& bytes);
  std::string GetBytes() const;

  String ReadString(const String& section, const String& key, const String& fallback) const;
  // The key's value (empty for a line without "="), or none when absent.
  std::optional<String> ReadValue(const String& section, const String& key) const;
  // Absent, empty or not an integer: the fallback.
  std::int32_t ReadInteger(const String& section, const String& key, std::int32_t fallback) const;
  void WriteString(const String& section, const String& key, const String& value);
  void WriteInteger(const String& section, const String& key, std::int32_t value);

  TIniEncoding Encoding() const { return FEncoding; }
  const String& FileName() const { return FPath; }
  // The text lines as they would be written (without the encoding).
  std::vector<String> Lines() const;

private:
  struct TEntry {
    String Key;
    String Value;
    bool HasValue = true;  // false for a line without "="
  };
  struct TSection {
    String Name;
    std::vector<TEntry> Entries;
  };

  const TSection* FindSection(const String& name) const;
  const TEntry* FindEntry(const String& section, const String& key) const;
  void ParseText(const String& text);

  String FPath;
  TFileStore& FFiles;
  const TCodePage& FCodePage;
  TIniEncoding FEncoding = TIniEncoding::Ansi;
  std::vector<TSection> FSections;
};

}  // namespace oriskel
