// A second program for the clipboard tests: it puts text on the clipboard or
// reads it, as another program on the desktop would.
//
//   oriskel_clip_helper.exe put-ansi HEX     CF_TEXT only: the bytes given in hex
//   oriskel_clip_helper.exe get-unicode FILE CF_UNICODETEXT as UTF-16LE into FILE
//   oriskel_clip_helper.exe view-rect TITLE  the client area of the view (window class
//                                            "TAAEdit" or "OriskelAAEdit") in the
//                                            top-level window TITLE (or one titled
//                                            "DOCUMENT - TITLE"), in screen
//                                            coordinates: left top right bottom
//   oriskel_clip_helper.exe copy-view TITLE FILE  WM_COPY to that view, then its
//                                            selection (CF_UNICODETEXT) into FILE;
//                                            an empty FILE when nothing was selected
//   oriskel_clip_helper.exe view-text TITLE FILE  the whole text of that view as
//                                            UTF-16LE into FILE (its rows joined by
//                                            CR LF), asked with the view's AEM_GETTEXT
//                                            and read from the view's process; the
//                                            selection and the clipboard stay as they are
//   oriskel_clip_helper.exe caret TITLE     the caret's row and column in that view
//                                            (its AEM_GETCARETROW, AEM_GETCARETCOL)
//   oriskel_clip_helper.exe dialog-text TITLE FILE  the texts of the static
//                                            controls of the top-level window TITLE (a
//                                            message box's message), each followed by
//                                            a line feed, as UTF-16LE into FILE
//
// The exit status is 0 on success.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "AEMessages.h"

