// The main window's behaviour without a screen: the controls only store
// their properties, and a recording peer and canvas show what a screen would
// have been asked to do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakePlatform.h"
#include "UnitMain.h"

using namespace oriskel;
using oriskel::fakes::TFakePlatform;
using oriskel::fakes::TFakeReply;

namespace {

// Exercises TFormMain by calling its event handlers and the Do methods of its controls directly.
// What a user or server would supply is queued in the fake platform beforehand; results are read
// back from the controls and from the platform's lists of sounds, questions and messages. One peer
// shared by four controls counts their property changes, which makes a timer restart or a repaint
// visible. Drawing becomes lines of text, so a row can be compared as a whole.
String U(const std::string& utf8) { return Utf8ToString(utf8); }

// Records every property change a screen would have to show.
class TRecordingPeer : public TControlPeer {
public:
  std::vector<std::pair<String, TProp>> Changes;
  void PropertyChanged(TControl& control, TProp prop) override { Changes.emplace_back(control.Name(), prop); }
  // Counts from the moment the peer was attached, as no test here clears Changes; a test that
  // cares about one step takes the number before and after it. Each comparison adds 0 or 1.
  int Count(const String& name, TProp prop) const {
    int n = 0;
    for (const auto& c : Changes) n += c.first == name && c.second == prop;
    return n;
  }
};

// Records drawing calls as text.
class TRecordingCanvas : public TCanvas {
public:
  std::vector<std::string> Calls;
  // 100 window, 101 window text, 102 highlight, 103 highlight text, 105 3-D light.
  TColor SysColor(TSysColor which) const override { return 0x100 + static_cast<TColor>(which); }
  void FillRect(const TRect& r, TColor color) override { Calls.push_back("fill " + Rect(r) + " " + Hex(color)); }
  void TextOut(const TRect& cell, const String& text, TTextAlign align, TColor color) override {
    Calls.push_back(std::string("text ") + Rect(cell) + (align == TTextAlign::Right ? " right " : " left ") +
                    Hex(color) + " '" + StringToUtf8(text) + "'");
  }
  void Line(int x1, int y1, int x2, int y2, TColor color) override {
    Calls.push_back("line " + std::to_string(x1) + "," + std::to_string(y1) + "-" + std::to_string(x2) + "," +
                    std::to_string(y2) + " " + Hex(color));
  }

private:
  static std::string Rect(const TRect& r) {
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) + "," +
           std::to_string(r.Bottom);
  }
  static std::string Hex(TColor c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%x", c);
    return buf;
  }
};

const char* const kThread =
    "名無しさん<>sage<>2026/12/15(火) 10:00:00.00 ID:AbC<> 一 <>スレ\n"
    "観測者<><>2026/12/15(火) 10:01:00.00 ID:DeF<> 二 <>\n";

class FormMainTest : public ::testing::Test {
protected:
  FormMainTest() {
    platform.FakeClock.NowValue = EncodeDateTime({2026, 12, 15, 13, 5, 9});
    // The peer is attached only after form was built, so changes made during construction are not
    // counted. The list needs its explicit element type because the four pointers differ in type.
    for (TControl* c : std::initializer_list<TControl*>{&form.TimerMain, &form.ListBoxDatItems, &form, &form.StatusBar1})
      c->Peer = &peer;
  }
  // Sends Enter as a window does, press first and then release. The press handler gets the key by
  // reference and must set it to 0, which marks it as used up.
  void PressEnter() {
    Char key = 13;
    form.Edit1KeyPress(key);
    EXPECT_EQ(key, 0);
    std::uint16_t vk = 13;
    form.Edit1KeyUp(vk);
  }

  TFakePlatform platform;
  TFormMain form{platform};
  TRecordingPeer peer;
};

