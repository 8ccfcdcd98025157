// The settings file on the disk: the main window's load and save through the
// real file access and the ANSI code page.
#include <gtest/gtest.h>

#include <string>

#include "IniFile.h"
#include "TestSupport.h"
#include "UnitMain.h"
#include "Win32Platform.h"

namespace oriskel_test {
namespace {

using oriskel::TFormMain;
using oriskel::TIniEncoding;
using oriskel::TMemIniFile;

// The platform with the settings folder moved to a scratch folder.
class TFolderPlatform : public oriskel::TWin32Platform {
public:
  explicit TFolderPlatform(String folder) : FFolder(std::move(folder)) {}
  // The tests expect the form to read and write setting.ini here, so overriding this one path
  // moves the settings into a scratch folder while real file access stays in use.
  String ExeFolder() const override { return FFolder; }

private:
  String FFolder;
};

// Returns the raw bytes with no decoding, so tests can compare encodings. A failed read is
// recorded without stopping the test, and the caller still gets a string back.
std::string ReadBytes(const String& path) {
  oriskel::TWin32Files files;
  std::string bytes;
  EXPECT_TRUE(files.ReadAll(path, bytes));
  return bytes;
}

void WriteBytes(const String& path, const std::string& bytes) { oriskel::TWin32Files().WriteAll(path, bytes); }

std::string Utf16(const String& text, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t c : text) {
    const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    // The braces build a string of exactly two bytes, zeros included: '[' becomes 00 5B in
    // big-endian and 5B 00 in little-endian. With parentheses the first char would be taken as a
    // repeat count.
    out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
  }
  return out;
}

TEST(SettingsFile, FreshSaveIsAnsiAndReadsBackIdentically) {
  TScratchFolder folder;
  TFolderPlatform platform(folder.Path());
  {
    // This form is gone before the next one loads, so what the second form shows can come only
    // from the file.
    TFormMain form(platform);
    form.LoadSettings();  // no file yet: the defaults stay
    EXPECT_EQ(form.FSoundFile, u"wave\\se_c05.wav");
    form.Edit1.SetText(u"http://127.0.0.1/test/read.cgi/test/1000000001/");
    form.pop_name1.SetHint(u"観測者");
    form.TimerMain.SetInterval(120000);
    form.SaveSettings();
  }
  const String path = folder / u"setting.ini";
  const std::string first = ReadBytes(path);
  // Code page 932: "観測者" is 8A CF 91 AA 8E D2.
  EXPECT_NE(first.find("name1=\x8A\xCF\x91\xAA\x8E\xD2\r\n"), std::string::npos);
  // "[window]" and CR LF make exactly ten bytes. Finding them at offset 0 also shows that no
  // byte-order mark comes before them.
  EXPECT_EQ(first.compare(0, 10, "[window]\r\n"), 0);

  TFormMain again(platform);
  again.LoadSettings();
  EXPECT_EQ(again.pop_name1.Hint(), u"観測者");
  EXPECT_EQ(again.TimerMain.Interval(), 120000u);
  EXPECT_EQ(again.Edit1.Text(), u"http://127.0.0.1/test/read.cgi/test/1000000001/");
  again.SaveSettings();
  EXPECT_TRUE(ReadBytes(path) == first) << "a second save writes the same bytes";
}

TEST(SettingsFile, EncodingAndUnknownKeysSurviveASave) {
  // The text mixes a key the form loads (name2), an extra key in the same section (memo) and a
  // whole extra section (mine). It has no [sound] section.
  const String text = u"[find]\r\nname2=名無し\r\nmemo=残す\r\n[mine]\r\nkey=値\r\n";
  const struct {
    const char* Label;
    std::string Bytes;
    TIniEncoding Encoding;
  } cases[] = {
      {"UTF-16 LE", Utf16(text, false), TIniEncoding::Utf16LE},
      {"UTF-16 BE", Utf16(text, true), TIniEncoding::Utf16BE},
      {"UTF-8", "\xEF\xBB\xBF" + U8(text), TIniEncoding::Utf8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    TScratchFolder folder;
    TFolderPlatform platform(folder.Path());
    const String path = folder / u"setting.ini";
    WriteBytes(path, c.Bytes);

    TFormMain form(platform);
    form.LoadSettings();
    EXPECT_EQ(form.pop_name2.Hint(), u"名無し");
    form.pop_name3.SetHint(u"한글");  // not in code page 932, kept by these encodings
    form.SaveSettings();

    const std::string written = ReadBytes(path);
    // Two bytes cover a whole UTF-16 mark but only EF BB of the three-byte UTF-8 mark; the
    // Encoding check below settles the rest.
    EXPECT_EQ(written.substr(0, 2), c.Bytes.substr(0, 2)) << "the byte-order mark stays";
    // A separate reader parses the saved file again, so the checks below see what reached the disk
    // and not what the form holds in memory.
    TMemIniFile ini(path, platform.Files(), platform.CodePage());
    ini.Load();
    EXPECT_EQ(ini.Encoding(), c.Encoding);
    EXPECT_EQ(ini.ReadString(u"find", u"memo", u""), u"残す");
    EXPECT_EQ(ini.ReadString(u"mine", u"key", u""), u"値");
    EXPECT_EQ(ini.ReadString(u"find", u"name3", u""), u"한글");
    // The input had no such key, so this value is the form's default, kept through the load and
    // written out by the save.
    EXPECT_EQ(ini.ReadString(u"sound", u"name", u""), u"wave\\se_c05.wav");
  }
}

TEST(SettingsFile, FailedSaveReportsAndLeavesTheOldFileWhole) {
  TScratchFolder folder;
  TFolderPlatform platform(folder.Path());
  const String path = folder / u"setting.ini";
  const std::string old = "[dat]\r\nurl=old\r\n[extra]\r\nx=1\r\n";
  WriteBytes(path, old);
  // The temporary file cannot be made: its name is taken by a folder.
  ASSERT_TRUE(CreateDirectoryW(oriskel::ToWide(path + u".tmp").c_str(), nullptr));

  TFormMain form(platform);
  form.LoadSettings();
  form.Edit1.SetText(u"new");
  try {
    form.SaveSettings();
    // FAIL returns from the test at once, so the byte comparison at the end runs only after the
    // expected exception.
    FAIL() << "the save reported success";
  } catch (const oriskel::Exception& e) {
    // The path is also the start of the ".tmp" name, so a message naming either file passes.
    EXPECT_NE(e.Message().find(path), String::npos) << U8(e.Message());
  }
  EXPECT_TRUE(ReadBytes(path) == old);
}

}  // namespace
}  // namespace oriskel_test
