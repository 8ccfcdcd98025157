// oriskel-showcase: the character-art view in a window of its own, with every
// mark, the ruler and the line numbers on, for looking at and screenshots;
// with --edit a small art editor. It embeds the view as any program would:
// it loads OriskelAAEdit.dll from its own folder, makes the view with
// CreateWindowExW(0, L"OriskelAAEdit", ...) and drives it with the messages
// of include/OriskelAAEdit.h, and nothing else of the view.
//
//   oriskel-showcase.exe [FILE]
//   oriskel-showcase.exe --edit [FILE] [--save-as PATH]
//   oriskel-showcase.exe --open ART.txt [--save-as PATH]
//
// Shows a sample of our own (a cat drawn with full-width spaces, spaces in
// error positions, tabs, character references, a link, an anchor, keywords,
// a character Shift_JIS cannot carry and an overlong line) with a few rows
// selected as lines; FILE, a UTF-8 text, is shown instead when given. The
// view is read-only there.
//
// With --edit the view is an editor with the keyboard focus, holding FILE
// (UTF-8, taken in as an untitled text) or an empty text. --open ART.txt
// edits a Shift_JIS file, which File > Save writes back. The title shows the
// file's name ("Untitled" before the text has one) and a "*" while the text
// differs from the file, as the view's notifications tell. The File menu
// makes a new text, opens and saves Shift_JIS .txt files (Ctrl+N, Ctrl+O,
// Ctrl+S, Ctrl+Shift+S) and closes; before characters Shift_JIS cannot
// carry are written as "?" it says how many and asks, and before unsaved
// changes are discarded it asks too. --save-as PATH makes Save As (and the
// Save of an untitled text) write PATH without showing the dialog, for
// scripted tests. The Edit menu undoes and redoes (also Ctrl+Z and Ctrl+Y
// from the showcase's own accelerators: the view has no undo key), pastes
// the clipboard's text over the rows from the caret at the caret's dot
// position (AEM_PASTEOVERLAY with a counted string), also with its blank
// edges transparent, fills a box selection with full-width spaces and sums
// up the view's state read through its numbered messages.
#ifndef NOMINMAX
#define NOMINMAX  // std::min and std::max, not the macros
#endif
#include <windows.h>

#include <commdlg.h>
#include <oleauto.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "OriskelAAEdit.h"
#include "showcase_files.h"

namespace {

using showcase::ErrorText;
using showcase::FileNameOf;

const wchar_t kClassName[] = L"OriskelViewShowcase";
const wchar_t kCaption[] = L"Oriskel view showcase";
const wchar_t kDllName[] = L"OriskelAAEdit.dll";
constexpr int kViewId = 100;

// The sample, row by row (0-based rows in the comments). Half-width spaces
// at a row's start and in pairs are error spaces; the board would eat them.
std::wstring SampleText() {
  std::vector<std::wstring> rows = {
      L"oriskel のビュー見本　―　印をすべて表示",                                          // 0
      L" 行頭の空白と  二つ続きの空白は赤、ひとつの 空白は灰色、全角の空白は　枠",          // 1
      L"",                                                                                   // 2
      L"　　　　　　 ∧,,∧",                                                               // 3
      L"　　　　　　(=・ω・=)　＜ oriskel で観測中",                                       // 4
      L"　　　　　　/　　つ つ",                                                            // 5
      L"　　　　　～(＿＿＿ノ",                                                             // 6
      L"",                                                                                   // 7
      L"タブ:\t一\t二\t三",                                                                 // 8
      L"参照: &gt; &hearts; &#9829; &#x2665; &amp; &copy;",                                 // 9
      L"リンク http://example.com/oriskel と安価 >>12 >>3-5",                              // 10
      L"キーワード: oriskel ／ ｷﾀ━　(ﾟ∀ﾟ)　━!!",                                        // 11
      L"Shift_JIS にない字: 한 (ハングル)",                                                  // 12
      L"",                                                                                   // 13
      L"　　　∧＿∧",                                                                       // 14: selected
      L"　　（　´∀｀）＜　行ごとに選択中",                                                // 15: selected
      L"　　（　　　　）",                                                                   // 16: selected
      L"",                                                                                   // 17
  };
  // Over 255 code units: the margin marks the row with "*".
  std::wstring longRow = L"長い行:";
  while (longRow.size() <= 260) longRow += L" ─┼─";
  rows.push_back(longRow);     // 18
  rows.push_back(L"おわり");  // 19: the last row, "[EOF]" after it

  std::wstring text;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i) text += L"\r\n";
    text += rows[i];
  }
  return text;
}
constexpr int kSelFirst = 14;
constexpr int kSelLast = 16;

