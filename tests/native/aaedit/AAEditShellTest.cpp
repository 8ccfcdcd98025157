// Tests of the view's shell: construction values, colour properties, the
// Modified flag, window creation and re-creation, creation parameters, font
// changes, background erasing, the default message handling and the setters
// that need the window.
#include "AAEdit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "AETestSystemServices.h"
#include "AETestRecords.h"
#include "AETestWindowHost.h"

namespace {

using namespace aaedit;
using aaedit_test::TTestWindowHost;


// System services whose colour scheme a test can change after the fact.
class TSchemeServices : public aaedit_test::TTestSystemServices {
public:
  // Only the highlight colour can be varied; other indexes fall through to the base class's fixed
  // scheme.
  TColor SysColor(int index) override {
    if (index == aeColorHighlight) return Highlight;
    return TTestSystemServices::SysColor(index);
  }
  // Initialised before any view is built, as the fixtures declare their services first. The
  // construction test expects exactly this value in ColorBkSel.
  TColor Highlight = AERgb(0, 120, 215);
};

// A view that has no window host at all.
class AAEditShellNoHostTest : public ::testing::Test {
protected:
  // Must stay before the view, whose constructor already asks the services for system colours.
  TSchemeServices services;
  TCustomAAEdit view{services};
};

// A view with a fake window of 300 x 200 pixels, not created yet.
class AAEditShellTest : public ::testing::Test {
protected:
  // The host is declared after the view and so destroyed before it; detaching here keeps the view
  // from holding a dead host in its own destructor.
  ~AAEditShellTest() override { view.SetHost(nullptr); }

  // Counts how often a message was handed on to the window's default processing, as logged by the
  // fake host. Tests clear that log first when earlier messages could disturb the count.
  int CountDefault(std::uint32_t msg) const {
    return static_cast<int>(std::count(host.DefaultMessages.begin(), host.DefaultMessages.end(), msg));
  }

  // The ruler is drawn through the services, not through the host's window, so its drawing is read
  // back from the services' records.
  int RulerDraws() const { return aaedit_test::RulerDraws(services); }
  int RulerOrigin() const { return aaedit_test::RulerOrigin(services); }

