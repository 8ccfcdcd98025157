/*
 * Checks how a form's settings pass through an INI file that lives in the fake platform's memory.
 * A test seeds the file text, loads it and looks at the controls and flags, or it changes the
 * form, saves, and reads the bytes or loads them into a second form. The platform is the shared
 * state: forms built on it see the same files, write counter and messages. Session end and form
 * destruction write only after a load, while a direct save has no such condition.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "FakePlatform.h"
#include "IniFile.h"
#include "UnitMain.h"

using namespace oriskel;

namespace {

String U(const char* utf8) { return Utf8ToString(utf8); }

class SettingsTest : public ::testing::Test {
protected:
  // These sizes return in the first test's saved file: 896 and 504 for the window, 376 as panelL,
  // 175 as log_height. Nothing is loaded here, so each test can seed the file first.
  SettingsTest() {
    form.SetBounds(0, 0, 896, 504);
    form.PanelResu.SetBounds(0, 0, 376, 416);
    form.MemoResponse.SetBounds(0, 0, 497, 175);
  }
  const String path = u"C:\\Oriskel\\setting.ini";
  std::string& File() { return platform.MemoryFiles.Files[path]; }

  // Must stay declared before the form: members are built in declaration order and destroyed in
  // reverse, and the form is given this platform when it is built.
  fakes::TFakePlatform platform;
  TFormMain form{platform};
};

TEST_F(SettingsTest, FirstStartKeepsTheDefaultsAndSaveWritesEverySectionInOrder) {
  EXPECT_EQ(form.SettingsPath(), path);
  form.LoadSettings();
  EXPECT_EQ(form.FSoundFile, u"wave\\se_c05.wav");
  EXPECT_EQ(form.TimerMain.Interval(), 300000u);
  EXPECT_EQ(form.Edit1.Text(), u"");
  EXPECT_EQ(form.Left(), 0);
  EXPECT_EQ(form.Width(), 896);
  EXPECT_EQ(form.MemoResponse.Height(), 175);

  form.SaveSettings();
  // Compared as a whole, so the order of sections and keys, the CRLF line ends, the blank line
  // after each section and the lines for empty values are all fixed by this test.
  EXPECT_EQ(File(), fakes::Sjis("[window]\r\nleft=0\r\ntop=0\r\nwidth=896\r\nheight=504\r\npanelL=376\r\n"
                                  "log_height=175\r\n\r\n[dat]\r\nurl=\r\n\r\n[timer]\r\ninterval=300000\r\n\r\n"
                                  "[sound]\r\nname=wave\\se_c05.wav\r\n\r\n[find]\r\nname1=\r\nname2=\r\nname3=\r\n"
                                  "name4=\r\nname5=\r\n\r\n"));
}

TEST_F(SettingsTest, LoadAppliesEveryKey) {
  // Section and key names match in any letter case, and numbers may be decimal or hexadecimal: $20
  // is 32, 0x64 is 100 and 0x1D4C0 is 120000. The key name2 is absent, which leaves its hint
  // empty.
  File() = fakes::Sjis(
      "[Window]\r\nLEFT=-5000\r\ntop=$20\r\nwidth=1000\r\nheight=600\r\npanelL=400\r\nlog_height=0x64\r\n"
      "[dat]\r\nurl=http://h/test/read.cgi/b/1/\r\n[timer]\r\ninterval=0x1D4C0\r\n"
      "[sound]\r\nname=C:\\s\\ding.wav\r\n[find]\r\nname1=観測者\r\nname3= trailing \r\nname5=◆Oriskel\r\n");
  form.LoadSettings();
  EXPECT_EQ(form.Left(), -5000);  // off the screen, as stored
  EXPECT_EQ(form.Top(), 32);
  EXPECT_EQ(form.Width(), 1000);
  EXPECT_EQ(form.Height(), 600);
  EXPECT_EQ(form.PanelResu.Width(), 376);  // the pane fills what the list leaves: the layout replaces the width
  EXPECT_EQ(form.MemoResponse.Height(), 100);
  EXPECT_EQ(form.Edit1.Text(), u"http://h/test/read.cgi/b/1/");
  EXPECT_EQ(form.TimerMain.Interval(), 120000u);
  EXPECT_EQ(form.FSoundFile, u"C:\\s\\ding.wav");
  EXPECT_EQ(form.pop_name1.Hint(), U("観測者"));
  EXPECT_EQ(form.pop_name2.Hint(), u"");
  EXPECT_EQ(form.pop_name3.Hint(), u"trailing");  // values are trimmed
  EXPECT_EQ(form.pop_name5.Hint(), U("◆Oriskel"));
}

TEST_F(SettingsTest, SaveWritesEachKeyAsTheProgramSpellsItAndKeepsTheSectionLine) {
  File() = "[Window]\r\nLEFT=-5000\r\nWIDTH=1000\r\n[FIND]\r\nName2=x\r\nMEMO=keep\r\n";
  form.LoadSettings();
  form.SaveSettings();
  const std::string& text = File();
  // A known key is rewritten where it stands, in the program's spelling, and missing ones are
  // added behind: left and width keep their file order and top follows. The section lines and the
  // unknown MEMO stay as they were.
  for (const char* line : {"[Window]\r\nleft=-5000\r\nwidth=1000\r\ntop=0\r\n", "[FIND]\r\nname2=x\r\nMEMO=keep\r\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in:\n" << text;
  for (const char* old : {"LEFT=", "WIDTH=", "Name2="}) EXPECT_EQ(text.find(old), std::string::npos) << old;
}

TEST_F(SettingsTest, IntervalCasesAndBadValues) {
  // Text that is no whole number, such as abc, 1e3 or nothing at all, gives the default of 300000,
  // but 0 is a number and is taken. The interval is unsigned with 32 bits, so -1 becomes
  // 4294967295.
  const std::pair<const char*, std::uint32_t> cases[] = {
      {"0", 0u}, {"-1", 4294967295u}, {"60000", 60000u}, {"abc", 300000u}, {"", 300000u}, {"1e3", 300000u}};
  for (const auto& [value, interval] : cases) {
    TFormMain fresh(platform);
    File() = std::string("[timer]\r\ninterval=") + value + "\r\n[window]\r\nwidth=garbage\r\n";
    fresh.SetBounds(0, 0, 896, 504);
    fresh.LoadSettings();
    EXPECT_EQ(fresh.TimerMain.Interval(), interval) << value;
    EXPECT_EQ(fresh.Width(), 896) << value;
  }
}

TEST_F(SettingsTest, EmptySoundNameGivesAnEmptyPath) {
  // A key that is present but empty counts as a stored value; the default sound stays only when
  // the key is missing, as in the first test.
  File() = "[sound]\r\nname=\r\n";
  form.LoadSettings();
  EXPECT_EQ(form.FSoundFile, u"");
}

TEST_F(SettingsTest, SaveRoundTripsAndKeepsWhatItDoesNotKnow) {
  File() = "\xFF\xFE";  // an empty UTF-16 file: written back as UTF-16
  const String extra = U("[find]\r\nname1=a\r\nmemo=残す\r\n[mine]\r\nx=1\r\n");
  // Each 16-bit unit goes in low byte first, the order that the leading FF FE announces.
  for (Char c : extra) {
    File() += static_cast<char>(c & 0xFF);
    File() += static_cast<char>(c >> 8);
  }
  form.LoadSettings();
  form.TimerMain.SetInterval(4294967295u);
  // Code page 932 has no Hangul, so this hint comes back intact only if the save keeps the file in
  // UTF-16.
  form.pop_name2.SetHint(U("한글"));
  form.Edit1.SetText(u"http://h/a/b/c/1/");
  form.SaveSettings();

  ASSERT_EQ(File().substr(0, 2), "\xFF\xFE");
  TFormMain other(platform);
  other.LoadSettings();
  EXPECT_EQ(other.TimerMain.Interval(), 4294967295u);
  EXPECT_EQ(other.pop_name1.Hint(), u"a");
  EXPECT_EQ(other.pop_name2.Hint(), U("한글"));
  EXPECT_EQ(other.Edit1.Text(), u"http://h/a/b/c/1/");

  fakes::TMemoryFiles& files = platform.MemoryFiles;
  // The form has no field for memo or the section mine, so the INI class reads the file directly
  // to show that the save carried them over.
  TMemIniFile ini(path, files, platform.Cp932);
  ini.Load();
  EXPECT_EQ(ini.ReadString(u"find", u"memo", u""), U("残す"));
  EXPECT_EQ(ini.ReadString(u"mine", u"x", u""), u"1");
  EXPECT_EQ(ini.ReadString(u"timer", u"interval", u""), u"-1");
}

TEST_F(SettingsTest, FailedSaveReportsAndLeavesTheFile) {
  File() = "[dat]\r\nurl=old\r\n";
  form.Edit1.SetText(u"new");
  platform.MemoryFiles.FailWrites = true;
  try {
    form.SaveSettings();
    FAIL() << "the save must report the failure";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find(u"setting.ini"), String::npos);
  }
  EXPECT_EQ(File(), "[dat]\r\nurl=old\r\n");
}

TEST_F(SettingsTest, TheOptInKeysOfDatAreReadAndNeverWrittenByTheProgram) {
  // Only the value 1 switches a key on; 0, yes and 2 leave it off.
  const std::tuple<const char*, bool, bool> cases[] = {
      {"", false, false},
      {"https=1\r\n", true, false},
      {"delta=1\r\n", false, true},
      {"HTTPS=1\r\nDelta=1\r\n", true, true},
      {"https=0\r\ndelta=0\r\n", false, false},
      {"https=yes\r\ndelta=2\r\n", false, false},
  };
  for (const auto& [keys, https, delta] : cases) {
    SCOPED_TRACE(keys);
    File() = std::string("[dat]\r\nurl=https://h/a/b/c/1/\r\n") + keys;
    TFormMain fresh(platform);
    fresh.LoadSettings();
    EXPECT_EQ(fresh.FKeepHttps, https);
    EXPECT_EQ(fresh.FDeltaDownloads, delta);
    fresh.SaveSettings();
    // The keys must follow the url line in their original spelling, with the blank line that
    // closes the section right behind them. In the row without keys this shows that the save added
    // neither.
    EXPECT_NE(File().find(std::string("[dat]\r\nurl=https://h/a/b/c/1/\r\n") + keys + "\r\n"), std::string::npos)
        << File();
  }
  // A file written from scratch has neither key.
  platform.MemoryFiles.Files.clear();
  form.SaveSettings();
  EXPECT_EQ(File().find("https"), std::string::npos);
  EXPECT_EQ(File().find("delta"), std::string::npos);
}

TEST_F(SettingsTest, TheWatchKeysAreReadAndKeptAsWritten) {
  // Of the values for next only 1 and 2 are kept; 3 and -1 become 0. End detection is on when end
  // is 1 or next is not 0, and redirect alone does not switch it on.
  const std::tuple<const char*, bool, bool, int, bool> cases[] = {
      // keys, redirect, end, next, end detection
      {"", false, false, 0, false},
      {"[dat]\r\nredirect=1\r\n", true, false, 0, false},
      {"[thread]\r\nend=1\r\n", false, true, 0, true},
      {"[thread]\r\nnext=1\r\n", false, false, 1, true},
      {"[thread]\r\nnext=2\r\n", false, false, 2, true},
      {"[THREAD]\r\nEnd=1\r\nNext=0\r\n[Dat]\r\nREDIRECT=1\r\n", true, true, 0, true},
      {"[thread]\r\nnext=3\r\nend=2\r\n", false, false, 0, false},
      {"[thread]\r\nnext=-1\r\nend=yes\r\n[dat]\r\nredirect=on\r\n", false, false, 0, false},
  };
  for (const auto& [keys, redirect, end, next, detection] : cases) {
    SCOPED_TRACE(keys);
    File() = keys;
    TFormMain fresh(platform);
    fresh.LoadSettings();
    EXPECT_EQ(fresh.FFollowRedirects, redirect);
    EXPECT_EQ(fresh.FDetectEnd, end);
    EXPECT_EQ(fresh.FNextThread, next);
    EXPECT_EQ(fresh.EndDetection(), detection);
    fresh.SaveSettings();
    const std::string written = File();
    std::string line;
    // Cuts the seeded text at each CRLF and looks for its key lines in the saved text, even those
    // whose value the load rejected, such as next=3. The step past the line end relies on a
    // successful find, so a new row has to end in CRLF.
    for (std::size_t start = 0; start < std::string(keys).size();) {
      const std::size_t stop = std::string(keys).find("\r\n", start);
      line = std::string(keys).substr(start, stop - start);
      if (line[0] != '[') EXPECT_NE(written.find(line + "\r\n"), std::string::npos) << line;
      start = stop + 2;
    }
  }
}

TEST_F(SettingsTest, TheEndOfTheSessionWritesTheSettingsEachTimeItIsAnnounced) {
  form.LoadSettings();
  // Queues the reply for the prompt that the click handler opens. The 7 is multiplied by 60000,
  // which gives the 420000 found in the file below.
  platform.InputAnswers.push_back({true, u"7"});
  form.popCheckTimeClick();
  ASSERT_EQ(form.MemoResponse.Lines().back(), u"ChangeTimer: 7");
  EXPECT_EQ(platform.MemoryFiles.Writes, 0);

  form.Application.DoEndSession();
  EXPECT_EQ(platform.MemoryFiles.Writes, 1);
  EXPECT_NE(File().find("[timer]\r\ninterval=420000\r\n"), std::string::npos) << File();

  // The process lives on (the end was announced to a program that may be
  // ended at any time): a later close saves as always.
  form.pop_name1.SetHint(u"later");
  form.FormDestroy();
  EXPECT_EQ(platform.MemoryFiles.Writes, 2);
  EXPECT_NE(File().find("name1=later\r\n"), std::string::npos) << File();
}

// The window answers other programs before FormCreate has read the file: a
// session end or a close in that moment must leave the stored settings alone.
TEST_F(SettingsTest, NothingIsWrittenBeforeTheFileWasRead) {
  const std::string stored = "[dat]\r\nurl=http://h/test/read.cgi/b/1/\r\n[timer]\r\ninterval=3600000\r\n";
  const struct {
    const char* What;
    void (*Do)(TFormMain&);
  } cases[] = {
      {"the session ends", [](TFormMain& f) { f.Application.DoEndSession(); }},
      {"the window goes", [](TFormMain& f) { f.FormDestroy(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    File() = stored;
    platform.MemoryFiles.Writes = 0;
    TFormMain fresh(platform);
    c.Do(fresh);
    EXPECT_EQ(platform.MemoryFiles.Writes, 0);
    EXPECT_EQ(File(), stored);
    EXPECT_TRUE(platform.Messages.empty());

    // The load that follows finds the stored values, and a save after it
    // writes them back.
    fresh.FormCreate();
    EXPECT_EQ(fresh.TimerMain.Interval(), 3600000u);
    EXPECT_EQ(fresh.Edit1.Text(), u"http://h/test/read.cgi/b/1/");
    fresh.Application.DoEndSession();
    EXPECT_EQ(platform.MemoryFiles.Writes, 1);
    EXPECT_NE(File().find("[timer]\r\ninterval=3600000\r\n"), std::string::npos) << File();
  }
}

TEST_F(SettingsTest, AnAddressSetBeforeTheFileWasReadIsKept) {
  // Another program (or the user) put an address in the box while the
  // window was coming up: the load keeps it, and the session's end saves it.
  File() = "[dat]\r\nurl=http://h/test/read.cgi/b/1/\r\n[timer]\r\ninterval=3600000\r\n";
  TFormMain fresh(platform);
  fresh.Edit1.SetText(u"http://h/test/read.cgi/b/2/");
  fresh.FormCreate();
  EXPECT_EQ(fresh.Edit1.Text(), u"http://h/test/read.cgi/b/2/");
  EXPECT_EQ(fresh.TimerMain.Interval(), 3600000u);
  fresh.Application.DoEndSession();
  EXPECT_NE(File().find("url=http://h/test/read.cgi/b/2/\r\n"), std::string::npos) << File();
}

TEST_F(SettingsTest, AFailedSaveAtTheEndOfTheSessionIsReported) {
  form.LoadSettings();
  platform.MemoryFiles.FailWrites = true;
  form.Application.DoEndSession();
  // A direct save throws on failure; the session end turns the same failure into a single message
  // whose text names the file.
  ASSERT_EQ(platform.Messages.size(), 1u);
  EXPECT_NE(platform.Messages[0].first.find(u"setting.ini"), String::npos);
  EXPECT_EQ(platform.Messages[0].second, u"Oriskel");
}

}  // namespace

namespace {

TEST(SettingsLayoutTest, LoadedSizesMoveTheNeighbours) {
  fakes::TFakePlatform platform;
  platform.MemoryFiles.Files[u"C:\\Oriskel\\setting.ini"] = "[window]\r\npanelL=100\r\nlog_height=300\r\n";
  TFormMain form(platform);
  form.LoadSettings();
  // The log grows upwards and the list gives way; the right-hand pane keeps
  // filling what the list pane leaves.
  EXPECT_EQ(form.MemoResponse.BoundsRect(), (TRect{0, 116, 497, 416}));
  // The log's bottom stays at 416, so a height of 300 puts its top at 116. The splitter takes the
  // 5 above that, and the list keeps what is left between 17 and 111.
  EXPECT_EQ(form.Splitter2.BoundsRect(), (TRect{0, 111, 497, 116}));
  EXPECT_EQ(form.ListBoxDatItems.BoundsRect(), (TRect{0, 17, 497, 111}));
  EXPECT_EQ(form.PanelResu.BoundsRect(), (TRect{504, 27, 880, 443}));
}

}  // namespace
