/*
 * Carries out the program's system services on Win32: text conversion, the clock, dialogs, sound,
 * file checks and background work. Each background job runs on its own detached thread and then
 * posts itself to a message-only window, whose procedure runs the job's Done part on the thread
 * that created the window. That thread must therefore dispatch messages. The count of running jobs
 * is shared between the platform and the threads, so a thread may end after the platform has gone.
 * Dialogs take FOwner as their owner window.
 */
#include "Win32Platform.h"

#include "AAEditWin32.h"
#include "Controls.h"
#include "SystemMessage.h"
#include "Win32Handles.h"

#include <commdlg.h>
#include <mmsystem.h>
#include <wininet.h>
// mmsystem.h maps PlaySound to PlaySoundW, which would rename the method.
#undef PlaySound

#include <algorithm>
#include <chrono>
#include <cwchar>
#include <thread>

#include "ProcedureEdge.h"
#include "UnitMain.h"

namespace oriskel {

// Copies unit by unit, which works because wchar_t holds UTF-16 on Windows. Surrogate pairs pass
// as two units, and embedded nulls are kept, though a reader of c_str() stops at the first.
std::wstring ToWide(const String& text) { return std::wstring(text.begin(), text.end()); }

// `length` counts UTF-16 units without a terminator; with 0 the pointer is not read.
String FromWide(const wchar_t* text, std::size_t length) {
  String s;
  s.resize(length);
  for (std::size_t i = 0; i < length; ++i) s[i] = static_cast<Char>(text[i]);
  return s;
}

String FromWide(const std::wstring& text) { return FromWide(text.data(), text.size()); }

String SystemErrorText(DWORD code) {
  String text = FormatMessageText(code);
  // A code the system has no text for still gives a readable message, such as "error 12029".
  if (text.empty()) text = u"error " + IntToStr(code);
  return text;
}

// ---------------------------------------------------------------------------
// Clock

TDateTime SystemTimeToDateTime(const SYSTEMTIME& st) {
  TDateTimeParts p;
  p.Year = st.wYear;
  p.Month = st.wMonth;
  p.Day = st.wDay;
  p.Hour = st.wHour;
  p.Minute = st.wMinute;
  p.Second = st.wSecond;
  p.Millisecond = st.wMilliseconds;
  return EncodeDateTime(p);
}

TDateTime TWin32Clock::Now() const {
  SYSTEMTIME st;
  // Local time, unlike UnixTime: it can step back an hour when daylight saving ends, so it does
  // not suit measuring durations.
  GetLocalTime(&st);
  return SystemTimeToDateTime(st);
}

std::int64_t TWin32Clock::UnixTime() const {
  // FILETIME counts 100-ns steps since 1601-01-01 UTC.
  constexpr std::int64_t kUnixEpoch = 116444736000000000;
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  const std::int64_t ticks =
      static_cast<std::int64_t>((static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
  // 10,000,000 steps make one second: 116444736010000000 gives 1, and a fraction of a second is
  // dropped.
  return (ticks - kUnixEpoch) / 10000000;
}

namespace {

String FormatDate(const SYSTEMTIME& st) {
  wchar_t buffer[128];
  // The returned length includes the terminating null, hence n - 1 below. An empty result stands
  // for failure, and FormatShortDate relies on that.
  const int n = GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, buffer, 128, nullptr);
  if (n <= 0) return String();
  return FromWide(buffer, static_cast<std::size_t>(n - 1));
}

String FourDigits(int year) {
  String s = IntToStr(year);
  while (s.size() < 4) s.insert(s.begin(), u'0');
  return s;
}

}  // namespace

String TWin32Clock::FormatShortDate(int year, int month, int day) const {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(year);
  st.wMonth = static_cast<WORD>(month);
  st.wDay = static_cast<WORD>(day);
  String s = FormatDate(st);
  // Only a failure for the years 1 to 1600 goes on; an impossible date in a later year comes back
  // empty.
  if (!s.empty() || year >= 1601 || year < 1) return s;
  // The system formats no year before 1601 (the zero date 1899-12-30 among
  // them). The Gregorian calendar repeats every 400 years, weekdays and the
  // last two digits of the year included: format the same day 400·k years
  // later and put the real year back.
  int shifted = year;
  while (shifted < 1601) shifted += 400;
  // 1500 becomes 1900 in one step, 1200 becomes 2000 in two. The result lies between 1601 and
  // 2000, and leap days survive because the shift is a multiple of 400.
  st.wYear = static_cast<WORD>(shifted);
  s = FormatDate(st);
  const String proxy = IntToStr(shifted);
  const std::size_t at = s.find(proxy);
  // Year 33 is formatted as 1633 and put back as "0033". A format with a two-digit year does not
  // contain the proxy, and its digits are already right.
  if (at != String::npos) s.replace(at, proxy.size(), FourDigits(year));
  return s;
}

String TWin32Clock::FormatLongTime(int hour, int minute, int second) const {
  SYSTEMTIME st{};
  // The date only makes the structure valid; the output holds the time alone.
  st.wYear = 2000;
  st.wMonth = 1;
  st.wDay = 1;
  st.wHour = static_cast<WORD>(hour);
  st.wMinute = static_cast<WORD>(minute);
  st.wSecond = static_cast<WORD>(second);
  wchar_t buffer[128];
  const int n = GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &st, nullptr, buffer, 128);
  if (n <= 0) return String();
  return FromWide(buffer, static_cast<std::size_t>(n - 1));
}

// ---------------------------------------------------------------------------
// Platform

// The count of running work. The system's slim lock and condition hold no
// kernel object: a lock of the C++ library made a kernel event the first
// time two threads met on it and kept it for the platform's life.
struct TWin32Platform::TBackground {
  SRWLOCK Lock = SRWLOCK_INIT;
  CONDITION_VARIABLE Idle = CONDITION_VARIABLE_INIT;
  int Running = 0;

