/*
 * Stores the controls' properties, docks children inside their parents, rescales whole trees for
 * another resolution and relays user actions to handlers. Most setters store the value first and
 * then call Changed, so a peer that reads the control back during the notification sees the new
 * state. A new size runs from SetBounds through Resized to Realign, which calls SetBounds on the
 * docked children and so works down the tree. FAligning stops a child placed that way from
 * starting its parent's layout again.
 */
#include "Controls.h"

#include <algorithm>

namespace oriskel {

int ScaleBy(int value, int toDpi, int fromDpi) {
  if (toDpi <= 0 || fromDpi <= 0 || toDpi == fromDpi) return value;
  // The product is formed in 64 bits because value times toDpi can exceed an int. From 96 to 120,
  // 2 gives (240 + 48) / 96 = 3, and -2 gives -3.
  const long long product = static_cast<long long>(value) * toDpi;
  const long long half = fromDpi / 2;
  // Halves away from zero; the quotient of two non-negative numbers
  // truncates toward zero, so a negative value is done as its mirror.
  const long long scaled = product >= 0 ? (product + half) / fromDpi : -((-product + half) / fromDpi);
  return static_cast<int>(scaled);
}

TControl::~TControl() {
  // FParent is cleared directly: SetParent on a child would erase it from FChildren while this
  // loop walks the list.
  for (TControl* child : FChildren) child->FParent = nullptr;
  SetParent(nullptr);
}

void TControl::SetParent(TControl* parent) {
  if (FParent == parent) return;
  if (FParent) {
    auto& siblings = FParent->FChildren;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  FParent = parent;
  // Appending makes the control the last one docked on its edge. Neither the old nor the new
  // parent is laid out here.
  if (FParent) FParent->FChildren.push_back(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  const bool resized = width != FWidth || height != FHeight;
  if (!resized && left == FLeft && top == FTop) return;
  FLeft = left;
  FTop = top;
  FWidth = width;
  FHeight = height;
  Changed(TProp::Bounds);
  // A mere move ends here, since children are placed relative to the client area and not to the
  // control's position.
  if (!resized) return;
  Resized();
  // A docked control that changes size moves its neighbours.
  if (FParent && Align != TAlign::None && !FParent->FAligning) FParent->Realign();
}

void TControl::Resized() {
  // Children are placed before OnResize runs, so the handler sees the finished layout.
  Realign();
  if (OnResize) OnResize();
}

void TControl::Realign() {
  FAligning = true;
  // r is the space still free and shrinks with each docked child. In a 200 by 100 area, a Top
  // child 20 high with margin 2 has h = 24: it lands at (2, 2), 196 by 20, and r.Top becomes 24.
  TRect r = ClientRect();
  const auto place = [](TControl* c, int left, int top, int right, int bottom) {
    const int m = c->Margin;
    c->SetBounds(left + m, top + m, std::max(0, right - left - 2 * m), std::max(0, bottom - top - 2 * m));
  };
  // This order gives Top and Bottom the full width, Left and Right the height between them, and
  // Client the rest. Client does not shrink r, so several Client children get the same rectangle.
  for (TAlign edge : {TAlign::Top, TAlign::Bottom, TAlign::Left, TAlign::Right, TAlign::Client}) {
    for (TControl* c : FChildren) {
      if (c->Align != edge || !c->FVisible) continue;
      const int h = c->FHeight + 2 * c->Margin, w = c->FWidth + 2 * c->Margin;
      switch (edge) {
        case TAlign::Top:
          place(c, r.Left, r.Top, r.Right, r.Top + h);
          // Clamping keeps r from turning inside out when the children need more than there is;
          // later ones then get a size of 0 along that axis.
          r.Top = std::min(r.Bottom, r.Top + h);
          break;
        case TAlign::Bottom:
          place(c, r.Left, r.Bottom - h, r.Right, r.Bottom);
          r.Bottom = std::max(r.Top, r.Bottom - h);
          break;
        case TAlign::Left:
          place(c, r.Left, r.Top, r.Left + w, r.Bottom);
          r.Left = std::min(r.Right, r.Left + w);
          break;
        case TAlign::Right:
          place(c, r.Right - w, r.Top, r.Right, r.Bottom);
          r.Right = std::max(r.Left, r.Right - w);
          break;
        case TAlign::Client:
          place(c, r.Left, r.Top, r.Right, r.Bottom);
          break;
        case TAlign::None:
          break;
      }
    }
  }
  FAligning = false;
}

void TControl::RealignTree() {
  // Parents go first, because a child's client area depends on the size its parent gives it.
  Realign();
  for (TControl* c : FChildren) c->RealignTree();
}

void TControl::ScaleTree(int toDpi, int fromDpi) {
  if (toDpi <= 0 || fromDpi <= 0 || toDpi == fromDpi) return;
  ScaleChildrenAndSelf(toDpi, fromDpi);
  RealignTree();
}

void TControl::ScaleChildrenAndSelf(int toDpi, int fromDpi) {
  // The children's new sizes are laid out once, when this control is sized
  // (or by the final RealignTree), not after each of them.
  FAligning = true;
  for (TControl* c : FChildren) c->ScaleChildrenAndSelf(toDpi, fromDpi);
  FAligning = false;
  // Runs after the children, so that the layout set off by this control's new size uses their
  // scaled thicknesses and margins.
  ChangeScale(toDpi, fromDpi);
}

void TControl::ChangeScale(int toDpi, int fromDpi) {
  // The margin comes first because SetBounds can make the parent lay out, which reads it.
  Margin = ScaleBy(Margin, toDpi, fromDpi);
  // Edges are scaled, so that neighbours that touched still touch.
  const int left = ScaleBy(FLeft, toDpi, fromDpi), top = ScaleBy(FTop, toDpi, fromDpi);
  // From 96 to 144, a control at 1 with width 1 gets edges 2 and 3, so its width is 1 and it still
  // meets a neighbour that began at 2. Scaling the width alone would give 2 and an overlap.
  const int right = ScaleBy(FLeft + FWidth, toDpi, fromDpi), bottom = ScaleBy(FTop + FHeight, toDpi, fromDpi);
  SetBounds(left, top, right - left, bottom - top);
}

void TControl::SetVisible(bool visible) {
  if (FVisible == visible) return;
  FVisible = visible;
  Changed(TProp::Visible);
  // Realign skips hidden children, so the neighbours take over the freed space or give it back.
  if (FParent && Align != TAlign::None) FParent->Realign();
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

Char TEdit::DoKeyPress(Char key) {
  // The handler gets the local key by reference, so what it leaves there is what the caller
  // receives.
  if (OnKeyPress) OnKeyPress(key);
  return key;
}

void TEdit::DoKeyUp(std::uint16_t key) {
  if (OnKeyUp) OnKeyUp(key);
}

// "a", CR LF, "b" adds two lines; a trailing CR LF adds an empty last line, and empty text adds
// one empty line. A lone LF does not split.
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
  // Set before the notification, so that the peer can read how many lines are new.
  FLastAdded = FLines.size() - before;
  Changed(TProp::Lines);
}

void TLabel::SetCaption(const String& caption) {
  FCaption = caption;
  Changed(TProp::Caption);
}

void TSplitter::MoveBy(int delta) {
  TControl* target = ResizedControl;
  TControl* parent = Parent();
  if (!target || !parent || delta == 0) return;
  const bool horizontal = target->Align == TAlign::Left || target->Align == TAlign::Right;
  // Dragging towards the target's edge makes it smaller.
  const int sign = target->Align == TAlign::Left || target->Align == TAlign::Top ? 1 : -1;
  const TRect client = parent->ClientRect();
  int size = (horizontal ? target->Width() : target->Height()) + sign * delta;
  // What the other controls of the parent must keep: everything across the
  // splitter's axis except the target and the splitter itself.
  int others = 0;
  for (TControl* c : parent->Children())
    if (c != target && c != this && c->Visible() && c->Align != TAlign::Client && c->Align != TAlign::None &&
        ((c->Align == TAlign::Left || c->Align == TAlign::Right) == horizontal))
      others += horizontal ? c->Width() + 2 * c->Margin : c->Height() + 2 * c->Margin;
  // With a client width of 500, others taking 100, a splitter of 5 and MinSize 30, the target may
  // grow to 365.
  const int room = (horizontal ? client.Width() : client.Height()) - others - (horizontal ? Width() : Height()) - MinSize;
  // The outer max lets MinSize win when room is smaller than that.
  size = std::max(MinSize, std::min(size, room));
  // Only the size is changed here; the parent's Realign, set off by SetBounds, then moves the
  // target and the splitter into place.
  if (horizontal)
    target->SetBounds(target->Left(), target->Top(), size, target->Height());
  else
    target->SetBounds(target->Left(), target->Top(), target->Width(), size);
  if (OnMoved) OnMoved();
}

void TSplitter::ChangeScale(int toDpi, int fromDpi) {
  TControl::ChangeScale(toDpi, fromDpi);
  MinSize = ScaleBy(MinSize, toDpi, fromDpi);
}

void TListBox::SetItemHeight(int height) {
  if (height == ItemHeight) return;
  ItemHeight = height;
  Changed(TProp::ItemHeight);
}

void TListBox::ChangeScale(int toDpi, int fromDpi) {
  TControl::ChangeScale(toDpi, fromDpi);
  // Goes through the setter so that the peer learns the new row height.
  SetItemHeight(ScaleBy(ItemHeight, toDpi, fromDpi));
}

void TListBox::SetCount(int count) {
  FCount = count < 0 ? 0 : count;
  // Shrinking to 4 rows with row 4 selected clears the selection, without calling OnClick.
  if (FItemIndex >= FCount) FItemIndex = -1;
  Changed(TProp::Count);
}

void TListBox::SetItemIndex(int index) {
  FItemIndex = index >= 0 && index < FCount ? index : -1;
  Changed(TProp::ItemIndex);
}

// Counterpart of SetItemIndex for the user's choice: it calls OnClick and does not notify the
// peer.
void TListBox::DoSelect(int index) {
  FItemIndex = index >= 0 && index < FCount ? index : -1;
  if (OnClick) OnClick();
}

void THeaderControl::AddSection(const String& text, int width, bool autoSize) {
  FSections.push_back(TSection{text, width, autoSize});
  Changed(TProp::Sections);
  AutoSizeSections();
}

int THeaderControl::SectionLeft(int i) const {
  int left = 0;
  // An i equal to the section count gives the total width; a larger one makes at() throw.
  for (int k = 0; k < i; ++k) left += FSections.at(static_cast<std::size_t>(k)).Width;
  return left;
}

void THeaderControl::SectionResizedByUser(int i, int width) {
  if (i < 0 || static_cast<std::size_t>(i) >= FSections.size()) return;
  FSections[static_cast<std::size_t>(i)].Width = std::max(0, width);
  Changed(TProp::Sections);
  if (OnSectionResize) OnSectionResize();
}

void THeaderControl::Resized() {
  // Sections are fitted before the base calls OnResize, so its handler sees the new widths.
  AutoSizeSections();
  TControl::Resized();
}

void THeaderControl::ChangeScale(int toDpi, int fromDpi) {
  // Widths are scaled before the bounds, because the resize that follows fits the automatic
  // section to what the fixed ones leave.
  for (auto& s : FSections) s.Width = ScaleBy(s.Width, toDpi, fromDpi);
  Changed(TProp::Sections);
  TControl::ChangeScale(toDpi, fromDpi);
  // Needed as well because SetBounds skips Resized when the rounded size stays the same.
  AutoSizeSections();
}

void THeaderControl::AutoSizeSections() {
  int fixed = 0;
  TSection* autoSized = nullptr;
  for (auto& s : FSections) {
    // Only the first automatic section is fitted; further ones count as fixed. In a width of 300
    // with fixed sections of 80 and 60, it gets 160.
    if (s.AutoSize && !autoSized) autoSized = &s;
    else fixed += s.Width;
  }
  if (!autoSized) return;
  autoSized->Width = std::max(0, ClientRect().Width() - fixed);
  Changed(TProp::Sections);
  if (OnSectionResize) OnSectionResize();
}

void TStatusBar::AddPanel(int width) {
  FPanels.push_back(TPanelPart{width, String()});
  Changed(TProp::Panels);
}

void TStatusBar::ChangeScale(int toDpi, int fromDpi) {
  TControl::ChangeScale(toDpi, fromDpi);
  for (auto& panel : FPanels) panel.Width = ScaleBy(panel.Width, toDpi, fromDpi);
  Changed(TProp::Panels);
}

void TStatusBar::SetPanelText(std::size_t i, const String& text) {
  if (i >= FPanels.size()) return;
  FPanels[i].Text = text;
  Changed(TProp::Panels);
}

void TTimer::SetInterval(std::uint32_t ms) {
  // There is no test for an equal value, so setting the same interval still reaches the peer.
  FInterval = ms;
  Changed(TProp::Interval);
}

void TTimer::SetEnabled(bool enabled) {
  FEnabled = enabled;
  Changed(TProp::Enabled);
}

void TTrayIcon::ShowBalloon(const String& title, const String& text) {
  FBalloonTitle = title;
  FBalloonText = text;
  // One notification after both texts are stored, so the peer never reads a new title with an old
  // text.
  Changed(TProp::Balloon);
}

void TForm::SetClientSize(int width, int height) {
  if (width == FClientWidth && height == FClientHeight) return;
  FClientWidth = width;
  FClientHeight = height;
  // Lays out directly, without Resized, so OnResize does not run for a client size change alone.
  Realign();
}

void TForm::ChangeDpi(int dpi) {
  if (dpi <= 0 || dpi == FPixelsPerInch) return;
  const int from = FPixelsPerInch;
  // Stored before scaling, so that handlers called during the layout read the new resolution.
  FPixelsPerInch = dpi;
  ScaleTree(dpi, from);
}

void TForm::ChangeScale(int toDpi, int fromDpi) {
  Margin = ScaleBy(Margin, toDpi, fromDpi);
  // The client size precedes the outer bounds, whose resize lays the children out in ClientRect.
  SetClientSize(ScaleBy(FClientWidth, toDpi, fromDpi), ScaleBy(FClientHeight, toDpi, fromDpi));
  SetBounds(Left(), Top(), ScaleBy(Width(), toDpi, fromDpi), ScaleBy(Height(), toDpi, fromDpi));
}

void TForm::SetWindowState(TWindowState state) {
  FState = state;
  Changed(TProp::WindowState);
}

void TApplication::DoMinimize() {
  FMinimized = true;
  if (MainForm) MainForm->SetWindowState(TWindowState::Minimized);
  if (OnMinimize) OnMinimize();
}

void TApplication::DoEndSession() {
  if (OnEndSession) OnEndSession();
}

void TApplication::Restore() {
  if (!FMinimized) return;
  // Cleared before the form is touched, so a repeated Restore does nothing.
  FMinimized = false;
  if (MainForm) {
    MainForm->SetWindowState(TWindowState::Normal);
    MainForm->Show();
  }
}

String GetLongHint(const String& hint) {
  const std::size_t bar = hint.find(u'|');
  // "a|b|c" gives "b|c", and a hint ending in its only bar gives an empty string.
  return bar == String::npos ? hint : hint.substr(bar + 1);
}

}  // namespace oriskel