  TSchemeServices services;
  TCustomAAEdit view{services};
  // Not opened here: a test either calls Open or lets a setter create the window, and can prepare
  // the view or the host before that.
  TTestWindowHost host{view, 300, 200};
  int modifiedEvents = 0;
  std::vector<std::pair<int, int>> caretEvents;
};

TEST_F(AAEditShellNoHostTest, ConstructionValues) {
  EXPECT_FALSE(view.HandleAllocated());
  EXPECT_EQ(view.Width(), 200);
  EXPECT_EQ(view.Height(), 140);
  EXPECT_EQ(view.Cursor(), TAECursor::IBeam);
  EXPECT_EQ(view.BorderStyle(), absSingle);
  EXPECT_FALSE(view.ReadOnly());
  EXPECT_FALSE(view.HideText());
  EXPECT_FALSE(view.Modified());
  EXPECT_EQ(view.WheelScroll(), 3);
  EXPECT_EQ(view.CaretWidth, 2);
  EXPECT_TRUE(view.CaretEnabled);
  EXPECT_EQ(view.LineSpacing, 2);
  // The margin is 4 here although ShowRuler is already on and the ruler is 12 high. Creating the
  // window is what raises it to 12.
  EXPECT_EQ(view.TopMargin, 4);
  EXPECT_EQ(view.TabSize, 8);
  EXPECT_EQ(view.GridStep, 50);
  EXPECT_EQ(view.GridRows, 5);
  EXPECT_EQ(view.HorzExtent, 2000);
  EXPECT_EQ(view.VertPos, 0);
  EXPECT_EQ(view.HorzPos, 0);
  EXPECT_EQ(view.CRMark, u'\u21B2');
  EXPECT_EQ(view.TabMark, u'\u21E5');
  EXPECT_EQ(view.SpcSglMarkStyle, 0);
  EXPECT_EQ(view.SpcDblMarkStyle, 0);
  EXPECT_EQ(view.SelKind, askNormal);
  EXPECT_EQ(view.CaretCol, 0);
  EXPECT_EQ(view.CaretRow, 0);
  // Nothing is measured before the window exists.
  EXPECT_EQ(view.LineHeight, 0);
  EXPECT_EQ(view.CharHeight, 0);
  EXPECT_EQ(view.LeftMargin, 0);
  EXPECT_EQ(view.SpcSglWidth, 0);
  EXPECT_EQ(view.TabWidth, 0);
  // Before the window exists the store is really empty; creation puts one empty line into it.
  EXPECT_EQ(view.Lines().Count(), 0);
  for (const TAEStrList& group : view.Keywords()) EXPECT_EQ(group.Count(), 0);
  EXPECT_EQ(view.Ruler().Height(), 12);
  EXPECT_EQ(view.Ruler().Width(), 0);
  EXPECT_EQ(view.Ruler().Font().Name, u"MS UI Gothic");
  EXPECT_EQ(view.Ruler().Font().Size, 8);
  EXPECT_FALSE(static_cast<bool>(view.OnMoveCaret));
  EXPECT_FALSE(static_cast<bool>(view.OnChangeText));
  EXPECT_FALSE(static_cast<bool>(view.OnChangeModified));
}

TEST_F(AAEditShellNoHostTest, FlagsAtConstruction) {
  struct Flag {
    const char* name;
    bool value;
    bool expected;
  };
  const std::vector<Flag> flags = {
      {"ShowSpcSgl", view.ShowSpcSgl(), true},       {"ShowSpcDbl", view.ShowSpcDbl(), true},
      {"ShowSpcErr", view.ShowSpcErr(), true},       {"ShowCR", view.ShowCR(), true},
      {"ShowEOF", view.ShowEOF(), true},             {"ShowLineNo", view.ShowLineNo(), true},
      {"ShowRuler", view.ShowRuler(), true},         {"ShowGrid", view.ShowGrid(), true},
      {"ShowTab", view.ShowTab(), true},             {"ShowExHtmlInt", view.ShowExHtmlInt(), true},
      {"ShowExHtmlStr", view.ShowExHtmlStr(), true}, {"ShowLink", view.ShowLink(), true},
      {"ShowSjisErr", view.ShowSjisErr(), false},    {"ShowKeyword", view.ShowKeyword(), false},
  };
  // The name goes into the failure message, since all flags share this one expectation.
  for (const Flag& f : flags) EXPECT_EQ(f.value, f.expected) << f.name;
}

TEST_F(AAEditShellNoHostTest, ColoursAtConstructionAreResolvedRgbValues) {
  struct Colour {
    const char* name;
    TColor value;
    TColor expected;
  };
  // The same value as the initial Highlight of the fixture's services. The two selection colours
  // are given as system colours at construction, and the loop below also checks that no system
  // index is left in the stored values.
  const TColor highlight = AERgb(0, 120, 215);
  const TColor highlightText = AERgb(255, 255, 255);
  const std::vector<Colour> colours = {
      {"ColorBk", view.ColorBk(), AERgb(239, 239, 239)},
      {"ColorBkSel", view.ColorBkSel(), highlight},
      {"ColorTextSel", view.ColorTextSel(), highlightText},
      {"ColorCR", view.ColorCR(), AERgb(0, 128, 128)},
      {"ColorCRSel", view.ColorCRSel(), highlightText},
      {"ColorSpcSgl", view.ColorSpcSgl(), AERgb(160, 160, 164)},
      {"ColorSpcDbl", view.ColorSpcDbl(), AERgb(192, 192, 192)},
      {"ColorSpcErr", view.ColorSpcErr(), AERgb(255, 0, 0)},
      {"ColorSpcSel", view.ColorSpcSel(), AERgb(102, 102, 255)},
      {"ColorGrid", view.ColorGrid(), AERgb(211, 211, 211)},
      {"ColorRuler", view.ColorRuler(), AERgb(128, 128, 128)},
      {"ColorExHtml", view.ColorExHtml(), AERgb(128, 0, 128)},
      {"ColorLink", view.ColorLink(), AERgb(0, 0, 255)},
      {"ColorSjisErr", view.ColorSjisErr(), AERgb(255, 0, 255)},
  };
  for (const Colour& c : colours) {
    EXPECT_EQ(c.value, c.expected) << c.name;
    EXPECT_FALSE(AEIsSysColor(c.value)) << c.name;
  }
  // Resolved once: a later change of the scheme does not reach the view.
  services.Highlight = AERgb(1, 1, 1);
  EXPECT_EQ(view.ColorBkSel(), highlight);
}

TEST_F(AAEditShellNoHostTest, KindColoursAtConstruction) {
  // Only the first eleven kinds have a colour of their own; the remaining entries of the array
  // must be zero.
  const std::array<TColor, 11> first = {AERgb(0, 128, 0),   AERgb(255, 0, 0),   AERgb(0, 255, 255), AERgb(0, 0, 128),
                                        AERgb(255, 255, 0), AERgb(128, 128, 128), AERgb(128, 0, 128), AERgb(0, 255, 0),
                                        AERgb(255, 0, 255), AERgb(128, 128, 0), AERgb(0, 0, 255)};
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(view.KindColors[i], first[i]) << i;
  for (std::size_t i = first.size(); i < view.KindColors.size(); ++i) EXPECT_EQ(view.KindColors[i], 0u) << i;
}

TEST_F(AAEditShellNoHostTest, ColourSettersStoreTheRgbValueOfASystemColourAtSetTime) {
  using Setter = void (TCustomAAEdit::*)(TColor);
  using Getter = TColor (TCustomAAEdit::*)() const;
  // Pointers to members let one loop put the fourteen properties through the same three steps. A
  // new colour property needs only a row in the table.
  struct Prop {
    const char* name;
    Setter set;
    Getter get;
  };
  const std::vector<Prop> props = {
      {"ColorBk", &TCustomAAEdit::SetColorBk, &TCustomAAEdit::ColorBk},
      {"ColorBkSel", &TCustomAAEdit::SetColorBkSel, &TCustomAAEdit::ColorBkSel},
      {"ColorTextSel", &TCustomAAEdit::SetColorTextSel, &TCustomAAEdit::ColorTextSel},
      {"ColorCR", &TCustomAAEdit::SetColorCR, &TCustomAAEdit::ColorCR},
      {"ColorCRSel", &TCustomAAEdit::SetColorCRSel, &TCustomAAEdit::ColorCRSel},
      {"ColorSpcSgl", &TCustomAAEdit::SetColorSpcSgl, &TCustomAAEdit::ColorSpcSgl},
      {"ColorSpcDbl", &TCustomAAEdit::SetColorSpcDbl, &TCustomAAEdit::ColorSpcDbl},
      {"ColorSpcErr", &TCustomAAEdit::SetColorSpcErr, &TCustomAAEdit::ColorSpcErr},
      {"ColorSpcSel", &TCustomAAEdit::SetColorSpcSel, &TCustomAAEdit::ColorSpcSel},
      {"ColorGrid", &TCustomAAEdit::SetColorGrid, &TCustomAAEdit::ColorGrid},
      {"ColorRuler", &TCustomAAEdit::SetColorRuler, &TCustomAAEdit::ColorRuler},
      {"ColorExHtml", &TCustomAAEdit::SetColorExHtml, &TCustomAAEdit::ColorExHtml},
      {"ColorLink", &TCustomAAEdit::SetColorLink, &TCustomAAEdit::ColorLink},
      {"ColorSjisErr", &TCustomAAEdit::SetColorSjisErr, &TCustomAAEdit::ColorSjisErr},
  };
  for (const Prop& p : props) {
    SCOPED_TRACE(p.name);
    // Reset for each property, because the previous pass left the scheme at (40, 50, 60).
    services.Highlight = AERgb(10, 20, 30);
    (view.*p.set)(AESysColor(aeColorHighlight));
    EXPECT_EQ((view.*p.get)(), AERgb(10, 20, 30));
    // A later change of the scheme does not reach the view.
    services.Highlight = AERgb(40, 50, 60);
    EXPECT_EQ((view.*p.get)(), AERgb(10, 20, 30));
    // A plain RGB value is kept as it is.
    (view.*p.set)(AERgb(1, 2, 3));
    EXPECT_EQ((view.*p.get)(), AERgb(1, 2, 3));
  }
}

TEST_F(AAEditShellNoHostTest, ColorBkAlsoBecomesTheRulerBrushColour) {
  // The ruler keeps its own brush colour, so the setter has to pass on the value. The second call
  // shows that the ruler, too, receives the resolved RGB value and not the system index.
  view.SetColorBk(AERgb(9, 8, 7));
  EXPECT_EQ(view.Ruler().BrushColor(), AERgb(9, 8, 7));
  view.SetColorBk(AESysColor(aeColorHighlight));
  EXPECT_EQ(view.Ruler().BrushColor(), AERgb(0, 120, 215));
}

TEST_F(AAEditShellNoHostTest, SetModifiedFiresOnlyOnAChangeAndLoadedClearsWithoutFiring) {
  int events = 0;
  bool seenValue = false;
  // The handler reads the flag from the sender, which works only if the view stores the new value
  // before it fires.
  view.OnChangeModified = [&](TCustomAAEdit& sender) {
    EXPECT_EQ(&sender, &view);
    seenValue = sender.Modified();
    ++events;
  };
  struct Step {
    bool value;
    int events;
  };
  // The flag starts out false, so the first step is no change. Of the six calls only the second,
  // fourth and sixth change it, which gives three events.
  const std::vector<Step> steps = {{false, 0}, {true, 1}, {true, 1}, {false, 2}, {false, 2}, {true, 3}};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    view.SetModified(steps[i].value);
    EXPECT_EQ(view.Modified(), steps[i].value);
    EXPECT_EQ(events, steps[i].events);
  }
  EXPECT_TRUE(seenValue);  // the handler sees the new value
  // The last step left the flag true, so this call really clears something, and the count must
  // still stay at 3.
  view.Loaded();
  EXPECT_FALSE(view.Modified());
  EXPECT_EQ(events, 3);
}

