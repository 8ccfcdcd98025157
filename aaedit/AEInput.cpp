// Decoding of the view's input messages and their delivery to the view's
// input entry points.
#include "AEInput.h"

#include "AAEdit.h"

namespace aaedit {

namespace {

std::uint16_t Low16(std::uintptr_t value) { return static_cast<std::uint16_t>(value & 0xFFFF); }
std::uint16_t High16(std::uintptr_t value) { return static_cast<std::uint16_t>((value >> 16) & 0xFFFF); }

// A point packed as two signed 16-bit halves, x in the low one.
TAEPoint SignedPoint(std::intptr_t packed) {
  // The cast to unsigned makes the shift in High16 work on plain bits; the sign comes back only
  // when each half is narrowed to 16 bits. A packed 0x0005FFFE gives x = -2, y = 5.
  const auto bits = static_cast<std::uintptr_t>(packed);
  return {static_cast<std::int16_t>(Low16(bits)), static_cast<std::int16_t>(High16(bits))};
}

// Without a host every modifier reads as released, so decoding still works.
bool Held(TAEWindowHost* keys, int virtualKey) { return keys != nullptr && keys->KeyDown(virtualKey); }

}  // namespace

char16_t TAECharInput::Typed() const {
  // The substitution comes before the filter, so a character taken from the high word must pass
  // the same tests. With a zero high word, 0x00FF stays the character U+00FF.
  const char16_t c = Code == 0x00FF && High != 0 ? High : Code;
  // Both limits are decimal: 19 is refused, while 20 and 26 pass.
  if (Ctrl || c < 20 || c == 27) return 0;
  return c;
}

TAEPointerInput AEDecodePointer(const TAEMessage& message, TAEWindowHost* keys) {
  TAEPointerInput input;
  input.Point = SignedPoint(message.LParam);
  input.Shift = Held(keys, AE_VK_SHIFT);
  input.Alt = Held(keys, AE_VK_MENU);
  input.Clicks = message.Msg == AE_WM_LBUTTONDBLCLK ? 2 : 1;
  return input;
}

TAEKeyInput AEDecodeKey(const TAEMessage& message, TAEWindowHost* keys) {
  TAEKeyInput input;
  input.Key = Low16(message.WParam);
  input.Shift = Held(keys, AE_VK_SHIFT);
  input.Ctrl = Held(keys, AE_VK_CONTROL);
  return input;
}

TAECharInput AEDecodeChar(const TAEMessage& message, TAEWindowHost* keys) {
  TAECharInput input;
  input.Code = static_cast<char16_t>(Low16(message.WParam));
  input.High = static_cast<char16_t>(High16(message.WParam));
  input.Ctrl = Held(keys, AE_VK_CONTROL);
  return input;
}

TAEWheelInput AEDecodeWheel(const TAEMessage& message) {
  // The delta must be narrowed as signed: a high word of 0xFF88 is -120, not 65416. The low word
  // is ignored.
  return {static_cast<std::int16_t>(High16(message.WParam)), SignedPoint(message.LParam)};
}

TAESizeInput AEDecodeSize(const TAEMessage& message) {
  const auto bits = static_cast<std::uintptr_t>(message.LParam);
  // Unlike points, both halves stay unsigned, so a width of 40000 does not turn negative.
  return {Low16(bits), High16(bits)};
}

TAEScrollInput AEDecodeScroll(const TAEMessage& message) {
  TAEScrollInput input;
  input.Vertical = message.Msg == AE_WM_VSCROLL;
  input.Code = static_cast<std::int16_t>(Low16(message.WParam));
  input.Pos = High16(message.WParam);
  return input;
}

TAEImeInput AEDecodeIme(const TAEMessage& message) { return {(message.LParam & AE_GCS_RESULTSTR) != 0}; }

TAEPoint AEDecodeMenuPoint(const TAEMessage& message) { return SignedPoint(message.LParam); }

// Each entry point gets the message itself besides the decoded input, so it can still change the
// record. True means only that the message was routed here, whatever the entry point did with it;
// AEDeliverMessage then skips Dispatch.
bool AEDecodeInput(TCustomAAEdit& view, TAEMessage& message) {
  TAEWindowHost* const keys = view.Host();
  switch (message.Msg) {
    case AE_WM_LBUTTONDOWN:
    case AE_WM_LBUTTONDBLCLK:
      view.LeftButtonDown(AEDecodePointer(message, keys), message);
      return true;
    case AE_WM_MOUSEMOVE:
      view.PointerMove(AEDecodePointer(message, keys), message);
      return true;
    case AE_WM_LBUTTONUP:
      view.LeftButtonUp(AEDecodePointer(message, keys), message);
      return true;
    case AE_WM_RBUTTONUP:
      // No pointer input is decoded for this release; the entry point has only the raw message.
      view.RightButtonUp(message);
      return true;
    case AE_WM_MOUSEWHEEL:
      view.WheelTurn(AEDecodeWheel(message), message);
      return true;
    case AE_WM_KEYDOWN:
      view.KeyDown(AEDecodeKey(message, keys), message);
      return true;
    case AE_WM_CHAR:
      view.CharTyped(AEDecodeChar(message, keys), message);
      return true;
    case AE_WM_SIZE:
      view.Resize(AEDecodeSize(message), message);
      return true;
    case AE_WM_VSCROLL:
    case AE_WM_HSCROLL:
      view.ScrollRequest(AEDecodeScroll(message), message);
      return true;
    case AE_WM_IME_COMPOSITION:
      view.ImeComposition(AEDecodeIme(message), message);
      return true;
    case AE_WM_CONTEXTMENU:
      view.ContextMenu(AEDecodeMenuPoint(message), message);
      return true;
    default:
      return false;
  }
}

void AEDeliverMessage(TCustomAAEdit& view, TAEMessage& message) {
  if (!AEDecodeInput(view, message)) view.Dispatch(message);
}

void AESetCharCode(TAEMessage& message, char16_t code) {
  // Only the low 16 bits are replaced, so the high word that AEDecodeChar reads survives:
  // 0x00010041 with code 0x42 becomes 0x00010042.
  message.WParam = (message.WParam & ~static_cast<std::uintptr_t>(0xFFFF)) | code;
}

// Zeroes the whole WParam; the point in LParam is kept.
void AEClearKeyFlags(TAEMessage& message) { message.WParam = 0; }

}  // namespace aaedit
