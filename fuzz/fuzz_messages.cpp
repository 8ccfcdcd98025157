// The numbered message interface of TExAAEdit under random input: every
// message with random numbers, rows, indexes, counted and zero-terminated
// strings and null pointers, mixed with mouse presses, moves and releases
// (selection drags included) and typed characters, in an editable or
// read-only view. Nothing may crash or trip a sanitizer, and after every
// step the view keeps the editor's invariants (FuzzViewChecks.h). The
// selection messages set the raw selection without normalising it, so
// their step normalises it first, as the view's next action would.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "AAEdit.h"
#include "FuzzViewChecks.h"
#include "FuzzViewInput.h"
#include "AEMessages.h"
#include "AETestSystemServices.h"
#include "AETestWindowHost.h"

namespace {

using namespace aaedit;
using fuzz_view::CheckView;
using fuzz_view::MakeText;
using fuzz_view::Point;
using fuzz_view::TReader;

const std::u16string kPieces[] = {
    u"a", u"&amp;", u"&#12354;", u"&", u"\r\n", u"\r", u"\n", u"\t", u" ", u"\u3000", u"\u3042",
    u"\uD55C", u"\u0E31", u"W", u"0", u"|", u"http://x.jp/", std::u16string(1, static_cast<char16_t>(0xD83D)),
};
constexpr int kPieceCount = sizeof(kPieces) / sizeof(kPieces[0]);

// A counted string whose byte count may be odd, short or zero.
struct TCounted {
  std::vector<char16_t> Buffer;
  std::uintptr_t Ptr() const { return reinterpret_cast<std::uintptr_t>(Buffer.data() + 2); }
};
TCounted MakeCounted(TReader& in) {
  const std::u16string text = MakeText(in, kPieces);
  std::uint32_t bytes = static_cast<std::uint32_t>(2 * text.size());
  if (in.Byte() % 4 == 0 && bytes > 0) bytes -= in.Byte() % (bytes + 1);
  TCounted c;
  c.Buffer.assign(2 + text.size() + 1, u'\0');
  std::memcpy(c.Buffer.data(), &bytes, sizeof bytes);
  std::copy(text.begin(), text.end(), c.Buffer.begin() + 2);
  return c;
}

constexpr std::uint32_t kMessages[] = {
    AEM_GETTEXT,      AEM_GETSELTEXT,   AEM_GETSELKIND,     AEM_GETSELEXISTS,      AEM_GETSELLENGTH,
    AEM_GETSELSTART,  AEM_GETSELEND,    AEM_GETBOXTOPLEFT,  AEM_GETBOXBOTTOMRIGHT, AEM_GETLINESEL,
    AEM_GETCARETCOL,  AEM_GETCARETROW,  AEM_GETCARETX,      AEM_GETCARETY,         AEM_GETLINECOUNT,
    AEM_GETLINE,      AEM_GETHORZPOS,   AEM_GETVERTPOS,     AEM_GETFONTNAME,       AEM_GETFONTSIZE,
    AEM_GETFONTCOLOR, AEM_GETFONTSTYLE, AEM_GETFONTCHARSET, AEM_GETCOLOR,          AEM_GETSHOW,
    AEM_SETCARETPOS,  AEM_SETTEXT,      AEM_SETSEL,         AEM_SETBOXSEL,         AEM_SETLINESEL,
    AEM_SETLINE,      AEM_REPLACELINES, AEM_INSERTTEXT,     AEM_PASTEOVERLAY,      AEM_DELETE,
    AEM_NEWLINE,      AEM_SELECTWORD,   AEM_MOVEHORZ,       AEM_MOVEVERT,          AEM_MOVEDOCUMENT,
    AEM_MOVELINE,     AEM_CLEAR,        AE_WM_IME_REQUEST,  AEM_SETTEXTZ,          AEM_SETMODIFIED,
    AEM_UNDO,         AEM_REDO,         AEM_CANUNDO,        AEM_CANREDO,           AEM_BEGINUNDOGROUP,
    AEM_ENDUNDOGROUP, AEM_SETSAVEPOINT, AEM_EMPTYUNDO,      AEM_SETUNDOLIMIT,      AEM_GETUNDOMEMORY,
    AEM_UNDO,         AEM_REDO,
};
constexpr int kMessageCount = sizeof(kMessages) / sizeof(kMessages[0]);

// Sends one message; returns its number.
std::uint32_t Send(TExAAEdit& view, TReader& in) {
  const std::uint32_t msg = kMessages[in.Byte() % kMessageCount];
  TCounted counted = MakeCounted(in);
  const std::u16string zero = MakeText(in, kPieces);
  std::int32_t ints[4] = {static_cast<std::int32_t>(in.Number()), static_cast<std::int32_t>(in.Number()),
                          static_cast<std::int32_t>(in.Number()), static_cast<std::int32_t>(in.Number())};
  std::int32_t more[2] = {static_cast<std::int32_t>(in.Number()), static_cast<std::int32_t>(in.Number())};
  const bool nullPointers = in.Byte() % 8 == 0;
  TAEMessage m;
  m.Msg = msg;
  switch (msg) {
    case AEM_SETTEXT:
    case AEM_INSERTTEXT:
    case AEM_PASTEOVERLAY:
      m.WParam = nullPointers ? 0 : counted.Ptr();
      break;
    case AEM_SETLINE:
      m.WParam = static_cast<std::uintptr_t>(in.Number());
      m.LParam = nullPointers ? 0 : static_cast<std::intptr_t>(counted.Ptr());
      break;
    case AEM_SETSEL:
      m.WParam = nullPointers ? 0 : reinterpret_cast<std::uintptr_t>(ints);
      m.LParam = reinterpret_cast<std::intptr_t>(more);
      break;
    case AEM_SETTEXTZ:
      m.LParam = nullPointers ? 0 : reinterpret_cast<std::intptr_t>(zero.c_str());
      break;
    case AEM_SETUNDOLIMIT:
      // From nothing kept to a few kilobytes: the oldest steps go often.
      m.WParam = in.Byte() % 4 == 0 ? 0 : static_cast<std::uintptr_t>(in.Byte()) * 64;
      break;
    case AEM_SETBOXSEL:
    case AEM_REPLACELINES:
      m.WParam = nullPointers ? 0 : reinterpret_cast<std::uintptr_t>(ints);
      m.LParam = msg == AEM_REPLACELINES ? (nullPointers ? 0 : reinterpret_cast<std::intptr_t>(zero.c_str()))
                                         : static_cast<std::intptr_t>(in.Byte() % 3);
      break;
    case AE_WM_IME_REQUEST:
      m.WParam = 3 + in.Byte() % 4;
      m.LParam = in.Byte() & 1 ? reinterpret_cast<std::intptr_t>(ints) : 0;
      break;
    default:
      m.WParam = static_cast<std::uintptr_t>(in.Number());
      m.LParam = in.Number();
      break;
  }
  view.Dispatch(m);
  if (msg == AEM_GETTEXT || msg == AEM_GETSELTEXT || msg == AEM_GETFONTNAME) {
    // A text reply is readable to its end.
    if (m.Result != 0) (void)std::u16string(reinterpret_cast<const char16_t*>(m.Result));
  }
  return msg;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TReader in(data, size);
  aaedit_test::TTestSystemServices services;
  TExAAEdit view(services);
  aaedit_test::TTestWindowHost host(view, 300, 200);
  host.Open();
  host.Focus(true);
  view.SetText(MakeText(in, kPieces));
  int steps = 0;
  while (in.More() && steps++ < 200) {
    const std::uint8_t op = in.Byte();
    host.KeysDown.clear();
    const std::uint8_t keys = in.Byte();
    if (keys & 1) host.KeysDown.push_back(AE_VK_SHIFT);
    if (keys & 2) host.KeysDown.push_back(AE_VK_CONTROL);
    const int x = static_cast<int>(in.Byte()) * 2 - 100;
    const int y = static_cast<int>(in.Byte()) - 40;
    host.HasPointer = (keys & 4) != 0;
    host.Pointer = {x, y};
    switch (op % 8) {
      case 0:
      case 1:
      case 2:
        // The selection commands leave the selection normalised themselves.
        Send(view, in);
        break;
      case 3:
        host.Send(AE_WM_LBUTTONDOWN, 1, Point(x, y));
        break;
      case 4:
        host.Send(AE_WM_MOUSEMOVE, 1, Point(x, y));
        break;
      case 5:
        host.Send(AE_WM_LBUTTONUP, 0, Point(x, y));
        break;
      case 6:
        host.Send(AE_WM_CHAR, kPieces[in.Byte() % kPieceCount][0]);
        break;
      case 7:
        if (in.Byte() % 4 == 0) view.SetReadOnly(!view.ReadOnly());
        else host.Send(AE_WM_RBUTTONUP, 0, Point(x, y));
        break;
    }
    host.KeysDown.clear();
    CheckView(view, host);
  }
  return 0;
}