TEST_F(AAEditShellNoHostTest, SimplePropertySettersStoreTheValue) {
  // None of these setters touches the window: with no host attached they must neither throw nor
  // create one.
  view.SetReadOnly(true);
  view.SetWheelScroll(7);
  view.SetHideText(true);
  view.SetShowSpcSgl(false);
  view.SetShowLink(false);
  view.SetShowKeyword(true);
  EXPECT_TRUE(view.ReadOnly());
  EXPECT_EQ(view.WheelScroll(), 7);
  EXPECT_TRUE(view.HideText());
  EXPECT_FALSE(view.ShowSpcSgl());
  EXPECT_FALSE(view.ShowLink());
  EXPECT_TRUE(view.ShowKeyword());
  EXPECT_FALSE(view.HandleAllocated());
}

TEST_F(AAEditShellNoHostTest, SettersThatNeedTheWindowFailWithoutOneButKeepTheValue) {
  EXPECT_THROW(view.HandleNeeded(), EAEWindowError);
  // The value is stored before the window is asked for, so a caller that catches the exception
  // finds the property already changed. The checks after each throw fix that order.
  EXPECT_THROW(view.SetShowLineNo(false), EAEWindowError);
  EXPECT_FALSE(view.ShowLineNo());
  EXPECT_THROW(view.SetShowRuler(false), EAEWindowError);
  EXPECT_FALSE(view.ShowRuler());
  EXPECT_THROW(view.RefreshView(), EAEWindowError);
  EXPECT_FALSE(view.HandleAllocated());
}