// Owners of the few system objects the showcase holds for a while.
struct TBstr {
  explicit TBstr(BSTR s) noexcept : Value(s) {}
  ~TBstr() { SysFreeString(Value); }
  TBstr(const TBstr&) = delete;
  TBstr& operator=(const TBstr&) = delete;
  BSTR Value;
};

struct TClipboard {
  explicit TClipboard(HWND owner) noexcept : Opened(OpenClipboard(owner) != FALSE) {}
  ~TClipboard() {
    if (Opened) CloseClipboard();
  }
  TClipboard(const TClipboard&) = delete;
  TClipboard& operator=(const TClipboard&) = delete;
  const bool Opened;
};

// The window, its view and the file the text belongs to.
struct TShowcase {
  HWND Frame = nullptr;
  HWND View = nullptr;
  bool Edit = false;
  // The Shift_JIS file the text was opened from or last saved to; empty
  // while the text is untitled.
  std::wstring Path;
  // --save-as: where Save As writes, without the dialog.
  std::wstring SaveAsPath;
  // The view's modified state as its notifications last told it.
  bool Modified = false;
};

LRESULT Ask(const TShowcase& show, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendMessageW(show.View, msg, wParam, lParam);
}

void ShowError(HWND owner, const std::wstring& text) { MessageBoxW(owner, text.c_str(), kCaption, MB_OK | MB_ICONERROR); }
void ShowInfo(HWND owner, const std::wstring& text) {
  MessageBoxW(owner, text.c_str(), kCaption, MB_OK | MB_ICONINFORMATION);
}

// Shows the error the view recorded while it answered a message (it answers
// 0 then and says why in its status), and clears it; true when there was one.
bool ReportViewError(const TShowcase& show) {
  wchar_t text[512] = {};
  if (Ask(show, AEM_GETSTATUS, sizeof text / sizeof text[0], reinterpret_cast<LPARAM>(text)) == AE_STATUS_OK)
    return false;
  Ask(show, AEM_SETSTATUS, AE_STATUS_OK);
  ShowError(show.Frame, std::wstring(L"The view reports an error: ") + (text[0] ? text : L"(no message)"));
  return true;
}

std::wstring DocumentName(const TShowcase& show) { return show.Path.empty() ? L"Untitled" : FileNameOf(show.Path); }

// "*art.txt - Oriskel view showcase" in the editor; the viewer keeps the
// program's name alone.
void UpdateTitle(const TShowcase& show) {
  if (!show.Edit) return;
  const std::wstring title = (show.Modified ? L"*" : L"") + DocumentName(show) + L" - " + kCaption;
  SetWindowTextW(show.Frame, title.c_str());
}

// --- Menus and accelerators --------------------------------------------------

enum : UINT {
  kCmdOverlayPaste = 101,
  kCmdOverlayPasteTrim = 102,
  kCmdFillBox = 103,
  kCmdViewInfo = 104,
  kCmdUndo = 105,
  kCmdRedo = 106,
  kCmdNew = 201,
  kCmdOpen = 202,
  kCmdSave = 203,
  kCmdSaveAs = 204,
  kCmdExit = 205,
};

