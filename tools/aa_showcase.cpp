// oriskel-showcase: the character-art view in a window of its own, with every
// mark, the ruler and the line numbers on, for looking at and screenshots.
//
//   oriskel-showcase.exe [FILE]
//   oriskel-showcase.exe --edit [FILE]
//
// Shows a sample of our own (a cat drawn with full-width spaces, spaces in
// error positions, tabs, character references, a link, an anchor, keywords,
// a character Shift_JIS cannot carry and an overlong line) with a few rows
// selected as lines; FILE, a UTF-8 text, is shown instead when given. The
// view is read-only there. With --edit the view is an editor with the
// keyboard focus, holding FILE or an empty text, and the window has an Edit
// menu for the operations that have no key: the overlay paste of the
// clipboard's text at the caret's dot position (sent to the view as
// AEM_PASTEOVERLAY with a counted string, as other code would send it), its
// trimming form, the box fill with full-width spaces, and a summary of the
// view's state read through its numbered messages.
#include <windows.h>

#include <oleauto.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "AAEdit.h"
#include "AAEditWin32.h"
#include "AEMessages.h"
#include "AESystemServicesWin32.h"
#include "ProcedureEdge.h"
#include "Win32Handles.h"

using namespace oriskel;

namespace {

const wchar_t kClassName[] = L"OriskelViewShowcase";
const wchar_t kCaption[] = L"Oriskel view showcase";

// The sample, row by row (0-based rows in the comments). Half-width spaces
// at a row's start and in pairs are error spaces; the board would eat them.
std::u16string SampleText() {
  std::vector<std::u16string> rows = {
      u"oriskel のビュー見本　―　印をすべて表示",                                          // 0
      u" 行頭の空白と  二つ続きの空白は赤、ひとつの 空白は灰色、全角の空白は　枠",          // 1
      u"",                                                                                   // 2
      u"　　　　　　 ∧,,∧",                                                               // 3
      u"　　　　　　(=・ω・=)　＜ oriskel で観測中",                                       // 4
      u"　　　　　　/　　つ つ",                                                            // 5
      u"　　　　　～(＿＿＿ノ",                                                             // 6
      u"",                                                                                   // 7
      u"タブ:\t一\t二\t三",                                                                 // 8
      u"参照: &gt; &hearts; &#9829; &#x2665; &amp; &copy;",                                 // 9
      u"リンク http://example.com/oriskel と安価 >>12 >>3-5",                              // 10
      u"キーワード: oriskel ／ ｷﾀ━　(ﾟ∀ﾟ)　━!!",                                        // 11
      u"Shift_JIS にない字: 한 (ハングル)",                                                  // 12
      u"",                                                                                   // 13
      u"　　　∧＿∧",                                                                       // 14: selected
      u"　　（　´∀｀）＜　行ごとに選択中",                                                // 15: selected
      u"　　（　　　　）",                                                                   // 16: selected
      u"",                                                                                   // 17
  };
  // Over 255 code units: the margin marks the row with "*".
  std::u16string longRow = u"長い行:";
  while (longRow.size() <= 260) longRow += u" ─┼─";
  rows.push_back(longRow);  // 18
  rows.push_back(u"おわり");  // 19: the last row, "[EOF]" after it

  std::u16string text;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i) text += u"\r\n";
    text += rows[i];
  }
  return text;
}
constexpr int kSelFirst = 14;
constexpr int kSelLast = 16;

// The UTF-8 file at `path` as UTF-16 (a byte-order mark is dropped); false
// when it cannot be read.
bool ReadUtf8File(const wchar_t* path, std::u16string& text) {
  std::string bytes;
  {
    const TKernelHandle file(
        CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    char buffer[65536];
    DWORD got = 0;
    bool ok = true;
    while ((ok = ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) != FALSE) && got > 0)
      bytes.append(buffer, got);
    if (!ok) return false;
  }
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  text.clear();
  if (bytes.empty()) return true;
  const int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  if (n <= 0) return false;
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), &wide[0], n);
  text.assign(wide.begin(), wide.end());
  return true;
}

// The view and its window, living as long as the top-level window.
struct TShowcase {
  TWin32SystemServices Services;
  aaedit::TExAAEdit View{Services};
  std::unique_ptr<TWin32AAEditHost> Host;
};

void ShowError(HWND owner, const std::wstring& text) { MessageBoxW(owner, text.c_str(), kCaption, MB_OK | MB_ICONERROR); }