TEST_F(AAEditShellTest, SettersThatNeedTheWindowFailWhenItCannotBeCreated) {
  // Here a host is attached but refuses to create its window, which must end in the same exception
  // as having no host. CreateCount stays 0, so the failed attempts are not counted as windows.
  host.CanCreate = false;
  EXPECT_THROW(view.SetShowRuler(false), EAEWindowError);
  EXPECT_FALSE(view.ShowRuler());
  EXPECT_THROW(view.SetShowLineNo(false), EAEWindowError);
  EXPECT_FALSE(view.ShowLineNo());
  EXPECT_THROW(view.RefreshView(), EAEWindowError);
  EXPECT_EQ(host.CreateCount, 0);
}

TEST_F(AAEditShellTest, SettersThatNeedTheWindowCreateItOnDemand) {
  // The first call that needs the window creates it, with all the effects of creation on the
  // document. Set such properties before loading text, not after it.
  view.SetShowRuler(false);
  EXPECT_TRUE(view.HandleAllocated());
  EXPECT_EQ(host.CreateCount, 1);
  EXPECT_FALSE(view.ShowRuler());
  EXPECT_EQ(view.TopMargin, 4);
}

TEST_F(AAEditShellTest, WindowCreationMeasuresAndResetsTheDocument) {
  TAEFont font;
  font.Name = u"MS PGothic";
  font.Size = 12;
  font.Color = AERgb(1, 2, 3);
  view.SetFont(font);
  // State left before the window exists does not survive its creation.
  view.Lines().Add(u"left over");
  view.Lines().Add(u"second");
  view.CaretCol = 3;
  view.CaretRow = 1;
  view.VertPos = 40;
  view.HorzPos = 30;
  view.SetModified(true);
  // Attached after SetModified(true), so the single event expected below comes from window
  // creation clearing the flag.
  view.OnChangeModified = [&](TCustomAAEdit&) { ++modifiedEvents; };
  view.OnMoveCaret = [&](TCustomAAEdit&, int col, int row) { caretEvents.emplace_back(col, row); };

  host.Open();

  EXPECT_TRUE(view.HandleAllocated());
  EXPECT_EQ(host.CreateCount, 1);
  EXPECT_EQ(host.SelectedFont, font);
  // The fake font is 16 pixels high; the line spacing of 2 makes the line height 18.
  EXPECT_EQ(view.CharHeight, 16);
  EXPECT_EQ(view.LineHeight, 18);
  EXPECT_EQ(view.LeftMargin, 48);  // "000000" in the test font
  EXPECT_EQ(view.TopMargin, 12);
  EXPECT_EQ(view.TextColor, AERgb(1, 2, 3));
  EXPECT_EQ(view.VertPos, 0);
  EXPECT_EQ(view.HorzPos, 0);
  EXPECT_EQ(view.CaretCol, 0);
  EXPECT_EQ(view.CaretRow, 0);
  // Both lines added earlier are gone. A created view always holds at least this one empty line
  // for the caret to stand on.
  ASSERT_EQ(view.Lines().Count(), 1);
  EXPECT_EQ(view.Lines().Get(0).Text, u"");
  EXPECT_FALSE(view.Modified());
  EXPECT_EQ(modifiedEvents, 1);
  EXPECT_FALSE(view.SelExists);
  EXPECT_EQ(view.SelKind, askNormal);
  EXPECT_GE(host.SetScrollInfoCalls[AE_SB_VERT], 1);
  EXPECT_GE(host.SetScrollInfoCalls[AE_SB_HORZ], 1);
  EXPECT_GE(RulerDraws(), 1);
  // The ruler's zero point sits above the first text column, so unscrolled it equals the left
  // margin of 48.
  EXPECT_EQ(RulerOrigin(), 48);
  EXPECT_EQ(aaedit_test::RulerSurface(services).Of(aaedit_test::TOp::FillRect).back().Color, view.ColorBk());
  EXPECT_EQ(aaedit_test::RulerSurface(services).Of(aaedit_test::TOp::TextOut).back().Color, view.ColorRuler());
  ASSERT_FALSE(caretEvents.empty());
  // Only the last event is compared; creation may report the caret more than once.
  EXPECT_EQ(caretEvents.back(), std::make_pair(0, 0));
  // The view does not have the focus, so it has no system caret.
  EXPECT_EQ(host.CreateCaretCalls, 0);
  EXPECT_FALSE(host.CaretExists);
}

