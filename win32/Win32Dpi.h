// The screen resolution a window is shown at. The program declares itself
// aware of each monitor's resolution: the system then leaves the scaling of
// sizes and fonts to it. The calls that name a window's resolution came
// with Windows 10; they are looked up at run time, so the program still
// starts (at the screen's resolution) on older systems.
#pragma once

#include <windows.h>

namespace oriskel {

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif
#ifndef WM_DPICHANGED_AFTERPARENT
#define WM_DPICHANGED_AFTERPARENT 0x02E3
#endif

// Dots per inch of the window's monitor (GetDpiForWindow where the system
// has it), else of its device context (LOGPIXELSY); 96 when neither answers.
int WindowDpi(HWND wnd);

// AdjustWindowRectEx at `dpi` (AdjustWindowRectExForDpi where the system has
// it, else the system's own resolution's frame).
void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, int dpi);

// The height of a font of `points` points at `dpi`, as LOGFONT takes it (a
// negative character height).
int FontHeightForDpi(int points, int dpi);

}  // namespace oriskel
