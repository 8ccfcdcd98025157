// What 100,000 lines of character art add to the process, in the
// character-art view against Wine's EDIT control: the working set before
// and after a control in the board font, on a real window, loads the text
// and paints it. Each control is measured in a
// process of its own (the program starts itself once per control), so that
// one's freed memory does not hide the other's. For the view it also gives
// the figure after every line was tokenised (as after scrolling through the
// whole text). Prints figures only.
#include <windows.h>

#include <psapi.h>

#include <cstdio>
#include <cwchar>
#include <exception>
#include <stdexcept>
#include <string>

#include "AAEdit.h"
#include "AAEditArt.h"
#include "AAEditWin32.h"
#include "AESystemServicesWin32.h"
#include "Win32Handles.h"
#include "WineBench.h"

namespace {

using namespace oriskel_bench;

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr int kLines = 100000;

struct TMemory {
  double WorkingSet = 0;  // MB
};

TMemory Measure() {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof(counters);
  GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof(counters));
  return {static_cast<double>(counters.WorkingSetSize) / 1e6};
}

HWND Frame() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = FrameProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = L"OriskelMemoryBench";
  RegisterClassExW(&wc);
  HWND frame = CreateWindowExW(0, L"OriskelMemoryBench", L"memory bench", WS_POPUP | WS_CLIPCHILDREN | WS_VISIBLE, 0,
                               0, kWidth, kHeight, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!frame) throw std::runtime_error("cannot create the window");
  Pump();
  return frame;
}

void Report(const char* what, const TMemory& before, const TMemory& after) {
  std::printf("  %-34s working set %+7.1f MB\n", what, after.WorkingSet - before.WorkingSet);
  std::fflush(stdout);
}

// The text to load is made after the first figure and freed before the
// second (a block that large goes back to the system when freed), so the
// figures count what the control keeps.
int MeasureView() {
  HWND frame = Frame();
  oriskel::TWin32SystemServices services;
  aaedit::TExAAEdit view(services);
  oriskel::TWin32AAEditHost host(view, frame);
  host.SetBounds(0, 0, kWidth, kHeight);
  view.SetFont(BoardFont());
  view.RefreshView();
  UpdateWindow(host.Handle());
  Pump();
  const TMemory before = Measure();
  view.SetText(aaedit_bench::ArtLinesText(kLines, 40, 21));
  UpdateWindow(host.Handle());
  Pump();
  const TMemory loaded = Measure();
  Report("view, loaded and shown", before, loaded);
  for (int row = 0; row < view.Lines().Count(); ++row) view.LineWidth(view.Lines().Get(row));
  Report("view, every line tokenised", before, Measure());
  return view.Lines().Count() == kLines + 1 ? 0 : 1;
}

int MeasureEdit() {
  HWND frame = Frame();
  HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                              WS_CHILD | WS_VISIBLE | ES_MULTILINE | WS_VSCROLL | WS_HSCROLL | ES_AUTOVSCROLL |
                                  ES_AUTOHSCROLL,
                              0, 0, kWidth, kHeight, frame, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!edit) throw std::runtime_error("cannot create the EDIT control");
  SendMessageW(edit, EM_LIMITTEXT, 0x7FFFFFFE, 0);
  const LOGFONTW lf = oriskel::TWin32AAEditHost::LogFontOf(BoardFont(), static_cast<HDC>(nullptr));
  oriskel::TGdiObject<HFONT> font(CreateFontIndirectW(&lf));
  SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
  UpdateWindow(edit);
  Pump();
  const TMemory before = Measure();
  {
    const std::u16string source = aaedit_bench::ArtLinesText(kLines, 40, 21);
    const std::wstring text(source.begin(), source.end());
    SetWindowTextW(edit, text.c_str());
  }
  UpdateWindow(edit);
  Pump();
  Report("EDIT, loaded and shown", before, Measure());
  const LRESULT lines = SendMessageW(edit, EM_GETLINECOUNT, 0, 0);
  DestroyWindow(edit);
  return lines == kLines + 1 ? 0 : 1;
}

// Runs this program again with `arg`, sharing the console, and answers its
// exit code.
int RunChild(const wchar_t* arg) {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(path) + L"\" " + arg;
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) return 1;
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return static_cast<int>(code);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  try {
    if (argc > 1 && std::wcscmp(argv[1], L"view") == 0) return MeasureView();
    if (argc > 1 && std::wcscmp(argv[1], L"edit") == 0) return MeasureEdit();
    std::printf("memory of %d lines of character art (Wine, real windows, %dx%d, board font; each in a process of "
                "its own):\n",
                kLines, kWidth, kHeight);
    std::fflush(stdout);
    const int view = RunChild(L"view");
    const int edit = RunChild(L"edit");
    return view == 0 && edit == 0 ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "memory bench: %s\n", e.what());
    return 1;
  }
}
