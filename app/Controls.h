// The window's controls as plain objects that hold their properties and
// events, and lay themselves out by docking. The window code reads and
// changes them; a backend that shows them on screen listens through
// TControlPeer and reports the user's actions back through the Do* calls.
// Without a peer (in tests) they only store, so the window's logic runs and
// is tested without a screen.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Types.h"

namespace oriskel {

struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool operator==(const TRect& o) const {
    return Left == o.Left && Top == o.Top && Right == o.Right && Bottom == o.Bottom;
  }
};

// A colour as 0x00BBGGRR.
using TColor = std::uint32_t;

enum class TSysColor { Window, WindowText, Highlight, HighlightText, BtnFace, BtnHighlight };

enum class TTextAlign { Left, Right };

// The drawing surface an owner-drawn list row is painted on.
class TCanvas {
public:
  virtual ~TCanvas() = default;
  virtual TColor SysColor(TSysColor which) const = 0;
  virtual void FillRect(const TRect& rect, TColor color) = 0;
  // One line of text at the top of `cell`, clipped to it, without a
  // background of its own and without an ellipsis; "&" underlines the next
  // character and is itself not drawn ("&&" draws one "&").
  virtual void TextOut(const TRect& cell, const String& text, TTextAlign align, TColor color) = 0;
  // A one-pixel line from (x1, y1) up to, not including, (x2, y2).
  virtual void Line(int x1, int y1, int x2, int y2, TColor color) = 0;
};

class TControl;
class TPopupMenu;

// What changed, for a peer that mirrors a control.
enum class TProp {
  Text, Lines, Count, ItemIndex, Hint, Tag, Bounds, Interval, Enabled, Visible, Caption, Sections, Panels,
  Invalidate, WindowState, BringToFront, ItemHeight, Balloon
};

// The resolution the design sizes are given for: 96 dots per inch.
constexpr int kDesignDpi = 96;

// A size in pixels at `fromDpi` as pixels at `toDpi`: value × toDpi ÷ fromDpi,
// rounded to the nearest pixel with halves away from zero (as MulDiv does).
// Going to a higher resolution and back gives the value it started from.
// A resolution of 0 or less leaves the value as it is.
int ScaleBy(int value, int toDpi, int fromDpi);

class TControlPeer {
public:
  virtual ~TControlPeer() = default;
  virtual void PropertyChanged(TControl& control, TProp prop) = 0;
};

enum class TAlign { None, Top, Bottom, Left, Right, Client };

class TControl {
public:
  explicit TControl(String name) : FName(std::move(name)) {}
  // Leaves its parent; children left behind have no parent any more.
  virtual ~TControl();
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  const String& Name() const { return FName; }
  TControlPeer* Peer = nullptr;

