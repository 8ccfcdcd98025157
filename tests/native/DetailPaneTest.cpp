// The detail pane: the view made by FormCreate as a plain viewer, and the
// selected response shown in the label and the view.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "FakePlatform.h"
#include "UnitMain.h"

using namespace oriskel;
using oriskel::fakes::Sjis;
using oriskel::fakes::TFakePlatform;
using oriskel::fakes::TFakeReply;

namespace {

// Runs a real TFormMain over a TFakePlatform and checks what ends up in LabelHeader and FView. The
// fixture calls FormCreate first, since the tests read the view it makes; Check then queues one
// reply and calls CheckDat, which uses it. A test reads the result straight away, or moves
// ItemIndex and calls ListBoxDatItemsClick as a user's click would. The last test goes below the
// form and sends window messages to the view's host.
String U(const std::string& utf8) { return Utf8ToString(utf8); }

// The second response has no ID part, the third one a name with "&" and a
// body of three lines.
const char* const kThread =
    "名無しさん<>sage<>2026/12/15(火) 10:00:00.00 ID:AbC<> 一 <>スレ\n"
    "観測者<><>2026/12/15(火) 10:01:00.00<> 二<>\n"
    "R&D<>age<>2026/12/15(火) 10:02:00.00 ID:XyZ<> 　∧＿∧ <br> （　´∀｀） <br> 三<>\n";

class DetailPaneTest : public ::testing::Test {
protected:
  DetailPaneTest() { form.FormCreate(); }

  void Check(const std::string& dat) {
    form.Edit1.SetText(u"http://h/test/read.cgi/b/1/");
    TFakeReply reply;
    reply.Body = Sjis(dat);
    // The counter is raised before use, so the first reply is dated 2.0 and the second 3.0; a
    // repeated Check in one test does not offer the same time twice.
    reply.LastModified = ++lastModified;
    platform.Replies.push_back(reply);
    form.CheckDat();
  }

  // Must stand before form: form is built with a reference to it, and members are destroyed in
  // reverse order, so the platform outlives the form.
  TFakePlatform platform;
  TFormMain form{platform};
  double lastModified = 1.0;
};

TEST_F(DetailPaneTest, FormCreateMakesAViewerWithEveryMarkOff) {
  ASSERT_NE(form.FView, nullptr);
  const aaedit::TExAAEdit& v = *form.FView;
  EXPECT_EQ(v.BorderStyle(), aaedit::absNone);
  for (bool flag : {v.ShowCR(), v.ShowEOF(), v.ShowExHtmlInt(), v.ShowExHtmlStr(), v.ShowGrid(), v.ShowKeyword(),
                    v.ShowLineNo(), v.ShowLink(), v.ShowRuler(), v.ShowSjisErr(), v.ShowSpcDbl(), v.ShowSpcErr(),
                    v.ShowSpcSgl(), v.ShowTab()})
    EXPECT_FALSE(flag);
  EXPECT_TRUE(v.ReadOnly());
  EXPECT_EQ(v.Font().Name, U("ＭＳ Ｐゴシック"));
  EXPECT_EQ(v.Font().Charset, 128);
  EXPECT_EQ(v.Font().Size, 12);
  // The margins of a view without ruler and line numbers.
  EXPECT_EQ(v.LeftMargin, 4);
  EXPECT_EQ(v.TopMargin, 4);
  ASSERT_EQ(v.Lines().Count(), 1);
  EXPECT_EQ(v.Lines().Get(0).Text, u"");
  EXPECT_EQ(form.LabelHeader.Caption(), u"  ");

  // The view fills what the label leaves of the pane, and its window has
  // been created at that size, without a border.
  ASSERT_NE(platform.ViewHost, nullptr);
  EXPECT_TRUE(platform.ViewHost->Allocated);
  EXPECT_EQ(form.FViewPlace->Top(), form.LabelHeader.Height());
  EXPECT_EQ(form.FViewPlace->Width(), form.PanelResu.Width());
  EXPECT_EQ(form.FViewPlace->Height(), form.PanelResu.Height() - form.LabelHeader.Height());
  EXPECT_EQ(v.ClientWidth, form.FViewPlace->Width());
  EXPECT_EQ(platform.ViewHost->Params.Style & aaedit::AE_WS_BORDER, 0u);
  EXPECT_EQ(platform.ViewHost->Params.ExStyle & aaedit::AE_WS_EX_CLIENTEDGE, 0u);
}

TEST_F(DetailPaneTest, ACheckShowsTheNewestResponse) {
  Check(kThread);
  // The index counts from 0 and the label from 1, so index 2 goes with the 3 in the caption.
  EXPECT_EQ(form.ListBoxDatItems.ItemIndex(), 2);
  // The date keeps the space that stood before its ID part: two spaces.
  EXPECT_EQ(form.LabelHeader.Caption(), U("3 ：R&D [age]：2026/12/15(火) 10:02:00.00  ID:XyZ"));
  const aaedit::TExAAEdit& v = *form.FView;
  ASSERT_EQ(v.Lines().Count(), 3);
  // The body is cut at its br tags and loses the plain spaces around them, but the full-width
  // space that indents the drawing stays.
  EXPECT_EQ(v.Lines().Get(0).Text, U("　∧＿∧"));
  EXPECT_EQ(v.Lines().Get(1).Text, U("（　´∀｀）"));
  EXPECT_EQ(v.Lines().Get(2).Text, U("三"));
  EXPECT_EQ(v.CaretCol, 0);
  EXPECT_EQ(v.CaretRow, 0);
  EXPECT_FALSE(v.SelExists);
  EXPECT_FALSE(v.Modified());
}

TEST_F(DetailPaneTest, SelectingARowShowsItAndNothingSelectedChangesNothing) {
  Check(kThread);
  form.ListBoxDatItems.SetItemIndex(1);
  form.ListBoxDatItemsClick();
  // An empty mail still gets its brackets, and without an ID part the caption ends in a blank
  // after the date.
  EXPECT_EQ(form.LabelHeader.Caption(), U("2 ：観測者 []：2026/12/15(火) 10:01:00.00 "));
  EXPECT_EQ(form.FView->GetAllText(), U("二"));

  form.ListBoxDatItems.SetItemIndex(-1);
  form.ListBoxDatItemsClick();
  EXPECT_EQ(form.LabelHeader.Caption(), U("2 ：観測者 []：2026/12/15(火) 10:01:00.00 "));
  EXPECT_EQ(form.FView->GetAllText(), U("二"));
}

TEST_F(DetailPaneTest, AnEmptiedListLeavesThePaneAsItWas) {
  Check(kThread);
  const String label = form.LabelHeader.Caption();
  const String body = form.FView->GetAllText();
  Check("");  // the thread now holds no record
  EXPECT_EQ(form.ListBoxDatItems.Count(), 0);
  EXPECT_EQ(form.LabelHeader.Caption(), label);
  EXPECT_EQ(form.FView->GetAllText(), body);
}

TEST_F(DetailPaneTest, FormDestroyFreesTheView) {
  // The form object itself lives until the fixture goes, so its pane and the two cleared pointers
  // can still be looked at.
  form.FormDestroy();
  EXPECT_EQ(form.FView, nullptr);
  EXPECT_EQ(form.FViewPlace, nullptr);
  EXPECT_TRUE(form.PanelResu.Children().size() == 1u) << "only the label is left in the pane";
}

}  // namespace

