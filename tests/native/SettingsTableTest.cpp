// The table of settings keys: every key is read and written through it, the
// opt-in keys fall back to their defaults, and the settings menu's items
// change the fields the file then holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakePlatform.h"
#include "Settings.h"
#include "UnitMain.h"

using namespace oriskel;

namespace {

String U(const std::string& utf8) { return Utf8ToString(utf8); }

class SettingsTableTest : public ::testing::Test {
protected:
  // Gives the window, the list pane and the log known sizes, because the window section of the
  // settings is taken from them.
  SettingsTableTest() {
    form.SetBounds(0, 0, 896, 504);
    form.PanelResu.SetBounds(0, 0, 376, 416);
    form.MemoResponse.SetBounds(0, 0, 497, 175);
  }
  // Returns a reference to the settings file in memory, so a test can assign its text before a
  // load and read it after a save.
  std::string& File() { return platform.MemoryFiles.Files[u"C:\\Oriskel\\setting.ini"]; }
  // Finds an item by its caption. A missing one is recorded as a failure that does not end the
  // test, so a caller that uses the result has to stop on null itself.
  TMenuItem* OptionItem(const std::string& caption) {
    for (TMenuItem* item : form.popOptions.Items())
      if (StringToUtf8(item->Caption) == caption) return item;
    ADD_FAILURE() << "no item " << caption;
    return nullptr;
  }

