// Copy, cut and paste of the character-art view through the system
// clipboard of its window (AEClipbrd). A box travels as ordinary lines; a
// paste never makes a box again.
#include "AAEdit.h"
#include "AEClipbrd.h"

namespace aaedit {

namespace {

TAEClipboard* ClipboardOf(TAEWindowHost* host) { return host != nullptr ? host->Clipboard() : nullptr; }

}  // namespace

void TCustomAAEdit::CopyToClipboard() {
  if (!HasSelection()) return;
  ClipboardSetText(ClipboardOf(FHost), GetSelText());
}

void TCustomAAEdit::CutToClipboard() {
  if (FReadOnly || !HasSelection()) return;
  // A selection whose text could not be put on the clipboard (another
  // program holds it open) stays: a cut never loses text. A selection with
  // no text at all (one empty line) is still removed.
  const std::u16string text = GetSelText();
  if (!text.empty() && !ClipboardSetText(ClipboardOf(FHost), text)) return;
  const TAEEditAction action(*this, aekCut);
  bool linesChanged = false;
  DeleteSelection(linesChanged, u"");
  AfterEdit(linesChanged);
}

void TCustomAAEdit::PasteFromClipboard() {
  if (FReadOnly) return;
  // The text CanPaste would ask for is the one pasted: one read serves both
  // (a second read costs a copy of the whole text, and the clipboard may
  // have changed in between).
  const std::u16string text = ClipboardGetText(ClipboardOf(FHost));
  if (text.empty()) return;
  const TAEEditAction action(*this, aekPaste);
  InsertText(text);
}

bool TCustomAAEdit::CanPaste() {
  return !ClipboardGetText(ClipboardOf(FHost)).empty();
}

}  // namespace aaedit
