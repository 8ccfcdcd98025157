/*
 * Checks the integer parser on its own, then TMemIniFile against a file store held in memory and a
 * fake code page. Most file tests put raw bytes under one path, load an object from them, change
 * it and look at its lines or values. Edits stay in the object until UpdateFile writes them to the
 * store, where a test compares the bytes or loads them again. Between them the tests fix how lines
 * are split and matched, what a rewrite keeps, and which encoding is detected and written.
 */
#include <gtest/gtest.h>

#include "FakePlatform.h"
#include "IniFile.h"

using namespace oriskel;

namespace {

String U(const char* utf8) { return Utf8ToString(utf8); }

class IniFileTest : public ::testing::Test {
protected:
  // Replaces whatever is stored under the path, so a second call in one test reads only the new
  // bytes.
  TMemIniFile Load(const std::string& bytes) {
    files.Files[path] = bytes;
    TMemIniFile ini(path, files, cp);
    ini.Load();
    return ini;
  }
  fakes::TMemoryFiles files;
  fakes::TIconvCodePage cp;
  const String path = u"C:\\x\\setting.ini";
};

TEST(IniIntegerTest, ReadingRule) {
  // Hexadecimal covers the full 32 bits and wraps, so $FFFFFFFF is -1, while decimal must fit the
  // signed range and 2147483648 is refused. Leading blanks are skipped but a trailing one makes
  // the text no integer. 0x1D4C0 is 65536 + 53248 + 1024 + 192 = 120000.
  const std::pair<const char16_t*, std::optional<std::int32_t>> cases[] = {
      {u"120000", 120000},     {u"  42", 42},          {u"+7", 7},
      {u"-5000", -5000},       {u"0x1D4C0", 120000},   {u"0X1d4c0", 120000},
      {u"$A", 10},             {u"xff", 255},          {u"Xff", 255},
      {u"-$A", -10},           {u"$FFFFFFFF", -1},     {u"0xFFFFFFFF", -1},
      {u"2147483647", 2147483647}, {u"-2147483648", INT32_MIN},
      {u"2147483648", std::nullopt},  {u"$100000000", std::nullopt},
      {u"", std::nullopt},     {u"abc", std::nullopt}, {u"7 ", std::nullopt},
      {u"1.5", std::nullopt},  {u"0x", std::nullopt},  {u"$", std::nullopt},
      {u"+", std::nullopt},    {u"- 5", std::nullopt}, {u"0b1", std::nullopt},
      {u"\uFF17", std::nullopt}, {u"07", 7},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(ParseIniInteger(text), value) << StringToUtf8(text);
}

TEST_F(IniFileTest, SectionsKeysAndValuesAreTrimmedAndFoundWithoutCase) {
  TMemIniFile ini = Load(
      "stray=before any section\r\n"
      "; comment\r\n"
      "[ Window ]\r\n"
      "  LEFT = -5000  \r\n"
      "top=abc\n"
      "\tlog_height=0x10\r"
      "flag\r\n"
      "[dat]\r\n"
      "url=http://h/a/b/c/1/?x=y\r\n"
      "[sound]\r\n"
      "name=\r\n");
  EXPECT_EQ(ini.ReadInteger(u"window", u"left", 1), -5000);
  EXPECT_EQ(ini.ReadInteger(u"window", u"top", 7), 7);  // not an integer: the fallback
  // This line ends in a lone CR. Were that no line break, the value would run on into "flag" and
  // the fallback 0 would come back.
  EXPECT_EQ(ini.ReadInteger(u"WINDOW", u"Log_Height", 0), 16);
  EXPECT_EQ(ini.ReadString(u"dat", u"url", u""), u"http://h/a/b/c/1/?x=y");  // split at the first "="
  EXPECT_EQ(ini.ReadString(u"sound", u"name", u"fallback"), u"");  // present but empty
  // The empty value that ReadString returns as it is counts as no integer here, so the fallback is
  // used.
  EXPECT_EQ(ini.ReadInteger(u"sound", u"name", 3), 3);
  EXPECT_EQ(ini.ReadString(u"find", u"name1", u"fallback"), u"fallback");
  // A line before the first section belongs to none, not to one with an empty name; an explicit
  // "[]" does make such a section, as a later test shows.
  EXPECT_EQ(ini.ReadString(u"", u"stray", u"none"), u"none");
  EXPECT_EQ(ini.Encoding(), TIniEncoding::Ansi);
}

TEST_F(IniFileTest, RewriteKeepsUnknownKeysAndSectionsAndDropsComments) {
  TMemIniFile ini = Load("; c\r\n[window]\r\nleft=1\r\nmine=keep\r\nflag\r\n[extra]\r\na=b\r\n");
  ini.WriteInteger(u"Window", u"LEFT", 20);
  ini.WriteInteger(u"window", u"width", 800);
  ini.WriteString(u"find", u"name1", U("観測者"));
  // A new key goes to the end of its section and a new section to the end of the file. An empty
  // line closes each section, the last one included.
  const std::vector<String> expected = {u"[window]", u"LEFT=20",  u"mine=keep", u"flag", u"width=800", u"",
                                        u"[extra]",  u"a=b",      u"",          u"[find]", U("name1=観測者"), u""};
  EXPECT_EQ(ini.Lines(), expected);
  ini.UpdateFile();
  EXPECT_EQ(files.Files[path], fakes::Sjis("[window]\r\nLEFT=20\r\nmine=keep\r\nflag\r\nwidth=800\r\n\r\n"
                                             "[extra]\r\na=b\r\n\r\n[find]\r\nname1=観測者\r\n\r\n"));
}

TEST_F(IniFileTest, AKeyFoundInAnotherCaseIsWrittenAsTheCallerSpellsItInPlace) {
  TMemIniFile ini = Load("[Window]\r\nLEFT=-5000\r\nTop=3\r\n[FIND]\r\nName2=a\r\n");
  // The value is the one already stored, so a write of an equal value must still take over the
  // key's spelling.
  ini.WriteInteger(u"window", u"left", -5000);
  ini.WriteString(u"find", u"name2", u"b");
  // Sections keep the file's spelling; a key written again takes the caller's,
  // in its old place; a key not written keeps the file's.
  const std::vector<String> expected = {u"[Window]", u"left=-5000", u"Top=3", u"", u"[FIND]", u"name2=b", u""};
  EXPECT_EQ(ini.Lines(), expected);
}

TEST_F(IniFileTest, EachEncodingIsDetectedAndWrittenBackWithItsMark) {
  const String text = U("[find]\r\nname1=名無し\r\n");
  std::string le = "\xFF\xFE", be = "\xFE\xFF";
  for (Char c : text) {
    // Little-endian puts the low byte first, big-endian the high byte, matching the marks FF FE
    // and FE FF above.
    le += static_cast<char>(c & 0xFF);
    le += static_cast<char>(c >> 8);
    be += static_cast<char>(c >> 8);
    be += static_cast<char>(c & 0xFF);
  }
  const struct {
    std::string bytes;
    TIniEncoding encoding;
  } cases[] = {{"\xEF\xBB\xBF" + StringToUtf8(text), TIniEncoding::Utf8},
               {le, TIniEncoding::Utf16LE},
               {be, TIniEncoding::Utf16BE},
               {fakes::Sjis(StringToUtf8(text)), TIniEncoding::Ansi}};
  for (const auto& c : cases) {
    TMemIniFile ini = Load(c.bytes);
    EXPECT_EQ(ini.Encoding(), c.encoding);
    EXPECT_EQ(ini.ReadString(u"find", u"name1", u""), U("名無し"));
    // A file written by the engine reads back identically.
    ini.UpdateFile();
    // Only the start is compared with the input, because the first rewrite adds the empty line
    // after the section. From then on the bytes must stay the same, which the second round checks
    // in full.
    EXPECT_EQ(files.Files[path].substr(0, 2), c.bytes.substr(0, 2));
    const std::string written = files.Files[path];
    TMemIniFile again = Load(written);
    again.UpdateFile();
    EXPECT_EQ(files.Files[path], written);
    EXPECT_EQ(again.Encoding(), c.encoding);
  }
}

TEST_F(IniFileTest, AnsiFileWithAValueTheCodePageCannotCarryBecomesUtf8) {
  TMemIniFile ini = Load("[find]\r\nname1=x\r\n");
  ini.WriteString(u"find", u"name1", u"\uD55C\uAE00");
  ini.UpdateFile();
  // Loading the written bytes shows that the change of encoding reached the file and not just the
  // object.
  TMemIniFile again = Load(files.Files[path]);
  EXPECT_EQ(again.Encoding(), TIniEncoding::Utf8);
  EXPECT_EQ(again.ReadString(u"find", u"name1", u""), u"\uD55C\uAE00");
}

TEST_F(IniFileTest, MissingFileReadsEmptyAndBrokenBytesDoNotThrow) {
  TMemIniFile missing(path, files, cp);
  missing.Load();
  EXPECT_TRUE(missing.Lines().empty());

  std::string garbage;
  // 7919 is odd, so the low byte runs through all 256 values before it repeats, sixteen times in
  // 4096 bytes.
  for (int i = 0; i < 4096; ++i) garbage.push_back(static_cast<char>((i * 7919) & 0xFF));
  EXPECT_NO_THROW(Load(garbage));
  EXPECT_NO_THROW(Load("\xFF\xFE\x41"));  // UTF-16 with an odd byte count
  EXPECT_NO_THROW(Load("[a"));
  // Empty section names and empty keys are ordinary names: "=v" under "[]" is found by two empty
  // strings.
  TMemIniFile half = Load("[]\r\n=v\r\n[s]\r\n=\r\n");
  EXPECT_EQ(half.ReadString(u"s", u"", u"x"), u"");
  EXPECT_EQ(half.ReadString(u"", u"", u"x"), u"v");
}

TEST_F(IniFileTest, FailedWriteThrowsAndKeepsTheOldFile) {
  TMemIniFile ini = Load("[window]\r\nleft=1\r\n");
  // Set after Load, so only the write made by UpdateFile fails. The old bytes must survive, which
  // rules out emptying the file before the new content is written.
  files.FailWrites = true;
  ini.WriteInteger(u"window", u"left", 2);
  EXPECT_THROW(ini.UpdateFile(), Exception);
  EXPECT_EQ(files.Files[path], "[window]\r\nleft=1\r\n");
}

}  // namespace
