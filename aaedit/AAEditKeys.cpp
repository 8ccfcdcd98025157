// Keyboard input of the character-art view: the dialog codes that claim
// keys from the host window, the key table (caret moves with and without
// Shift, Enter, Tab, Backspace, Delete, Shift+Insert), typed characters, and
// the caret operations behind the movement keys.
#include <algorithm>
#include <cstdint>

#include "AAEdit.h"

namespace aaedit {

void TCustomAAEdit::WMGetDlgCode(TAEMessage& message) {
  DefaultHandler(message);
  if (FReadOnly) {
    message.Result |= AE_DLGC_WANTARROWS;
    return;
  }
  message.Result |= AE_DLGC_WANTARROWS | AE_DLGC_WANTALLKEYS | AE_DLGC_WANTCHARS;
  if (FHost != nullptr && FHost->KeyDown(AE_VK_CONTROL)) message.Result |= AE_DLGC_WANTTAB;
}

void TCustomAAEdit::KeyDown(const TAEKeyInput& input, TAEMessage& source) {
  const bool shift = input.Shift;
  const bool ctrl = input.Ctrl;
  std::uint16_t key = input.Key;
  switch (key) {
    case AE_VK_BACK: DeleteBack(); break;
    case AE_VK_TAB: {
      const TAEEditAction action(*this, aekTyping);
      InsertText(u"\t");
      break;
    }
    case AE_VK_RETURN: {
      const TAEEditAction action(*this, aekNewLine);
      InsertText(u"\r\n");
      break;
    }
    case AE_VK_END: MoveCaretHomeEnd(false, ctrl, shift); break;
    case AE_VK_HOME: MoveCaretHomeEnd(true, ctrl, shift); break;
    case AE_VK_LEFT: MoveCaretHorz(true, shift); break;
    case AE_VK_RIGHT: MoveCaretHorz(false, shift); break;
    case AE_VK_UP: MoveCaretVert(true, shift); break;
    case AE_VK_DOWN: MoveCaretVert(false, shift); break;
    case AE_VK_INSERT:
      if (shift && !ctrl) PasteFromClipboard();
      break;
    case AE_VK_DELETE: DeleteForward(); break;
    default: break;
  }
  source.Result = 0;
  if (OnKeyDown) OnKeyDown(*this, key, shift, ctrl);
  DefaultHandler(source);
}

void TCustomAAEdit::CharTyped(const TAECharInput& input, TAEMessage& source) {
  // The key-press event may replace the character; the default processing
  // and the text then get the replacement.
  TAECharInput typed = input;
  if (OnKeyPress) {
    OnKeyPress(*this, typed.Code);
    AESetCharCode(source, typed.Code);
  }
  DefaultHandler(source);
  source.Result = 0;
  const char16_t c = typed.Typed();
  if (c == 0) return;
  const TAEEditAction action(*this, aekTyping);
  InsertText(std::u16string_view(&c, 1));
}

void TCustomAAEdit::ResetSelKind() {
  // CollapseSelection leaves a normal selection.
  if (SelKind != askNormal) CollapseSelection();
  PrevRow = CaretRow;
}

void TCustomAAEdit::FinishCaretMove(bool extend, bool rememberX) {
  TAESelEnds ends = SelEnds();
  if (!extend) ends.Anchor = {CaretCol, CaretRow};
  ends.Active = {CaretCol, CaretRow};
  SetSelection(ends);
  if (FHost != nullptr) FHost->InvalidateRect(nullptr, false);
  UpdateCaret(rememberX);
  ScrollToCaret();
}

void TCustomAAEdit::MoveCaretHorz(bool left, bool extend) {
  ResetSelKind();
  if (FLines.Count() == 0) return;
  int row = std::min(std::max<int>(0, CaretRow), FLines.Count() - 1);
  TAEItem* line = TokenisedLine(row);
  const int n = static_cast<int>(line->Text.size());
  int col = std::min(std::max<int>(0, CaretCol), n);
  if (left) {
    if (col > 0) {
      col = PrevCaretStop(*line, col);
    } else if (row > 0) {
      --row;
      col = static_cast<int>(FLines.Get(row).Text.size());
    }
  } else {
    if (col < n) {
      col = NextCaretStop(*line, col, n);
    } else if (row < FLines.Count() - 1) {
      ++row;
      col = 0;
    }
  }
  SetCaret(col, row);
  FinishCaretMove(extend, true);
}

void TCustomAAEdit::MoveCaretVert(bool up, bool extend) {
  ResetSelKind();
  if (up ? CaretRow > 0 : CaretRow < FLines.Count() - 1) {
    const int row = CaretRow + (up ? -1 : 1);
    SetCaret(XToCol(RememberedX, row), row);
  }
  FinishCaretMove(extend, false);
}

void TCustomAAEdit::MoveCaretHomeEnd(bool home, bool document, bool extend) {
  if (SelKind == askBox || SelKind == askAltBox) return;
  if (FLines.Count() == 0) return;
  PrevRow = CaretRow;
  int row = document ? (home ? 0 : FLines.Count() - 1) : static_cast<int>(CaretRow);
  row = std::min(std::max(0, row), FLines.Count() - 1);
  SetCaret(home ? 0 : static_cast<int>(FLines.Get(row).Text.size()), row);
  // The kind turns normal without collapsing first: with Shift, the
  // selection runs from the normal anchor last stored.
  TAESelEnds ends = SelEnds();
  ends.Kind = askNormal;
  if (!extend) ends.Anchor = {CaretCol, CaretRow};
  ends.Active = {CaretCol, CaretRow};
  SetSelection(ends);
  if (FHost != nullptr) FHost->InvalidateRect(nullptr, false);
  UpdateCaret(true);
  ScrollToCaret();
}

}  // namespace aaedit