// The menu bar of the editor; nullptr when the system gives no menu.
HMENU CreateEditMenuBar() {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  HMENU edit = CreatePopupMenu();
  if (!bar || !file || !edit) {
    for (HMENU menu : {bar, file, edit})
      if (menu) DestroyMenu(menu);
    return nullptr;
  }
  AppendMenuW(file, MF_STRING, kCmdNew, L"&New\tCtrl+N");
  AppendMenuW(file, MF_STRING, kCmdOpen, L"&Open...\tCtrl+O");
  AppendMenuW(file, MF_STRING, kCmdSave, L"&Save\tCtrl+S");
  AppendMenuW(file, MF_STRING, kCmdSaveAs, L"Save &As...\tCtrl+Shift+S");
  AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(file, MF_STRING, kCmdExit, L"E&xit");
  AppendMenuW(edit, MF_STRING, kCmdUndo, L"&Undo\tCtrl+Z");
  AppendMenuW(edit, MF_STRING, kCmdRedo, L"&Redo\tCtrl+Y");
  AppendMenuW(edit, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(edit, MF_STRING, kCmdOverlayPaste, L"&Overlay paste");
  AppendMenuW(edit, MF_STRING, kCmdOverlayPasteTrim, L"Overlay paste, blank edges &transparent");
  AppendMenuW(edit, MF_STRING, kCmdFillBox, L"&Fill box with full-width spaces");
  AppendMenuW(edit, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(edit, MF_STRING, kCmdViewInfo, L"View &info...");
  // The bar owns a submenu once it holds it.
  if (!AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File")) DestroyMenu(file);
  if (!AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), L"&Edit")) DestroyMenu(edit);
  return bar;
}

HACCEL CreateEditAccelerators() {
  ACCEL keys[] = {
      {FVIRTKEY | FCONTROL, 'N', kCmdNew},
      {FVIRTKEY | FCONTROL, 'O', kCmdOpen},
      {FVIRTKEY | FCONTROL, 'S', kCmdSave},
      {FVIRTKEY | FCONTROL | FSHIFT, 'S', kCmdSaveAs},
      {FVIRTKEY | FCONTROL, 'Z', kCmdUndo},
      {FVIRTKEY | FCONTROL, 'Y', kCmdRedo},
  };
  return CreateAcceleratorTableW(keys, static_cast<int>(sizeof keys / sizeof keys[0]));
}

// --- Files ---------------------------------------------------------------------

const wchar_t kTextFilter[] = L"Text files (*.txt)\0*.txt\0All files (*.*)\0*.*\0";

// The path the user picks in the system's open or save dialog; empty when
// the dialog was cancelled.
std::wstring AskPath(const TShowcase& show, bool save) {
  std::vector<wchar_t> buffer(32768, L'\0');
  if (save) {
    const std::wstring name = show.Path.empty() ? L"Untitled.txt" : show.Path;
    name.copy(buffer.data(), std::min(name.size(), buffer.size() - 1));
  }
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = show.Frame;
  dialog.lpstrFilter = kTextFilter;
  dialog.lpstrFile = buffer.data();
  dialog.nMaxFile = static_cast<DWORD>(buffer.size());
  dialog.lpstrDefExt = L"txt";
  dialog.Flags = OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
                 (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
  const BOOL picked = save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
  if (!picked) {
    if (const DWORD error = CommDlgExtendedError())
      ShowError(show.Frame, L"The file dialog could not be shown (error " + std::to_wstring(error) + L").");
    return std::wstring();
  }
  return buffer.data();
}

// Loads the Shift_JIS file at `path` into the view as a new, unmodified text
// named after it; says why and changes nothing when it cannot.
bool OpenFile(TShowcase& show, const std::wstring& path) {
  std::string bytes;
  DWORD error = 0;
  if (!showcase::ReadWholeFile(path, bytes, error)) {
    ShowError(show.Frame, FileNameOf(path) + L" could not be read: " + ErrorText(error));
    return false;
  }
  if (!Ask(show, AEM_SETTEXTSJIS, bytes.size(), reinterpret_cast<LPARAM>(bytes.data()))) {
    if (!ReportViewError(show)) ShowError(show.Frame, FileNameOf(path) + L" could not be loaded into the view.");
    return false;
  }
  show.Path = path;
  show.Modified = Ask(show, AEM_GETMODIFIED) != 0;
  UpdateTitle(show);
  if (!showcase::IsValidShiftJis(bytes))
    ShowInfo(show.Frame, FileNameOf(path) +
                             L" holds bytes that are not Shift_JIS. They are shown as \u30FB, and a save writes "
                             L"\u30FB in their place.");
  return true;
}

// Writes the text to `path` in Shift_JIS. Characters Shift_JIS cannot carry
// would be written as "?": the user is told how many first and may decline.
// True when the file was written; the text then is at its save point.
bool SaveTo(TShowcase& show, const std::wstring& path) {
  AESJISTEXT text{};
  Ask(show, AEM_GETTEXTSJIS, 0, reinterpret_cast<LPARAM>(&text));
  if (ReportViewError(show)) return false;
  if (text.Length < 0 || text.Length >= INT32_MAX) {
    ShowError(show.Frame, L"The text is too large to be saved.");
    return false;
  }
  if (text.Unencodable > 0) {
    const std::wstring count = text.Unencodable == 1 ? L"1 character" : std::to_wstring(text.Unencodable) + L" characters";
    const std::wstring question = count + L" of the text cannot be saved in Shift_JIS and would be written as \"?\".\n\n" +
                                  L"Save " + FileNameOf(path) + L" anyway?";
    if (MessageBoxW(show.Frame, question.c_str(), kCaption, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
      return false;
  }
  std::string bytes(static_cast<std::size_t>(text.Length) + 1, '\0');
  text.Bytes = &bytes[0];
  text.Capacity = static_cast<INT32>(bytes.size());
  const LRESULT copied = Ask(show, AEM_GETTEXTSJIS, 0, reinterpret_cast<LPARAM>(&text));
  if (ReportViewError(show)) return false;
  bytes.resize(static_cast<std::size_t>(std::max<LRESULT>(0, std::min<LRESULT>(copied, text.Length))));
  DWORD error = 0;
  if (!showcase::ReplaceFileBytes(path, bytes, error)) {
    ShowError(show.Frame, FileNameOf(path) + L" could not be saved: " + ErrorText(error));
    return false;
  }
  show.Path = path;
  Ask(show, AEM_SETSAVEPOINT);
  show.Modified = Ask(show, AEM_GETMODIFIED) != 0;
  UpdateTitle(show);
  return true;
}

bool SaveAs(TShowcase& show) {
  const std::wstring path = show.SaveAsPath.empty() ? AskPath(show, true) : show.SaveAsPath;
  return !path.empty() && SaveTo(show, path);
}

bool Save(TShowcase& show) { return show.Path.empty() ? SaveAs(show) : SaveTo(show, show.Path); }

// True when the text may go: it is saved, or the user saved it or chose to
// discard it.
bool ConfirmDiscard(TShowcase& show) {
  if (!Ask(show, AEM_GETMODIFIED)) return true;
  const std::wstring question = L"Save the changes to " + DocumentName(show) + L"?";
  switch (MessageBoxW(show.Frame, question.c_str(), kCaption, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
      return Save(show);
    case IDNO:
      return true;
    default:
      return false;
  }
}

void NewText(TShowcase& show) {
  if (!ConfirmDiscard(show)) return;
  if (!Ask(show, AEM_SETTEXTZ, 0, 0)) {
    ReportViewError(show);
    return;
  }
  show.Path.clear();
  show.Modified = Ask(show, AEM_GETMODIFIED) != 0;
  UpdateTitle(show);
}

void Open(TShowcase& show) {
  if (!ConfirmDiscard(show)) return;
  const std::wstring path = AskPath(show, false);
  if (!path.empty()) OpenFile(show, path);
}

// --- The Edit menu -------------------------------------------------------------

// The clipboard's text (CF_UNICODETEXT, which the system also makes from the
// other text formats); false when it holds none or cannot be opened.
bool ClipboardText(HWND owner, std::wstring& text) {
  const TClipboard clipboard(owner);
  if (!clipboard.Opened) return false;
  bool ok = false;
  if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* data = static_cast<const wchar_t*>(GlobalLock(block))) {
      // The block may lack the terminator: read no further than its size.
      const std::size_t units = GlobalSize(block) / sizeof(wchar_t);
      text.assign(data, std::find(data, data + units, L'\0'));
      GlobalUnlock(block);
      ok = true;
    }
  }
  return ok;
}

// The clipboard's text laid over the rows from the caret down at the caret's
// dot position, through the view's message, in the form `trim` chooses.
void OverlayPaste(const TShowcase& show, bool trim) {
  std::wstring text;
  if (!ClipboardText(show.Frame, text) || text.empty()) {
    ShowInfo(show.Frame, L"The clipboard holds no text to paste.");
    return;
  }
  const TBstr counted(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));
  if (!counted.Value) {
    ShowError(show.Frame, L"Out of memory for the pasted text.");
    return;
  }
  const LRESULT trimBefore = Ask(show, AEM_SETOVERLAYTRIM, trim ? 1 : 0);
  Ask(show, AEM_PASTEOVERLAY, reinterpret_cast<WPARAM>(counted.Value));
  Ask(show, AEM_SETOVERLAYTRIM, trimBefore ? 1 : 0);
  ReportViewError(show);
}

void FillBoxWithFullWidthSpaces(const TShowcase& show) {
  const LRESULT kind = Ask(show, AEM_GETSELKIND);
  if (!Ask(show, AEM_GETSELEXISTS) || (kind != 2 && kind != 3)) {
    ShowInfo(show.Frame, L"Select a box first (Alt+drag).");
    return;
  }
  if (!Ask(show, AEM_FILLBOX, 0, 0)) ReportViewError(show);
}

// A few of the view's numbers, each read through its message as other code
// of this process would read them.
void ShowViewInfo(const TShowcase& show) {
  static const wchar_t* const kinds[] = {L"normal", L"lines", L"box", L"box (Alt)"};
  const LRESULT kind = Ask(show, AEM_GETSELKIND);
  const auto* fontName = reinterpret_cast<const wchar_t*>(Ask(show, AEM_GETFONTNAME));
  std::wstring text;
  text += L"Lines: " + std::to_wstring(Ask(show, AEM_GETLINECOUNT));
  text += L"\nCaret: row " + std::to_wstring(Ask(show, AEM_GETCARETROW)) + L", column " +
          std::to_wstring(Ask(show, AEM_GETCARETCOL));
  text += L"\nSelection: ";
  text += Ask(show, AEM_GETSELEXISTS) ? (kind >= 0 && kind < 4 ? kinds[kind] : L"?") : L"none";
  text += L", " + std::to_wstring(Ask(show, AEM_GETSELLENGTH)) + L" characters";
  text += L"\nFont: ";
  if (fontName) text += fontName;
  text += L", " + std::to_wstring(Ask(show, AEM_GETFONTSIZE)) + L" pt, style code " +
          std::to_wstring(Ask(show, AEM_GETFONTSTYLE));
  MessageBoxW(show.Frame, text.c_str(), L"View info", MB_OK | MB_ICONINFORMATION);
}

// --- The window ----------------------------------------------------------------

// Makes the view filling `show.Frame` with every mark on and gives it
// `text`; false (with a message shown) when the view cannot be made.
bool SetUpView(TShowcase& show, HINSTANCE instance, const std::wstring& text, bool sample) {
  RECT client{};
  GetClientRect(show.Frame, &client);
  // A sunken edge, as the view has in the program's own windows.
  show.View = CreateWindowExW(WS_EX_CLIENTEDGE, ORISKELAAEDIT_CLASSW, L"",
                              WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | (show.Edit ? 0 : ES_READONLY), 0,
                              0, client.right, client.bottom, show.Frame,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kViewId)), instance, nullptr);
  if (!show.View) {
    ShowError(show.Frame, L"The view's window could not be made: " + ErrorText(GetLastError()));
    return false;
  }
  for (WPARAM mark = AESHOW_SPCSGL; mark <= AESHOW_KEYWORD; ++mark) Ask(show, AEM_SETSHOWEX, mark, 1);
  Ask(show, AEM_ADDKEYWORD, 1, reinterpret_cast<LPARAM>(L"oriskel"));
  Ask(show, AEM_ADDKEYWORD, 2, reinterpret_cast<LPARAM>(L"ｷﾀ━"));
  // The font is the view's default, the board's "ＭＳ Ｐゴシック" 12 pt.

  // A counted string: a text with NUL characters in it loads whole.
  const TBstr counted(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));
  if (!counted.Value) {
    ShowError(show.Frame, L"Out of memory for the text.");
    return false;
  }
  Ask(show, AEM_SETTEXT, reinterpret_cast<WPARAM>(counted.Value));
  if (ReportViewError(show)) return false;
  if (sample) Ask(show, AEM_SETLINESEL, kSelFirst, kSelLast);
  show.Modified = Ask(show, AEM_GETMODIFIED) != 0;
  UpdateTitle(show);
  return true;
}

