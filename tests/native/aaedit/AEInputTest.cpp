// The decoding of the view's input messages: what each message's parameters
// become, the modifiers from the key state, the typed-character rules, and
// which messages reach the view as input and which go to its Dispatch.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "AAEdit.h"
#include "AEInput.h"
#include "AETestSystemServices.h"
#include "AETestWindowHost.h"

namespace aaedit_test {
namespace {

using namespace aaedit;

// Result is not set here, so a test that wants to see it change gives it a value first.
TAEMessage Message(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam = 0) {
  TAEMessage m;
  m.Msg = msg;
  m.WParam = wParam;
  m.LParam = lParam;
  return m;
}

// Two 16-bit halves, low first, as a window packs them.
std::uintptr_t Pack(int low, int high) {
  // Going through std::uint16_t first keeps a negative half from spilling into the other: Pack(-1,
  // -30) is 0xFFE2FFFF. The high half is widened before the shift, because shifting it as an int
  // could overflow from 0x8000 up.
  return (static_cast<std::uintptr_t>(static_cast<std::uint16_t>(high)) << 16) | static_cast<std::uint16_t>(low);
}

// Each test gets its own services, view and host, so text and held keys do not carry over from one
// test to the next.
class AEInputTest : public ::testing::Test {
protected:
  AEInputTest() { host.Open(); }
  // Members are destroyed in reverse order, the host before the view. Detaching here, while both
  // still exist, keeps the view from holding a host that is gone.
  ~AEInputTest() override { view.SetHost(nullptr); }

  // Replaces the whole set of held keys, so a case in a loop does not inherit those of the case
  // before; an empty list releases everything.
  void Hold(std::vector<int> keys) { host.KeysDown = std::move(keys); }

