// What the benchmarks on real windows share: a clock, the message pump, the
// frame windows' procedure and the board font.
#pragma once

#include <windows.h>

#include "AEWindowHost.h"

namespace oriskel_bench {

// Seconds from the performance counter.
inline double Now() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

// Handles every message waiting for this thread.
inline void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// The procedure of a frame that only holds the control under test.
inline LRESULT CALLBACK FrameProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(wnd, msg, wParam, lParam);
}

// The board's font, as the detail pane shows it.
inline aaedit::TAEFont BoardFont() {
  aaedit::TAEFont font;
  font.Name = u"ＭＳ Ｐゴシック";
  font.Size = 12;
  font.Charset = SHIFTJIS_CHARSET;
  return font;
}

}  // namespace oriskel_bench
