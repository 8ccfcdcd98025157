// IME input and the context menu of the character-art view. The system's
// IME window shows the text being composed (placed at the caret by
// UpdateCaret); the view takes only the finished result, as one edit.
#include "AAEdit.h"

namespace aaedit {

void TCustomAAEdit::ImeComposition(const TAEImeInput& input, TAEMessage& source) {
  if (!FReadOnly && input.Result) {
    source.Result = 0;
    if (FHost == nullptr) return;
    std::u16string text;
    if (FHost->ImeResultString(text) && !text.empty()) {
      const TAEEditAction action(*this, aekIme);
      InsertText(text);
    }
    // Not passed on: the IME would deliver the result again as characters.
    return;
  }
  if (FHost != nullptr) FHost->DefaultProc(source);
}

void TCustomAAEdit::ContextMenu(TAEPoint screen, TAEMessage& source) {
  if (FHost != nullptr) FHost->SetFocus();
  if (FPopupMenu == nullptr) {
    // The parent's menu: the default procedure passes the request up.
    DefaultHandler(source);
    return;
  }
  FPopupMenu->Popup(*this, screen.X, screen.Y);
  source.Result = 1;
}

}  // namespace aaedit
