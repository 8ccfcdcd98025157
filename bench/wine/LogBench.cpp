// What appending to the log costs as it grows: the main window's log on a
// real window under Wine, appended to while empty and again after a week's
// worth of checks (a check every five minutes writes about nine lines).
// Prints figures only.
#include <windows.h>

#include <cstdio>
#include <memory>

#include "UnitMain.h"
#include "FormMainHost.h"
#include "Win32Forms.h"
#include "Win32Platform.h"
#include "WineBench.h"

using namespace oriskel;

namespace {

using namespace oriskel_bench;

// Microseconds per line for `lines` appends of a typical log line.
double AppendCost(TFormMain& form, int lines) {
  const double start = Now();
  for (int i = 0; i < lines; ++i) form.AddLog(u"  検索: [観測者] 0件");
  return (Now() - start) * 1e6 / lines;
}

// The same on a bare read-only edit control, to tell the control's own cost
// from the program's.
void BareEditCosts(int sample, int week, double& empty, double& full) {
  HWND edit = CreateWindowExW(0, L"Edit", L"", WS_OVERLAPPEDWINDOW | ES_MULTILINE | ES_READONLY | WS_VSCROLL |
                                                   WS_HSCROLL | ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                              0, 0, 500, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  SendMessageW(edit, EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
  const auto append = [edit](const wchar_t* line) {
    const LRESULT end = SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0);
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(end), end);
    SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line));
  };
  double start = Now();
  for (int i = 0; i < sample; ++i) append(L"  x\r\n");
  empty = (Now() - start) * 1e6 / sample;
  for (int i = 0; i < week; ++i) append(L"2026/12/15 13:05:09\r\n");
  start = Now();
  for (int i = 0; i < sample; ++i) append(L"  x\r\n");
  full = (Now() - start) * 1e6 / sample;
  DestroyWindow(edit);
}

}  // namespace

int main() {
  TWin32Platform platform;
  TFormMain form(platform);
  auto host = NewFormMainHost(form);
  host->CreateWindows();
  const int kSample = 2000;
  const int kWeek = 7 * 24 * 12 * 9;

  const double empty = AppendCost(form, kSample);
  for (int i = 0; i < kWeek; ++i) form.AddLog(u"2026/12/15 13:05:09");
  const double full = AppendCost(form, kSample);
  const HWND memo = host->HandleOf(form.MemoResponse);
  const LRESULT chars = SendMessageW(memo, WM_GETTEXTLENGTH, 0, 0);
  const LRESULT lines = SendMessageW(memo, EM_GETLINECOUNT, 0, 0);
  std::printf("log append: %.1f us per line on an empty log, %.1f us after %d lines (%ld lines, %ld characters "
              "held): %.2f x\n",
              empty, full, kWeek, static_cast<long>(lines), static_cast<long>(chars), full / empty);
  double bareEmpty = 0, bareFull = 0;
  BareEditCosts(kSample, kWeek, bareEmpty, bareFull);
  std::printf("bare edit control: %.1f us per line when empty, %.1f us after %d lines: %.2f x\n", bareEmpty, bareFull,
              kWeek, bareFull / bareEmpty);
  return lines > kWeek ? 0 : 1;
}
