// probe.exe: looks at and drives a running oriskel.exe from another process,
// for the end-to-end tests (scripts/e2e-tests.sh). Every command prints its
// result as UTF-8 on stdout and exits 0, or prints an error on stderr and
// exits 1 (2 for a bad command line).
//
//   probe wait-window [seconds]     wait for the top-level "TFormMain" window; print its HWND
//   probe wait-gone [seconds]       wait until no "TFormMain" window exists
//   probe visible | iconic          1 or 0
//   probe get-text <id>             text of the descendant control with that ID
//   probe list-count | list-sel     LB_GETCOUNT / LB_GETCURSEL of the list (ID 103)
//   probe tray-click | tray-dblclick   send the tray icon's callback (WM_APP+1, uID 1); returns
//                                   once the window has handled it
//   probe minimize                  WM_SYSCOMMAND SC_MINIMIZE
//   probe end-session 1|0           WM_QUERYENDSESSION, then WM_ENDSESSION with that wParam
//                                   (1: the session ends, 0: the end was cancelled); prints
//                                   the window's answer to the query
//   probe ping [ms]                 WM_NULL through SendMessageTimeout (default 1000 ms); prints
//                                   the milliseconds the answer took, fails without one
//   probe close [seconds]           WM_CLOSE, then wait until window and process are gone
//   probe rect                      window rectangle: left top right bottom
//   probe ctrl-rect <id>            screen rectangle of a control: left top right bottom
//   probe client-rect <id>          a control's client area in screen coordinates:
//                                   left top right bottom
//   probe class-rect <class>        the first descendant of that window class: visible
//                                   (1 or 0), its parent's control ID and its client
//                                   area in screen coordinates: v id left top right bottom
//   probe focus-edit                bring the window forward, focus the address box;
//                                   print the box's centre in screen coordinates: x y
//   probe title                     window title
//   probe class-of <id>             window class of a control
//   probe style                     window style and extended style, hexadecimal
//   probe children                  every descendant: HWND, control ID, class, visible,
//                                   screen rectangle, one a line
//   probe pid                       Windows process ID of the window's process
//   probe xid                       X11 window of the main window (Wine's property), decimal
//   probe mem                       working set of the window's process, bytes:
//                                   "<working set> <peak working set> <private bytes>"
//   probe find-class <class>        HWND and visibility of a top-level window of that class
//   probe wait-class <class> [s]    wait for a visible top-level window of that class
//   probe hold [seconds]            keep Wine's desktop process (and its tray) running:
//                                   a hidden window and a message loop until WM_CLOSE or
//                                   the time-out (default 900 s); prints "ready"
//
// Build: x86_64-w64-mingw32-g++-posix -municode -static -O2 probe.cpp -o probe.exe -luser32 -lpsapi
#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#include <windows.h>
#include <psapi.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

const wchar_t kMainClass[] = L"TFormMain";
const UINT kTrayCallback = WM_APP + 1;
const WPARAM kTrayId = 1;
const int kListId = 103;
const int kEditId = 101;
const UINT kSendTimeoutMs = 5000;

void writeOut(const std::string& bytes, bool error) {
  HANDLE h = GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  size_t pos = 0;
  while (pos < bytes.size()) {
    DWORD chunk = static_cast<DWORD>(bytes.size() - pos > 65536 ? 65536 : bytes.size() - pos);
    if (!WriteFile(h, bytes.data() + pos, chunk, &written, nullptr) || written == 0) return;
    pos += written;
  }
}

std::string toUtf8(const std::wstring& w) {
  if (w.empty()) return std::string();
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr,
                              nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), &out[0], n, nullptr, nullptr);
  return out;
}

int ok(const std::wstring& text) {
  writeOut(toUtf8(text) + "\n", false);
  return 0;
}

int fail(const std::wstring& text) {
  writeOut("probe: " + toUtf8(text) + "\n", true);
  return 1;
}

std::wstring num(long long v) { return std::to_wstring(v); }