  void Add(int n) {
    AcquireSRWLockExclusive(&Lock);
    Running += n;
    // Decided under the lock but signalled after it, so a woken waiter does not run straight into
    // a lock still held. Waiters test Running again themselves.
    const bool idle = Running == 0;
    ReleaseSRWLockExclusive(&Lock);
    if (idle) WakeAllConditionVariable(&Idle);
  }
};

namespace {

// Work done: lParam is the TWorkItem, owned by the message from then on.
constexpr UINT kWorkDone = WM_APP + 1;
const wchar_t* const kWorkWindowClass = L"OriskelBackgroundWork";

// One owner at a time: RunInBackground, then the thread, then the posted message, and at last
// WorkWindowProc, which deletes it.
struct TWorkItem {
  std::function<void()> Work, Done;
};

LRESULT CALLBACK WorkWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != kWorkDone) return DefWindowProcW(wnd, msg, wParam, lParam);
  // Takes the item back first, so that it is freed even when Done throws.
  const std::unique_ptr<TWorkItem> item(reinterpret_cast<TWorkItem*>(lParam));
  auto* platform = reinterpret_cast<TWin32Platform*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
  // An exception must not leave a window procedure and pass through the system's code that called
  // it, so Done runs inside CallAtEdge and an error's message is shown to the user.
  return CallAtEdge(
      LRESULT{0}, [&] { return item->Done(), LRESULT{0}; },
      [&](const String& message) {
        if (platform) platform->ShowMessage(message, kAppTitle);
      });
}

}  // namespace

TWin32Platform::TWin32Platform(unsigned httpTimeoutSeconds)
    : FHttpTimeoutSeconds(httpTimeoutSeconds), FBackground(std::make_shared<TBackground>()) {}

TWin32Platform::~TWin32Platform() {
  // Work still running finds the window gone and drops its result.
  if (FWorkWindow) DestroyWindow(FWorkWindow);
}