TEST_F(AAEditShellTest, CreateParamsAddBorderOrClientEdgeAndReadOnly) {
  // A single border turns into the client edge with the 3D look and into the plain border without
  // it, never both. The read-only bit is added independently of either.
  struct Case {
    bool look3D;
    TAEBorderStyle border;
    bool readOnly;
    std::uint32_t style;
    std::uint32_t exStyle;
  };
  const std::vector<Case> cases = {
      {true, absSingle, false, 0, AE_WS_EX_CLIENTEDGE},
      {true, absNone, false, 0, 0},
      {false, absSingle, false, AE_WS_BORDER, 0},
      {false, absNone, false, 0, 0},
      {true, absSingle, true, AE_ES_READONLY, AE_WS_EX_CLIENTEDGE},
      {false, absSingle, true, AE_WS_BORDER | AE_ES_READONLY, 0},
      {true, absNone, true, AE_ES_READONLY, 0},
  };
  host.Open();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    host.Look3D = c.look3D;
    view.SetReadOnly(c.readOnly);
    view.SetBorderStyle(c.border);
    // Needed although SetBorderStyle can re-create the window itself: it does so only when the
    // value changes, and neither SetReadOnly nor the host's Look3D has that effect. The first
    // case, for one, sets the border that is already there.
    host.RecreateHandle();
    EXPECT_EQ(host.Params.Style, c.style);
    EXPECT_EQ(host.Params.ExStyle, c.exStyle);
  }
}

TEST_F(AAEditShellTest, CreateParamsKeepTheToolkitsOwnStyleBits) {
  const std::uint32_t kOther = 0x40000000;  // WS_CHILD
  TAECreateParams params;
  params.Style = kOther;
  params.ExStyle = 0x4;
  // Called directly, without a window. The view has to add its bits to what is already set: 0x4
  // must survive next to the client edge.
  view.CreateParams(params);
  EXPECT_EQ(params.Style, kOther);
  EXPECT_EQ(params.ExStyle, 0x4u | AE_WS_EX_CLIENTEDGE);
}

TEST_F(AAEditShellTest, CreateParamsWithTheThreeDLookTurnATakenBorderIntoTheClientEdge) {
  TAECreateParams params;
  params.Style = AE_WS_BORDER;
  // The border bit is set by the caller here, not by the view. With the 3D look it has to be
  // removed as well, or the window would get both frames.
  view.CreateParams(params);
  EXPECT_EQ(params.Style & AE_WS_BORDER, 0u);
  EXPECT_EQ(params.ExStyle & AE_WS_EX_CLIENTEDGE, AE_WS_EX_CLIENTEDGE);
}

TEST_F(AAEditShellTest, ReadOnlyReachesTheWindowStyleOnlyAtTheNextCreation) {
  host.Open();
  EXPECT_EQ(host.Params.Style & AE_ES_READONLY, 0u);
  view.SetReadOnly(true);
  // The setter alone leaves the existing window as it is, so its style and the ReadOnly property
  // differ until the window is next created.
  EXPECT_EQ(host.CreateCount, 1);
  EXPECT_EQ(host.Params.Style & AE_ES_READONLY, 0u);
  host.RecreateHandle();
  EXPECT_EQ(host.Params.Style & AE_ES_READONLY, AE_ES_READONLY);
}