namespace {

// Packs a point as mouse messages carry it, x in the low 16 bits and y in the high 16: (10, 8)
// gives 8 * 65536 + 10 = 524298. Both must lie in 0 to 65535; a negative x would overwrite the
// half that holds y.
std::intptr_t PointAt(int x, int y) {
  return static_cast<std::intptr_t>((static_cast<std::uint32_t>(y) << 16) | static_cast<std::uint32_t>(x));
}

TEST_F(DetailPaneTest, ClicksKeysAndPastesChangeNoTextInThePane) {
  Check(kThread);
  aaedit::TExAAEdit& v = *form.FView;
  aaedit_test::TTestWindowHost& host = *platform.ViewHost;
  const String body = v.GetAllText();
  ASSERT_FALSE(body.empty());
  int changes = 0;
  v.OnChangeText = [&](aaedit::TCustomAAEdit&) { ++changes; };
  host.Send(aaedit::AE_WM_LBUTTONDOWN, 1, PointAt(10, 8));
  host.Send(aaedit::AE_WM_MOUSEMOVE, 1, PointAt(60, 30));
  host.Send(aaedit::AE_WM_LBUTTONUP, 0, PointAt(60, 30));
  // The drag has to leave a selection, so that Backspace, Delete and Cut below have a piece of
  // text they could remove.
  EXPECT_TRUE(v.SelExists);
  for (int key : {aaedit::AE_VK_BACK, aaedit::AE_VK_DELETE, aaedit::AE_VK_RETURN, aaedit::AE_VK_TAB})
    host.Send(aaedit::AE_WM_KEYDOWN, static_cast<std::uintptr_t>(key));
  for (char16_t c : std::u16string(u"x\u3042")) host.Send(aaedit::AE_WM_CHAR, c);
  host.TheClipboard.OfferUnicode(u"pasted");
  host.Send(aaedit::AE_WM_PASTE);
  host.Send(aaedit::AE_WM_CUT);
  // Shift held with Insert is the keyboard's way to paste. The keys are released again so that
  // Home and Right below are plain caret moves.
  host.KeysDown = {aaedit::AE_VK_SHIFT};
  host.Send(aaedit::AE_WM_KEYDOWN, aaedit::AE_VK_INSERT);
  host.KeysDown.clear();
  host.ImeResult = u"\u65E5";
  host.Send(aaedit::AE_WM_IME_COMPOSITION, 0, aaedit::AE_GCS_RESULTSTR);
  EXPECT_EQ(v.GetAllText(), body);
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(v.Modified());
  // Copying and moving the caret still work.
  host.Send(aaedit::AE_WM_COPY);
  EXPECT_FALSE(host.TheClipboard.Unicode.empty());
  // The clipboard was filled with this text above, so a copy that did nothing would be noticed
  // here.
  EXPECT_NE(host.TheClipboard.Unicode, u"pasted");
  host.Send(aaedit::AE_WM_KEYDOWN, aaedit::AE_VK_HOME);
  host.Send(aaedit::AE_WM_KEYDOWN, aaedit::AE_VK_RIGHT);
  EXPECT_EQ(v.CaretCol, 1);
}

}  // namespace