std::wstring hwndText(HWND h) {
  wchar_t buf[32];
  swprintf(buf, 32, L"0x%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(h)));
  return buf;
}

bool parseInt(const wchar_t* s, long long* out) {
  if (s == nullptr || *s == 0) return false;
  wchar_t* end = nullptr;
  long long v = wcstoll(s, &end, 0);
  if (end == s || *end != 0) return false;
  *out = v;
  return true;
}

HWND findMain() { return FindWindowW(kMainClass, nullptr); }

HWND requireMain() {
  HWND h = findMain();
  if (h == nullptr) fail(L"no top-level window of class TFormMain");
  return h;
}

struct ChildSearch {
  int id;
  HWND found;
};

BOOL CALLBACK findChildProc(HWND h, LPARAM lp) {
  auto* s = reinterpret_cast<ChildSearch*>(lp);
  if (GetDlgCtrlID(h) == s->id) {
    s->found = h;
    return FALSE;
  }
  return TRUE;
}

// EnumChildWindows visits every descendant, so controls inside panels are found.
HWND findControl(HWND main, int id) {
  HWND direct = GetDlgItem(main, id);
  if (direct != nullptr) return direct;
  ChildSearch s{id, nullptr};
  EnumChildWindows(main, findChildProc, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

bool sendTimeout(HWND h, UINT msg, WPARAM wp, LPARAM lp, DWORD_PTR* result) {
  DWORD_PTR r = 0;
  LRESULT ok = SendMessageTimeoutW(h, msg, wp, lp, SMTO_ABORTIFHUNG | SMTO_BLOCK, kSendTimeoutMs, &r);
  if (result != nullptr) *result = r;
  return ok != 0;
}

DWORD processOf(HWND h) {
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  return pid;
}

int usage() {
  writeOut(
      "usage: probe wait-window [s] | wait-gone [s] | visible | iconic | get-text <id> | list-count |\n"
      "       list-sel | tray-click | tray-dblclick | minimize | ping [ms] | close [s] | rect | ctrl-rect <id> |\n"
      "       client-rect <id> | class-rect <class> | focus-edit | title | class-of <id> | style | children | pid | xid | mem |\n"
      "       find-class <class> | wait-class <class> [s] | hold [s]\n",
      true);
  return 2;
}

double secondsArg(int argc, wchar_t** argv, int index, double fallback) {
  if (argc <= index) return fallback;
  double v = wcstod(argv[index], nullptr);
  return v > 0 ? v : fallback;
}

// Polls `test` every 50 ms until it returns true or `seconds` have passed.
template <class F>
bool waitFor(double seconds, F test) {
  ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000.0);
  for (;;) {
    if (test()) return true;
    if (GetTickCount64() >= deadline) return false;
    Sleep(50);
  }
}

int cmdGetText(HWND main, const wchar_t* idText) {
  long long id = 0;
  if (!parseInt(idText, &id)) return fail(L"bad control ID");
  HWND c = findControl(main, static_cast<int>(id));
  if (c == nullptr) return fail(L"no control with ID " + num(id));
  DWORD_PTR len = 0;
  if (!sendTimeout(c, WM_GETTEXTLENGTH, 0, 0, &len)) return fail(L"WM_GETTEXTLENGTH timed out");
  std::vector<wchar_t> buf(len + 2, L'\0');
  DWORD_PTR got = 0;
  if (!sendTimeout(c, WM_GETTEXT, static_cast<WPARAM>(buf.size()), reinterpret_cast<LPARAM>(buf.data()),
                   &got))
    return fail(L"WM_GETTEXT timed out");
  if (got > len + 1) got = len + 1;
  return ok(std::wstring(buf.data(), got));
}

int cmdList(HWND main, UINT msg) {
  HWND c = findControl(main, kListId);
  if (c == nullptr) return fail(L"no control with ID 103");
  DWORD_PTR r = 0;
  if (!sendTimeout(c, msg, 0, 0, &r)) return fail(L"list message timed out");
  return ok(num(static_cast<long long>(static_cast<LRESULT>(r))));
}

int cmdCtrlRect(HWND main, const wchar_t* idText) {
  long long id = 0;
  if (!parseInt(idText, &id)) return fail(L"bad control ID");
  HWND c = findControl(main, static_cast<int>(id));
  if (c == nullptr) return fail(L"no control with ID " + num(id));
  RECT r{};
  if (!GetWindowRect(c, &r)) return fail(L"GetWindowRect failed");
  return ok(num(r.left) + L" " + num(r.top) + L" " + num(r.right) + L" " + num(r.bottom));
}

// The client area of `h` in screen coordinates.
std::wstring clientRectText(HWND h) {
  RECT r{};
  GetClientRect(h, &r);
  POINT tl{r.left, r.top}, br{r.right, r.bottom};
  ClientToScreen(h, &tl);
  ClientToScreen(h, &br);
  return num(tl.x) + L" " + num(tl.y) + L" " + num(br.x) + L" " + num(br.y);
}

int cmdClientRect(HWND main, const wchar_t* idText) {
  long long id = 0;
  if (!parseInt(idText, &id)) return fail(L"bad control ID");
  HWND c = findControl(main, static_cast<int>(id));
  if (c == nullptr) return fail(L"no control with ID " + num(id));
  return ok(clientRectText(c));
}

struct ClassSearch {
  const wchar_t* cls;
  HWND found;
};

BOOL CALLBACK findClassProc(HWND h, LPARAM lp) {
  auto* s = reinterpret_cast<ClassSearch*>(lp);
  wchar_t cls[256] = {0};
  GetClassNameW(h, cls, 256);
  if (wcscmp(cls, s->cls) == 0) {
    s->found = h;
    return FALSE;
  }
  return TRUE;
}

int cmdClassRect(HWND main, const wchar_t* cls) {
  ClassSearch s{cls, nullptr};
  EnumChildWindows(main, findClassProc, reinterpret_cast<LPARAM>(&s));
  if (s.found == nullptr) return fail(std::wstring(L"no descendant window of class ") + cls);
  HWND parent = GetParent(s.found);
  return ok(num(IsWindowVisible(s.found) ? 1 : 0) + L" " + num(parent ? GetDlgCtrlID(parent) : 0) + L" " +
            clientRectText(s.found));
}

int cmdClose(HWND main, double seconds) {
  DWORD pid = processOf(main);
  HANDLE proc = pid != 0 ? OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid) : nullptr;
  if (!PostMessageW(main, WM_CLOSE, 0, 0)) {
    if (proc) CloseHandle(proc);
    return fail(L"PostMessage(WM_CLOSE) failed");
  }
  ULONGLONG start = GetTickCount64();
  bool gone = waitFor(seconds, [&] { return !IsWindow(main); });
  if (!gone) {
    if (proc) CloseHandle(proc);
    return fail(L"the window still exists after " + num(static_cast<long long>(seconds)) + L" s");
  }
  if (proc != nullptr) {
    ULONGLONG spent = GetTickCount64() - start;
    ULONGLONG total = static_cast<ULONGLONG>(seconds * 1000.0);
    DWORD left = static_cast<DWORD>(spent < total ? total - spent : 0);
    DWORD w = WaitForSingleObject(proc, left);
    DWORD code = 0;
    GetExitCodeProcess(proc, &code);
    CloseHandle(proc);
    if (w != WAIT_OBJECT_0) return fail(L"the process is still running after the window went away");
    return ok(L"closed exit=" + num(code));
  }
  return ok(L"closed");
}

int cmdMem(HWND main) {
  DWORD pid = processOf(main);
  HANDLE proc = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
  if (proc == nullptr) proc = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (proc == nullptr) return fail(L"OpenProcess failed: " + num(GetLastError()));
  PROCESS_MEMORY_COUNTERS_EX pmc{};
  pmc.cb = sizeof(pmc);
  BOOL got = GetProcessMemoryInfo(proc, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pmc), sizeof(pmc));
  DWORD err = GetLastError();
  CloseHandle(proc);
  if (!got) return fail(L"GetProcessMemoryInfo failed: " + num(err));
  return ok(num(static_cast<long long>(pmc.WorkingSetSize)) + L" " +
            num(static_cast<long long>(pmc.PeakWorkingSetSize)) + L" " +
            num(static_cast<long long>(pmc.PrivateUsage)));
}