  fakes::TFakePlatform platform;
  TFormMain form{platform};
};

// The order matters as well as the names, since it is the order in which the keys stand in the
// file. A new key has to be added here at its place.
TEST_F(SettingsTableTest, TheTableHoldsEveryKeyOnceInTheOrderOfTheFile) {
  std::vector<std::string> keys;
  for (const TSetting& s : SettingsTable()) keys.push_back(StringToUtf8(s.Section) + "." + StringToUtf8(s.Key));
  const std::vector<std::string> expected = {
      "window.left",  "window.top",   "window.width", "window.height", "window.panelL", "window.log_height",
      "dat.url",      "dat.https",    "dat.delta",    "dat.redirect",  "timer.interval", "sound.name",
      "find.name1",   "find.name2",   "find.name3",   "find.name4",    "find.name5",    "thread.end",
      "thread.next",  "notify.balloon", "notify.quiet"};
  EXPECT_EQ(keys, expected);
  // Section and key are found whatever their case. The comparison is of addresses, so the result
  // must point into the table itself; thread.next is the nineteenth entry, at position 18.
  EXPECT_EQ(FindSetting(u"Thread", u"NEXT"), &SettingsTable()[18]);
  EXPECT_EQ(FindSetting(u"thread", u"nope"), nullptr);
}

// Uses forms that share one platform and so one settings file: one is changed and saved, another
// loads the file, and a third keeps the defaults for comparison.
TEST_F(SettingsTableTest, EveryKeyRoundTrips) {
  TFormMain defaults(platform);
  defaults.SetBounds(0, 0, 896, 504);
  defaults.MemoResponse.SetBounds(0, 0, 497, 175);

  // The left edge is negative, as on a screen to the left of the main one, so the sign has to
  // survive the file.
  form.SetBounds(-20, 30, 1000, 600);
  form.MemoResponse.SetBounds(0, 0, 497, 120);
  form.Edit1.SetText(u"http://h/test/read.cgi/b/12/");
  form.TimerMain.SetInterval(120000);
  form.FSoundFile = u"C:\\s\\ding.wav";
  const auto slots = form.NameSlots();
  // Each slot gets a different text, "名前0" to "名前4", so that two slots written to each other's
  // keys would show.
  for (std::size_t k = 0; k < slots.size(); ++k) slots[k]->SetHint(U("名前") + IntToStr(static_cast<int>(k)));
  form.FKeepHttps = form.FDeltaDownloads = form.FFollowRedirects = form.FDetectEnd = form.FBalloon = true;
  form.FNextThread = 2;
  form.FQuietHours = u"23:00-07:00";
  form.SaveSettings();

  // This form knows nothing of the values set above, so what it holds after the load came from the
  // file.
  TFormMain again(platform);
  again.SetBounds(0, 0, 896, 504);
  again.LoadSettings();
  for (const TSetting& s : SettingsTable()) {
    SCOPED_TRACE(StringToUtf8(s.Section) + "." + StringToUtf8(s.Key));
    // Both comparisons are needed: a key that is never written would load as its default, and
    // would pass the first one if the test had left it at that default.
    EXPECT_TRUE(s.Get(again) == s.Get(form));
    // panelL is the layout's (the pane fills what the list pane leaves).
    if (String(s.Key) != u"panelL") EXPECT_FALSE(s.Get(defaults) == s.Get(form)) << "the value was changed";
  }
  EXPECT_NE(File().find("[dat]\r\nurl=http://h/test/read.cgi/b/12/\r\nhttps=1\r\ndelta=1\r\nredirect=1\r\n\r\n"),
            std::string::npos)
      << File();
  EXPECT_NE(File().find("\r\n\r\n[thread]\r\nend=1\r\nnext=2\r\n\r\n[notify]\r\nballoon=1\r\nquiet=23:00-07:00\r\n\r\n"),
            std::string::npos)
      << File();
}

// Covers what lies outside a key's range (2 for a flag, 3 for next), words, an empty value and a
// key without an equals sign.
TEST_F(SettingsTableTest, ABrokenOptInValueFallsBackToTheDefaultAndStaysInTheFile) {
  const struct {
    const char* Section;
    const char* Line;
    bool (*IsDefault)(const TFormMain&);
  } cases[] = {
      {"dat", "https=yes", [](const TFormMain& f) { return !f.FKeepHttps; }},
      {"dat", "redirect=2", [](const TFormMain& f) { return !f.FFollowRedirects; }},
      {"dat", "redirect=", [](const TFormMain& f) { return !f.FFollowRedirects; }},
      {"thread", "end=-1", [](const TFormMain& f) { return !f.FDetectEnd; }},
      {"thread", "next=3", [](const TFormMain& f) { return f.FNextThread == 0; }},
      {"thread", "next=-1", [](const TFormMain& f) { return f.FNextThread == 0; }},
      {"thread", "next", [](const TFormMain& f) { return f.FNextThread == 0; }},
      {"notify", "balloon=on", [](const TFormMain& f) { return !f.FBalloon; }},
      {"notify", "quiet=25:00-07:00", [](const TFormMain& f) { return f.FQuietHours.empty(); }},
      {"notify", "quiet=night", [](const TFormMain& f) { return f.FQuietHours.empty(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    const std::string text = std::string("[") + c.Section + "]\r\n" + c.Line + "\r\n\r\n";
    // The file holds a single section with the broken line alone, so nothing else can set the
    // field.
    File() = text;
    TFormMain fresh(platform);
    // Values the fields held before: the broken key replaces them.
    fresh.FKeepHttps = fresh.FFollowRedirects = fresh.FDetectEnd = fresh.FBalloon = true;
    // A valid mode other than the default 0. If the load skipped the broken key instead of
    // resetting the field, this value would remain and the check would fail.
    fresh.FNextThread = 1;
    fresh.FQuietHours = u"01:00-02:00";
    fresh.LoadSettings();
    EXPECT_TRUE(c.IsDefault(fresh));
    // The field now holds its default. Saving must not write that over the line the user typed.
    fresh.SaveSettings();
    const std::string kept = std::string("[") + c.Section + "]\r\n" + c.Line + "\r\n";
    EXPECT_NE(File().find(kept), std::string::npos) << "the user's line is left as it was:\n" << File();
  }
  // Numbers as the file reads them elsewhere: hexadecimal and signs.
  File() = "[thread]\r\nnext=0x2\r\nend=+1\r\n";
  // 0x2 is read as 2, within the range of next, and +1 as 1, so neither counts as broken.
  form.LoadSettings();
  EXPECT_EQ(form.FNextThread, 2);
  EXPECT_TRUE(form.FDetectEnd);
}

TEST_F(SettingsTableTest, TheMenuFlipsTheFieldsAndTheFileFollows) {
  form.LoadSettings();
  // The options menu has to be the last item of N1.
  ASSERT_EQ(form.N1.Items().back(), &form.popOptions);
  std::vector<std::string> captions;
  for (TMenuItem* item : form.popOptions.Items()) {
    captions.push_back(StringToUtf8(item->Caption));
    // Nothing has been saved yet, so the load leaves the defaults and no item is checked.
    EXPECT_FALSE(item->Checked) << captions.back();
  }
  EXPECT_EQ(captions, (std::vector<std::string>{"https で取得 (https)", "差分だけ取得 (delta)",
                                                "移転先を追う (redirect)", "スレ終了を検出 (end)",
                                                "次スレを探す (next=1)", "次スレへ移動 (next=2)",
                                                "バルーン通知 (balloon)", "通知しない時間帯... (quiet)"}));

  // The rows build on each other, because a flag switched on stays on. The text expected for delta
  // therefore begins with https=1, and the one for redirect with delta=1. The field functions
  // capture nothing, which lets them be stored as plain function pointers.
  const struct {
    const char* Caption;
    bool (*Field)(const TFormMain&);
    const char* Written;
  } flags[] = {
      {"https で取得 (https)", [](const TFormMain& f) { return f.FKeepHttps; }, "[dat]\r\nurl=\r\nhttps=1\r\n"},
      {"差分だけ取得 (delta)", [](const TFormMain& f) { return f.FDeltaDownloads; }, "https=1\r\ndelta=1\r\n"},
      {"移転先を追う (redirect)", [](const TFormMain& f) { return f.FFollowRedirects; }, "delta=1\r\nredirect=1\r\n"},
      {"スレ終了を検出 (end)", [](const TFormMain& f) { return f.FDetectEnd; }, "[thread]\r\nend=1\r\n"},
      {"バルーン通知 (balloon)", [](const TFormMain& f) { return f.FBalloon; }, "[notify]\r\nballoon=1\r\n"},
  };
  for (const auto& c : flags) {
    SCOPED_TRACE(c.Caption);
    TMenuItem* item = OptionItem(c.Caption);
    ASSERT_TRUE(item);
    // The flags are independent of each other, unlike the two next modes below.
    EXPECT_FALSE(item->RadioItem);
    item->DoClick();
    EXPECT_TRUE(c.Field(form));
    EXPECT_TRUE(item->Checked);
    form.SaveSettings();
    EXPECT_NE(File().find(c.Written), std::string::npos) << File();
  }
  // Off again: written as 0.
  OptionItem("https で取得 (https)")->DoClick();
  EXPECT_FALSE(form.FKeepHttps);
  EXPECT_FALSE(OptionItem("https で取得 (https)")->Checked);
  form.SaveSettings();
  // The key is in the file by now, so switching it off writes a 0 instead of dropping the line.
  // The delta flag from the loop above is still on.
  EXPECT_NE(File().find("[dat]\r\nurl=\r\nhttps=0\r\ndelta=1\r\n"), std::string::npos) << File();

  // The next modes exclude each other; choosing the checked one turns it off.
  TMenuItem* search = OptionItem("次スレを探す (next=1)");
  TMenuItem* follow = OptionItem("次スレへ移動 (next=2)");
  ASSERT_TRUE(search && follow);
  EXPECT_TRUE(search->RadioItem && follow->RadioItem);
  // Starting from 0, the clicks change between the modes in both directions and switch each of
  // them off. They end at 0, so the single click after the loop gives 2.
  const struct {
    TMenuItem* Clicked;
    int Next;
  } steps[] = {{search, 1}, {follow, 2}, {follow, 0}, {follow, 2}, {search, 1}, {search, 0}};
  for (const auto& step : steps) {
    step.Clicked->DoClick();
    EXPECT_EQ(form.FNextThread, step.Next);
    EXPECT_EQ(search->Checked, step.Next == 1);
    EXPECT_EQ(follow->Checked, step.Next == 2);
  }
  follow->DoClick();
  EXPECT_EQ(follow->Hint(), u"[thread] next=2");
  form.SaveSettings();
  EXPECT_NE(File().find("[thread]\r\nend=1\r\nnext=2\r\n"), std::string::npos) << File();

  // A field changed elsewhere shows when the menu opens.
  form.FBalloon = false;
  // Setting the field directly does not go through the item's click, so the check mark is brought
  // up to date when the menu opens.
  form.PopupMenuMain.DoPopup();
  EXPECT_FALSE(OptionItem("バルーン通知 (balloon)")->Checked);
}

TEST_F(SettingsTableTest, TheQuietHoursAreAskedForAndAMalformedEntryIsRefused) {
  form.LoadSettings();
  TMenuItem* quiet = OptionItem("通知しない時間帯... (quiet)");
  ASSERT_TRUE(quiet);
  // Hours is the value expected after the dialog, and the rows build on each other: the two
  // malformed entries and the cancelled one all leave the 23:00-07:00 of the first row. A valid
  // entry loses its outer blanks but is otherwise kept as typed, so 8:00 gets no leading zero.
  const struct {
    bool Ok;
    const char* Entered;
    const char* Hours;
    bool Refused;
  } cases[] = {
      {true, " 23:00-07:00 ", "23:00-07:00", false},
      {true, "25:00-07:00", "23:00-07:00", true},
      {true, "夜", "23:00-07:00", true},
      {false, "01:00-02:00", "23:00-07:00", false},  // Cancel
      {true, "8:00-9:30", "8:00-9:30", false},
      {true, "", "", false},  // none
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Entered);
    // Taken before the click, because the dialog has to open with the value that was in force
    // until then.
    const String before = form.FQuietHours;
    // The platform keeps adding to its lists of messages and questions, so they are emptied for
    // each row to let the counts below refer to one click.
    platform.Messages.clear();
    platform.InputsAsked.clear();
    // The answer is queued first, since the click asks for it at once.
    platform.InputAnswers.push_back({c.Ok, U(c.Entered)});
    quiet->DoClick();
    ASSERT_EQ(platform.InputsAsked.size(), 1u);
    EXPECT_EQ(platform.InputsAsked[0].Initial, before);
    EXPECT_EQ(form.FQuietHours, U(c.Hours));
    // Only a malformed entry brings up a message. Cancelling, or entering nothing to clear the
    // hours, stays silent.
    ASSERT_EQ(platform.Messages.size(), c.Refused ? 1u : 0u);
    if (c.Refused) {
      // The message has to show both the expected form and the text that was entered.
      EXPECT_NE(platform.Messages[0].first.find(u"HH:MM-HH:MM"), String::npos);
      EXPECT_NE(platform.Messages[0].first.find(U(c.Entered)), String::npos);
    }
  }
  form.FQuietHours = u"22:00-06:00";
  form.PopupMenuMain.DoPopup();
  EXPECT_EQ(quiet->Hint(), u"[notify] quiet=22:00-06:00");
  form.SaveSettings();
  // The quiet key follows the section header directly: the balloon flag is at its default and the
  // file never held it, so no line is written for it.
  EXPECT_NE(File().find("[notify]\r\nquiet=22:00-06:00\r\n"), std::string::npos) << File();
}

}  // namespace
