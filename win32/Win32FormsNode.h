// What the files of the window layer (Win32Forms*.cpp) share: the node that
// joins a control to its window and the program's icon.
#pragma once

#include "Win32Forms.h"

namespace oriskel {

enum class TWin32FormHost::TKind { Form, Edit, Memo, ListBox, Header, StatusBar, Label, Panel, Splitter, Other, Timer, TrayIcon };

struct TWin32FormHost::TNode : TControlPeer {
  TWin32FormHost* Host = nullptr;
  TControl* Control = nullptr;
  TKind Kind = TKind::Other;
  HWND Wnd = nullptr;
  int Id = 0;                 // window id; the icon's id for a tray icon
  WNDPROC OldProc = nullptr;  // a subclassed control's own procedure
  UINT_PTR TimerId = 0;
  bool TrayAdded = false;
  bool Dragging = false;

  void PropertyChanged(TControl&, TProp prop) override { Host->Changed(*this, prop); }
};

// The program's icon at `size` pixels (the system's default icon when the
// program has none).
HICON ProgramIcon(int size);

}  // namespace oriskel