  // Placement: a docked control takes the full length of its edge of what is
  // left of its parent's client area; Client takes what remains. Controls of
  // one edge are placed in the order they were added, each further inwards.
  TControl* Parent() const { return FParent; }
  const std::vector<TControl*>& Children() const { return FChildren; }
  void SetParent(TControl* parent);
  TAlign Align = TAlign::None;
  int Margin = 0;  // kept free on every side of a docked control

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  TRect BoundsRect() const { return {FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
  // Moves and sizes the control; a new size lays out its children again.
  void SetBounds(int left, int top, int width, int height);
  // The area children are placed in; the whole control unless overridden.
  virtual TRect ClientRect() const { return {0, 0, FWidth, FHeight}; }
  // Places the docked children inside the client area.
  void Realign();
  // Realign on this control and on everything inside it.
  void RealignTree();

  // Scales the control and everything inside it from `fromDpi` to `toDpi`
  // (ScaleBy for every size in pixels: bounds, margins and what each kind of
  // control keeps in pixels), then lays the tree out again once.
  void ScaleTree(int toDpi, int fromDpi);

  bool Visible() const { return FVisible; }
  void SetVisible(bool visible);

  const String& Hint() const { return FHint; }
  void SetHint(const String& hint);
  std::int32_t Tag() const { return FTag; }
  void SetTag(std::int32_t tag);

  TPopupMenu* PopupMenu = nullptr;

  // Asks the peer to paint the control again.
  void Invalidate() { Changed(TProp::Invalidate); }
  std::function<void()> OnResize;

protected:
  void Changed(TProp prop) {
    if (Peer) Peer->PropertyChanged(*this, prop);
  }
  virtual void Resized();
  // Scales this control's own sizes (not its children's); the base scales
  // the bounds and the margin. Kinds with more sizes add theirs.
  virtual void ChangeScale(int toDpi, int fromDpi);

private:
  void ScaleChildrenAndSelf(int toDpi, int fromDpi);

  String FName;
  TControl* FParent = nullptr;
  std::vector<TControl*> FChildren;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  bool FAligning = false;  // inside Realign: children's new sizes need no second pass
  bool FVisible = true;
  String FHint;
  std::int32_t FTag = 0;
};

class TPanel : public TControl {
public:
  using TControl::TControl;
};

// Single-line edit box.
class TEdit : public TControl {
public:
  using TControl::TControl;
  const String& Text() const { return FText; }
  void SetText(const String& text);
  // The peer reports the user's typing: no echo back to it.
  void TextFromPeer(const String& text) { FText = text; }

  // A character typed; the handler may change it, 0 swallows it.
  std::function<void(Char& key)> OnKeyPress;
  // A key released (virtual-key code).
  std::function<void(std::uint16_t& key)> OnKeyUp;
  // Returns the character the edit box should receive (0: none).
  Char DoKeyPress(Char key);
  void DoKeyUp(std::uint16_t key);

private:
  String FText;
};

// Multi-line read-only edit box used as the log. Lines are only appended.
class TMemo : public TControl {
public:
  using TControl::TControl;
  // Appends `text` as new last line(s): a text holding CR LF adds its parts
  // as separate lines.
  void Add(const String& text);
  const std::vector<String>& Lines() const { return FLines; }
  // How many lines the last Add appended (for a peer that mirrors them).
  std::size_t LastAdded() const { return FLastAdded; }

private:
  std::vector<String> FLines;
  std::size_t FLastAdded = 0;
};

class TLabel : public TControl {
public:
  using TControl::TControl;
  // Shown on one line; "&" underlines the next character.
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& caption);

private:
  String FCaption;
};

// A bar between two docked controls that the user drags to resize the one
// on its edge side (`Resized`).
class TSplitter : public TControl {
public:
  using TControl::TControl;
  TControl* ResizedControl = nullptr;
  int MinSize = 30;
  // Called by the peer while the user drags by `delta` pixels (towards the
  // right or the bottom is positive); keeps both neighbours at MinSize.
  void MoveBy(int delta);
  std::function<void()> OnMoved;

protected:
  void ChangeScale(int toDpi, int fromDpi) override;
};

// Virtual owner-drawn list: it knows only its row count and the selection,
// and asks for each row's text and drawing.
class TListBox : public TControl {
public:
  using TControl::TControl;
  int Count() const { return FCount; }
  void SetCount(int count);
  int ItemIndex() const { return FItemIndex; }
  // -1 selects nothing, as does a row outside 0..Count-1. The peer scrolls
  // the selected row into view.
  void SetItemIndex(int index);
  int ItemHeight = 13;
  // Changes the row height and tells the peer.
  void SetItemHeight(int height);

  std::function<String(int index)> OnData;
  std::function<void(int index, bool selected, const TRect& rect, TCanvas& canvas)> OnDrawItem;
  std::function<void()> OnClick;