  // The declaration order matters: the view is built from the services and the host from the view.
  TTestSystemServices services;
  TAAEdit view{services};
  TTestWindowHost host{view, 300, 200};
};

TEST_F(AEInputTest, TypedCharacters) {
  struct Case {
    const char* name;
    std::uintptr_t wParam;
    bool ctrl;
    // The low word, the high word, and the character to insert, where 0 means that nothing is
    // typed.
    char16_t code, high, typed;
  };
  // The high word takes over just when the low word is 0x00FF and the high word is not 0; beside
  // u'b' it is ignored. The filter for control codes comes after that choice, so 0x00FF with 27
  // above types nothing. The filter is no plain range: 19 is dropped, while 20, 26, 28 and 31
  // pass.
  const std::vector<Case> cases = {
      {"letter", u'a', false, u'a', 0, u'a'},
      {"kana", 0x3042, false, 0x3042, 0, 0x3042},
      {"$00FF alone", 0x00FF, false, 0x00FF, 0, 0x00FF},
      {"$00FF with a character above", Pack(0x00FF, 0x3042), false, 0x00FF, 0x3042, 0x3042},
      {"$00FF with Escape above", Pack(0x00FF, 27), false, 0x00FF, 27, 0},
      {"high word beside another code", Pack(u'b', 0x3042), false, u'b', 0x3042, u'b'},
      {"NUL", 0, false, 0, 0, 0},
      {"Backspace", 8, false, 8, 0, 0},
      {"Tab", 9, false, 9, 0, 0},
      {"line feed", 10, false, 10, 0, 0},
      {"carriage return", 13, false, 13, 0, 0},
      {"19", 19, false, 19, 0, 0},
      {"20", 20, false, 20, 0, 20},
      {"26", 26, false, 26, 0, 26},
      {"Escape", 27, false, 27, 0, 0},
      {"28", 28, false, 28, 0, 28},
      {"31", 31, false, 31, 0, 31},
      {"Ctrl held", u'a', true, u'a', 0, 0},
      {"Ctrl held, $00FF with a character above", Pack(0x00FF, 0x3042), true, 0x00FF, 0x3042, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Shift and Alt are held in the other cases to show that neither one counts as Ctrl or
    // suppresses the character.
    if (c.ctrl) Hold({AE_VK_CONTROL});
    else Hold({AE_VK_SHIFT, AE_VK_MENU});
    const TAECharInput input = AEDecodeChar(Message(AE_WM_CHAR, c.wParam), &host);
    EXPECT_EQ(input.Code, c.code);
    EXPECT_EQ(input.High, c.high);
    EXPECT_EQ(input.Ctrl, c.ctrl);
    EXPECT_EQ(input.Typed(), c.typed);
  }
}

// Runs the same rules from the host's message to the text of the view, so a decoder that is right
// but not applied would be noticed.
TEST_F(AEInputTest, TypedCharactersThroughTheView) {
  struct Case {
    std::uintptr_t wParam;
    bool ctrl;
    std::u16string text;
  };
  const std::vector<Case> cases = {
      {u'x', false, u"x"},          {Pack(0x00FF, 0x3042), false, u"\u3042"},
      {0x00FF, false, u"\u00FF"},   {19, false, u""},
      {20, false, u"\u0014"},       {27, false, u""},
      {u'x', true, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "wParam " << c.wParam << (c.ctrl ? " with Ctrl" : ""));
    // Without this, the character typed by the previous case would still be in the text.
    view.SetText(u"");
    if (c.ctrl) Hold({AE_VK_CONTROL});
    else Hold({});
    host.Send(AE_WM_CHAR, c.wParam);
    EXPECT_EQ(view.GetAllText(), c.text);
  }
}

TEST_F(AEInputTest, PointerPointsModifiersAndClicks) {
  struct Case {
    const char* name;
    std::uint32_t msg;
    std::intptr_t lParam;
    std::vector<int> held;
    int x, y;
    bool shift, alt;
    int clicks;
  };
  // x is the low half and y the high half, each read as a signed 16-bit number: 0xFFE2FFFF gives
  // -1 and -30. The sign-extended row sets the bits above 32 on a 64-bit build and must give the
  // same kind of result. Ctrl has no field of its own here, so holding it leaves both flags false.
  const std::vector<Case> cases = {
      {"origin", AE_WM_LBUTTONDOWN, 0, {}, 0, 0, false, false, 1},
      {"inside", AE_WM_LBUTTONDOWN, static_cast<std::intptr_t>(Pack(120, 45)), {}, 120, 45, false, false, 1},
      {"left of and above", AE_WM_MOUSEMOVE, static_cast<std::intptr_t>(Pack(-1, -30)), {}, -1, -30, false, false, 1},
      {"sign-extended lParam", AE_WM_MOUSEMOVE, static_cast<std::int32_t>(Pack(-7, -8)), {}, -7, -8, false, false, 1},
      {"16-bit limits", AE_WM_LBUTTONUP, static_cast<std::intptr_t>(Pack(-32768, 32767)), {}, -32768, 32767, false, false, 1},
      {"Shift", AE_WM_LBUTTONDOWN, static_cast<std::intptr_t>(Pack(5, 6)), {AE_VK_SHIFT}, 5, 6, true, false, 1},
      {"Alt", AE_WM_LBUTTONDOWN, static_cast<std::intptr_t>(Pack(5, 6)), {AE_VK_MENU}, 5, 6, false, true, 1},
      {"Ctrl alone", AE_WM_LBUTTONDOWN, 0, {AE_VK_CONTROL}, 0, 0, false, false, 1},
      {"double click", AE_WM_LBUTTONDBLCLK, static_cast<std::intptr_t>(Pack(9, 10)), {AE_VK_SHIFT, AE_VK_MENU}, 9, 10, true, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Hold(c.held);
    // The message's own key flags (MK_SHIFT, MK_CONTROL) are not read.
    const TAEPointerInput input = AEDecodePointer(Message(c.msg, 0x0004 | 0x0008, c.lParam), &host);
    // The parentheses around the braces keep the macro from taking the comma as a separator
    // between arguments.
    EXPECT_EQ(input.Point, (TAEPoint{c.x, c.y}));
    EXPECT_EQ(input.Shift, c.shift);
    EXPECT_EQ(input.Alt, c.alt);
    EXPECT_EQ(input.Clicks, c.clicks);
  }
}

TEST_F(AEInputTest, KeysAndTheirModifiers) {
  struct Case {
    std::uintptr_t wParam;
    std::vector<int> held;
    int key;
    bool shift, ctrl;
  };
  // The key is the low word alone: 0x1234 above AE_VK_DELETE disappears. Alt held sets neither
  // flag.
  const std::vector<Case> cases = {
      {AE_VK_LEFT, {}, AE_VK_LEFT, false, false},
      {AE_VK_HOME, {AE_VK_SHIFT}, AE_VK_HOME, true, false},
      {AE_VK_END, {AE_VK_CONTROL}, AE_VK_END, false, true},
      {AE_VK_INSERT, {AE_VK_SHIFT, AE_VK_CONTROL}, AE_VK_INSERT, true, true},
      {Pack(AE_VK_DELETE, 0x1234), {AE_VK_MENU}, AE_VK_DELETE, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "wParam " << c.wParam);
    Hold(c.held);
    const TAEKeyInput input = AEDecodeKey(Message(AE_WM_KEYDOWN, c.wParam, 0x00150001), &host);
    EXPECT_EQ(input.Key, c.key);
    EXPECT_EQ(input.Shift, c.shift);
    EXPECT_EQ(input.Ctrl, c.ctrl);
  }
}

// The keys are held on the fixture's host, but the decoders get a null host and have to report no
// modifiers instead of failing. The rest is still decoded, so u'a' is typed.
TEST_F(AEInputTest, NoHostHoldsNoModifiers) {
  Hold({AE_VK_SHIFT, AE_VK_CONTROL, AE_VK_MENU});
  const TAEPointerInput pointer = AEDecodePointer(Message(AE_WM_LBUTTONDOWN, 0), nullptr);
  const TAEKeyInput key = AEDecodeKey(Message(AE_WM_KEYDOWN, AE_VK_HOME), nullptr);
  const TAECharInput ch = AEDecodeChar(Message(AE_WM_CHAR, u'a'), nullptr);
  EXPECT_FALSE(pointer.Shift || pointer.Alt || key.Shift || key.Ctrl || ch.Ctrl);
  EXPECT_EQ(ch.Typed(), u'a');
}

TEST_F(AEInputTest, WheelDeltaSignAndPoint) {
  struct Case {
    int delta;
    int x, y;
  };
  // The low word holds the message's key flags.
  for (const Case& c : std::vector<Case>{{-120, 60, 50}, {120, -5, -6}, {-1, 0, 0}, {32767, 1, 2}, {-32768, 3, 4}, {0, 7, 8}}) {
    SCOPED_TRACE(testing::Message() << "delta " << c.delta);
    // The delta is the signed high word of wParam: Pack(0x0004, -120) is 0xFF880004, and 0xFF88
    // reads as -120. The flag below must not leak into it, and small values such as -1 come
    // through unrounded.
    const TAEWheelInput input =
        AEDecodeWheel(Message(AE_WM_MOUSEWHEEL, Pack(0x0004, c.delta), static_cast<std::intptr_t>(Pack(c.x, c.y))));
    EXPECT_EQ(input.Delta, c.delta);
    EXPECT_EQ(input.Point, (TAEPoint{c.x, c.y}));
  }
}

// The same bits mean different things by message: 0xFFFF is a width of 65535 here, but -1 as a
// pointer coordinate. The last row has a sign-extended lParam, which must not disturb the height.
TEST_F(AEInputTest, SizeHalvesAreUnsigned) {
  struct Case {
    std::intptr_t lParam;
    int width, height;
  };
  const std::vector<Case> cases = {
      {static_cast<std::intptr_t>(Pack(400, 500)), 400, 500},
      {0, 0, 0},
      {static_cast<std::intptr_t>(Pack(0xFFFF, 0x8000)), 65535, 32768},
      {static_cast<std::int32_t>(Pack(1, 0xFFFF)), 1, 65535},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "lParam " << c.lParam);
    const TAESizeInput input = AEDecodeSize(Message(AE_WM_SIZE, 0, c.lParam));
    EXPECT_EQ(input.Width, c.width);
    EXPECT_EQ(input.Height, c.height);
  }
}

TEST_F(AEInputTest, ScrollCodeAndPosition) {
  struct Case {
    std::uint32_t msg;
    std::uintptr_t wParam;
    bool vertical;
    int code, pos;
  };
  // The two halves differ in sign: the code is signed, so 0x8001 becomes -32767, while the
  // position is unsigned, so 40000 stays 40000 and does not turn into -25536.
  const std::vector<Case> cases = {
      {AE_WM_VSCROLL, Pack(AE_SB_LINEDOWN, 0), true, AE_SB_LINEDOWN, 0},
      {AE_WM_HSCROLL, Pack(AE_SB_PAGEUP, 0), false, AE_SB_PAGEUP, 0},
      {AE_WM_VSCROLL, Pack(AE_SB_THUMBTRACK, 999), true, AE_SB_THUMBTRACK, 999},
      {AE_WM_HSCROLL, Pack(AE_SB_THUMBPOSITION, 40000), false, AE_SB_THUMBPOSITION, 40000},
      {AE_WM_VSCROLL, 0x8001, true, -32767, 0},
      {AE_WM_HSCROLL, Pack(-1, 5), false, -1, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "wParam " << c.wParam);
    const TAEScrollInput input = AEDecodeScroll(Message(c.msg, c.wParam));
    EXPECT_EQ(input.Vertical, c.vertical);
    EXPECT_EQ(input.Code, c.code);
    EXPECT_EQ(input.Pos, c.pos);
  }
}

TEST_F(AEInputTest, ImeResultBitAndMenuPoint) {
  // The result bit is tested by itself, so other bits beside it neither hide it nor stand in for
  // it.
  EXPECT_TRUE(AEDecodeIme(Message(AE_WM_IME_COMPOSITION, 0, AE_GCS_RESULTSTR)).Result);
  EXPECT_TRUE(AEDecodeIme(Message(AE_WM_IME_COMPOSITION, 0, AE_GCS_RESULTSTR | 0x0008 | 0x0010)).Result);
  EXPECT_FALSE(AEDecodeIme(Message(AE_WM_IME_COMPOSITION, 0, 0x0008 | 0x0010 | 0x1000)).Result);
  EXPECT_EQ(AEDecodeMenuPoint(Message(AE_WM_CONTEXTMENU, 0, -1)), (TAEPoint{-1, -1}));
  EXPECT_EQ(AEDecodeMenuPoint(Message(AE_WM_CONTEXTMENU, 0, static_cast<std::intptr_t>(Pack(500, -20)))),
            (TAEPoint{500, -20}));
}

TEST_F(AEInputTest, ChangesForTheDefaultProcessingKeepTheRest) {
  TAEMessage m = Message(AE_WM_CHAR, Pack(0x00FF, 0x3042), 77);
  // Just the low word changes; the 0x3042 above it and lParam have to survive, since the message
  // goes on to further processing.
  AESetCharCode(m, u'z');
  EXPECT_EQ(m.WParam, Pack(u'z', 0x3042));
  EXPECT_EQ(m.LParam, 77);
  m = Message(AE_WM_RBUTTONUP, 0x0002 | 0x0004, 88);
  AEClearKeyFlags(m);
  EXPECT_EQ(m.WParam, 0u);
  EXPECT_EQ(m.LParam, 88);
}

// A view that records what reaches its Dispatch.
class TDispatchRecordingView : public TAAEdit {
public:
  using TAAEdit::TAAEdit;
  std::vector<std::uint32_t> Dispatched;
  void Dispatch(TAEMessage& message) override {
    // Recorded before the inherited handling runs, so messages dispatched during that handling
    // would follow in order, and the view still behaves as usual.
    Dispatched.push_back(message.Msg);
    TAAEdit::Dispatch(message);
  }
};

TEST(AEInputRouting, InputIsDecodedAndEverythingElseGoesToDispatch) {
  TTestSystemServices services;
  TDispatchRecordingView view(services);
  TTestWindowHost host(view, 300, 200);
  host.Open();
  // Focused already, so that the presses send no WM_SETFOCUS of their own.
  host.Focus(true);
  struct Case {
    std::uint32_t msg;
    bool input;
  };
  // The true rows are taken by the decoder and leave the record empty; the false ones arrive in
  // Dispatch exactly once. The right button is split: its release is input, its press is not.
  const std::vector<Case> cases = {
      {AE_WM_LBUTTONDOWN, true},  {AE_WM_LBUTTONDBLCLK, true}, {AE_WM_MOUSEMOVE, true},
      {AE_WM_LBUTTONUP, true},    {AE_WM_RBUTTONUP, true},     {AE_WM_MOUSEWHEEL, true},
      {AE_WM_KEYDOWN, true},      {AE_WM_CHAR, true},          {AE_WM_SIZE, true},
      {AE_WM_VSCROLL, true},      {AE_WM_HSCROLL, true},       {AE_WM_IME_COMPOSITION, true},
      {AE_WM_CONTEXTMENU, true},  {AE_WM_RBUTTONDOWN, false},  {AE_WM_MBUTTONDOWN, false},
      {AE_WM_SETFOCUS, false},    {AE_WM_KILLFOCUS, false},    {AE_WM_GETDLGCODE, false},
      {AE_WM_PAINT, false},       {AE_WM_COPY, false},         {AE_WM_IME_REQUEST, false},
      {0x0464, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "message " << c.msg);
    view.Dispatched.clear();
    // The pair 60, 30 serves as a point inside the 300 by 200 view and, for AE_WM_SIZE, as a width
    // and height.
    host.Send(c.msg, 0, static_cast<std::intptr_t>(Pack(60, 30)));
    EXPECT_EQ(view.Dispatched, c.input ? std::vector<std::uint32_t>{} : std::vector<std::uint32_t>{c.msg});
    view.Dispatched.clear();
    TAEMessage probe = Message(c.msg, 0, 0);
    // Called directly, the decoder answers whether it took the message and leaves the forwarding
    // to its caller, so the record stays empty even for a message it refuses.
    EXPECT_EQ(AEDecodeInput(view, probe), c.input);
    EXPECT_TRUE(view.Dispatched.empty());
  }
  // The local host is destroyed before the view, as in the fixture, so it is detached first.
  view.SetHost(nullptr);
}

TEST_F(AEInputTest, AnInputMessageSentToDispatchIsHandledAsInput) {
  view.SetText(u"abc");
  TAEMessage m = Message(AE_WM_CHAR, u'x');
  // A value other than 0, so that the check below proves the handling wrote the result.
  m.Result = 5;
  view.Dispatch(m);
  EXPECT_EQ(m.Result, 0);
  EXPECT_EQ(view.GetAllText(), u"xabc");
  TAEMessage size = Message(AE_WM_SIZE, 0, static_cast<std::intptr_t>(Pack(250, 150)));
  // The size differs from the host's 300 by 200, so the new client size can come from this message
  // alone.
  view.Dispatch(size);
  EXPECT_EQ(view.ClientWidth, 250);
  EXPECT_EQ(view.ClientHeight, 150);
}

}  // namespace
}  // namespace aaedit_test
