// The window layer: realises a form and its tree of controls (Controls.h) as
// real windows and keeps both in step. Changes to a control's properties
// reach the window through its peer; what the user does with the window
// comes back through the control's Do* and *FromPeer calls.
//
// How each control is realised:
//   TForm          top-level window of class "TFormMain" (own taskbar button)
//   TEdit          "Edit", subclassed for its key events
//   TMemo          read-only multi-line "Edit" with both scroll bars
//   TListBox       virtual owner-drawn "ListBox" (LBS_NODATA)
//   THeaderControl "SysHeader32"
//   TStatusBar     "msctls_statusbar32"
//   TLabel         "Static"
//   TPanel         "TPanel", a plain container
//   TSplitter      "TSplitter", dragged with the mouse
//   TTimer         SetTimer on the top-level window
//   TTrayIcon      Shell_NotifyIconW, callback kTrayMessage to the top-level window
//   TPopupMenu     built afresh and tracked on WM_CONTEXTMENU
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Controls.h"
#include "Win32Handles.h"

namespace oriskel {

// Class name of the top-level window.
extern const wchar_t* const kFormClassName;
// The tray icon's callback message to the top-level window: wParam is the
// icon's id, lParam the mouse message (WM_LBUTTONUP, WM_LBUTTONDBLCLK, ...).
constexpr UINT kTrayMessage = WM_APP + 1;
constexpr UINT kTrayIconId = 1;
// Resource id of the program's icon.
constexpr int kProgramIconId = 1;

// Window ids of the controls by name (Edit1 101, MemoResponse 102,
// ListBoxDatItems 103, HeaderControl1 104, StatusBar1 105, LabelHeader 106,
// PanelList 107, PanelResu 108, Splitter1 109, Splitter2 110); 0 for others,
// which get ids from 1000 on.
int ControlId(const String& name);

// The drawing surface of an owner-drawn row, over a device context. Every
// brush, pen and text setting is made and undone within each call.
class TGdiCanvas : public TCanvas {
public:
  explicit TGdiCanvas(HDC dc) : FDC(dc) {}
  TColor SysColor(TSysColor which) const override;
  void FillRect(const TRect& rect, TColor color) override;
  void TextOut(const TRect& cell, const String& text, TTextAlign align, TColor color) override;
  void Line(int x1, int y1, int x2, int y2, TColor color) override;

private:
  HDC FDC;
};

class TWin32FormHost {
public:
  // The host keeps references to both: they must outlive it.
  TWin32FormHost(TForm& form, TApplication& application);
  ~TWin32FormHost();
  TWin32FormHost(const TWin32FormHost&) = delete;
  TWin32FormHost& operator=(const TWin32FormHost&) = delete;

  // Components without a window of their own; add them before CreateWindows.
  void AddTimer(TTimer& timer);
  void AddTrayIcon(TTrayIcon& icon);

  // The hint of the menu item under the mouse, and an empty text when the
  // menu closes.
  std::function<void(const String& hint)> OnMenuHint;
  // The top-level window is being destroyed (closed by the user).
  std::function<void()> OnDestroy;
  // An error escaped an event handler; the default shows a message box with
  // the error's message and the application's title.
  std::function<void(const String& message)> OnError;
  // Creates the window of a control kind the host does not know (a child
  // window of `parent` with the id `id`); nullptr leaves the control out.
  std::function<HWND(TControl& control, HWND parent, int id)> CreateOtherWindow;
  // Post WM_QUIT when the top-level window is destroyed (ends the program's
  // message loop).
  bool QuitOnDestroy = true;

  // Creates the top-level window (hidden while the form is not Visible),
  // every child control, the timers and the tray icons.
  void CreateWindows();
  // Creates the windows of a control that joined the tree later, and of its
  // children.
  void Realise(TControl& control);

  HWND Handle() const { return FMainWnd; }
  // The window of a control, nullptr when it has none.
  HWND HandleOf(const TControl& control) const;

  // Reports an error that escaped a handler (see OnError).
  void ReportError(const String& message);

private:
  struct TNode;
  enum class TKind;
  // A row of the table of window classes and styles by control type.
  struct TWindowKind;
  static const TWindowKind& KindOf(const TControl& control);

  static LRESULT CALLBACK FormProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK PanelProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK SplitterProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK EditProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
  static LRESULT Guarded(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam,
                         LRESULT (TWin32FormHost::*handler)(TNode&, HWND, UINT, WPARAM, LPARAM));
  static void RegisterClasses();

  LRESULT FormMessage(TNode& node, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT PanelMessage(TNode& node, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT SplitterMessage(TNode& node, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT EditMessage(TNode& node, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
  // What a parent does for its children's notifications; false when `msg`
  // is none of them.
  bool ChildNotification(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

  void Changed(TNode& node, TProp prop);
  void CreateNode(TControl& control, HWND parent);
  TNode* NodeOf(HWND wnd) const;
  TNode* NodeOfId(int id) const;

  // Scales the form to `dpi` and makes the font for it; `fitWindow` also
  // sizes the window to the scaled client area (at creation).
  void ApplyDpi(int dpi, bool fitWindow);
  void MakeFont(int dpi);
  // WM_DPICHANGED: the window moved to a monitor of another resolution.
  void DpiChanged(HWND wnd, int dpi, const RECT& suggested);
  void ApplyFormBounds();
  void ReportFormBounds();
  void ApplyVisible();
  void ApplyWindowState();
  void AfterMinimize();
  void StartTimer(TNode& node);
  void TrayIcon(TNode& node, DWORD action);
  // Shows the tray icon's balloon (NIF_INFO, without the system's sound).
  void TrayBalloon(TNode& node);
  void SyncSections(TNode& node);
  void SyncPanels(TNode& node);
  void AppendLines(TNode& node);
  void ShowPopupMenu(HWND target, LPARAM point);
  void MenuSelect(WPARAM wParam, LPARAM lParam);
  void ForgetWindows();

  TForm& FForm;
  TApplication& FApplication;
  std::vector<std::unique_ptr<TNode>> FNodes;
  std::unordered_map<HWND, TNode*> FByWnd;
  std::unordered_map<int, TNode*> FById;
  HWND FMainWnd = nullptr;
  TGdiObject<HFONT> FFont;
  int FFontDpi = 0;  // the resolution FFont was made for
  UINT FTaskbarCreated = 0;
  int FNextId = 1000;
  UINT_PTR FNextTimerId = 1;
  // Set while the host itself changes a window, so that the window's
  // notifications are not reported back as the user's.
  int FSyncing = 0;
  // Set while the host reports the window's placement to the form, so that
  // the form's change is not applied back to the window.
  bool FReportingBounds = false;
  bool FInSysMinimize = false;
  // The destructor tears the windows down: no OnDestroy, no quit message.
  bool FQuiet = false;
  HWND FLastFocus = nullptr;
  // The menu being tracked: command ids and submenus to their items.
  std::vector<TMenuItem*> FMenuCommands;
  std::unordered_map<HMENU, TMenuItem*> FSubmenus;
  // A splitter drag: the pointer's distance from the splitter's edge.
  int FDragOffset = 0;
};

}  // namespace oriskel