  // The user selected a row (mouse or keyboard).
  void DoSelect(int index);
  String DoData(int index) const { return OnData ? OnData(index) : String(); }
  void DoDrawItem(int index, bool selected, const TRect& rect, TCanvas& canvas) const {
    if (OnDrawItem) OnDrawItem(index, selected, rect, canvas);
  }

protected:
  void ChangeScale(int toDpi, int fromDpi) override;

private:
  int FCount = 0;
  int FItemIndex = -1;
};

// Column header whose sections give the list its cell edges.
class THeaderControl : public TControl {
public:
  using TControl::TControl;
  struct TSection {
    String Text;
    int Width = 0;
    bool AutoSize = false;  // takes what the others leave of the width
  };
  const std::vector<TSection>& Sections() const { return FSections; }
  void AddSection(const String& text, int width, bool autoSize = false);
  // Left and right edges of section i in the header's coordinates.
  int SectionLeft(int i) const;
  int SectionRight(int i) const { return SectionLeft(i) + FSections.at(static_cast<std::size_t>(i)).Width; }
  // The user dragged a section edge.
  void SectionResizedByUser(int i, int width);
  std::function<void()> OnSectionResize;

protected:
  void Resized() override;
  // Scales every section's width; the automatically sized one is then sized
  // again from the others.
  void ChangeScale(int toDpi, int fromDpi) override;

private:
  void AutoSizeSections();
  std::vector<TSection> FSections;
};

class TStatusBar : public TControl {
public:
  using TControl::TControl;
  struct TPanelPart {
    int Width = 0;
    String Text;
  };
  const std::vector<TPanelPart>& Panels() const { return FPanels; }
  void AddPanel(int width);
  void SetPanelText(std::size_t i, const String& text);

protected:
  void ChangeScale(int toDpi, int fromDpi) override;

private:
  std::vector<TPanelPart> FPanels;
};

class TMenuItem : public TControl {
public:
  using TControl::TControl;
  String Caption;
  // Shown with a check mark; a radio item's mark is a dot (one of a group of
  // choices). Read each time the menu is shown.
  bool Checked = false;
  bool RadioItem = false;
  // The items of the submenu, in order (owned by the window that holds them).
  const std::vector<TMenuItem*>& Items() const { return FItems; }
  void Add(TMenuItem& item) { FItems.push_back(&item); }
  std::function<void(TMenuItem& sender)> OnClick;
  void DoClick() {
    if (OnClick) OnClick(*this);
  }

private:
  std::vector<TMenuItem*> FItems;
};

class TPopupMenu : public TMenuItem {
public:
  using TMenuItem::TMenuItem;
  // The menu is about to be shown: its items may be brought up to date.
  std::function<void()> OnPopup;
  void DoPopup() {
    if (OnPopup) OnPopup();
  }
};

class TTimer : public TControl {
public:
  using TControl::TControl;
  // Milliseconds; 0 never fires. Setting it restarts the countdown.
  std::uint32_t Interval() const { return FInterval; }
  void SetInterval(std::uint32_t ms);
  bool Enabled() const { return FEnabled; }
  // Switching it on (again) starts a new countdown.
  void SetEnabled(bool enabled);
  std::function<void()> OnTimer;
  void DoTimer() {
    if (OnTimer && FEnabled && FInterval != 0) OnTimer();
  }

private:
  std::uint32_t FInterval = 1000;
  bool FEnabled = true;
};

class TTrayIcon : public TControl {
public:
  using TControl::TControl;
  std::function<void()> OnClick;
  std::function<void()> OnDblClick;
  // The user clicked the balloon the icon showed last.
  std::function<void()> OnBalloonClick;
  void DoClick() {
    if (OnClick) OnClick();
  }
  void DoDblClick() {
    if (OnDblClick) OnDblClick();
  }
  void DoBalloonClick() {
    if (OnBalloonClick) OnBalloonClick();
  }
  // Shows a balloon at the icon, without a sound of its own; a new balloon
  // replaces one still showing. The system cuts a long title or text.
  void ShowBalloon(const String& title, const String& text);
  const String& BalloonTitle() const { return FBalloonTitle; }
  const String& BalloonText() const { return FBalloonText; }

private:
  String FBalloonTitle, FBalloonText;
};

enum class TWindowState { Normal, Minimized };

// A top-level window. Its bounds are the outer window; its children are
// placed in the client area, whose size the peer reports.
class TForm : public TControl {
public:
  using TControl::TControl;
  String Caption;
  TRect ClientRect() const override { return {0, 0, FClientWidth, FClientHeight}; }
  // Sets the client area's size (the peer, or tests without a screen).
  void SetClientSize(int width, int height);
  TWindowState WindowState() const { return FState; }
  void SetWindowState(TWindowState state);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  void BringToFront() { Changed(TProp::BringToFront); }

  // The resolution the window's sizes are in now; the design's at first.
  int PixelsPerInch() const { return FPixelsPerInch; }
  // The window is shown at another resolution: scales the client size and
  // every control from the present resolution to `dpi` (ScaleTree). The
  // outer bounds keep their place and are scaled too; the peer then sets
  // the real ones, which depend on the frame the system draws. Nothing
  // happens for the present resolution or one of 0 or less.
  void ChangeDpi(int dpi);

protected:
  // The client size is scaled; the position stays.
  void ChangeScale(int toDpi, int fromDpi) override;

private:
  int FPixelsPerInch = kDesignDpi;
  int FClientWidth = 0, FClientHeight = 0;
  TWindowState FState = TWindowState::Normal;
};

// The program as a whole: its title and whether it is minimised. The main
// window carries the taskbar button, so minimising it minimises the program.
class TApplication {
public:
  String Title;
  TForm* MainForm = nullptr;
  bool Minimized() const { return FMinimized; }
  std::function<void()> OnMinimize;
  // The user's session is ending: the process may be ended at any moment
  // after this event returns.
  std::function<void()> OnEndSession;
  // The peer reports that the main window was minimised.
  void DoMinimize();
  // The peer reports that the session ends (not merely that it was asked).
  void DoEndSession();
  // Acts only while minimised: back to the normal state, shown again.
  void Restore();

private:
  bool FMinimized = false;
};

// The long part of a hint: the text after its first "|", or all of it.
String GetLongHint(const String& hint);

}  // namespace oriskel