// The commands of the Edit menu (--edit only).
enum : UINT {
  kCmdOverlayPaste = 101,
  kCmdOverlayPasteTrim = 102,
  kCmdFillBox = 103,
  kCmdViewInfo = 104,
};

// The menu bar of the editor; empty when the system gives no menu.
TMenu CreateEditMenuBar() {
  TMenu edit(CreatePopupMenu());
  TMenu bar(CreateMenu());
  if (!edit || !bar) return TMenu();
  AppendMenuW(edit.get(), MF_STRING, kCmdOverlayPaste, L"&Overlay paste");
  AppendMenuW(edit.get(), MF_STRING, kCmdOverlayPasteTrim, L"Overlay paste, blank edges &transparent");
  AppendMenuW(edit.get(), MF_STRING, kCmdFillBox, L"&Fill box with full-width spaces");
  AppendMenuW(edit.get(), MF_SEPARATOR, 0, nullptr);
  AppendMenuW(edit.get(), MF_STRING, kCmdViewInfo, L"View &info...");
  // The bar owns the submenu once it holds it.
  if (AppendMenuW(bar.get(), MF_POPUP, reinterpret_cast<UINT_PTR>(edit.get()), L"&Edit")) edit.release();
  return bar;
}

// The clipboard's text (CF_UNICODETEXT, which the system also makes from the
// other text formats); false when it holds none or cannot be opened.
bool ClipboardText(HWND owner, std::wstring& text) {
  const TOpenClipboard clipboard(owner);
  if (!clipboard.Opened()) return false;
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
void OverlayPaste(TShowcase& show, HWND wnd, bool trim) {
  std::wstring text;
  if (!ClipboardText(wnd, text) || text.empty()) {
    MessageBoxW(wnd, L"The clipboard holds no text to paste.", kCaption, MB_OK | MB_ICONINFORMATION);
    return;
  }
  const TBstr counted(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));
  if (!counted) {
    ShowError(wnd, L"Out of memory for the pasted text.");
    return;
  }
  const bool trimBefore = show.View.OverlayTrim;
  show.View.OverlayTrim = trim;
  SendMessageW(show.Host->Handle(), aaedit::AEM_PASTEOVERLAY, reinterpret_cast<WPARAM>(counted.get()), 0);
  show.View.OverlayTrim = trimBefore;
}

void FillBoxWithFullWidthSpaces(TShowcase& show, HWND wnd) {
  aaedit::TExAAEdit& view = show.View;
  if (!view.SelExists || (view.SelKind != aaedit::askBox && view.SelKind != aaedit::askAltBox)) {
    MessageBoxW(wnd, L"Select a box first (Alt+drag).", kCaption, MB_OK | MB_ICONINFORMATION);
    return;
  }
  view.FillBoxSelection(u"\u3000");
}

// A few of the view's numbers, each read through its message as other code
// of this process would read them.
void ShowViewInfo(TShowcase& show, HWND wnd) {
  HWND view = show.Host->Handle();
  const auto ask = [view](std::uint32_t message, WPARAM wParam = 0) {
    return SendMessageW(view, message, wParam, 0);
  };
  static const wchar_t* const kinds[] = {L"normal", L"lines", L"box", L"box (Alt)"};
  const LRESULT kind = ask(aaedit::AEM_GETSELKIND);
  const auto* fontName = reinterpret_cast<const char16_t*>(ask(aaedit::AEM_GETFONTNAME));
  std::wstring text;
  text += L"Lines: " + std::to_wstring(ask(aaedit::AEM_GETLINECOUNT));
  text += L"\nCaret: row " + std::to_wstring(ask(aaedit::AEM_GETCARETROW)) + L", column " +
          std::to_wstring(ask(aaedit::AEM_GETCARETCOL));
  text += L"\nSelection: ";
  text += ask(aaedit::AEM_GETSELEXISTS) ? (kind >= 0 && kind < 4 ? kinds[kind] : L"?") : L"none";
  text += L", " + std::to_wstring(ask(aaedit::AEM_GETSELLENGTH)) + L" characters";
  text += L"\nFont: ";
  if (fontName) text.append(fontName, fontName + std::char_traits<char16_t>::length(fontName));
  text += L", " + std::to_wstring(ask(aaedit::AEM_GETFONTSIZE)) + L" pt, style code " +
          std::to_wstring(ask(aaedit::AEM_GETFONTSTYLE));
  MessageBoxW(wnd, text.c_str(), L"View info", MB_OK | MB_ICONINFORMATION);
}

