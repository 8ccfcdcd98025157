// The window's controls as plain objects that hold their properties. The
// window code reads and changes them; a backend that shows them on screen
// listens through TControlPeer. Without a peer (in tests) they only store.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Types.h"

namespace oriskel {

class TControl;

enum class TProp { Text, Lines, Count, ItemIndex, Hint, Tag, Bounds, Interval, Enabled };

class TControlPeer {
public:
  virtual ~TControlPeer() = default;
  virtual void PropertyChanged(TControl& control, TProp prop) = 0;
};

class TControl {
public:
  explicit TControl(String name) : FName(std::move(name)) {}
  virtual ~TControl() = default;
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  const String& Name() const { return FName; }
  TControlPeer* Peer = nullptr;

  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetBounds(int left, int top, int width, int height);

  const String& Hint() const { return FHint; }
  void SetHint(const String& hint);
  std::int32_t Tag() const { return FTag; }
  void SetTag(std::int32_t tag);

protected:
  void Changed(TProp prop) {
    if (Peer) Peer->PropertyChanged(*this, prop);
  }

private:
  String FName;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  String FHint;
  std::int32_t FTag = 0;
};

// Single-line edit box.
class TEdit : public TControl {
public:
  using TControl::TControl;
  const String& Text() const { return FText; }
  void SetText(const String& text);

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

// Virtual list box: it knows only its row count and the selected row.
class TListBox : public TControl {
public:
  using TControl::TControl;
  int Count() const { return FCount; }
  void SetCount(int count);
  int ItemIndex() const { return FItemIndex; }
  // -1 selects nothing; a row outside 0..Count-1 selects nothing as well.
  void SetItemIndex(int index);
  std::function<void()> OnClick;

private:
  int FCount = 0;
  int FItemIndex = -1;
};

class TMenuItem : public TControl {
public:
  using TControl::TControl;
  String Caption;
  std::function<void()> OnClick;
};

class TTimer : public TControl {
public:
  using TControl::TControl;
  std::uint32_t Interval() const { return FInterval; }
  void SetInterval(std::uint32_t ms);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool enabled);
  std::function<void()> OnTimer;

private:
  std::uint32_t FInterval = 1000;
  bool FEnabled = true;
};

}  // namespace oriskel