// Runs `work` on a new thread and `done` later on the thread whose call created the window. `work`
// must not touch anything that belongs to that thread without its own locking. Neither function
// may be empty, as calling an empty std::function throws.
void TWin32Platform::RunInBackground(std::function<void()> work, std::function<void()> done) {
  if (!FWorkWindow) {
    // A class name can be registered only once per module, so the static does it for the whole
    // process and later platforms share the class.
    static const ATOM registered = [] {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof(wc);
      wc.lpfnWndProc = WorkWindowProc;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = kWorkWindowClass;
      return RegisterClassExW(&wc);
    }();
    if (!registered) throw Exception(u"Cannot register the work window class: " + SystemErrorText(GetLastError()));
    // A child of HWND_MESSAGE is never visible and gets no broadcasts; it serves purely as a
    // mailbox.
    FWorkWindow = CreateWindowExW(0, kWorkWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (!FWorkWindow) throw Exception(u"Cannot create the work window: " + SystemErrorText(GetLastError()));
    SetWindowLongPtrW(FWorkWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  auto item = std::make_unique<TWorkItem>(TWorkItem{std::move(work), std::move(done)});
  // The thread gets copies of these two and not `this`, because the platform may be destroyed
  // while it runs.
  const std::shared_ptr<TBackground> state = FBackground;
  const HWND target = FWorkWindow;
  // Counted before the thread starts; otherwise WaitForBackgroundWork could see zero while a job
  // was just starting.
  state->Add(1);
  try {
    // The thread gets a plain pointer while `item` still owns the job. If the thread cannot be
    // created, `item` frees it; once it runs, item.release() below gives it up without touching
    // the object.
    std::thread([raw = item.get(), state, target] {
      std::unique_ptr<TWorkItem> owned(raw);
      try {
        owned->Work();
      } catch (...) {
        // The work keeps its own errors for Done; nothing may end the thread here.
      }
      // The window procedure may delete the item before release() runs. That is harmless, as
      // release() only forgets the pointer.
      if (PostMessageW(target, kWorkDone, 0, reinterpret_cast<LPARAM>(owned.get()))) owned.release();
      owned.reset();  // the window is gone: the result is dropped here
      // Comes last, so that when the count reaches zero each result has been posted or destroyed.
      // Done may still be waiting in the queue.
      state->Add(-1);
    }).detach();
    item.release();
  } catch (...) {
    // No thread will do it, so the count is taken back here.
    state->Add(-1);
    throw;
  }
}

// True when no work is running, false when the time ran out; 0 only asks. It handles no messages,
// so a call on the window's thread returns before the Done parts have run.
bool TWin32Platform::WaitForBackgroundWork(unsigned ms) {
  TBackground& state = *FBackground;
  // A fixed deadline keeps early wake-ups from lengthening the wait, since each round sleeps only
  // for what is left.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  AcquireSRWLockExclusive(&state.Lock);
  while (state.Running != 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) break;
    SleepConditionVariableSRW(&state.Idle, &state.Lock, static_cast<DWORD>(left), 0);
  }
  const bool idle = state.Running == 0;
  ReleaseSRWLockExclusive(&state.Lock);
  return idle;
}

// This may itself bring up a connection, and success does not say that a particular server can be
// reached.
bool TWin32Platform::IsOnline() { return InternetAttemptConnect(0) == ERROR_SUCCESS; }

std::unique_ptr<THttpClient> TWin32Platform::NewHttpClient() {
  return std::make_unique<TWinInetClient>(FHttpTimeoutSeconds);
}

String TWin32Platform::ExeFolder() const {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
    if (n == 0) throw Exception(u"Cannot find the program's folder: " + SystemErrorText(GetLastError()));
    // A result equal to the buffer's size means a cut path, so only a smaller one is accepted. The
    // buffer grows from 260 to 520, 1040 and so on.
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    // Truncated: the path is longer than the buffer.
    if (path.size() >= 0x100000) throw Exception(u"Cannot find the program's folder: the path is too long");
    path.resize(path.size() * 2);
  }
  const std::size_t slash = path.find_last_of(L"\\/");
  // The separator stays, so a file name can be appended directly: C:\Apps\x.exe gives C:\Apps\. A
  // path without a separator gives an empty string.
  path.resize(slash == std::wstring::npos ? 0 : slash + 1);
  return FromWide(path);
}

void TWin32Platform::ShowMessage(const String& text, const String& caption) {
  const std::wstring t = ToWide(text), c = ToWide(caption);
  // Blocks until the box is closed but dispatches messages meanwhile, so Done parts of background
  // work can run during this call.
  MessageBoxW(FOwner, t.c_str(), c.c_str(), MB_OK | MB_ICONINFORMATION);
}

// ---------------------------------------------------------------------------
// Dialogs, sound and files

bool TWin32Platform::InputQuery(const String& caption, const String& prompt, String& value) {
  return ShowInputBox(FOwner, caption, prompt, value);
}

// Turns "Text|*.txt" into Text, null, *.txt, null, null, the list of pairs the dialog expects.
// "All" alone has one null, an odd count, and gets an empty pattern before the closing null.
std::wstring ToDialogFilter(const String& filter) {
  std::wstring out;
  for (Char c : filter) out += c == u'|' ? L'\0' : static_cast<wchar_t>(c);
  out += L'\0';
  // A name without its pattern would leave the list one part short.
  if (std::count(out.begin(), out.end(), L'\0') % 2 != 0) out += L'\0';
  out += L'\0';
  return out;
}

bool TWin32Platform::OpenFileDialog(const String& filter, String& fileName) {
  const std::wstring filterText = ToDialogFilter(filter);
  // Room for long paths; the dialog writes the chosen path here.
  std::wstring buffer(32768, L'\0');
  const std::wstring preset = ToWide(fileName);
  // One element stays free for the terminating null, so a preset longer than 32767 units is cut.
  std::copy_n(preset.begin(), std::min(preset.size(), buffer.size() - 1), buffer.begin());
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = FOwner;
  ofn.lpstrFilter = filterText.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = &buffer[0];
  ofn.nMaxFile = static_cast<DWORD>(buffer.size());
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
  // Cancelling and a failure both give false, and fileName then keeps its value.
  if (!GetOpenFileNameW(&ofn)) return false;
  fileName = FromWide(buffer.c_str(), std::wcslen(buffer.c_str()));
  return true;
}

void TWin32Platform::PlaySound(const String& path, std::uint32_t flags) {
  // The flags go to the system unchanged and its result is dropped, so a sound that fails to play
  // raises no error.
  const std::wstring p = ToWide(path);
  ::PlaySoundW(p.c_str(), nullptr, flags);
}

bool TWin32Platform::FileExists(const String& path) {
  const DWORD attributes = GetFileAttributesW(ToWide(path).c_str());
  // A folder counts as no file, and so does a path whose attributes cannot be read.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

namespace {

// The detail pane's view window, placed where the layout puts its control.
class TViewWindow : public TWin32AAEditHost, public TControlPeer {
public:
  // Takes the control's present bounds, then registers as its peer to follow later changes.
  // `place` is held by reference and must outlive this window.
  TViewWindow(aaedit::TCustomAAEdit& view, TControl& place, HWND parent)
      : TWin32AAEditHost(view, parent), FPlace(place) {
    SetBounds(place.Left(), place.Top(), place.Width(), place.Height());
    place.Peer = this;
  }
  ~TViewWindow() override {
    // If another peer has taken the control over, its registration is left alone.
    if (FPlace.Peer == this) FPlace.Peer = nullptr;
  }
  void PropertyChanged(TControl& control, TProp prop) override {
    if (prop == TProp::Bounds) SetBounds(control.Left(), control.Top(), control.Width(), control.Height());
  }

private:
  TControl& FPlace;
};

}  // namespace

std::unique_ptr<aaedit::TAEWindowHost> TWin32Platform::NewViewWindow(aaedit::TCustomAAEdit& view, TControl& place) {
  // WindowOf may be unset and `place` may have no parent; the view is then created with a null
  // parent.
  HWND parent = WindowOf && place.Parent() ? WindowOf(*place.Parent()) : nullptr;
  return std::make_unique<TViewWindow>(view, place, parent);
}

}  // namespace oriskel