TEST_F(AAEditShellTest, BorderStyleChangeRecreatesTheWindowAndEmptiesTheText) {
  host.Open();
  std::u16string text = u"one\r\ntwo\r\nthree";
  // Three lines plus thirty make 33, enough to scroll to 100 and lose a visible position on
  // re-creation.
  for (int i = 0; i < 30; ++i) text += u"\r\nmore";
  view.SetText(text);
  view.SetVertPos(100);
  view.SetHorzPos(40);
  view.CaretRow = 2;
  view.CaretCol = 1;
  view.SetModified(true);
  // Attached after the flag was set, so it counts only the clearing done by the re-created window.
  view.OnChangeModified = [&](TCustomAAEdit&) { ++modifiedEvents; };
  ASSERT_EQ(host.Params.ExStyle & AE_WS_EX_CLIENTEDGE, AE_WS_EX_CLIENTEDGE);

  view.SetBorderStyle(absSingle);  // its current value
  EXPECT_EQ(host.CreateCount, 1);
  EXPECT_EQ(host.DestroyCount, 0);
  EXPECT_EQ(view.Lines().Count(), 33);
  EXPECT_EQ(view.VertPos, 100);

  // A real change destroys the window and creates it again, and creation resets the document. A
  // caller that wants to keep the text, caret or scroll position has to save them before this
  // call.
  view.SetBorderStyle(absNone);
  EXPECT_EQ(view.BorderStyle(), absNone);
  EXPECT_EQ(host.DestroyCount, 1);
  EXPECT_EQ(host.CreateCount, 2);
  EXPECT_EQ(host.Params.ExStyle & AE_WS_EX_CLIENTEDGE, 0u);
  ASSERT_EQ(view.Lines().Count(), 1);
  EXPECT_EQ(view.Lines().Get(0).Text, u"");
  EXPECT_EQ(view.CaretRow, 0);
  EXPECT_EQ(view.CaretCol, 0);
  EXPECT_EQ(view.VertPos, 0);
  EXPECT_EQ(view.HorzPos, 0);
  EXPECT_EQ(host.Bars[AE_SB_VERT].Pos, 0);
  EXPECT_EQ(host.Bars[AE_SB_HORZ].Pos, 0);
  EXPECT_FALSE(view.Modified());
  EXPECT_EQ(modifiedEvents, 1);
}

TEST_F(AAEditShellTest, FontChangeBeforeTheWindowLeavesTheMetricsAlone) {
  TAEFont font;
  font.Name = u"MS PGothic";
  font.Size = 12;
  // The font is only stored. It is selected and measured when the window is created, so the
  // metrics stay 0 until then.
  view.SetFont(font);
  EXPECT_EQ(view.Font(), font);
  EXPECT_FALSE(view.HandleAllocated());
  EXPECT_EQ(host.SelectFontCount, 0);
  EXPECT_EQ(view.LineHeight, 0);
  EXPECT_EQ(view.CharHeight, 0);
}

TEST_F(AAEditShellTest, FontChangeWithAWindowMeasuresAgainAndReclampsTheScrollPosition) {
  host.Open();
  std::u16string text;
  // Every line ends in a break, so a 41st, empty line follows the forty.
  for (int i = 0; i < 40; ++i) text += u"line\r\n";
  view.SetText(text);  // 41 lines
  host.Focus(true);
  // Scrolled to the bottom: (41 + 3) x 18 - (200 - 12).
  view.SetVertPos(1000000);
  ASSERT_EQ(view.VertPos, 44 * 18 - 188);
  // Asking for a column position tokenises the row, which gives the font change a clean line to
  // mark dirty.
  view.ColToX(1, 0);
  view.ColToX(1, 40);
  ASSERT_FALSE(view.Lines().Get(0).Dirty);
  const int draws = RulerDraws();

  TAEFont font;
  font.Name = u"MS PGothic";
  font.Size = 7;
  font.Color = AERgb(5, 6, 7);
  // Has to be set before SetFont, which measures at once. The new line height is 10 + 2 = 12.
  host.CharPixels = 10;
  view.SetFont(font);

  EXPECT_EQ(host.SelectedFont, font);
  EXPECT_EQ(view.CharHeight, 10);
  EXPECT_EQ(view.LineHeight, 12);
  EXPECT_EQ(view.TextColor, AERgb(5, 6, 7));
  EXPECT_EQ(host.Bars[AE_SB_VERT].Max, 44 * 12);
  // The old position of 604 is beyond the new bottom, 528 - 188 = 340, so it has to be pulled
  // back. Keeping it would show the space below the last line.
  EXPECT_EQ(view.VertPos, 44 * 12 - 188);
  EXPECT_EQ(host.Bars[AE_SB_VERT].Pos, 44 * 12 - 188);
  // The focused view's caret is re-created with the new height.
  EXPECT_EQ(host.CaretHeight, 10);
  EXPECT_GT(RulerDraws(), draws);
  // Character widths depend on the font, so rows at the top, middle and bottom must all be marked
  // for new tokens.
  for (int row : {0, 20, 40}) EXPECT_TRUE(view.Lines().Get(row).Dirty) << row;
}

