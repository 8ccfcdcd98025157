// The view as an editor under random input: sequences of keys, characters,
// mouse presses, moves and releases, clipboard messages, IME results and
// direct edits, in an editable or read-only view. After every step the view
// must hold at least one line, every line's attributes one longer than its
// text, the caret inside the text and never inside a character reference,
// the selection normalised and inside the text; painting must raise nothing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "AAEdit.h"
#include "FuzzViewChecks.h"
#include "FuzzViewInput.h"
#include "AETestSystemServices.h"
#include "AETestWindowHost.h"

namespace {

using namespace aaedit;
using fuzz_view::CheckView;
using fuzz_view::MakeText;
using fuzz_view::Point;
using fuzz_view::TReader;

// Pieces that texts are made of: references whole and in parts, line breaks
// of every form, tabs, spaces, wide and narrow characters.
const std::u16string kPieces[] = {
    u"a", u"Z", u"&", u"amp;", u"&amp;", u"&lt;", u"&#12354;", u"&#x41;", u";", u"#", u"\r\n", u"\r", u"\n",
    u"\t", u" ", u"\u3000", u"\u3042", u"\uD55C", u"http://x.jp/", u">>12", u"\uFF71", u"W", u"0", std::u16string(1, static_cast<char16_t>(0xD83D)),
};
constexpr int kPieceCount = sizeof(kPieces) / sizeof(kPieces[0]);

void SetModifiers(aaedit_test::TTestWindowHost& host, std::uint8_t bits) {
  host.KeysDown.clear();
  if (bits & 1) host.KeysDown.push_back(AE_VK_SHIFT);
  if (bits & 2) host.KeysDown.push_back(AE_VK_CONTROL);
  if (bits & 4) host.KeysDown.push_back(AE_VK_MENU);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TReader in(data, size);
  aaedit_test::TTestSystemServices services;
  TAAEdit view(services);
  aaedit_test::TTestWindowHost host(view, 300, 200);
  host.Open();
  host.Focus(true);
  view.SetShowLineNo(in.Byte() & 1);
  view.SetText(MakeText(in, kPieces));
  CheckView(view, host);

  static constexpr int kKeys[] = {AE_VK_BACK, AE_VK_TAB,  AE_VK_RETURN, AE_VK_END,    AE_VK_HOME,
                                  AE_VK_LEFT, AE_VK_UP,   AE_VK_RIGHT,  AE_VK_DOWN,   AE_VK_INSERT,
                                  AE_VK_DELETE, AE_VK_PRIOR, AE_VK_ESCAPE};
  int steps = 0;
  while (in.More() && steps++ < 200) {
    const std::uint8_t op = in.Byte();
    SetModifiers(host, in.Byte());
    // Pointer positions reach past every edge of the 300 x 200 window.
    const int x = static_cast<int>(in.Byte()) * 2 - 100;
    const int y = static_cast<int>(in.Byte()) - 40;
    switch (op % 16) {
      case 0:
      case 1:
        host.Send(AE_WM_KEYDOWN, static_cast<std::uintptr_t>(kKeys[in.Byte() % (sizeof(kKeys) / sizeof(int))]));
        break;
      case 2: {
        const std::uintptr_t c = in.Byte() | (static_cast<std::uintptr_t>(in.Byte()) << 8) |
                                 (static_cast<std::uintptr_t>(in.Byte() & 1 ? 0x3042 : 0) << 16);
        host.Send(AE_WM_CHAR, c);
        break;
      }
      case 3: {
        const std::u16string piece = kPieces[in.Byte() % kPieceCount];
        for (char16_t c : piece) host.Send(AE_WM_CHAR, c);
        break;
      }
      case 4:
        host.Send(AE_WM_LBUTTONDOWN, 1, Point(x, y));
        break;
      case 5:
      case 6:
        host.Send(AE_WM_MOUSEMOVE, 1, Point(x, y));
        break;
      case 7:
        host.Send(AE_WM_LBUTTONUP, 0, Point(x, y));
        break;
      case 8:
        host.Send(AE_WM_LBUTTONDBLCLK, 1, Point(x, y));
        break;
      case 9:
        host.Send(AE_WM_CUT + in.Byte() % 3);
        break;
      case 10:
        host.TheClipboard.HeldFor = in.Byte() % 16;
        host.TheClipboard.OfferUnicode(MakeText(in, kPieces));
        break;
      case 11:
        view.InsertText(MakeText(in, kPieces));
        break;
      case 12:
        host.ImeResult = MakeText(in, kPieces);
        host.Send(AE_WM_IME_COMPOSITION, 0, (in.Byte() & 1) ? AE_GCS_RESULTSTR : 0x0008);
        break;
      case 13:
        if (in.Byte() % 8 == 0) view.SetReadOnly(!view.ReadOnly());
        break;
      case 14:
        host.Send(AE_WM_MOUSEWHEEL, static_cast<std::uintptr_t>(static_cast<std::uint16_t>(in.Byte() & 1 ? 120 : -120)) << 16);
        break;
      case 15:
        host.Send(AE_WM_RBUTTONUP, 0, Point(x, y));
        host.Send(AE_WM_CONTEXTMENU);
        break;
    }
    host.KeysDown.clear();
    if (std::getenv("FUZZ_EDITOR_TRACE")) {
      std::fprintf(stderr, "op %d at %d,%d: caret %d,%d kind %d lines %d\n", op % 16, x, y, int(view.CaretCol),
                   int(view.CaretRow), int(view.SelKind), view.Lines().Count());
    }
    CheckView(view, host);
  }
  return 0;
}
