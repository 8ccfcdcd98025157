// What one full repaint of the character-art view costs on a real window
// under Wine: a view with a 1280 x 800 client area in the board font, over
// a document of 100 lines and one of 100,000 lines (each line 40 to 60 code
// units of character art; the long document begins with the short one's
// lines). A repaint is InvalidateRect of the whole client area and
// UpdateWindow, which paints through WM_PAINT before it returns. Prints
// figures only.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

#include "AAEdit.h"
#include "AAEditArt.h"
#include "AAEditWin32.h"
#include "AESystemServicesWin32.h"
#include "WineBench.h"

namespace {

using namespace oriskel_bench;

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr int kWarmUp = 3;
// Rounds alternate between the two documents, so that a busy moment of the
// machine falls on both alike.
constexpr int kRounds = 6;
constexpr int kSamplesPerRound = 25;
constexpr int kSamples = kRounds * kSamplesPerRound;

// A top-level window without a frame at the screen's corner, holding a view
// of `text` in the board font whose client area is kWidth x kHeight.
class TPaintWindow {
public:
  TPaintWindow(oriskel::TWin32SystemServices& services, const std::u16string& text)
      : FFrame(CreateWindowExW(0, L"OriskelPaintBench", L"paint bench", WS_POPUP | WS_CLIPCHILDREN, 0, 0, kWidth,
                               kHeight, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr)),
        FView(services),
        FHost(FView, FFrame) {
    if (!FFrame) throw std::runtime_error("cannot create the window");
    aaedit::TAEFont font;
    font.Name = u"ＭＳ Ｐゴシック";
    font.Size = 12;
    font.Charset = SHIFTJIS_CHARSET;
    FHost.SetBounds(0, 0, kWidth, kHeight);
    FView.SetFont(font);
    FView.RefreshView();
    FView.SetText(text);
    // Grow the window by its border and scroll bars.
    RECT client{};
    GetClientRect(FHost.Handle(), &client);
    const int width = 2 * kWidth - client.right;
    const int height = 2 * kHeight - client.bottom;
    SetWindowPos(FFrame, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    FHost.SetBounds(0, 0, width, height);
  }
  ~TPaintWindow() { DestroyWindow(FFrame); }
  TPaintWindow(const TPaintWindow&) = delete;
  TPaintWindow& operator=(const TPaintWindow&) = delete;

  void Show(bool shown) {
    ShowWindow(FFrame, shown ? SW_SHOWNOACTIVATE : SW_HIDE);
    Pump();
  }

  // Warm-up repaints, then the time of each of `samples` repaints in ms.
  void Measure(int samples, std::vector<double>& times) {
    HWND wnd = FHost.Handle();
    const auto repaint = [wnd] {
      InvalidateRect(wnd, nullptr, FALSE);
      UpdateWindow(wnd);
    };
    for (int i = 0; i < kWarmUp; ++i) {
      repaint();
      Pump();
    }
    for (int i = 0; i < samples; ++i) {
      const double start = Now();
      repaint();
      times.push_back((Now() - start) * 1e3);
      // What Wine does with the painted surface afterwards is left out.
      Pump();
    }
  }

  int ClientWidth() const { return FView.ClientWidth; }
  int ClientHeight() const { return FView.ClientHeight; }
  int Lines() const { return FView.Lines().Count(); }

private:
  HWND FFrame;
  aaedit::TExAAEdit FView;
  oriskel::TWin32AAEditHost FHost;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

}  // namespace

int main() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = FrameProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = L"OriskelPaintBench";
  if (!RegisterClassExW(&wc)) return 1;
  oriskel::TWin32SystemServices services;

  std::vector<double> small, large;
  int smallLines = 0, largeLines = 0;
  bool sized = true;
  try {
    TPaintWindow shortView(services, aaedit_bench::ArtLinesText(100, 40, 21));
    TPaintWindow longView(services, aaedit_bench::ArtLinesText(100000, 40, 21));
    for (int round = 0; round < kRounds; ++round) {
      for (TPaintWindow* w : {&shortView, &longView}) {
        TPaintWindow* other = w == &shortView ? &longView : &shortView;
        other->Show(false);
        w->Show(true);
        w->Measure(kSamplesPerRound, w == &shortView ? small : large);
      }
    }
    smallLines = shortView.Lines();
    largeLines = longView.Lines();
    for (TPaintWindow* w : {&shortView, &longView}) {
      if (w->ClientWidth() != kWidth || w->ClientHeight() != kHeight) {
        std::printf("repaint: a client area was %dx%d, not %dx%d\n", w->ClientWidth(), w->ClientHeight(), kWidth,
                    kHeight);
        sized = false;
      }
    }
  } catch (const std::exception& e) {
    std::printf("repaint: failed: %s\n", e.what());
    return 1;
  }

  std::printf("repaint %dx%d (Wine, real window, InvalidateRect + UpdateWindow, median of %d): %.2f ms for 100 lines, "
              "%.2f ms for 100000 lines: %.2f x (goal: at most 1.2)\n",
              kWidth, kHeight, kSamples, Median(small), Median(large), Median(large) / Median(small));
  std::printf("repaint fastest of %d: %.2f ms for 100 lines, %.2f ms for 100000 lines: %.2f x\n", kSamples,
              Fastest(small), Fastest(large), Fastest(large) / Fastest(small));
  // The text ends with a line break, after which the store holds an empty line.
  return sized && smallLines == 101 && largeLines == 100001 ? 0 : 1;
}
