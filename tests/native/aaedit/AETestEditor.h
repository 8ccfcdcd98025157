// A fixture for the view's input and editing tests: an editable view in a
// focused 300 x 200 fake window, with helpers that send the messages a user's
// keys, characters and mouse produce, the key state faked.
//
// Geometry of the fake window's board-font table: the text area starts at
// client (48, 12); rows are 18 pixels; ASCII is 6 dots wide, digits 8.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "AAEdit.h"
#include "AETestSystemServices.h"
#include "AETestWindowHost.h"

namespace aaedit_test {

using Pos = std::pair<int, int>;

class TEditorTest : public ::testing::Test {
protected:
  TEditorTest() {
    host.Open();
    host.Focus(true);
    view.OnChangeText = [this](aaedit::TCustomAAEdit&) { ++changes; };
    view.OnChangeModified = [this](aaedit::TCustomAAEdit&) { ++modifiedChanges; };
  }
  ~TEditorTest() override { view.SetHost(nullptr); }

  // Loads `text` and forgets the events so far.
  void Load(std::u16string_view text) {
    view.SetText(text);
    changes = 0;
    modifiedChanges = 0;
  }

  std::u16string Text() { return view.GetAllText(); }
  Pos Caret() const { return {view.CaretCol, view.CaretRow}; }
  void SetCaret(int col, int row) {
    view.CaretCol = col;
    view.CaretRow = row;
    view.CollapseSelection();
  }

  // A key press with the modifiers held (AE_VK_SHIFT, AE_VK_CONTROL, ...).
  void Key(int vk, std::initializer_list<int> held = {}) {
    host.KeysDown.assign(held.begin(), held.end());
    host.Send(aaedit::AE_WM_KEYDOWN, static_cast<std::uintptr_t>(vk));
    host.KeysDown.clear();
  }
  void Char(std::uintptr_t wParam, std::initializer_list<int> held = {}) {
    host.KeysDown.assign(held.begin(), held.end());
    host.Send(aaedit::AE_WM_CHAR, wParam);
    host.KeysDown.clear();
  }
  void Type(std::u16string_view text) {
    for (char16_t c : text) Char(c);
  }

  static std::intptr_t Point(int x, int y) {
    return static_cast<std::intptr_t>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) |
                                      static_cast<std::uint16_t>(x));
  }
  void Press(int x, int y, std::initializer_list<int> held = {}) {
    host.KeysDown.assign(held.begin(), held.end());
    host.Send(aaedit::AE_WM_LBUTTONDOWN, 1, Point(x, y));
    host.KeysDown.clear();
  }
  void Move(int x, int y) { host.Send(aaedit::AE_WM_MOUSEMOVE, 1, Point(x, y)); }
  void Release(int x, int y) { host.Send(aaedit::AE_WM_LBUTTONUP, 0, Point(x, y)); }
  void Drag(int x1, int y1, int x2, int y2, std::initializer_list<int> held = {}) {
    Press(x1, y1, held);
    Move(x2, y2);
    Release(x2, y2);
  }

  // Client x of the left edge of column `col` of `row`, and client y of the
  // middle of `row`.
  int X(int col, int row) { return view.ColToX(col, row) + view.LeftMargin - view.HorzPos; }
  int Y(int row) const { return row * view.LineHeight + view.TopMargin - view.VertPos + view.LineHeight / 2; }

  // Every line holds a whole number of attributes and the caret stands
  // inside the text, never inside a character reference.
  void ExpectSound() {
    ASSERT_GE(view.Lines().Count(), 1);
    ASSERT_GE(view.CaretRow, 0);
    ASSERT_LT(view.CaretRow, view.Lines().Count());
    aaedit::TAEItem& line = view.Lines().Get(view.CaretRow);
    ASSERT_GE(view.CaretCol, 0);
    ASSERT_LE(view.CaretCol, static_cast<int>(line.Text.size()));
    view.ParseItem(line);
    if (view.CaretCol < static_cast<int>(line.Text.size())) {
      const std::size_t p = static_cast<std::size_t>(view.CaretCol) + 1;
      EXPECT_FALSE(line.Atts[p].Kind == aaedit::akExHtml && line.Text[p - 1] != u'&')
          << "caret inside a reference at column " << view.CaretCol;
    }
  }

  TTestSystemServices services;
  aaedit::TAAEdit view{services};
  TTestWindowHost host{view, 300, 200};
  int changes = 0;
  int modifiedChanges = 0;
};

}  // namespace aaedit_test
