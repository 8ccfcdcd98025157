// The system clipboard for the character-art view on Windows: opened with
// the view's window as owner, CF_UNICODETEXT written in a movable, shareable
// global block, CF_UNICODETEXT or CF_TEXT (through the ANSI code page) read.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "AEClipbrd.h"

namespace oriskel {

class TWin32Clipboard : public aaedit::TAEClipboard {
public:
  explicit TWin32Clipboard(HWND owner = nullptr) : FOwner(owner) {}
  // The window that owns what this clipboard writes.
  void SetOwner(HWND owner) noexcept { FOwner = owner; }

  bool Open() override;
  void Close() override;
  bool SetUnicodeText(std::u16string_view text) override;
  bool GetUnicodeText(std::u16string& text) override;
  bool GetAnsiText(std::u16string& text) override;
  // Sleeps a little longer before each further attempt (10 ms x attempt).
  void Pause(int attempt) override;

private:
  HWND FOwner;
};

}  // namespace oriskel