TEST_F(FormMainTest, LayoutFollowsTheDesign) {
  // Each rectangle counts from the control's own parent. Inside PanelList, 497 by 416, the header
  // ends at 17, the list at 236, the splitter at 241 and the memo at 416, so the four fill it
  // without a gap.
  const std::pair<TControl*, TRect> cases[] = {
      {&form.Edit1, {3, 3, 877, 24}},           {&form.StatusBar1, {0, 443, 880, 465}},
      {&form.PanelList, {0, 27, 497, 443}},     {&form.Splitter1, {497, 27, 504, 443}},
      {&form.PanelResu, {504, 27, 880, 443}},   {&form.HeaderControl1, {0, 0, 497, 17}},
      {&form.MemoResponse, {0, 241, 497, 416}}, {&form.Splitter2, {0, 236, 497, 241}},
      {&form.ListBoxDatItems, {0, 17, 497, 236}}, {&form.LabelHeader, {0, 0, 376, 13}},
  };
  for (const auto& [control, rect] : cases) EXPECT_EQ(control->BoundsRect(), rect) << StringToUtf8(control->Name());
  EXPECT_EQ(form.Caption, u"Oriskel");
  EXPECT_EQ(form.Application.Title, u"Oriskel");
  EXPECT_FALSE(form.Visible());  // hidden since start: only the tray icon shows
  EXPECT_EQ(form.LabelHeader.Caption(), u"  ");
  EXPECT_EQ(form.TimerMain.Interval(), 300000u);
  EXPECT_TRUE(form.TimerMain.Enabled());
  EXPECT_EQ(form.TrayIcon1.Hint(), u"Oriskel");
  ASSERT_EQ(form.StatusBar1.Panels().size(), 3u);
  EXPECT_EQ(form.StatusBar1.Panels()[0].Width, 300);
}

TEST_F(FormMainTest, TheNameColumnTakesWhatTheOthersLeave) {
  const auto widths = [&] {
    std::vector<int> w;
    for (const auto& s : form.HeaderControl1.Sections()) w.push_back(s.Width);
    return w;
  };
  // The list pane is 497 wide and the fixed columns take 30 + 50 + 140 + 120 = 340, which leaves
  // 157. After the move below it is 597 - 340 = 257.
  EXPECT_EQ(widths(), (std::vector<int>{30, 157, 50, 140, 120}));
  form.Splitter1.MoveBy(100);  // the list pane grows by 100
  EXPECT_EQ(form.PanelList.Width(), 597);
  EXPECT_EQ(form.PanelResu.Width(), 276);
  EXPECT_EQ(widths(), (std::vector<int>{30, 257, 50, 140, 120}));
  EXPECT_GE(peer.Count(u"ListBoxDatItems", TProp::Invalidate), 1);  // repainted with the new edges

  form.HeaderControl1.SectionResizedByUser(3, 200);  // the user drags the Date edge
  // The left edge is the sum of the four widths before it, 537. The name column still counts 257,
  // so the drag alone does not shrink it to make room for the wider Date.
  EXPECT_EQ(form.HeaderControl1.SectionLeft(4), 30 + 257 + 50 + 200);
  const int repaints = peer.Count(u"ListBoxDatItems", TProp::Invalidate);
  form.SetClientSize(1000, 465);  // a wider window widens the right-hand pane, not the list
  EXPECT_EQ(form.PanelList.Width(), 597);
  EXPECT_EQ(form.PanelResu.Width(), 396);
  EXPECT_EQ(peer.Count(u"ListBoxDatItems", TProp::Invalidate), repaints);
}

TEST_F(FormMainTest, EnterRunsACheckAndRestartsTheTimer) {
  PressEnter();  // empty address: nothing logged, but the countdown restarts
  EXPECT_TRUE(form.MemoResponse.Lines().empty());
  // A restart is seen as two changes of Enabled, off and then on; the second Enter brings the
  // count to 4.
  EXPECT_EQ(peer.Count(u"TimerMain", TProp::Enabled), 2);
  EXPECT_TRUE(form.TimerMain.Enabled());

  form.Edit1.SetText(u"http://h/test/read.cgi/b/1/");
  form.pop_name1.SetHint(U("観測者"));
  platform.Replies.push_back(TFakeReply::Dat(kThread, 1.5));
  PressEnter();
  const auto& log = form.MemoResponse.Lines();
  ASSERT_EQ(log.size(), 8u);
  EXPECT_EQ(log[1], u"  Check Start...");
  EXPECT_EQ(log[5], U("  検索: [観測者] 1件"));
  EXPECT_TRUE(platform.Sounds.empty()) << "a check started by hand plays nothing";
  EXPECT_EQ(peer.Count(u"TimerMain", TProp::Enabled), 4);

  std::uint16_t other = 'A';
  form.Edit1KeyUp(other);
  EXPECT_EQ(log.size(), 8u);
  Char ch = u'a';
  form.Edit1KeyPress(ch);
  EXPECT_EQ(ch, u'a');
}

