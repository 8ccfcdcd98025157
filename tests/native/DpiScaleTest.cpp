// The main window at another screen resolution: every design size scales by
// the same rule, the layout still tiles, a trip up and back down returns the
// design exactly, and the settings file keeps sizes at 96 dpi.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakePlatform.h"
#include "UnitMain.h"

using namespace oriskel;

namespace {

TEST(ScaleByTest, RoundsHalvesAwayFromZero) {
  struct TCase {
    int Value, To, From, Expected;
  };
  const TCase cases[] = {
      {13, 144, 96, 20},   // 19.5
      {21, 144, 96, 32},   // 31.5
      {5, 144, 96, 8},     // 7.5
      {11, 144, 96, 17},   // 16.5
      {-3, 144, 96, -5},   // -4.5
      {-2, 144, 96, -3},
      {0, 144, 96, 0},
      {880, 120, 96, 1100},
      {20, 96, 144, 13},   // 13.33
      {17, 96, 144, 11},   // 11.33
      {497, 96, 96, 497},
      {497, 0, 96, 497},   // no resolution: unchanged
      {497, 144, -1, 497},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(ScaleBy(c.Value, c.To, c.From), c.Expected) << c.Value << " " << c.To << "/" << c.From;
  }
  // Large values do not overflow in between.
  EXPECT_EQ(ScaleBy(1000000000, 2, 4), 500000000);
  EXPECT_EQ(ScaleBy(1000000000, 96, 192), 500000000);
}

TEST(ScaleByTest, UpAndBackDownReturnsEveryValue) {
  for (int to : {120, 144, 168, 192, 240, 288})
    for (int v = -300; v <= 3000; ++v) ASSERT_EQ(ScaleBy(ScaleBy(v, to, 96), 96, to), v) << v << " at " << to;
}

// Everything the layout of the main window holds in pixels.
struct TLayout {
  std::vector<TRect> Bounds;
  std::vector<int> Sections, Panels, Margins;
  int ItemHeight = 0, Splitter1Min = 0, Splitter2Min = 0, ClientWidth = 0, ClientHeight = 0, Width = 0, Height = 0;
  bool operator==(const TLayout& o) const {
    return Bounds == o.Bounds && Sections == o.Sections && Panels == o.Panels && Margins == o.Margins &&
           ItemHeight == o.ItemHeight && Splitter1Min == o.Splitter1Min && Splitter2Min == o.Splitter2Min &&
           ClientWidth == o.ClientWidth && ClientHeight == o.ClientHeight && Width == o.Width && Height == o.Height;
  }
};

std::vector<TControl*> Controls(TFormMain& f) {
  return {&f.Edit1,        &f.StatusBar1, &f.PanelList,       &f.Splitter1,  &f.PanelResu,
          &f.HeaderControl1, &f.MemoResponse, &f.Splitter2, &f.ListBoxDatItems, &f.LabelHeader};
}

TLayout LayoutOf(TFormMain& f) {
  TLayout l;
  for (TControl* c : Controls(f)) {
    l.Bounds.push_back(c->BoundsRect());
    l.Margins.push_back(c->Margin);
  }
  for (const auto& s : f.HeaderControl1.Sections()) l.Sections.push_back(s.Width);
  for (const auto& p : f.StatusBar1.Panels()) l.Panels.push_back(p.Width);
  l.ItemHeight = f.ListBoxDatItems.ItemHeight;
  l.Splitter1Min = f.Splitter1.MinSize;
  l.Splitter2Min = f.Splitter2.MinSize;
  l.ClientWidth = f.ClientRect().Width();
  l.ClientHeight = f.ClientRect().Height();
  l.Width = f.Width();
  l.Height = f.Height();
  return l;
}

class TRecordingPeer : public TControlPeer {
public:
  std::vector<std::pair<String, TProp>> Changes;
  void PropertyChanged(TControl& control, TProp prop) override { Changes.emplace_back(control.Name(), prop); }
  bool Saw(const String& name, TProp prop) const {
    for (const auto& c : Changes)
      if (c.first == name && c.second == prop) return true;
    return false;
  }
};

class DpiScaleTest : public ::testing::Test {
protected:
  fakes::TFakePlatform platform;
  TFormMain form{platform};
};

TEST_F(DpiScaleTest, At144EverySizeIsOneAndAHalfTimesTheDesign) {
  const TLayout design = LayoutOf(form);
  EXPECT_EQ(form.PixelsPerInch(), 96);
  form.ChangeDpi(144);
  EXPECT_EQ(form.PixelsPerInch(), 144);
  const TLayout scaled = LayoutOf(form);

  EXPECT_EQ(scaled.ClientWidth, 1320);
  EXPECT_EQ(scaled.ClientHeight, 698);  // 697.5
  EXPECT_EQ(scaled.Width, 1344);
  EXPECT_EQ(scaled.Height, 756);
  EXPECT_EQ(scaled.ItemHeight, 20);
  EXPECT_EQ(scaled.Panels, (std::vector<int>{450, 450, 150}));
  EXPECT_EQ(scaled.Splitter1Min, 45);
  EXPECT_EQ(form.Edit1.Margin, 5);
  // The fixed columns scale; the name column takes what they leave of the
  // header, which is as wide as the list pane.
  EXPECT_EQ(scaled.Sections, (std::vector<int>{45, form.HeaderControl1.Width() - 45 - 75 - 210 - 180, 75, 210, 180}));
  EXPECT_EQ(form.HeaderControl1.Width(), form.PanelList.Width());

  // Every control is its design size times 1.5, give or take the pixel the
  // rounding of its two edges may add or take.
  for (std::size_t i = 0; i < design.Bounds.size(); ++i) {
    SCOPED_TRACE(StringToUtf8(Controls(form)[i]->Name()));
    EXPECT_NEAR(scaled.Bounds[i].Width(), design.Bounds[i].Width() * 1.5, 1.0);
    EXPECT_NEAR(scaled.Bounds[i].Height(), design.Bounds[i].Height() * 1.5, 1.0);
  }
  // The docked controls still tile the client area without gaps.
  EXPECT_EQ(form.Edit1.BoundsRect(), (TRect{5, 5, 1315, 36}));  // edges 3 and 24 scaled
  EXPECT_EQ(form.PanelList.Top(), form.Edit1.BoundsRect().Bottom + form.Edit1.Margin);
  EXPECT_EQ(form.StatusBar1.BoundsRect().Bottom, 698);
  EXPECT_EQ(form.PanelList.BoundsRect().Bottom, form.StatusBar1.Top());
  EXPECT_EQ(form.Splitter1.Left(), form.PanelList.BoundsRect().Right);
  EXPECT_EQ(form.PanelResu.Left(), form.Splitter1.BoundsRect().Right);
  EXPECT_EQ(form.PanelResu.BoundsRect().Right, 1320);
  EXPECT_EQ(form.ListBoxDatItems.Top(), form.HeaderControl1.BoundsRect().Bottom);
  EXPECT_EQ(form.Splitter2.Top(), form.ListBoxDatItems.BoundsRect().Bottom);
  EXPECT_EQ(form.MemoResponse.Top(), form.Splitter2.BoundsRect().Bottom);
  EXPECT_EQ(form.MemoResponse.BoundsRect().Bottom, form.PanelList.Height());
}

TEST_F(DpiScaleTest, UpAndBackDownGivesTheDesignExactly) {
  const TLayout design = LayoutOf(form);
  for (int dpi : {120, 144, 192}) {
    SCOPED_TRACE(dpi);
    form.ChangeDpi(dpi);
    EXPECT_FALSE(LayoutOf(form) == design);
    form.ChangeDpi(96);
    EXPECT_TRUE(LayoutOf(form) == design);
  }
  // Through two other resolutions and back, each size is off by a pixel at
  // most (rounding twice in a row is not undone by one rounding back).
  form.ChangeDpi(120);
  form.ChangeDpi(144);
  form.ChangeDpi(96);
  const TLayout back = LayoutOf(form);
  for (std::size_t i = 0; i < design.Bounds.size(); ++i) {
    EXPECT_NEAR(back.Bounds[i].Width(), design.Bounds[i].Width(), 1) << i;
    EXPECT_NEAR(back.Bounds[i].Height(), design.Bounds[i].Height(), 1) << i;
  }
  // The name column takes what the others leave, their pixels included.
  int sum = 0;
  for (std::size_t i = 0; i < design.Sections.size(); ++i) {
    if (i != 1) {
      EXPECT_NEAR(back.Sections[i], design.Sections[i], 1) << i;
    }
    sum += back.Sections[i];
  }
  EXPECT_EQ(sum, form.HeaderControl1.Width());
  EXPECT_NEAR(back.ClientWidth, design.ClientWidth, 1);
  EXPECT_NEAR(back.ClientHeight, design.ClientHeight, 1);
  EXPECT_EQ(back.ItemHeight, design.ItemHeight);
}

TEST_F(DpiScaleTest, WhatTheUserChangedScalesWithTheRest) {
  form.ChangeDpi(144);
  form.Splitter1.MoveBy(150);  // the list pane grows by 100 design pixels
  form.HeaderControl1.SectionResizedByUser(3, 300);
  form.ChangeDpi(96);
  EXPECT_EQ(form.PanelList.Width(), 597);
  EXPECT_EQ(form.HeaderControl1.Sections()[3].Width, 200);
  EXPECT_EQ(form.HeaderControl1.Sections()[1].Width, 597 - 30 - 50 - 200 - 120);
}

TEST_F(DpiScaleTest, ThePeersHearOfTheNewSizes) {
  TRecordingPeer peer;
  for (TControl* c : Controls(form)) c->Peer = &peer;
  form.Peer = &peer;
  form.ChangeDpi(144);
  EXPECT_TRUE(peer.Saw(u"ListBoxDatItems", TProp::ItemHeight));
  EXPECT_TRUE(peer.Saw(u"HeaderControl1", TProp::Sections));
  EXPECT_TRUE(peer.Saw(u"StatusBar1", TProp::Panels));
  EXPECT_TRUE(peer.Saw(u"FormMain", TProp::Bounds));
  for (TControl* c : Controls(form)) EXPECT_TRUE(peer.Saw(c->Name(), TProp::Bounds)) << StringToUtf8(c->Name());

  peer.Changes.clear();
  form.ChangeDpi(144);  // the same resolution again: nothing to do
  form.ChangeDpi(0);
  EXPECT_TRUE(peer.Changes.empty());
  EXPECT_EQ(form.PixelsPerInch(), 144);
  for (TControl* c : Controls(form)) c->Peer = nullptr;
  form.Peer = nullptr;
}

TEST_F(DpiScaleTest, SettingsKeepSizesAtTheDesignResolution) {
  const String path = u"C:\\Oriskel\\setting.ini";
  platform.MemoryFiles.Files[path] = fakes::Sjis(
      "[window]\r\nleft=10\r\ntop=20\r\nwidth=1000\r\nheight=600\r\npanelL=400\r\nlog_height=101\r\n");
  form.ChangeDpi(144);
  form.LoadSettings();
  // Positions are the screen's pixels; sizes scale to the window's resolution.
  EXPECT_EQ(form.Left(), 10);
  EXPECT_EQ(form.Top(), 20);
  EXPECT_EQ(form.Width(), 1500);
  EXPECT_EQ(form.Height(), 900);
  EXPECT_EQ(form.MemoResponse.Height(), 152);  // 151.5
  form.SaveSettings();
  const std::string& file = platform.MemoryFiles.Files[path];
  EXPECT_NE(file.find("left=10\r\ntop=20\r\nwidth=1000\r\nheight=600\r\n"), std::string::npos) << file;
  EXPECT_NE(file.find("log_height=101\r\n"), std::string::npos) << file;
}

TEST_F(DpiScaleTest, MissingOrBadSizesKeepTheWindowsOwn) {
  platform.MemoryFiles.Files[u"C:\\Oriskel\\setting.ini"] = fakes::Sjis("[window]\r\nwidth=abc\r\n");
  form.ChangeDpi(144);
  const int width = form.Width(), height = form.Height(), log = form.MemoResponse.Height();
  form.LoadSettings();
  EXPECT_EQ(form.Width(), width);
  EXPECT_EQ(form.Height(), height);
  EXPECT_EQ(form.MemoResponse.Height(), log);
}

}  // namespace
