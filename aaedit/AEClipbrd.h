// Plain Unicode text to and from the system clipboard. The platform gives
// the raw clipboard (TAEClipboard: open, close, the two text formats); the
// two functions here hold the rules: what is written, which format is read
// first, and that a clipboard another program holds open is tried again a
// few times before the exchange gives up silently.
#pragma once

#include <string>
#include <string_view>

namespace aaedit {

class TAEClipboard {
public:
  virtual ~TAEClipboard() = default;

  // OpenClipboard on the view's window; false while another program holds
  // the clipboard open.
  virtual bool Open() = 0;
  // CloseClipboard, after a successful Open.
  virtual void Close() = 0;
  // Empties the clipboard and hands it `text` with a terminating NUL as
  // CF_UNICODETEXT, in a movable, shareable global block of
  // (length + 1) x 2 bytes that the clipboard then owns. On failure the
  // block is freed and the answer is false.
  virtual bool SetUnicodeText(std::u16string_view text) = 0;
  // The CF_UNICODETEXT text up to its NUL; false when none is offered or it
  // cannot be read.
  virtual bool GetUnicodeText(std::u16string& text) = 0;
  // The CF_TEXT text up to its NUL, converted from the system's ANSI code
  // page; false when none is offered or it cannot be read.
  virtual bool GetAnsiText(std::u16string& text) = 0;
  // Waits a moment before attempt `attempt` (1, 2, ...) to open again.
  virtual void Pause(int attempt) = 0;
};

// How often an exchange tries to open the clipboard before it gives up.
constexpr int ClipboardOpenAttempts = 10;

// The clipboard's text: CF_UNICODETEXT, else CF_TEXT through the ANSI code
// page; empty when it holds no text, cannot be opened or cannot be read, and
// without a clipboard.
std::u16string ClipboardGetText(TAEClipboard* clipboard);

// Puts `text` on the clipboard as CF_UNICODETEXT. An empty text, a missing
// clipboard or any failure leaves the clipboard as it was and reports
// nothing to the user; the answer says whether the text went on it (a cut
// deletes only what it could put there).
bool ClipboardSetText(TAEClipboard* clipboard, std::u16string_view text);

}  // namespace aaedit