TEST_F(FormMainTest, TimedHitPlaysTheWaveAndRestoresOnlyFromTheTray) {
  form.Edit1.SetText(u"http://h/test/read.cgi/b/1/");
  form.pop_name1.SetHint(U("観測者"));
  form.FSoundFile = u"C:\\sounds\\ding.wav";

  // Hidden since start: the sound plays, the window stays hidden.
  platform.Replies.push_back(TFakeReply::Dat(kThread, 1.5));
  form.TimerMain.DoTimer();
  ASSERT_EQ(platform.Sounds.size(), 1u);
  EXPECT_EQ(platform.Sounds[0], std::make_pair(String(u"C:\\sounds\\ding.wav"), std::uint32_t{0x20001}));
  EXPECT_FALSE(form.Visible());

  // Shown, then minimised to the tray: the next hit brings it back.
  form.TrayIcon1.DoClick();
  EXPECT_TRUE(form.Visible());
  // At the start the window was hidden too, so Visible alone does not tell the two cases apart;
  // the minimised state is checked as well.
  form.Application.DoMinimize();
  EXPECT_FALSE(form.Visible());
  EXPECT_EQ(form.WindowState(), TWindowState::Minimized);
  // The thread grows by a third record under the searched name and carries a later time, 2.5 after
  // 1.5, so this tick has a new hit.
  platform.Replies.push_back(TFakeReply::Dat(std::string(kThread) + "観測者<><>d<> 三 <>\n", 2.5));
  form.TimerMain.DoTimer();
  EXPECT_EQ(platform.Sounds.size(), 2u);
  EXPECT_TRUE(form.Visible());
  EXPECT_EQ(form.WindowState(), TWindowState::Normal);
  EXPECT_FALSE(form.Application.Minimized());

  // A tick without a hit plays nothing.
  platform.Replies.push_back(TFakeReply::Dat(kThread, 2.5));
  form.TimerMain.DoTimer();
  EXPECT_EQ(platform.Sounds.size(), 2u);
}

TEST_F(FormMainTest, TrayClicksAndMinimise) {
  form.TrayIcon1.DoDblClick();  // hidden since start: a restore does nothing
  EXPECT_FALSE(form.Visible());
  form.TrayIcon1.DoClick();
  EXPECT_TRUE(form.Visible());
  EXPECT_EQ(peer.Count(u"FormMain", TProp::BringToFront), 1);

  form.Application.DoMinimize();
  EXPECT_FALSE(form.Visible());
  form.TrayIcon1.DoDblClick();  // from the tray a restore shows it
  EXPECT_TRUE(form.Visible());
  EXPECT_EQ(form.WindowState(), TWindowState::Normal);
}

TEST_F(FormMainTest, NameSlotInputBox) {
  form.pop_name2.SetHint(u"old");
  // The answer is queued before the click because DoClick asks and applies it before returning.
  // The first member says whether the box was confirmed, the second is the text.
  platform.InputAnswers.push_back({true, U("新しい名前")});
  form.pop_name2.DoClick();
  ASSERT_EQ(platform.InputsAsked.size(), 1u);
  EXPECT_EQ(platform.InputsAsked[0].Caption, U("名前検索"));
  EXPECT_EQ(platform.InputsAsked[0].Prompt, U("検索文字列入力"));
  EXPECT_EQ(platform.InputsAsked[0].Initial, u"old");
  EXPECT_EQ(form.pop_name2.Hint(), U("新しい名前"));

  platform.InputAnswers.push_back({false, u"ignored"});
  form.pop_name2.DoClick();
  EXPECT_EQ(form.pop_name2.Hint(), U("新しい名前"));

  platform.InputAnswers.push_back({true, u""});  // an empty text switches the slot off
  form.pop_name2.DoClick();
  EXPECT_EQ(form.pop_name2.Hint(), u"");
  EXPECT_EQ(form.pop_name1.Hint(), u"");
}