void OnCommand(TShowcase& show, UINT command) {
  switch (command) {
    case kCmdNew:
      NewText(show);
      break;
    case kCmdOpen:
      Open(show);
      break;
    case kCmdSave:
      Save(show);
      break;
    case kCmdSaveAs:
      SaveAs(show);
      break;
    case kCmdExit:
      SendMessageW(show.Frame, WM_CLOSE, 0, 0);
      break;
    case kCmdUndo:
      Ask(show, AEM_UNDO);
      break;
    case kCmdRedo:
      Ask(show, AEM_REDO);
      break;
    case kCmdOverlayPaste:
      OverlayPaste(show, false);
      break;
    case kCmdOverlayPasteTrim:
      OverlayPaste(show, true);
      break;
    case kCmdFillBox:
      FillBoxWithFullWidthSpaces(show);
      break;
    case kCmdViewInfo:
      ShowViewInfo(show);
      break;
  }
}

LRESULT HandleMessage(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* show = reinterpret_cast<TShowcase*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
  switch (msg) {
    case WM_NCCREATE:
      SetWindowLongPtrW(wnd, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
      break;
    case WM_SIZE:
      if (show && show->View) MoveWindow(show->View, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    case WM_SETFOCUS:
      if (show && show->View) SetFocus(show->View);
      return 0;
    case WM_NOTIFY: {
      const auto* n = reinterpret_cast<const AENOTIFY*>(lParam);
      if (show && show->View && n->hdr.hwndFrom == show->View && n->hdr.code == AEN_MODIFIED) {
        show->Modified = n->Modified != 0;
        UpdateTitle(*show);
      }
      return 0;
    }
    case WM_INITMENUPOPUP:
      if (show && show->View && show->Edit) {
        const HMENU menu = reinterpret_cast<HMENU>(wParam);
        EnableMenuItem(menu, kCmdUndo, MF_BYCOMMAND | (Ask(*show, AEM_CANUNDO) ? MF_ENABLED : MF_GRAYED));
        EnableMenuItem(menu, kCmdRedo, MF_BYCOMMAND | (Ask(*show, AEM_CANREDO) ? MF_ENABLED : MF_GRAYED));
      }
      return 0;
    case WM_COMMAND:
      // Menu items and accelerators; the view's EN_CHANGE needs nothing here.
      if (show && show->View && lParam == 0) {
        OnCommand(*show, LOWORD(wParam));
        return 0;
      }
      break;
    case WM_CLOSE:
      if (show && show->View && show->Edit && !ConfirmDiscard(*show)) return 0;
      DestroyWindow(wnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(wnd, msg, wParam, lParam);
}

// An error's UTF-8 text as UTF-16.
std::wstring Wide(const char* text) {
  std::wstring wide;
  if (!showcase::Utf8ToUtf16(text ? text : "", wide)) wide = L"(no message)";
  return wide;
}

// No error may pass through the system's code that called us.
LRESULT CALLBACK WindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  try {
    return HandleMessage(wnd, msg, wParam, lParam);
  } catch (const std::bad_alloc&) {
    ShowError(wnd, L"Out of memory.");
  } catch (const std::exception& e) {
    ShowError(wnd, L"Unexpected error: " + Wide(e.what()));
  } catch (...) {
    ShowError(wnd, L"Unexpected error.");
  }
  return 0;
}

// The view's DLL from the showcase's own folder (never one found elsewhere on
// the search path); says so on stderr and in a message box when it is
// missing.
bool LoadViewLibrary() {
  const std::wstring folder = showcase::ProgramFolder();
  const std::wstring path = folder + kDllName;
  if (LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)) return true;
  const std::wstring message = std::wstring(kDllName) + L" could not be loaded from " +
                               (folder.empty() ? L"the program's folder" : folder) + L": " +
                               ErrorText(GetLastError()) + L"\nThe showcase needs the view's DLL beside it.";
  std::fwprintf(stderr, L"oriskel-showcase: %ls\n", message.c_str());
  std::fflush(stderr);
  ShowError(nullptr, message);
  return false;
}

struct TOptions {
  bool Edit = false;
  std::wstring Utf8File;  // FILE
  std::wstring OpenFile;  // --open
  std::wstring SaveAs;    // --save-as
};

// False (with a message shown) for an option that lacks its argument.
bool ParseOptions(TOptions& options) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv) return true;
  bool ok = true;
  for (int i = 1; i < argc && ok; ++i) {
    const std::wstring arg = argv[i];
    if (arg == L"--edit") {
      options.Edit = true;
    } else if (arg == L"--open" || arg == L"--save-as") {
      if (i + 1 >= argc) {
        ShowError(nullptr, arg + L" needs a file name.");
        ok = false;
        break;
      }
      (arg == L"--open" ? options.OpenFile : options.SaveAs) = argv[++i];
      options.Edit = true;
    } else {
      options.Utf8File = arg;
    }
  }
  LocalFree(argv);
  return ok;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  TOptions options;
  if (!ParseOptions(options)) return 2;

  TShowcase show;
  show.Edit = options.Edit;
  show.SaveAsPath = options.SaveAs;
  std::wstring text = show.Edit ? std::wstring() : SampleText();
  bool sample = !show.Edit;
  if (!options.Utf8File.empty()) {
    std::string bytes;
    DWORD error = 0;
    if (!showcase::ReadWholeFile(options.Utf8File, bytes, error) || !showcase::Utf8ToUtf16(bytes, text)) {
      ShowError(nullptr, L"Cannot read the UTF-8 text " + options.Utf8File);
      return 1;
    }
    sample = false;
  }
  if (!LoadViewLibrary()) return 1;

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
  wc.lpszClassName = kClassName;
  if (!RegisterClassExW(&wc)) return 1;

  HMENU menu = show.Edit ? CreateEditMenuBar() : nullptr;
  HWND wnd = CreateWindowExW(0, kClassName, kCaption, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                             CW_USEDEFAULT, 900, 600, nullptr, menu, instance, &show);
  if (!wnd) {
    if (menu) DestroyMenu(menu);
    return 1;
  }
  // The window owns its menu bar from here on.
  show.Frame = wnd;
  if (!SetUpView(show, instance, text, sample) || (!options.OpenFile.empty() && !OpenFile(show, options.OpenFile))) {
    DestroyWindow(wnd);
    return 1;
  }
  const HACCEL accelerators = show.Edit ? CreateEditAccelerators() : nullptr;
  ShowWindow(wnd, showCommand);
  UpdateWindow(wnd);
  SetFocus(show.View);

  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    if (accelerators && TranslateAcceleratorW(wnd, accelerators, &m)) continue;
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  if (accelerators) DestroyAcceleratorTable(accelerators);
  return static_cast<int>(m.wParam);
}
