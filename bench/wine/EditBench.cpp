// Edits as a user feels them, in the character-art view against Wine's EDIT
// and RichEdit ("RICHEDIT50W") controls on real windows in the same run:
// each control shows a 1280 x 800 client area in the board font, holds a
// document of character art and has its caret in the middle of the middle
// row on screen. One sample is the key's messages as TranslateMessage would
// deliver them (WM_KEYDOWN, then WM_CHAR where the key types one), or
// WM_PASTE, followed by UpdateWindow, so that the repaint the edit caused is
// part of it. After each sample the bench checks that the text changed as
// the edit should (a control that ignored it fails the bench); between
// samples the edit is undone and the caret put back, outside the time.
//
// Every control is loaded once, in a frame of its own, and the controls take
// turns sample by sample: kRounds rounds of kSamples turns, the control whose
// turn it is raised above the others. For each control and edit the bench
// prints the fastest and the median sample, and the spread of the rounds'
// fastest samples.
//
// Edits: a typed character, Backspace, Enter, and a paste of 50 lines, at
// 10,000 lines for all three and at 100,000 lines for the view (Wine's
// RichEdit takes minutes to load that much). The view at 10,000 lines runs
// twice, recording undo (as it does by default) and with recording off
// (AEM_SETUNDOLIMIT 0). Prints the figures, each of the view's against
// RichEdit's and EDIT's, the view's 100,000-line figures against its
// 10,000-line ones and its figures with undo against those without; the
// paste's floor on this system (the moved scroll-bar thumb drawn and the
// whole text area painted, what any control pays for that paste) against
// RichEdit's paste, and whether the system draws its scroll bars with a
// visual theme; then the memory the undo history keeps for 10,000
// typed characters, typed in one run and each after a caret move (a step
// each).
#include <windows.h>

#include <richedit.h>
#include <uxtheme.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "AAEdit.h"
#include "AAEditArt.h"
#include "AAEditWin32.h"
#include "AEMessages.h"
#include "AESystemServicesWin32.h"
#include "Win32Handles.h"
#include "WineBench.h"

