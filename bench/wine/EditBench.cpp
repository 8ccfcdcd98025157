// Typing and pasting in the character-art view against Wine's EDIT and
// RichEdit ("RICHEDIT50W") controls on real windows: one character typed at
// the end of a short and of a long document (WM_CHAR), and a paste of many
// lines from the clipboard into an empty control (WM_PASTE). RichEdit is
// slow on large texts under Wine, so it gets the smaller sizes and a fresh
// control for every paste. Prints figures only.
#include <windows.h>

#include <richedit.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AAEdit.h"
#include "AAEditArt.h"
#include "AAEditWin32.h"
#include "AESystemServicesWin32.h"

namespace {

double Now() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

HWND Frame() {
  return CreateWindowExW(0, L"STATIC", L"edit bench", WS_POPUP | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 900, 600,
                         nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

bool PutOnClipboard(HWND owner, const std::u16string& text) {
  if (!OpenClipboard(owner)) return false;
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  auto* data = static_cast<wchar_t*>(GlobalLock(block));
  std::copy(text.begin(), text.end(), data);
  data[text.size()] = L'\0';
  GlobalUnlock(block);
  const bool ok = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
  CloseClipboard();
  return ok;
}

// A control under test: a window that takes WM_CHAR and WM_PASTE.
struct TControl {
  virtual ~TControl() = default;
  virtual HWND Wnd() = 0;
  virtual void Load(const std::u16string& text) = 0;
  virtual void CaretToEnd() = 0;
};

struct TViewControl : TControl {
  explicit TViewControl(HWND parent) : Host(View, parent) {
    aaedit::TAEFont font;
    font.Name = u"ＭＳ Ｐゴシック";
    font.Size = 12;
    font.Charset = SHIFTJIS_CHARSET;
    Host.SetBounds(0, 0, 800, 500);
    View.SetFont(font);
    View.RefreshView();
  }
  HWND Wnd() override { return Host.Handle(); }
  void Load(const std::u16string& text) override { View.SetText(text); }
  void CaretToEnd() override {
    View.MoveCaretHomeEnd(false, true, false);
  }
  oriskel::TWin32SystemServices Services;
  aaedit::TExAAEdit View{Services};
  oriskel::TWin32AAEditHost Host;
};

struct TStdControl : TControl {
  TStdControl(HWND parent, const wchar_t* cls) {
    FWnd = CreateWindowExW(0, cls, L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | WS_VSCROLL | ES_AUTOVSCROLL, 0, 0,
                           800, 500, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(FWnd, EM_LIMITTEXT, 0x7FFFFFFE, 0);
    SendMessageW(FWnd, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
  }
  ~TStdControl() override { DestroyWindow(FWnd); }
  HWND Wnd() override { return FWnd; }
  void Load(const std::u16string& text) override { SetWindowTextW(FWnd, Wide(text).c_str()); }
  void CaretToEnd() override { SendMessageW(FWnd, EM_SETSEL, static_cast<WPARAM>(-1), -1); }
  HWND FWnd;
};

using TMake = std::function<std::unique_ptr<TControl>(HWND)>;

// Median time in microseconds of one character typed at the end.
double TypeAtEnd(const TMake& make, HWND frame, int lines) {
  auto control = make(frame);
  control->Load(aaedit_bench::ArtLinesText(lines, 40, 21));
  control->CaretToEnd();
  std::vector<double> times;
  for (int i = 0; i < 40; ++i) {
    const double start = Now();
    SendMessageW(control->Wnd(), WM_CHAR, L'x', 1);
    times.push_back((Now() - start) * 1e6);
  }
  return Median(times);
}

// Time in milliseconds of one paste of `lines` lines into an empty control
// (the best of `rounds`, a fresh control each).
double PasteLines(const TMake& make, HWND frame, int lines, int rounds) {
  if (!PutOnClipboard(frame, aaedit_bench::ArtLinesText(lines, 40, 21))) return -1;
  double best = 1e300;
  for (int r = 0; r < rounds; ++r) {
    auto control = make(frame);
    control->Load(u"");
    const double start = Now();
    SendMessageW(control->Wnd(), WM_PASTE, 0, 0);
    best = std::min(best, (Now() - start) * 1e3);
  }
  return best;
}

}  // namespace

int main() {
  try {
    LoadLibraryW(L"msftedit.dll");
    HWND frame = Frame();
    if (!frame) return 1;
    const TMake view = [](HWND p) { return std::unique_ptr<TControl>(new TViewControl(p)); };
    const TMake edit = [](HWND p) { return std::unique_ptr<TControl>(new TStdControl(p, L"EDIT")); };
    const TMake rich = [](HWND p) { return std::unique_ptr<TControl>(new TStdControl(p, L"RICHEDIT50W")); };

    std::printf("typing one character at the end (median of 40, us):\n");
    const double v10 = TypeAtEnd(view, frame, 10), v100k = TypeAtEnd(view, frame, 100000);
    std::printf("  view:     %8.1f in 10 lines, %8.1f in 100000 lines (%.2f x)\n", v10, v100k, v100k / v10);
    const double e10 = TypeAtEnd(edit, frame, 10), e100k = TypeAtEnd(edit, frame, 100000);
    std::printf("  EDIT:     %8.1f in 10 lines, %8.1f in 100000 lines (%.2f x)\n", e10, e100k, e100k / e10);
    const double r10 = TypeAtEnd(rich, frame, 10), r1k = TypeAtEnd(rich, frame, 1000);
    std::printf("  RichEdit: %8.1f in 10 lines, %8.1f in 1000 lines (%.2f x)\n", r10, r1k, r1k / r10);

    std::printf("pasting lines into an empty control (best of 3, ms):\n");
    const double pv10k = PasteLines(view, frame, 10000, 3), pv100k = PasteLines(view, frame, 100000, 3);
    std::printf("  view:     %8.1f for 10000 lines, %8.1f for 100000 lines (%.2f x)\n", pv10k, pv100k,
                pv100k / pv10k);
    const double pe10k = PasteLines(edit, frame, 10000, 3), pe100k = PasteLines(edit, frame, 100000, 1);
    std::printf("  EDIT:     %8.1f for 10000 lines, %8.1f for 100000 lines (%.2f x)\n", pe10k, pe100k,
                pe100k / pe10k);
    const double pr1k = PasteLines(rich, frame, 1000, 3), pr10k = PasteLines(rich, frame, 10000, 1);
    std::printf("  RichEdit: %8.1f for 1000 lines, %8.1f for 10000 lines (%.2f x)\n", pr1k, pr10k, pr10k / pr1k);
    DestroyWindow(frame);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "edit bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