TEST_F(AAEditShellTest, EraseBackgroundIsAnsweredZeroWithoutDefaultProcessing) {
  host.Open();
  const std::size_t invalidated = host.Invalidated.size();
  TAEMessage m;
  m.Msg = AE_WM_ERASEBKGND;
  m.WParam = 0x1234;
  // An arbitrary value that the handler has to overwrite, so a message left unanswered would not
  // pass for a zero.
  m.Result = 777;
  view.Dispatch(m);
  EXPECT_EQ(m.Result, 0);
  EXPECT_EQ(CountDefault(AE_WM_ERASEBKGND), 0);
  EXPECT_EQ(host.Invalidated.size(), invalidated);
}

TEST_F(AAEditShellTest, DefaultHandlerFocusRules) {
  struct Case {
    const char* name;
    std::uint32_t msg;
    std::uintptr_t wParam;
    bool designing;
    bool defaultProc;
    bool focus;
  };
  // A hit-test code other than the client area: a press on the caption must not move the focus
  // into the text.
  const std::uintptr_t kHtCaption = 2;
  // The default processing column is true in every row: the message is always passed on, and
  // taking the focus comes on top of it. A non-client press counts only with the client hit-test
  // code, and nothing takes the focus at design time.
  const std::vector<Case> cases = {
      {"L down", AE_WM_LBUTTONDOWN, 0, false, true, true},
      {"R down", AE_WM_RBUTTONDOWN, 0, false, true, true},
      {"M down", AE_WM_MBUTTONDOWN, 0, false, true, true},
      {"NC L client", AE_WM_NCLBUTTONDOWN, AE_HTCLIENT, false, true, true},
      {"NC R client", AE_WM_NCRBUTTONDOWN, AE_HTCLIENT, false, true, true},
      {"NC M client", AE_WM_NCMBUTTONDOWN, AE_HTCLIENT, false, true, true},
      {"NC L caption", AE_WM_NCLBUTTONDOWN, kHtCaption, false, true, false},
      {"NC R nowhere", AE_WM_NCRBUTTONDOWN, 0, false, true, false},
      {"NC M caption", AE_WM_NCMBUTTONDOWN, kHtCaption, false, true, false},
      {"L down designing", AE_WM_LBUTTONDOWN, 0, true, true, false},
      {"R down designing", AE_WM_RBUTTONDOWN, 0, true, true, false},
      {"NC L client designing", AE_WM_NCLBUTTONDOWN, AE_HTCLIENT, true, true, false},
      {"other message", 0x0400, 5, false, true, false},
  };
  host.Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case may have left the view focused. Taking the focus away comes before the log
    // is cleared, so messages caused by it do not count.
    host.Focus(false);
    host.DefaultMessages.clear();
    host.SetFocusCalls = 0;
    host.Designing = c.designing;
    TAEMessage m;
    m.Msg = c.msg;
    m.WParam = c.wParam;
    view.DefaultHandler(m);
    EXPECT_EQ(CountDefault(c.msg), c.defaultProc ? 1 : 0);
    EXPECT_EQ(host.SetFocusCalls > 0, c.focus);
    EXPECT_EQ(host.HasFocus, c.focus);
  }
}

TEST_F(AAEditShellTest, DefaultHandlerDropsSetFocusFromAnInvalidWindow) {
  struct Case {
    std::uintptr_t wParam;
    bool defaultProc;
    std::uintptr_t wParamAfter;
  };
  // For this message WParam is the window that loses the focus. If it is gone or zero, default
  // processing is skipped and the parameter is cleared; a live handle passes through unchanged.
  const std::vector<Case> cases = {
      {host.DeadWindow, false, 0},
      {0, false, 0},
      {0x1234, true, 0x1234},
  };
  host.Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wParam);
    host.DefaultMessages.clear();
    TAEMessage m;
    m.Msg = AE_WM_SETFOCUS;
    m.WParam = c.wParam;
    view.DefaultHandler(m);
    EXPECT_EQ(CountDefault(AE_WM_SETFOCUS), c.defaultProc ? 1 : 0);
    EXPECT_EQ(m.WParam, c.wParamAfter);
  }
}

TEST_F(AAEditShellTest, FocusFromAWindowThatIsGoneStillGetsTheCaret) {
  host.Open();
  host.DefaultMessages.clear();
  // Set by hand instead of through Focus, so the message sent next is the first focus message the
  // view receives.
  host.HasFocus = true;
  EXPECT_EQ(host.Send(AE_WM_SETFOCUS, host.DeadWindow), 0);
  EXPECT_EQ(CountDefault(AE_WM_SETFOCUS), 0);
  // Skipping the default processing must not skip the view's own part, which creates the caret and
  // shows it.
  EXPECT_TRUE(host.CaretExists);
  EXPECT_TRUE(host.CaretShown);
}