TEST_F(FormMainTest, IntervalInputBox) {
  struct TCase {
    const char* typed;
    std::uint32_t interval;  // 0: unchanged
  };
  // Whole minutes from 1 to 999 are taken and stored as milliseconds, so 999 becomes 59940000. A
  // leading blank is allowed, and $A and 0x3 are read as hexadecimal 10 and 3. For 0, 1000, -5 and
  // text that is no number the old interval stays and nothing is logged.
  const TCase cases[] = {{"0", 0},       {"1000", 0},   {"abc", 0},      {"", 0},  {"-5", 0}, {"1", 60000},
                         {" 7", 420000}, {"$A", 600000}, {"999", 59940000}, {"0x3", 180000}};
  for (const TCase& c : cases) {
    // A fresh platform and form for each row keep the question count at 1 and the log free of
    // earlier rows.
    TFakePlatform p;
    TFormMain f(p);
    f.TimerMain.SetInterval(90000);
    p.InputAnswers.push_back({true, U(c.typed)});
    f.popCheckTime.DoClick();
    ASSERT_EQ(p.InputsAsked.size(), 1u);
    EXPECT_EQ(p.InputsAsked[0].Initial, u"1") << "90000 ms is one whole minute";
    EXPECT_EQ(p.InputsAsked[0].Caption, U("更新間隔（分）"));
    EXPECT_EQ(p.InputsAsked[0].Prompt, U("更新間隔（分）入力　[1..999]"));
    if (c.interval == 0) {
      EXPECT_EQ(f.TimerMain.Interval(), 90000u) << c.typed;
      EXPECT_TRUE(f.MemoResponse.Lines().empty()) << c.typed;
    } else {
      EXPECT_EQ(f.TimerMain.Interval(), c.interval) << c.typed;
      EXPECT_EQ(f.MemoResponse.Lines(), std::vector<String>{u"ChangeTimer: " + U(c.typed)}) << c.typed;
    }
  }
  platform.InputAnswers.push_back({false, u"5"});  // Cancel
  form.popCheckTime.DoClick();
  EXPECT_EQ(form.TimerMain.Interval(), 300000u);
  EXPECT_EQ(platform.InputsAsked.back().Initial, u"5");
}

TEST_F(FormMainTest, SoundChooserAndTest) {
  form.popCheckSound.DoClick();  // the default file does not exist here: no preset, Cancel
  ASSERT_EQ(platform.OpenFileAsked.size(), 1u);
  EXPECT_EQ(platform.OpenFileAsked[0], std::make_pair(String(u"wav|*.wav"), String()));
  EXPECT_EQ(form.FSoundFile, u"wave\\se_c05.wav");

  // The chooser is preset with the current file when that file exists, so listing it here changes
  // the second question.
  platform.ExistingFiles.push_back(u"wave\\se_c05.wav");
  platform.OpenFileAnswer = u"D:\\x\\bell.wav";
  form.popCheckSound.DoClick();
  EXPECT_EQ(platform.OpenFileAsked[1].second, u"wave\\se_c05.wav");
  EXPECT_EQ(form.FSoundFile, u"D:\\x\\bell.wav");

  form.popSoundTest.DoClick();
  ASSERT_EQ(platform.Sounds.size(), 1u);
  EXPECT_EQ(platform.Sounds[0], std::make_pair(String(u"D:\\x\\bell.wav"), std::uint32_t{0x20001}));
}

