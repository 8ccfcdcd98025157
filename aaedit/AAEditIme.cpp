// IME input and the context menu of the character-art view. The system's
// IME window shows the text being composed (placed at the caret by
// UpdateCaret); the view takes only the finished result, as one edit.
#include <cstdint>

#include "AAEdit.h"

namespace aaedit {

void TCustomAAEdit::WMImeComposition(TAEMessage& message) {
  if (!FReadOnly && (message.LParam & AE_GCS_RESULTSTR) != 0) {
    message.Result = 0;
    if (FHost == nullptr) return;
    std::u16string text;
    if (FHost->ImeResultString(text) && !text.empty()) InsertText(text);
    // Not passed on: the IME would deliver the result again as characters.
    return;
  }
  if (FHost != nullptr) FHost->DefaultProc(message);
}

void TCustomAAEdit::WMContextMenu(TAEMessage& message) {
  if (FHost != nullptr) FHost->SetFocus();
  if (FPopupMenu == nullptr) {
    // The parent's menu: the default procedure passes the request up.
    DefaultHandler(message);
    return;
  }
  // The screen point in lParam's signed 16-bit halves; -1, -1 from the
  // keyboard.
  const auto lParam = static_cast<std::uintptr_t>(message.LParam);
  const int x = static_cast<std::int16_t>(lParam & 0xFFFF);
  const int y = static_cast<std::int16_t>((lParam >> 16) & 0xFFFF);
  FPopupMenu->Popup(*this, x, y);
  message.Result = 1;
}

}  // namespace aaedit
