#include "Controls.h"

namespace oriskel {

void TControl::SetBounds(int left, int top, int width, int height) {
  FLeft = left;
  FTop = top;
  FWidth = width;
  FHeight = height;
  Changed(TProp::Bounds);
}

void TControl::SetHint(const String& hint) {
  FHint = hint;
  Changed(TProp::Hint);
}

void TControl::SetTag(std::int32_t tag) {
  FTag = tag;
  Changed(TProp::Tag);
}

void TEdit::SetText(const String& text) {
  FText = text;
  Changed(TProp::Text);
}

void TMemo::Add(const String& text) {
  const std::size_t before = FLines.size();
  std::size_t start = 0;
  for (;;) {
    const std::size_t crlf = text.find(u"\r\n", start);
    if (crlf == String::npos) break;
    FLines.push_back(text.substr(start, crlf - start));
    start = crlf + 2;
  }
  FLines.push_back(text.substr(start));
  FLastAdded = FLines.size() - before;
  Changed(TProp::Lines);
}

void TListBox::SetCount(int count) {
  FCount = count < 0 ? 0 : count;
  if (FItemIndex >= FCount) FItemIndex = -1;
  Changed(TProp::Count);
}

void TListBox::SetItemIndex(int index) {
  FItemIndex = index >= 0 && index < FCount ? index : -1;
  Changed(TProp::ItemIndex);
}

void TTimer::SetInterval(std::uint32_t ms) {
  FInterval = ms;
  Changed(TProp::Interval);
}

void TTimer::SetEnabled(bool enabled) {
  FEnabled = enabled;
  Changed(TProp::Enabled);
}

}  // namespace oriskel