namespace {

using namespace oriskel_bench;

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr int kSamples = 21;
// Rounds of kSamples turns; the spread of their fastest samples shows how
// much a figure moves within one run.
constexpr int kRounds = 3;
constexpr int kPasteLines = 50;
// The caret's column in its row.
constexpr int kCaretCol = 20;

std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

bool PutOnClipboard(HWND owner, const std::u16string& text) {
  if (!OpenClipboard(owner)) return false;
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  if (!block) {
    CloseClipboard();
    return false;
  }
  auto* data = static_cast<wchar_t*>(GlobalLock(block));
  std::copy(text.begin(), text.end(), data);
  data[text.size()] = L'\0';
  GlobalUnlock(block);
  const bool ok = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
  if (!ok) GlobalFree(block);
  CloseClipboard();
  return ok;
}

// A top-level window without a frame at the screen's corner that holds the
// control under test.
class TFrame {
public:
  TFrame()
      : FWnd(CreateWindowExW(0, L"OriskelEditBench", L"edit bench", WS_POPUP | WS_CLIPCHILDREN, 0, 0, kWidth + 64,
                             kHeight + 64, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr)) {
    if (!FWnd) throw std::runtime_error("cannot create the frame window");
    ShowWindow(FWnd, SW_SHOWNOACTIVATE);
    Pump();
  }
  ~TFrame() { DestroyWindow(FWnd); }
  TFrame(const TFrame&) = delete;
  TFrame& operator=(const TFrame&) = delete;
  HWND Wnd() const { return FWnd; }

private:
  HWND FWnd;
};

// Grows `wnd` by its border and scroll bars so that its client area is
// kWidth x kHeight.
void SizeClientArea(HWND wnd, const std::function<void(int, int)>& setSize) {
  for (int i = 0; i < 2; ++i) {
    RECT client{}, outer{};
    GetClientRect(wnd, &client);
    GetWindowRect(wnd, &outer);
    setSize(outer.right - outer.left + kWidth - client.right, outer.bottom - outer.top + kHeight - client.bottom);
  }
}

// A control under test.
class TControl {
public:
  virtual ~TControl() = default;
  virtual HWND Wnd() = 0;
  virtual void Load(const std::u16string& text) = 0;
  // Puts the caret at (column, row), that row in the middle of the rows on
  // screen, with nothing selected.
  virtual void PlaceCaret(int col, int row) = 0;
  // The caret's place as the control counts it.
  virtual std::pair<int, int> Caret() = 0;
  // Deletes the text between two caret places.
  virtual void DeleteBetween(std::pair<int, int> from, std::pair<int, int> to) = 0;
  virtual int LineCount() = 0;
  // Code units of text, line breaks left out.
  virtual long long TextLength() = 0;
};

class TViewControl : public TControl {
public:
  explicit TViewControl(HWND parent, bool undo = true) : FHost(FView, parent) {
    FHost.SetBounds(0, 0, kWidth, kHeight);
    if (!undo) FView.SetUndoLimit(0);
    FView.SetFont(BoardFont());
    FView.RefreshView();
    SizeClientArea(FHost.Handle(), [this](int w, int h) { FHost.SetBounds(0, 0, w, h); });
    if (FView.ClientWidth != kWidth || FView.ClientHeight != kHeight)
      std::printf("edit bench: the view's client area is %dx%d, not %dx%d\n", FView.ClientWidth, FView.ClientHeight,
                  kWidth, kHeight);
    SetFocus(FHost.Handle());
  }
  HWND Wnd() override { return FHost.Handle(); }
  void Load(const std::u16string& text) override { FView.SetText(text); }
  void PlaceCaret(int col, int row) override {
    FView.CaretRow = row;
    FView.CaretCol = col;
    FView.ResetSelKind();
    FView.FinishCaretMove(false, true);
    const int rows = FView.TextAreaHeight / FView.LineHeight;
    FView.SetVertPos((row - rows / 2) * FView.LineHeight);
  }
  std::pair<int, int> Caret() override { return {FView.CaretCol, FView.CaretRow}; }
  void DeleteBetween(std::pair<int, int> from, std::pair<int, int> to) override {
    FView.SetNormalSel({from.first, from.second}, {to.first, to.second});
    FView.NormalizeSelection();
    FView.DeleteBack();
  }
  int LineCount() override { return FView.Lines().Count(); }
  long long TextLength() override {
    long long n = 0;
    for (int row = 0; row < FView.Lines().Count(); ++row) n += static_cast<long long>(FView.Lines().Get(row).Text.size());
    return n;
  }

private:
  oriskel::TWin32SystemServices FServices;
  aaedit::TExAAEdit FView{FServices};
  oriskel::TWin32AAEditHost FHost;
};

// EDIT or RichEdit, in the same font as the view.
class TStdControl : public TControl {
public:
  TStdControl(HWND parent, const wchar_t* cls) {
    FWnd = CreateWindowExW(WS_EX_CLIENTEDGE, cls, L"",
                           WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL | WS_HSCROLL |
                               ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_NOHIDESEL,
                           0, 0, kWidth, kHeight, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!FWnd) throw std::runtime_error("cannot create the control");
    SendMessageW(FWnd, EM_LIMITTEXT, 0x7FFFFFFE, 0);
    SendMessageW(FWnd, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
    const LOGFONTW lf = oriskel::TWin32AAEditHost::LogFontOf(BoardFont(), static_cast<HDC>(nullptr));
    FFont.reset(CreateFontIndirectW(&lf));
    SendMessageW(FWnd, WM_SETFONT, reinterpret_cast<WPARAM>(FFont.get()), TRUE);
    SizeClientArea(FWnd, [this](int w, int h) { MoveWindow(FWnd, 0, 0, w, h, TRUE); });
    SetFocus(FWnd);
  }
  ~TStdControl() override { DestroyWindow(FWnd); }
  HWND Wnd() override { return FWnd; }
  void Load(const std::u16string& text) override { SetWindowTextW(FWnd, Wide(text).c_str()); }
  void PlaceCaret(int col, int row) override {
    const LRESULT start = SendMessageW(FWnd, EM_LINEINDEX, static_cast<WPARAM>(row), 0);
    SendMessageW(FWnd, EM_SETSEL, static_cast<WPARAM>(start + col), start + col);
    RECT client{};
    GetClientRect(FWnd, &client);
    TEXTMETRICW tm{};
    HDC dc = GetDC(FWnd);
    HGDIOBJ old = SelectObject(dc, FFont.get());
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(FWnd, dc);
    const int rows = tm.tmHeight > 0 ? client.bottom / tm.tmHeight : 1;
    const LRESULT first = SendMessageW(FWnd, EM_GETFIRSTVISIBLELINE, 0, 0);
    SendMessageW(FWnd, EM_LINESCROLL, 0, (row - rows / 2) - first);
  }
  std::pair<int, int> Caret() override {
    DWORD start = 0, end = 0;
    SendMessageW(FWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {static_cast<int>(end), 0};
  }
  void DeleteBetween(std::pair<int, int> from, std::pair<int, int> to) override {
    SendMessageW(FWnd, EM_SETSEL, static_cast<WPARAM>(from.first), to.first);
    SendMessageW(FWnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
  }
  int LineCount() override { return static_cast<int>(SendMessageW(FWnd, EM_GETLINECOUNT, 0, 0)); }
  long long TextLength() override {
    // EDIT counts CR LF as two, RichEdit a paragraph end as one.
    GETTEXTLENGTHEX how{GTL_NUMCHARS | GTL_USECRLF, 1200};
    LRESULT n = SendMessageW(FWnd, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&how), 0);
    if (n <= 0) n = GetWindowTextLengthW(FWnd);
    return static_cast<long long>(n) - 2LL * (LineCount() - 1);
  }

private:
  HWND FWnd;
  oriskel::TGdiObject<HFONT> FFont;
};

// The four edits.
enum TEdit { eType, eBack, eEnter, ePaste, eEditCount };
const char* const kEditNames[eEditCount] = {"typed character", "Backspace", "Enter", "50-line paste"};

void Key(HWND wnd, UINT vk, wchar_t ch) {
  SendMessageW(wnd, WM_KEYDOWN, vk, 1);
  if (ch != 0) SendMessageW(wnd, WM_CHAR, ch, 1);
  SendMessageW(wnd, WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u));
}

void Settle(HWND wnd) {
  UpdateWindow(wnd);
  Pump();
}

// A control under test, loaded once, in a frame of its own.
struct TSubject {
  const char* Name;
  const char* Label;
  int Lines;
  std::unique_ptr<TFrame> Frame;
  std::unique_ptr<TControl> Control;
  // Per edit: every sample, and the fastest of each round (ms).
  std::vector<std::vector<double>> Samples = std::vector<std::vector<double>>(eEditCount);
  std::vector<std::vector<double>> RoundBest = std::vector<std::vector<double>>(eEditCount);
  // The first edit that did not change the text as it should.
  std::string Fault{};
};

// Lines and code units (line breaks left out) of a control's text.
struct TShape {
  int Lines;
  long long Length;
  bool operator==(const TShape& o) const { return Lines == o.Lines && Length == o.Length; }
};

TShape ShapeOf(TControl& control) { return {control.LineCount(), control.TextLength()}; }

// One turn of `subject`: each edit once at the caret in the middle of its
// document, timed with its repaint, checked, and undone.
void Turn(TSubject& subject, int round, const TShape& paste) {
  TControl& control = *subject.Control;
  HWND wnd = control.Wnd();
  SetWindowPos(subject.Frame->Wnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  SetFocus(wnd);
  const int row = subject.Lines / 2;
  const auto timed = [&](TEdit edit, const std::function<void()>& action, TShape expected) {
    const double start = Now();
    action();
    UpdateWindow(wnd);
    const double ms = (Now() - start) * 1e3;
    Pump();
    subject.Samples[edit].push_back(ms);
    std::vector<double>& best = subject.RoundBest[edit];
    if (best.size() <= static_cast<std::size_t>(round)) best.resize(static_cast<std::size_t>(round) + 1, 1e300);
    best[static_cast<std::size_t>(round)] = std::min(best[static_cast<std::size_t>(round)], ms);
    const TShape got = ShapeOf(control);
    if (!(got == expected) && subject.Fault.empty())
      subject.Fault = std::string(kEditNames[edit]) + " left " + std::to_string(got.Lines) + " lines of " +
                      std::to_string(got.Length) + " code units, not " + std::to_string(expected.Lines) + " of " +
                      std::to_string(expected.Length);
  };
  control.PlaceCaret(kCaretCol, row);
  Settle(wnd);
  const TShape loaded = ShapeOf(control);
  timed(eType, [&] { Key(wnd, 'X', L'x'); }, {loaded.Lines, loaded.Length + 1});
  timed(eBack, [&] { Key(wnd, VK_BACK, L'\b'); }, loaded);
  timed(eEnter, [&] { Key(wnd, VK_RETURN, L'\r'); }, {loaded.Lines + 1, loaded.Length});
  Key(wnd, VK_BACK, L'\b');
  control.PlaceCaret(kCaretCol, row);
  Settle(wnd);
  const auto before = control.Caret();
  timed(ePaste, [&] { SendMessageW(wnd, WM_PASTE, 0, 0); },
        {loaded.Lines + paste.Lines - 1, loaded.Length + paste.Length});
  control.DeleteBetween(before, control.Caret());
  Settle(wnd);
  if (!(ShapeOf(control) == loaded) && subject.Fault.empty()) subject.Fault = "the edits were not undone";
}

using TMake = std::function<std::unique_ptr<TControl>(HWND parent)>;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main() {
  try {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = FrameProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"OriskelEditBench";
    if (!RegisterClassExW(&wc)) return 1;
    LoadLibraryW(L"msftedit.dll");
    const std::u16string pasteText = aaedit_bench::ArtLinesText(kPasteLines, 40, 21);
    TShape paste{1, 0};
    for (char16_t c : pasteText) {
      if (c == u'\n') ++paste.Lines;
      else if (c != u'\r') ++paste.Length;
    }
    {
      TFrame owner;
      if (!PutOnClipboard(owner.Wnd(), pasteText)) {
        std::printf("edit bench: cannot put the paste on the clipboard\n");
        return 1;
      }
    }

    const TMake makeView = [](HWND p) { return std::unique_ptr<TControl>(new TViewControl(p)); };
    const TMake makeViewNoUndo = [](HWND p) { return std::unique_ptr<TControl>(new TViewControl(p, false)); };
    const TMake makeEdit = [](HWND p) { return std::unique_ptr<TControl>(new TStdControl(p, L"EDIT")); };
    const TMake makeRich = [](HWND p) { return std::unique_ptr<TControl>(new TStdControl(p, L"RICHEDIT50W")); };
    struct TConfig {
      const char* Name;
      const TMake* Make;
      int Lines;
      const char* Label;
    };
    const TConfig configs[] = {{"view, 10000 lines", &makeView, 10000, "view"},
                               {"view, 100000 lines", &makeView, 100000, "view"},
                               {"EDIT, 10000 lines", &makeEdit, 10000, "EDIT"},
                               {"RichEdit, 10000 lines", &makeRich, 10000, "RichEdit"},
                               {"view, 10000 lines, undo off", &makeViewNoUndo, 10000, "view"}};
    // A first turn of each control over a short text, not counted: the
    // first control measured would otherwise pay for what the process sets
    // up once (fonts, caret, the classes' first windows).
    for (const TConfig& config : configs) {
      TSubject warm{"warm-up", config.Label, 1000, std::make_unique<TFrame>(), nullptr};
      warm.Control = (*config.Make)(warm.Frame->Wnd());
      warm.Control->Load(aaedit_bench::ArtLinesText(warm.Lines, 40, 21));
      Settle(warm.Control->Wnd());
      Turn(warm, 0, paste);
    }
    std::vector<TSubject> subjects;
    for (const TConfig& config : configs) {
      subjects.push_back({config.Name, config.Label, config.Lines, std::make_unique<TFrame>(), nullptr});
      TSubject& s = subjects.back();
      s.Control = (*config.Make)(s.Frame->Wnd());
      s.Control->Load(aaedit_bench::ArtLinesText(s.Lines, 40, 21));
      Settle(s.Control->Wnd());
    }
    // Under Wine and Xvfb the cost of getting a repaint to the screen moves
    // between two levels for stretches of a run (the same edit measured
    // 0.35 ms in one stretch and 1.5 ms in another): turn by turn, every
    // control meets the same stretches.
    for (int round = 0; round < kRounds; ++round)
      for (int i = 0; i < kSamples; ++i)
        for (TSubject& s : subjects) Turn(s, round, paste);

    std::printf("edits with their repaint (Wine, real windows, %dx%d, board font, caret mid-screen; %d samples in %d "
                "rounds, the controls taking turns sample by sample; ms; spread: the rounds' fastest, lowest-highest):\n",
                kWidth, kHeight, kRounds * kSamples, kRounds);
    std::printf("  %-32s", "");
    for (const char* name : kEditNames) std::printf("%16s", name);
    std::printf("\n");
    std::vector<std::vector<double>> fastest, median;
    for (const TSubject& s : subjects) {
      std::vector<double> f, m;
      for (int e = 0; e < eEditCount; ++e) {
        f.push_back(*std::min_element(s.Samples[e].begin(), s.Samples[e].end()));
        m.push_back(Median(s.Samples[e]));
      }
      fastest.push_back(f);
      median.push_back(m);
      std::printf("  %-32s", (std::string(s.Name) + ", fastest").c_str());
      for (double v : f) std::printf("%16.2f", v);
      std::printf("\n  %-32s", (std::string(s.Name) + ", median").c_str());
      for (double v : m) std::printf("%16.2f", v);
      std::printf("\n  %-32s", (std::string(s.Name) + ", spread").c_str());
      for (int e = 0; e < eEditCount; ++e) {
        const auto range = std::minmax_element(s.RoundBest[e].begin(), s.RoundBest[e].end());
        char cell[40];
        std::snprintf(cell, sizeof cell, "%.2f-%.2f", *range.first, *range.second);
        std::printf("%16s", cell);
      }
      std::printf("\n");
    }
    const auto ratios = [](const std::string& label, const std::vector<double>& a, const std::vector<double>& b,
                           const char* goal) {
      std::printf("  %-32s", label.c_str());
      for (std::size_t i = 0; i < a.size(); ++i) std::printf("%15.2fx", a[i] / b[i]);
      std::printf("  %s\n", goal);
    };
    ratios("view / RichEdit, fastest", fastest[0], fastest[3], "(goal: 0.8, 0.6, 0.4, 0.4)");
    ratios("view / RichEdit, median", median[0], median[3], "");
    ratios("view / EDIT, fastest", fastest[0], fastest[2], "");
    ratios("view 100000 / 10000, fastest", fastest[1], fastest[0], "(goal: at most 1.2)");
    ratios("view 100000 / 10000, median", median[1], median[0], "");
    ratios("view undo on / off, fastest", fastest[0], fastest[4], "(goal: at most 1.1)");
    ratios("view undo on / off, median", median[0], median[4], "(goal: at most 1.1)");

    // What the paste cannot cost less than on this system, in any control:
    // it moves the vertical thumb, which the system draws again, and every
    // row on screen is new, so the whole text area is painted. Both are
    // measured on the view at 10,000 lines after the turns, its thumb moved
    // back and forth by the system's own SetScrollPos, its text area
    // invalidated and painted, and set against RichEdit's paste.
    {
      TSubject& s = subjects[0];
      HWND wnd = s.Control->Wnd();
      SetWindowPos(s.Frame->Wnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
      s.Control->PlaceCaret(kCaretCol, s.Lines / 2);
      Settle(wnd);
      SCROLLINFO bar{};
      bar.cbSize = sizeof(bar);
      bar.fMask = SIF_ALL;
      GetScrollInfo(wnd, SB_VERT, &bar);
      const int step = std::max(1, (bar.nMax - bar.nMin - static_cast<int>(bar.nPage) + 1) / 100);
      const auto thumbTop = [wnd] {
        SCROLLBARINFO info{};
        info.cbSize = sizeof(info);
        GetScrollBarInfo(wnd, OBJID_VSCROLL, &info);
        return info.xyThumbTop;
      };
      std::vector<double> drawn, painted;
      bool moved = true;
      for (int i = 0; i < kRounds * kSamples; ++i) {
        const int top = thumbTop();
        const double start = Now();
        SetScrollPos(wnd, SB_VERT, i % 2 == 0 ? bar.nPos + step : bar.nPos, TRUE);
        drawn.push_back((Now() - start) * 1e3);
        moved = moved && thumbTop() != top;
        Pump();
      }
      SetScrollPos(wnd, SB_VERT, bar.nPos, TRUE);
      for (int i = 0; i < kRounds * kSamples; ++i) {
        const double start = Now();
        InvalidateRect(wnd, nullptr, FALSE);
        UpdateWindow(wnd);
        painted.push_back((Now() - start) * 1e3);
        Pump();
      }
      if (!moved) {
        std::printf("edit bench: FAILED: the vertical thumb did not move for the floor's measure\n");
        return 2;
      }
      const double bestDrawn = *std::min_element(drawn.begin(), drawn.end());
      const double bestPainted = *std::min_element(painted.begin(), painted.end());
      std::printf("the paste's floor here, on the view at 10000 lines (ms, fastest and median): the moved thumb drawn "
                  "%.2f, %.2f; the whole text area painted %.2f, %.2f; together %.2f, %.2fx RichEdit's paste "
                  "(fastest)\n",
                  bestDrawn, Median(drawn), bestPainted, Median(painted), bestDrawn + bestPainted,
                  (bestDrawn + bestPainted) / fastest[3][ePaste]);
      // With a visual theme, the system draws the whole bar from the theme's
      // images at every redraw, which under Wine costs many times what the
      // plain bar does.
      std::printf("the scroll bars here are drawn with the system's visual theme: %s\n", IsThemeActive() ? "yes" : "no");
    }

    // The run measured what it says: the history of the view with undo holds
    // the turns' edits, the other holds none.
    const LRESULT kept = SendMessageW(subjects[0].Control->Wnd(), aaedit::AEM_GETUNDOMEMORY, 0, 0);
    const LRESULT keptOff = SendMessageW(subjects[4].Control->Wnd(), aaedit::AEM_GETUNDOMEMORY, 0, 0);
    std::printf("undo memory after the turns: %lld bytes with undo, %lld without\n", static_cast<long long>(kept),
                static_cast<long long>(keptOff));
    if (kept <= 0 || keptOff != 0) {
      std::printf("edit bench: FAILED: undo was not recorded as configured\n");
      return 2;
    }

    // What the history keeps for 10,000 typed characters, in a view of its
    // own at 10,000 lines: typed in one run (one step), and each after a
    // caret move (Left, Right), so that each is a step of its own.
    for (const bool moved : {false, true}) {
      TFrame frame;
      TViewControl view(frame.Wnd());
      view.Load(aaedit_bench::ArtLinesText(10000, 40, 21));
      view.PlaceCaret(kCaretCol, 5000);
      HWND wnd = view.Wnd();
      for (int i = 0; i < 10000; ++i) {
        SendMessageW(wnd, WM_CHAR, L'x', 1);
        if (moved) {
          SendMessageW(wnd, WM_KEYDOWN, VK_LEFT, 1);
          SendMessageW(wnd, WM_KEYDOWN, VK_RIGHT, 1);
        }
        if (i % 500 == 0) Pump();
      }
      const LRESULT bytes = SendMessageW(wnd, aaedit::AEM_GETUNDOMEMORY, 0, 0);
      std::printf("undo memory for 10000 typed characters, %s: %lld bytes (%.1f per character)\n",
                  moved ? "each after a caret move (10000 steps)" : "in one run (one step)",
                  static_cast<long long>(bytes), static_cast<double>(bytes) / 10000);
    }

    bool failed = false;
    for (const TSubject& s : subjects)
      if (!s.Fault.empty()) {
        std::printf("edit bench: FAILED: %s: %s\n", s.Name, s.Fault.c_str());
        failed = true;
      }
    if (failed) return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "edit bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