BOOL CALLBACK listChildProc(HWND h, LPARAM lp) {
  auto* out = reinterpret_cast<std::wstring*>(lp);
  wchar_t cls[256] = {0};
  GetClassNameW(h, cls, 256);
  RECT r{};
  GetWindowRect(h, &r);
  *out += hwndText(h) + L" id=" + num(GetDlgCtrlID(h)) + L" class=" + cls + L" visible=" +
          num(IsWindowVisible(h) ? 1 : 0) + L" rect=" + num(r.left) + L"," + num(r.top) + L"," + num(r.right) +
          L"," + num(r.bottom) + L" parent=" + hwndText(GetParent(h)) + L"\n";
  return TRUE;
}

LRESULT CALLBACK holdProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_TIMER || msg == WM_CLOSE) {
    DestroyWindow(h);
    return 0;
  }
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(h, msg, wp, lp);
}

int cmdHold(double seconds) {
  GetDesktopWindow();
  WNDCLASSW wc{};
  wc.lpfnWndProc = holdProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"OriskelProbeHold";
  if (!RegisterClassW(&wc)) return fail(L"RegisterClass failed");
  HWND h = CreateWindowW(wc.lpszClassName, L"probe hold", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                         wc.hInstance, nullptr);
  if (h == nullptr) return fail(L"CreateWindow failed");
  SetTimer(h, 1, static_cast<UINT>(seconds * 1000.0), nullptr);
  ok(L"ready");
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return usage();
  std::wstring cmd = argv[1];

  if (cmd == L"wait-window") {
    double s = secondsArg(argc, argv, 2, 30);
    HWND h = nullptr;
    if (!waitFor(s, [&] { return (h = findMain()) != nullptr; })) return fail(L"no TFormMain window appeared");
    return ok(hwndText(h));
  }
  if (cmd == L"wait-gone") {
    double s = secondsArg(argc, argv, 2, 30);
    if (!waitFor(s, [] { return findMain() == nullptr; })) return fail(L"the TFormMain window is still there");
    return ok(L"gone");
  }
  if (cmd == L"find-class" || cmd == L"wait-class") {
    if (argc < 3) return usage();
    std::wstring cls = argv[2];
    if (cmd == L"find-class") {
      HWND h = FindWindowW(cls.c_str(), nullptr);
      if (h == nullptr) return fail(L"no top-level window of class " + cls);
      return ok(hwndText(h) + L" " + num(IsWindowVisible(h) ? 1 : 0));
    }
    double s = secondsArg(argc, argv, 3, 30);
    HWND h = nullptr;
    if (!waitFor(s, [&] {
          h = FindWindowW(cls.c_str(), nullptr);
          return h != nullptr && IsWindowVisible(h);
        }))
      return fail(L"no visible top-level window of class " + cls);
    return ok(hwndText(h));
  }

  if (cmd == L"hold") return cmdHold(secondsArg(argc, argv, 2, 900));

  HWND main = requireMain();
  if (main == nullptr) return 1;

  if (cmd == L"visible") return ok(IsWindowVisible(main) ? L"1" : L"0");
  if (cmd == L"iconic") return ok(IsIconic(main) ? L"1" : L"0");
  if (cmd == L"get-text") {
    if (argc < 3) return usage();
    return cmdGetText(main, argv[2]);
  }
  if (cmd == L"list-count") return cmdList(main, LB_GETCOUNT);
  if (cmd == L"list-sel") return cmdList(main, LB_GETCURSEL);
  if (cmd == L"tray-click" || cmd == L"tray-dblclick") {
    LPARAM mouse = cmd == L"tray-click" ? WM_LBUTTONUP : WM_LBUTTONDBLCLK;
    if (!sendTimeout(main, kTrayCallback, kTrayId, mouse, nullptr)) return fail(L"the tray callback timed out");
    return ok(L"handled");
  }
  if (cmd == L"ping") {
    const double ms = secondsArg(argc, argv, 2, 1000);
    const ULONGLONG start = GetTickCount64();
    DWORD_PTR r = 0;
    if (!SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, static_cast<UINT>(ms), &r))
      return fail(L"no answer to WM_NULL within " + num(static_cast<long long>(ms)) + L" ms");
    return ok(num(static_cast<long long>(GetTickCount64() - start)));
  }
  if (cmd == L"minimize") {
    if (!sendTimeout(main, WM_SYSCOMMAND, SC_MINIMIZE, 0, nullptr)) return fail(L"WM_SYSCOMMAND timed out");
    return ok(L"sent");
  }
  if (cmd == L"end-session") {
    if (argc < 3 || (std::wstring(argv[2]) != L"1" && std::wstring(argv[2]) != L"0"))
      return fail(L"end-session needs 1 or 0");
    DWORD_PTR answer = 0;
    if (!sendTimeout(main, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, &answer))
      return fail(L"WM_QUERYENDSESSION timed out");
    if (!sendTimeout(main, WM_ENDSESSION, argv[2][0] == L'1' ? TRUE : FALSE, ENDSESSION_LOGOFF, nullptr))
      return fail(L"WM_ENDSESSION timed out");
    return ok(num(static_cast<long long>(answer)));
  }
  if (cmd == L"close") return cmdClose(main, secondsArg(argc, argv, 2, 30));
  if (cmd == L"rect") {
    RECT r{};
    if (!GetWindowRect(main, &r)) return fail(L"GetWindowRect failed");
    return ok(num(r.left) + L" " + num(r.top) + L" " + num(r.right) + L" " + num(r.bottom));
  }
  if (cmd == L"ctrl-rect") {
    if (argc < 3) return usage();
    return cmdCtrlRect(main, argv[2]);
  }
  if (cmd == L"client-rect") {
    if (argc < 3) return usage();
    return cmdClientRect(main, argv[2]);
  }
  if (cmd == L"class-rect") {
    if (argc < 3) return usage();
    return cmdClassRect(main, argv[2]);
  }
  if (cmd == L"focus-edit") {
    HWND edit = findControl(main, kEditId);
    if (edit == nullptr) return fail(L"no control with ID 101");
    SetForegroundWindow(main);
    RECT r{};
    GetWindowRect(edit, &r);
    return ok(num((r.left + r.right) / 2) + L" " + num((r.top + r.bottom) / 2));
  }
  if (cmd == L"title") {
    DWORD_PTR len = 0;
    if (!sendTimeout(main, WM_GETTEXTLENGTH, 0, 0, &len)) return fail(L"WM_GETTEXTLENGTH timed out");
    std::vector<wchar_t> buf(len + 2, L'\0');
    DWORD_PTR got = 0;
    if (!sendTimeout(main, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()), &got))
      return fail(L"WM_GETTEXT timed out");
    return ok(std::wstring(buf.data(), got > len + 1 ? len + 1 : got));
  }
  if (cmd == L"class-of") {
    if (argc < 3) return usage();
    long long id = 0;
    if (!parseInt(argv[2], &id)) return fail(L"bad control ID");
    HWND c = findControl(main, static_cast<int>(id));
    if (c == nullptr) return fail(L"no control with ID " + num(id));
    wchar_t cls[256] = {0};
    GetClassNameW(c, cls, 256);
    return ok(cls);
  }
  if (cmd == L"pid") return ok(num(processOf(main)));
  if (cmd == L"style") {
    wchar_t buf[64];
    swprintf(buf, 64, L"0x%08lx 0x%08lx", static_cast<unsigned long>(GetWindowLongW(main, GWL_STYLE)),
             static_cast<unsigned long>(GetWindowLongW(main, GWL_EXSTYLE)));
    return ok(buf);
  }
  if (cmd == L"children") {
    std::wstring out;
    EnumChildWindows(main, listChildProc, reinterpret_cast<LPARAM>(&out));
    if (!out.empty() && out.back() == L'\n') out.pop_back();
    return ok(out);
  }
  if (cmd == L"xid") {
    HANDLE x = GetPropW(main, L"__wine_x11_whole_window");
    if (x == nullptr) return fail(L"the window has no X11 window property");
    return ok(num(static_cast<long long>(reinterpret_cast<uintptr_t>(x))));
  }
  if (cmd == L"mem") return cmdMem(main);
  return usage();
}