TEST_F(FormMainTest, MenuTreeAndHints) {
  ASSERT_EQ(form.PopupMenuMain.Items().size(), 1u);
  const TMenuItem& n1 = *form.PopupMenuMain.Items()[0];
  EXPECT_EQ(n1.Caption, U("設定"));
  std::vector<String> captions;
  for (const TMenuItem* item : n1.Items()) captions.push_back(item->Caption);
  EXPECT_EQ(captions,
            (std::vector<String>{U("名前検索"), U("CHECK時間（分）"), u"音", u"音Test", U("オプション")}));
  captions.clear();
  for (const TMenuItem* item : form.popCheckName.Items()) captions.push_back(item->Caption);
  EXPECT_EQ(captions, (std::vector<String>{U("名前１"), U("名前２"), U("名前３"), U("名前４"), U("名前５")}));
  EXPECT_EQ(form.ListBoxDatItems.PopupMenu, &form.PopupMenuMain);
  EXPECT_EQ(form.PanelResu.PopupMenu, &form.PopupMenuMain);

  form.pop_name3.SetHint(u"short|the long part");
  form.ShowHint(form.pop_name3.Hint());
  EXPECT_EQ(form.StatusBar1.Panels()[0].Text, u"the long part");
  form.ShowHint(form.popCheckTime.Hint());
  EXPECT_EQ(form.StatusBar1.Panels()[0].Text, U("CHECKする時間（分）"));
}

TEST_F(FormMainTest, RowTextAndDrawing) {
  form.FItems.ParseText(U("A&B<>sage<>2026/12/15 ID:x1<>b<>T\r\n観測者<><>d <>b<>\r\n"), false);
  EXPECT_EQ(form.ListBoxDatItemsData(-1), u"---");
  // The text is the number counted from 1, name, mail and date, then the whole raw record. Two
  // blanks stand before the record because the date keeps the one that preceded its ID part.
  EXPECT_EQ(form.ListBoxDatItemsData(0), U("1 : A&B[sage] 2026/12/15  A&B<>sage<>2026/12/15 ID:x1<>b<>T"));

  TRecordingCanvas unselected;
  form.ListBoxDatItemsDrawItem(0, false, TRect{0, 13, 497, 26}, unselected);
  const std::vector<std::string> expected = {
      "fill 0,13,497,26 100",
      "text 0,13,30,26 right 101 '1 '",
      "line 28,13-28,26 105",
      "text 30,13,187,26 left 101 ' A&B'",  // the canvas draws "&" as a mnemonic prefix
      "line 185,13-185,26 105",
      "text 187,13,237,26 left 101 ' sage'",
      "line 235,13-235,26 105",
      "text 237,13,377,26 left 101 ' 2026/12/15 '",
      "line 375,13-375,26 105",
      "text 377,13,497,26 left 101 ' ID:x1'",
      "line 0,25-497,25 105",
  };
  EXPECT_EQ(unselected.Calls, expected);

  TRecordingCanvas selected;
  form.ListBoxDatItemsDrawItem(1, true, TRect{0, 26, 497, 39}, selected);
  // One fill, five texts, four column lines and the bottom line make 11. Selection changes the
  // background and text colours, while the grid lines keep 105.
  ASSERT_EQ(selected.Calls.size(), 11u);
  EXPECT_EQ(selected.Calls[0], "fill 0,26,497,39 102");
  EXPECT_EQ(selected.Calls[3], "text 30,26,187,39 left 103 ' " + StringToUtf8(U("観測者")) + "'");
  EXPECT_EQ(selected.Calls[6], "line 235,26-235,39 105");
}

TEST_F(FormMainTest, CreateLoadsAndDestroyReportsAFailedSave) {
  // The file has to be in place before FormCreate, which reads it. The interval is in milliseconds
  // and 5000 is taken as it is, though the input box accepts nothing under a minute.
  platform.MemoryFiles.Files[u"C:\\Oriskel\\setting.ini"] = "[dat]\r\nurl=http://h/a/b/c/1/\r\n[timer]\r\ninterval=5000\r\n";
  form.FormCreate();
  EXPECT_EQ(form.Edit1.Text(), u"http://h/a/b/c/1/");
  EXPECT_EQ(form.TimerMain.Interval(), 5000u);
  EXPECT_TRUE(platform.Messages.empty());

  // Writes fail only from here on, so the loading above is not affected; the save made by
  // FormDestroy then has to end in one message that names the file.
  platform.MemoryFiles.FailWrites = true;
  form.FormDestroy();
  ASSERT_EQ(platform.Messages.size(), 1u);
  EXPECT_NE(platform.Messages[0].first.find(u"setting.ini"), String::npos);
  EXPECT_EQ(platform.Messages[0].second, u"Oriskel");
}

}  // namespace
