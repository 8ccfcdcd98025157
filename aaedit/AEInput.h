// The view's input as its handlers take it. A window message's parameters
// are unpacked here and nowhere else: the window procedure hands each
// message to AEDeliverMessage, which turns mouse, key, character, wheel,
// size, scroll, IME and context-menu messages into calls of the view's input
// entry points and passes every other message to the view's Dispatch.
//
// The modifier keys are the asynchronous key state at the moment the message
// is decoded, which is when it is handled; a message's own key flags are not
// read.
#pragma once

#include <cstdint>

#include "AEWindowHost.h"

namespace aaedit {

class TCustomAAEdit;

// A left-button press, pointer move or release. The point is in client
// pixels, each coordinate a signed 16-bit value: negative left of or above
// the window while the view holds the mouse.
struct TAEPointerInput {
  TAEPoint Point;
  bool Shift = false;
  bool Alt = false;
  // 2 for the press that completes a double click, 1 otherwise.
  int Clicks = 1;
};

// A key going down: its virtual key code and the modifiers held.
struct TAEKeyInput {
  std::uint16_t Key = 0;
  bool Shift = false;
  bool Ctrl = false;
};

// A typed character: the character code and the word above it, and whether
// Ctrl is held.
struct TAECharInput {
  char16_t Code = 0;
  char16_t High = 0;
  bool Ctrl = false;

  // The character this types into the text, or 0 for none. A code of $00FF
  // with a character in the high word stands for that character. Nothing is
  // typed while Ctrl is held, nor by a control character below 20 (the
  // key table handles Backspace, Tab and the line ends) or Escape.
  char16_t Typed() const;
};

// A turn of the mouse wheel: negative toward the user. The point is the
// message's, signed 16-bit halves.
struct TAEWheelInput {
  int Delta = 0;
  TAEPoint Point;
};

// The new size of the client area.
struct TAESizeInput {
  int Width = 0;
  int Height = 0;
};

// A request of a scroll bar: the scroll code (AE_SB_LINEUP ...), a signed
// 16-bit value, and the unsigned 16-bit position the thumb codes carry. The
// view takes a thumb's position from the bar itself, where it has its full
// 32 bits.
struct TAEScrollInput {
  bool Vertical = false;
  int Code = 0;
  int Pos = 0;
};

// Progress of an IME composition: whether its result string is ready.
struct TAEImeInput {
  bool Result = false;
};

// The modifiers of pointer and key input, from the host's key state; none
// without a host.
TAEPointerInput AEDecodePointer(const TAEMessage& message, TAEWindowHost* keys);
TAEKeyInput AEDecodeKey(const TAEMessage& message, TAEWindowHost* keys);
TAECharInput AEDecodeChar(const TAEMessage& message, TAEWindowHost* keys);
TAEWheelInput AEDecodeWheel(const TAEMessage& message);
TAESizeInput AEDecodeSize(const TAEMessage& message);
TAEScrollInput AEDecodeScroll(const TAEMessage& message);
TAEImeInput AEDecodeIme(const TAEMessage& message);
// The screen point of a context-menu request; (-1, -1) from the keyboard.
TAEPoint AEDecodeMenuPoint(const TAEMessage& message);

// Calls the view's entry for an input message and answers true; false, with
// nothing done, for any other message.
bool AEDecodeInput(TCustomAAEdit& view, TAEMessage& message);

// The window procedure's way into the view: input decoded, every other
// message to the view's Dispatch.
void AEDeliverMessage(TCustomAAEdit& view, TAEMessage& message);

// What the view changes in a message before its default processing: the
// character code a key-press handler replaced, and the key flags of a
// right-button release that cancelled a drag.
void AESetCharCode(TAEMessage& message, char16_t code);
void AEClearKeyFlags(TAEMessage& message);

}  // namespace aaedit