// Makes the view inside `wnd` with every mark on and gives it `text`.
void SetUpView(TShowcase& show, HWND wnd, const std::u16string& text, bool sample, bool edit) {
  aaedit::TExAAEdit& view = show.View;
  view.SetReadOnly(!edit);
  show.Host = std::make_unique<TWin32AAEditHost>(view, wnd);
  show.Host->OnError = [wnd](const std::u16string& message) {
    ShowError(wnd, std::wstring(message.begin(), message.end()));
  };
  RECT client{};
  GetClientRect(wnd, &client);
  show.Host->SetBounds(0, 0, client.right, client.bottom);

  view.SetShowSpcSgl(true);
  view.SetShowSpcDbl(true);
  view.SetShowSpcErr(true);
  view.SetShowCR(true);
  view.SetShowEOF(true);
  view.SetShowGrid(true);
  view.SetShowTab(true);
  view.SetShowExHtmlInt(true);
  view.SetShowExHtmlStr(true);
  view.SetShowLink(true);
  view.SetShowSjisErr(true);
  view.SetShowKeyword(true);
  view.SetShowLineNo(true);
  view.SetShowRuler(true);
  view.Keywords()[0].Add(u"oriskel");
  view.Keywords()[1].Add(u"ｷﾀ━");
  view.RefreshView();

  aaedit::TAEFont font;
  font.Name = u"ＭＳ Ｐゴシック";
  font.Charset = SHIFTJIS_CHARSET;
  font.Size = 12;
  view.SetFont(font);
  view.SetText(text);

  if (sample) {
    view.SetLineSel(kSelFirst, kSelLast);
    view.NormalizeSelection();
    InvalidateRect(show.Host->Handle(), nullptr, FALSE);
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
      if (show && show->Host) show->Host->SetBounds(0, 0, LOWORD(lParam), HIWORD(lParam));
      return 0;
    case WM_SETFOCUS:
      if (show && show->Host && show->Host->Handle()) SetFocus(show->Host->Handle());
      return 0;
    case WM_COMMAND:
      if (show && show->Host && lParam == 0) {
        switch (LOWORD(wParam)) {
          case kCmdOverlayPaste:
            OverlayPaste(*show, wnd, false);
            return 0;
          case kCmdOverlayPasteTrim:
            OverlayPaste(*show, wnd, true);
            return 0;
          case kCmdFillBox:
            FillBoxWithFullWidthSpaces(*show, wnd);
            return 0;
          case kCmdViewInfo:
            ShowViewInfo(*show, wnd);
            return 0;
        }
      }
      break;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(wnd, msg, wParam, lParam);
}

// No error may pass through the system's code that called us.
LRESULT CALLBACK WindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return CallAtEdge<LRESULT>(
      0, [&] { return HandleMessage(wnd, msg, wParam, lParam); },
      [wnd](const std::u16string& message) { ShowError(wnd, std::wstring(message.begin(), message.end())); });
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
  std::u16string text = SampleText();
  bool sample = true;
  bool edit = false;
  {
    int argc = 0;
    const TLocalBuffer<wchar_t*> argv(CommandLineToArgvW(GetCommandLineW(), &argc));
    int next = 1;
    if (argv && argc > next && std::wcscmp(argv.get()[next], L"--edit") == 0) {
      edit = true;
      sample = false;
      text.clear();
      ++next;
    }
    if (argv && argc > next) {
      if (!ReadUtf8File(argv.get()[next], text)) {
        ShowError(nullptr, std::wstring(L"Cannot read the UTF-8 text ") + argv.get()[next]);
        return 1;
      }
      sample = false;
    }
  }

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
  wc.lpszClassName = kClassName;
  if (!RegisterClassExW(&wc)) return 1;

  TShowcase show;
  TMenu menu = edit ? CreateEditMenuBar() : TMenu();
  HWND wnd = CreateWindowExW(0, kClassName, kCaption, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                             CW_USEDEFAULT, 900, 600, nullptr, menu.get(), instance, &show);
  if (!wnd) return 1;
  // The window owns its menu bar from here on.
  menu.release();
  try {
    SetUpView(show, wnd, text, sample, edit);
  } catch (const std::exception& e) {
    const char* what = e.what();
    std::wstring message(std::strlen(what), L'\0');
    message.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_UTF8, 0, what, static_cast<int>(message.size()), &message[0], static_cast<int>(message.size()))));
    ShowError(wnd, L"The view could not be set up: " + message);
    DestroyWindow(wnd);
    return 1;
  }
  ShowWindow(wnd, showCommand);
  UpdateWindow(wnd);
  SetFocus(show.Host->Handle());

  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  show.Host.reset();
  return static_cast<int>(m.wParam);
}