namespace {

bool OpenWithRetry(HWND owner) {
  for (int i = 0; i < 50; ++i) {
    if (OpenClipboard(owner)) return true;
    Sleep(20);
  }
  return false;
}

int PutAnsi(const wchar_t* hex) {
  std::string bytes;
  for (std::size_t i = 0; hex[i] && hex[i + 1]; i += 2) {
    const wchar_t pair[3] = {hex[i], hex[i + 1], 0};
    bytes.push_back(static_cast<char>(std::wcstoul(pair, nullptr, 16)));
  }
  HWND owner = CreateWindowExW(0, L"STATIC", L"clip helper", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  if (!OpenWithRetry(owner)) return 3;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
  char* data = static_cast<char*>(GlobalLock(block));
  std::memcpy(data, bytes.data(), bytes.size());
  data[bytes.size()] = '\0';
  GlobalUnlock(block);
  EmptyClipboard();
  const bool ok = SetClipboardData(CF_TEXT, block) != nullptr;
  CloseClipboard();
  DestroyWindow(owner);
  return ok ? 0 : 4;
}

// `text` as UTF-16LE into the file at `path`: 0, or 5 when it cannot be
// written.
int WriteUtf16File(const wchar_t* path, const std::wstring& text) {
  FILE* out = _wfopen(path, L"wb");
  if (!out) return 5;
  std::fwrite(text.data(), sizeof(wchar_t), text.size(), out);
  std::fclose(out);
  return 0;
}

int GetUnicode(const wchar_t* path) {
  if (!OpenWithRetry(nullptr)) return 3;
  HANDLE block = GetClipboardData(CF_UNICODETEXT);
  const wchar_t* text = block ? static_cast<const wchar_t*>(GlobalLock(block)) : nullptr;
  std::wstring copy = text ? std::wstring(text) : std::wstring();
  if (text) GlobalUnlock(block);
  CloseClipboard();
  if (!text) return 4;
  return WriteUtf16File(path, copy);
}

// The view windows: the program's own class, and the class that
// OriskelAAEdit.dll registers for its embedders.
HWND ViewChild(HWND top) {
  HWND view = FindWindowExW(top, nullptr, L"TAAEdit", nullptr);
  return view ? view : FindWindowExW(top, nullptr, L"OriskelAAEdit", nullptr);
}

struct TViewSearch {
  const wchar_t* Title;
  HWND View;
};

// A top-level window named TITLE, or "DOCUMENT - TITLE" as an editor names
// itself after its file.
bool TitleMatches(HWND top, const wchar_t* title) {
  wchar_t text[512] = {};
  GetWindowTextW(top, text, 512);
  const std::size_t n = std::wcslen(text), t = std::wcslen(title);
  if (n == t) return std::wcscmp(text, title) == 0;
  return n > t + 3 && std::wcscmp(text + n - t, title) == 0 && std::wcsncmp(text + n - t - 3, L" - ", 3) == 0;
}

BOOL CALLBACK FindViewIn(HWND top, LPARAM into) {
  auto* search = reinterpret_cast<TViewSearch*>(into);
  if (!TitleMatches(top, search->Title)) return TRUE;
  search->View = ViewChild(top);
  return search->View == nullptr;
}

// The view in the top-level window TITLE (or "DOCUMENT - TITLE").
HWND FindView(const wchar_t* title) {
  TViewSearch search{title, nullptr};
  EnumWindows(FindViewIn, reinterpret_cast<LPARAM>(&search));
  return search.View;
}

int ViewRect(const wchar_t* title) {
  HWND view = FindView(title);
  if (!view) return 3;
  RECT r{};
  GetClientRect(view, &r);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  MapWindowPoints(view, nullptr, corners, 2);
  std::printf("%ld %ld %ld %ld\n", corners[0].x, corners[0].y, corners[1].x, corners[1].y);
  return 0;
}

int CopyView(const wchar_t* title, const wchar_t* path) {
  HWND view = FindView(title);
  if (!view) return 3;
  // Something of ours first, so that an empty selection shows as empty.
  HWND owner = CreateWindowExW(0, L"STATIC", L"clip helper", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  if (!OpenWithRetry(owner)) return 3;
  EmptyClipboard();
  CloseClipboard();
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(view, WM_COPY, 0, 0, SMTO_ABORTIFHUNG, 10000, &result)) return 6;
  const int status = GetUnicode(path);
  DestroyWindow(owner);
  if (status == 4) return WriteUtf16File(path, std::wstring());
  return status;
}

int ViewText(const wchar_t* title, const wchar_t* path) {
  HWND view = FindView(title);
  if (!view) return 3;
  DWORD pid = 0;
  GetWindowThreadProcessId(view, &pid);
  HANDLE process = OpenProcess(PROCESS_VM_READ | PROCESS_QUERY_INFORMATION, FALSE, pid);
  if (!process) return 7;
  DWORD_PTR address = 0;
  std::wstring text;
  int status = 0;
  // The answer points into the view's own process at its whole text
  // (zero-terminated), or is 0 for an empty text.
  if (!SendMessageTimeoutW(view, aaedit::AEM_GETTEXT, 0, 0, SMTO_ABORTIFHUNG, 10000, &address)) {
    status = 6;
  } else if (address != 0) {
    // Up to the end of each page at a time: the text's terminator may lie
    // right before an unreadable page.
    const DWORD_PTR page = 4096;
    for (DWORD_PTR at = address;;) {
      wchar_t chunk[page / sizeof(wchar_t)];
      const SIZE_T want = page - at % page;
      SIZE_T got = 0;
      if (!ReadProcessMemory(process, reinterpret_cast<const void*>(at), chunk, want, &got) || got < sizeof(wchar_t)) {
        status = 8;
        break;
      }
      const std::size_t units = got / sizeof(wchar_t);
      wchar_t* end = std::find(chunk, chunk + units, L'\0');
      text.append(chunk, end);
      if (end != chunk + units) break;
      at += units * sizeof(wchar_t);
    }
  }
  CloseHandle(process);
  if (status != 0) return status;
  return WriteUtf16File(path, text);
}

int Caret(const wchar_t* title) {
  HWND view = FindView(title);
  if (!view) return 3;
  DWORD_PTR row = 0, col = 0;
  if (!SendMessageTimeoutW(view, aaedit::AEM_GETCARETROW, 0, 0, SMTO_ABORTIFHUNG, 10000, &row) ||
      !SendMessageTimeoutW(view, aaedit::AEM_GETCARETCOL, 0, 0, SMTO_ABORTIFHUNG, 10000, &col))
    return 6;
  std::printf("%ld %ld\n", static_cast<long>(row), static_cast<long>(col));
  return 0;
}

BOOL CALLBACK AddStaticText(HWND child, LPARAM into) {
  wchar_t cls[32] = {};
  GetClassNameW(child, cls, 32);
  if (_wcsicmp(cls, L"Static") != 0) return TRUE;
  const LRESULT n = SendMessageW(child, WM_GETTEXTLENGTH, 0, 0);
  if (n <= 0) return TRUE;
  std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
  text.resize(static_cast<std::size_t>(SendMessageW(child, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]))));
  *reinterpret_cast<std::wstring*>(into) += text + L"\n";
  return TRUE;
}

int DialogText(const wchar_t* title, const wchar_t* path) {
  HWND top = FindWindowW(nullptr, title);
  if (!top) return 3;
  std::wstring text;
  EnumChildWindows(top, AddStaticText, reinterpret_cast<LPARAM>(&text));
  return WriteUtf16File(path, text);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && std::wcscmp(argv[1], L"put-ansi") == 0) return PutAnsi(argv[2]);
  if (argc == 3 && std::wcscmp(argv[1], L"get-unicode") == 0) return GetUnicode(argv[2]);
  if (argc == 3 && std::wcscmp(argv[1], L"view-rect") == 0) return ViewRect(argv[2]);
  if (argc == 4 && std::wcscmp(argv[1], L"copy-view") == 0) return CopyView(argv[2], argv[3]);
  if (argc == 4 && std::wcscmp(argv[1], L"view-text") == 0) return ViewText(argv[2], argv[3]);
  if (argc == 3 && std::wcscmp(argv[1], L"caret") == 0) return Caret(argv[2]);
  if (argc == 4 && std::wcscmp(argv[1], L"dialog-text") == 0) return DialogText(argv[2], argv[3]);
  return 2;
}