TEST_F(AAEditShellTest, RightOrMiddlePressInTheViewTakesTheFocus) {
  host.Open();
  for (std::uint32_t msg : {AE_WM_RBUTTONDOWN, AE_WM_MBUTTONDOWN}) {
    SCOPED_TRACE(msg);
    host.Focus(false);
    // LParam packs y into the high word and x into the low one: (20, 5) lies over the ruler and
    // the line numbers, outside the text area at (48, 12), and still takes the focus.
    host.Send(msg, 0, (5 << 16) | 20);
    EXPECT_TRUE(host.HasFocus);
    EXPECT_TRUE(host.CaretExists);
  }
}

TEST_F(AAEditShellTest, ShowLineNoSetterRearrangesTheGeometryWithoutRepainting) {
  host.Open();
  view.SetText(u"abcd");
  view.CaretCol = 2;
  // Brings CaretX and RememberedX in line with column 2 before the scroll. The 999 below then
  // makes RememberedX wrong again, so that only the setter can correct it.
  view.UpdateCaret(true);
  view.SetHorzPos(10);
  view.RememberedX = 999;
  const std::size_t invalidated = host.Invalidated.size();
  const int horzInfos = host.SetScrollInfoCalls[AE_SB_HORZ];
  const int draws = RulerDraws();

  view.SetShowLineNo(false);

  EXPECT_FALSE(view.ShowLineNo());
  // Without numbers the margin drops from 48 to 4. The page grows to 296, the ruler starts at 4 -
  // 10 = -6, and the caret moves to 12 + 4 - 10 = 6.
  EXPECT_EQ(view.LeftMargin, 4);
  EXPECT_GT(host.SetScrollInfoCalls[AE_SB_HORZ], horzInfos);
  EXPECT_EQ(host.Bars[AE_SB_HORZ].Page, 300u - 4u);
  EXPECT_GT(RulerDraws(), draws);
  EXPECT_EQ(RulerOrigin(), 4 - 10);
  EXPECT_EQ(view.CaretX, 12 + 4 - view.HorzPos);
  EXPECT_EQ(view.RememberedX, 12);
  // The setter moves the geometry but invalidates nothing, so whoever calls it has to ask for the
  // repaint, for instance with RefreshView.
  EXPECT_EQ(host.Invalidated.size(), invalidated);

  view.SetShowLineNo(true);
  EXPECT_EQ(view.LeftMargin, 48);
  EXPECT_EQ(host.Bars[AE_SB_HORZ].Page, 300u - 48u);
  EXPECT_EQ(RulerOrigin(), 48 - 10);
  EXPECT_EQ(host.Invalidated.size(), invalidated);
}

TEST_F(AAEditShellTest, ShowRulerSetterMovesTheTopMarginWithoutRepainting) {
  host.Open();
  const std::size_t invalidated = host.Invalidated.size();
  struct Step {
    bool value;
    int topMargin;
  };
  // The window opens with the ruler on, so each step is a real change. With the ruler the margin
  // is its height, 12; without it, 4.
  for (const Step& s : {Step{false, 4}, Step{true, 12}, Step{false, 4}}) {
    SCOPED_TRACE(s.value);
    const int vertInfos = host.SetScrollInfoCalls[AE_SB_VERT];
    const int draws = RulerDraws();
    view.SetShowRuler(s.value);
    EXPECT_EQ(view.ShowRuler(), s.value);
    EXPECT_EQ(view.TopMargin, s.topMargin);
    EXPECT_GT(host.SetScrollInfoCalls[AE_SB_VERT], vertInfos);
    EXPECT_GT(RulerDraws(), draws);
    EXPECT_EQ(host.Invalidated.size(), invalidated);
  }
}

TEST_F(AAEditShellTest, RefreshViewRetokenisesWithTheNewSettings) {
  host.Open();
  view.SetText(u"ab>>12");
  // Tokenises the line. Index 3 is the second > of the link, which covers columns 2 to 6.
  view.ColToX(6, 0);
  ASSERT_EQ(view.Lines().Get(0).Atts[3].Kind, akLink);
  view.SetShowLink(false);
  // The setter alone changes nothing: the line keeps its tokens.
  EXPECT_FALSE(view.Lines().Get(0).Dirty);
  EXPECT_EQ(view.Lines().Get(0).Atts[3].Kind, akLink);
  // Marks the line dirty but leaves the tokenising to the next use, so the old kinds stay in Atts
  // until ColToX is called again.
  view.RefreshView();
  EXPECT_TRUE(view.Lines().Get(0).Dirty);
  view.ColToX(6, 0);
  EXPECT_EQ(view.Lines().Get(0).Atts[3].Kind, akNormal);
}

}  // namespace
