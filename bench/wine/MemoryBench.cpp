// Memory over a long watch: the main window on a real window under Wine runs
// check after check at no interval, each started by Enter in the address box
// and each a full download and parse of a 1000-response thread whose
// Last-Modified moves every time. The thread has 999 and 1000 responses by
// turns, so the list, the label and the detail pane change at every check.
// By default the download is served in-process (the bytes a board sends), so
// that the figures hold the program and its controls and nothing of an HTTP
// stack; --board downloads it from the local board server with WinINet.
//
// Every `every` checks it samples the process: working set and private
// bytes, the bytes and blocks our own code holds (operator new and delete
// are counted here; the served thread's bytes are left out), the bytes in use in the process heaps (walked), GDI
// objects, handles, threads and the log's length. A second process then
// feeds a bare read-only multi-line EDIT control the same log lines,
// appended the same way and sampled at the same checks, to tell the
// control's own growth from the program's. Prints figures only.
//
//     oriskel_memory_bench.exe [--checks N] [--every K] [--warm-up W]
//
//     oriskel_memory_bench.exe --board PORT ...
//
// Defaults: 300 checks sampled every 100 after a warm-up of 30;
// ORISKEL_MEMORY_CHECKS=4000 in the environment gives a long run sampled
// every 500. With --board the thread is stored on the local board server
// (tools/board_server.py) listening on PORT before every check, and the
// program downloads it with WinINet as it does from a real board.
#include <winsock2.h>
#include <windows.h>

#include <psapi.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "AAEditArt.h"
#include "FormMainHost.h"
#include "KernelHandles.h"
#include "UnitMain.h"
#include "Win32Forms.h"
#include "Win32Platform.h"

// ---------------------------------------------------------------------------
// Our heap: every operator new and delete of this program, counted. A block
// carries its size in a header in front of it.

namespace {

std::atomic<long long> gLiveBytes{0};
std::atomic<long long> gLiveBlocks{0};
constexpr std::size_t kHeader = 16;

void* CountedNew(std::size_t size) {
  void* raw = std::malloc(size + kHeader);
  if (!raw) return nullptr;
  *static_cast<std::size_t*>(raw) = size;
  gLiveBytes.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
  gLiveBlocks.fetch_add(1, std::memory_order_relaxed);
  return static_cast<char*>(raw) + kHeader;
}

void CountedDelete(void* p) {
  if (!p) return;
  void* raw = static_cast<char*>(p) - kHeader;
  gLiveBytes.fetch_sub(static_cast<long long>(*static_cast<std::size_t*>(raw)), std::memory_order_relaxed);
  gLiveBlocks.fetch_sub(1, std::memory_order_relaxed);
  std::free(raw);
}

// Over-aligned blocks keep their header in the alignment's first bytes.
std::size_t AlignedHeader(std::align_val_t align) {
  return static_cast<std::size_t>(align) < kHeader ? kHeader : static_cast<std::size_t>(align);
}

void* CountedAlignedNew(std::size_t size, std::align_val_t align) {
  const std::size_t header = AlignedHeader(align);
  void* raw = _aligned_malloc(size + header, static_cast<std::size_t>(align));
  if (!raw) return nullptr;
  char* p = static_cast<char*>(raw) + header;
  std::memcpy(p - sizeof(std::size_t), &size, sizeof(size));
  gLiveBytes.fetch_add(static_cast<long long>(size), std::memory_order_relaxed);
  gLiveBlocks.fetch_add(1, std::memory_order_relaxed);
  return p;
}

void CountedAlignedDelete(void* p, std::align_val_t align) {
  if (!p) return;
  std::size_t size = 0;
  std::memcpy(&size, static_cast<char*>(p) - sizeof(std::size_t), sizeof(size));
  gLiveBytes.fetch_sub(static_cast<long long>(size), std::memory_order_relaxed);
  gLiveBlocks.fetch_sub(1, std::memory_order_relaxed);
  _aligned_free(static_cast<char*>(p) - AlignedHeader(align));
}

void* NewOrThrow(std::size_t size) {
  for (;;) {
    if (void* p = CountedNew(size)) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

void* AlignedNewOrThrow(std::size_t size, std::align_val_t align) {
  for (;;) {
    if (void* p = CountedAlignedNew(size, align)) return p;
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

}  // namespace

void* operator new(std::size_t size) { return NewOrThrow(size); }
void* operator new[](std::size_t size) { return NewOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedNew(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedNew(size); }
void operator delete(void* p) noexcept { CountedDelete(p); }
void operator delete[](void* p) noexcept { CountedDelete(p); }
void operator delete(void* p, std::size_t) noexcept { CountedDelete(p); }
void operator delete[](void* p, std::size_t) noexcept { CountedDelete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { CountedDelete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { CountedDelete(p); }
void* operator new(std::size_t size, std::align_val_t a) { return AlignedNewOrThrow(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return AlignedNewOrThrow(size, a); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return CountedAlignedNew(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return CountedAlignedNew(size, a);
}
void operator delete(void* p, std::align_val_t a) noexcept { CountedAlignedDelete(p, a); }
void operator delete[](void* p, std::align_val_t a) noexcept { CountedAlignedDelete(p, a); }
void operator delete(void* p, std::size_t, std::align_val_t a) noexcept { CountedAlignedDelete(p, a); }
void operator delete[](void* p, std::size_t, std::align_val_t a) noexcept { CountedAlignedDelete(p, a); }
void operator delete(void* p, std::align_val_t a, const std::nothrow_t&) noexcept { CountedAlignedDelete(p, a); }
void operator delete[](void* p, std::align_val_t a, const std::nothrow_t&) noexcept { CountedAlignedDelete(p, a); }

using namespace oriskel;

namespace {

// ---------------------------------------------------------------------------
// What the process holds

struct TSample {
  int Checks = 0;
  double WorkingSetMB = 0, PrivateMB = 0, HeapsMB = 0;
  long long OurBytes = 0, OurBlocks = 0;
  long long LogLineBytes = 0, LogLineBlocks = 0;  // the log's lines as our code holds them
  int Gdi = 0, Threads = 0;
  long Handles = 0;
  long long LogChars = 0;
};

void SampleProcess(TSample& s) {
  PROCESS_MEMORY_COUNTERS pmc{};
  pmc.cb = sizeof(pmc);
  if (GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof(pmc)))
    s.WorkingSetMB = static_cast<double>(pmc.WorkingSetSize) / (1024.0 * 1024.0);
  // Private bytes: the committed private memory of the address space (Wine
  // leaves the counter of GetProcessMemoryInfo at 0).
  long long committed = 0;
  MEMORY_BASIC_INFORMATION mbi{};
  for (const char* at = nullptr; VirtualQuery(at, &mbi, sizeof(mbi)) == sizeof(mbi);) {
    if (mbi.State == MEM_COMMIT && mbi.Type == MEM_PRIVATE) committed += static_cast<long long>(mbi.RegionSize);
    const char* next = static_cast<const char*>(mbi.BaseAddress) + mbi.RegionSize;
    if (next <= at) break;
    at = next;
  }
  s.PrivateMB = static_cast<double>(committed) / (1024.0 * 1024.0);
  // The bytes handed out by every heap of the process.
  HANDLE heaps[64];
  const DWORD count = GetProcessHeaps(64, heaps);
  long long busy = 0;
  for (DWORD i = 0; i < count && i < 64; ++i) {
    if (!HeapLock(heaps[i])) continue;
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heaps[i], &entry))
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) busy += static_cast<long long>(entry.cbData);
    HeapUnlock(heaps[i]);
  }
  s.HeapsMB = static_cast<double>(busy) / (1024.0 * 1024.0);
  // GDI objects: Wine's GetGuiResources answers 0, so each slot of the
  // handle table is asked (Wine finds an object by its slot alone).
  const DWORD gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  if (gdi != 0) {
    s.Gdi = static_cast<int>(gdi);
  } else {
    for (UINT_PTR slot = 1; slot <= 0xFFFF; ++slot)
      if (GetObjectType(reinterpret_cast<HGDIOBJ>(slot)) != 0) ++s.Gdi;
  }
  s.Handles = oriskel_test::KernelHandleCount();
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot != INVALID_HANDLE_VALUE) {
    THREADENTRY32 te{};
    te.dwSize = sizeof(te);
    for (BOOL more = Thread32First(snapshot, &te); more; more = Thread32Next(snapshot, &te))
      if (te.th32OwnerProcessID == GetCurrentProcessId()) ++s.Threads;
    CloseHandle(snapshot);
  }
  s.OurBytes = gLiveBytes.load();
  s.OurBlocks = gLiveBlocks.load();
}

// What the log's lines take of our heap, as libstdc++ lays them out: the
// vector's slots, and a block for each line longer than fits in place.
void CountLogLines(const std::vector<String>& lines, TSample& s) {
  s.LogLineBytes = static_cast<long long>(lines.capacity() * sizeof(String));
  s.LogLineBlocks = lines.capacity() != 0 ? 1 : 0;
  constexpr std::size_t kInPlace = 15 / sizeof(Char);
  for (const String& line : lines) {
    if (line.capacity() <= kInPlace) continue;
    s.LogLineBytes += static_cast<long long>((line.capacity() + 1) * sizeof(Char));
    ++s.LogLineBlocks;
  }
}

// Processor time of this process so far, user and kernel.
double CpuSeconds() {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
  const auto seconds = [](const FILETIME& t) {
    return static_cast<double>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
  };
  return seconds(kernel) + seconds(user);
}

void PumpPending() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Processes messages until `done` holds; false when it did not within a
// minute (a check that never ends).
template <typename Predicate>
bool PumpUntil(Predicate done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    PumpPending();
  }
  return true;
}

// ---------------------------------------------------------------------------
// The thread and the board that serves it

// One response of about a kilobyte of character art in the board's dat
// line format.
std::u16string DatLine(int number, aaedit_bench::TSequence& seq) {
  const bool watched = number % 97 == 0;
  std::u16string line = watched ? u"観測者" : u"名無しさん";
  line += u"<>sage<>2026/12/15(火) ";
  char time[64];
  std::snprintf(time, sizeof time, "%02d:%02d:%02d.%02d ID:Ab%06d", number / 3600 % 24, number / 60 % 60,
                number % 60, number % 100, number);
  for (const char* c = time; *c; ++c) line += static_cast<char16_t>(*c);
  line += u"<> ";
  const unsigned rows = 8 + seq.Next(10);
  for (unsigned r = 0; r < rows; ++r) {
    if (r != 0) line += u" <br> ";
    aaedit_bench::AppendArt(line, 30 + seq.Next(40), seq);
  }
  line += u" <>";
  if (number == 1) line += u"記憶の観測スレ";
  line += u"\n";
  return line;
}

// The thread as the board sends it: `count` responses in Shift_JIS.
std::string DatBytes(const TCodePage& codePage, int count) {
  aaedit_bench::TSequence seq;
  String text;
  for (int n = 1; n <= count; ++n) text += DatLine(n, seq);
  std::string bytes;
  codePage.Encode(text, bytes);
  return bytes;
}

// A download that brings the given bytes with the given Last-Modified.
class TServedDownload : public THttpClient {
public:
  TServedDownload(const std::string& body, TDateTime lastModified) : FBody(body), FLastModified(lastModified) {}
  void SetRequestHeader(const String&, const String&) override {}
  void SetLimits(const TDownloadLimits&) override {}
  void Get(const String&, std::string& body) override { body.assign(FBody); }
  void Abort() override {}
  // Always the whole thread, as a server that ignores Range answers.
  void SetRangeStart(std::optional<std::size_t>) override {}
  void SetAcceptAnyStatus(bool) override {}
  String ResponseStatusLine() const override { return u"HTTP/1.1 200 OK"; }
  int ResponseStatusCode() const override { return 200; }
  TDateTime ResponseLastModified() const override { return FLastModified; }
  String ResponseHeader(const String&) const override { return String(); }

private:
  const std::string& FBody;
  TDateTime FLastModified;
};

// Stores `bytes` as the local board's thread test/memwatch with the given
// Last-Modified (Unix seconds), through a plain socket, so that the
// program's WinINet is the only one in the process. False when the server
// did not take it.
bool PutBoardThread(int port, const std::string& bytes, long long lastmod) {
  const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return false;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<u_short>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof(to)) == 0;
  const std::string head = "PUT /control/raw/test/memwatch?lastmod=" + std::to_string(lastmod) +
                           " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + std::to_string(bytes.size()) +
                           "\r\nConnection: close\r\n\r\n";
  for (const std::string* part : {&head, &bytes}) {
    for (std::size_t sent = 0; ok && sent < part->size();) {
      const int n = send(s, part->data() + sent, static_cast<int>(std::min<std::size_t>(part->size() - sent, 65536)), 0);
      ok = n > 0;
      if (ok) sent += static_cast<std::size_t>(n);
    }
  }
  std::string answer;
  char buffer[512];
  for (int n; ok && (n = recv(s, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
  closesocket(s);
  return ok && answer.compare(0, 12, "HTTP/1.0 204") * answer.compare(0, 12, "HTTP/1.1 204") == 0;
}

// The program's platform and the board's answers: 999 and 1000 responses by
// turns, Last-Modified a second later every time. Served from memory, or
// with `boardPort` stored on the local board and downloaded with WinINet.
class TBenchPlatform : public TWin32Platform {
public:
  explicit TBenchPlatform(int boardPort)
      : FBoardPort(boardPort), FShort(DatBytes(CodePage(), 999)), FFull(DatBytes(CodePage(), 1000)) {}
  // Makes the next answer; false when the board did not take it.
  bool Next() {
    ++FServed;
    return FBoardPort == 0 || PutBoardThread(FBoardPort, Body(), 1700000000 + FServed);
  }
  std::unique_ptr<THttpClient> NewHttpClient() override {
    if (FBoardPort != 0) return TWin32Platform::NewHttpClient();
    return std::make_unique<TServedDownload>(Body(), 46371.5 + FServed / 86400.0);
  }
  std::size_t FullSize() const { return FFull.size(); }
  // What the served thread itself takes of the heap: the board's, not the
  // program's.
  long long ServedBytes() const { return static_cast<long long>(FShort.capacity() + FFull.capacity() + 2); }

private:
  const std::string& Body() const { return FServed % 2 ? FShort : FFull; }

  int FBoardPort;
  std::string FShort, FFull;
  long long FServed = 0;
};

// ---------------------------------------------------------------------------
// Printing

std::string Thousands(long long n) {
  std::string digits = std::to_string(n < 0 ? -n : n), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return n < 0 ? "-" + out : out;
}

std::string Fixed(double v, int decimals) {
  char b[64];
  std::snprintf(b, sizeof b, "%.*f", decimals, v);
  return b;
}

void PrintRow(const std::string& title, const std::vector<TSample>& samples,
              const std::function<std::string(const TSample&)>& cell) {
  std::string row = "| " + title + " |";
  for (const TSample& s : samples) row += " " + cell(s) + " |";
  std::printf("%s\n", row.c_str());
}

std::wstring ExePath() {
  std::wstring path(32768, L'\0');
  path.resize(GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size())));
  return path;
}

std::wstring TempFile(const wchar_t* prefix) {
  wchar_t folder[MAX_PATH + 1], name[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, folder);
  GetTempFileNameW(folder, prefix, 0, name);
  return name;
}

// ---------------------------------------------------------------------------
// The bare edit control: a read-only multi-line EDIT styled as the log,
// appended to the way the log is (a selection at the end, replaced).

HWND BareEdit() {
  HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"Edit", L"",
                              WS_OVERLAPPEDWINDOW | WS_VISIBLE | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL |
                                  ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL,
                              0, 0, 497, 175, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (edit) SendMessageW(edit, EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
  return edit;
}

void Append(HWND edit, const std::wstring& text) {
  const LRESULT end = SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0);
  SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(end), end);
  SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

// The second process: reads the log (UTF-16, a line per "\n") piece by
// piece, appends each check's lines to a bare edit control as the log got
// them, and writes its samples to `resultPath`, one per line.
int RunBareEdit(const std::wstring& logPath, const std::wstring& resultPath, int warmUp, int every) {
  HWND edit = BareEdit();
  if (!edit) return 2;
  HANDLE log = CreateFileW(logPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (log == INVALID_HANDLE_VALUE) return 2;
  std::vector<TSample> samples;
  const auto sample = [&](int checks) {
    UpdateWindow(edit);
    PumpPending();
    TSample s;
    s.Checks = checks;
    SampleProcess(s);
    s.LogChars = SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0);
    samples.push_back(s);
  };
  wchar_t buffer[4096];
  std::wstring line, pending;
  int checks = 0;
  DWORD got = 0;
  while (ReadFile(log, buffer, sizeof buffer, &got, nullptr) && got != 0) {
    for (DWORD i = 0; i < got / sizeof(wchar_t); ++i) {
      if (buffer[i] != L'\n') {
        line += buffer[i];
        continue;
      }
      // The end of a check comes with its empty line, in one piece.
      if (line.empty() && pending == L"  ...End\r\n") {
        Append(edit, pending + L"\r\n");
        pending.clear();
        UpdateWindow(edit);
        PumpPending();
        ++checks;
        if (checks >= warmUp && (checks - warmUp) % every == 0) sample(checks - warmUp);
      } else {
        if (!pending.empty()) Append(edit, pending);
        pending = line + L"\r\n";
      }
      line.clear();
    }
  }
  if (!pending.empty()) Append(edit, pending);
  CloseHandle(log);
  FILE* out = _wfopen(resultPath.c_str(), L"w");
  if (!out) return 2;
  for (const TSample& s : samples)
    std::fprintf(out, "%d %.3f %.3f %.3f %d %ld %d %lld\n", s.Checks, s.WorkingSetMB, s.PrivateMB, s.HeapsMB, s.Gdi,
                 s.Handles, s.Threads, s.LogChars);
  std::fclose(out);
  DestroyWindow(edit);
  return 0;
}

// Runs this program on the log in a process of its own; its samples, or
// none when it failed.
std::vector<TSample> BareEditSamples(const std::wstring& logPath, int warmUp, int every) {
  std::vector<TSample> samples;
  const std::wstring resultPath = TempFile(L"ore");
  std::wstring command = L"\"" + ExePath() + L"\" --bare-edit \"" + logPath + L"\" \"" + resultPath + L"\" " +
                         std::to_wstring(warmUp) + L" " + std::to_wstring(every);
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  if (CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    // Its end is the state waited for; a generous bound keeps a hung
    // control from holding the run.
    const DWORD waited = WaitForSingleObject(pi.hProcess, 20 * 60 * 1000);
    DWORD code = 1;
    if (waited == WAIT_OBJECT_0) GetExitCodeProcess(pi.hProcess, &code);
    else TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    if (code == 0) {
      if (FILE* in = _wfopen(resultPath.c_str(), L"r")) {
        TSample s;
        while (std::fscanf(in, "%d %lf %lf %lf %d %ld %d %lld", &s.Checks, &s.WorkingSetMB, &s.PrivateMB,
                           &s.HeapsMB, &s.Gdi, &s.Handles, &s.Threads, &s.LogChars) == 8)
          samples.push_back(s);
        std::fclose(in);
      }
    }
  }
  DeleteFileW(resultPath.c_str());
  return samples;
}

// ---------------------------------------------------------------------------
// The program

struct TOptions {
  int Checks = 300;
  int Every = 100;
  int WarmUp = 30;
  int BoardPort = 0;  // 0: answers served in-process
};

int RunProgram(const TOptions& o) {
  TBenchPlatform platform(o.BoardPort);
  TFormMain form(platform);
  std::unique_ptr<TWin32FormHost> host = NewFormMainHost(form);
  host->CreateWindows();
  platform.SetOwnerWindow(host->Handle());
  platform.WindowOf = [&host](const TControl& control) { return host->HandleOf(control); };
  form.FormCreate();
  const std::string port = std::to_string(o.BoardPort != 0 ? o.BoardPort : 80);
  form.Edit1.SetText(u"http://127.0.0.1:" + String(port.begin(), port.end()) + u"/test/read.cgi/test/memwatch/");
  form.pop_name1.SetHint(u"観測者");
  // The user opens the window from the tray icon.
  form.TrayIcon1Click();
  const HWND main = host->Handle();
  const HWND edit1 = host->HandleOf(form.Edit1);
  const HWND memo = host->HandleOf(form.MemoResponse);
  if (!PumpUntil([&] { return IsWindowVisible(main) != FALSE; })) {
    std::printf("memory bench: the window did not show\n");
    return 1;
  }

  // One check as the user starts it: Enter goes up in the address box. It
  // ends when its block is logged; the window then paints what changed.
  const auto check = [&] {
    if (!platform.Next()) return false;
    SendMessageW(edit1, WM_KEYDOWN, VK_RETURN, 0x001C0001);
    SendMessageW(edit1, WM_KEYUP, VK_RETURN, 0xC01C0001);
    if (!form.Checking()) return false;
    if (!PumpUntil([&] { return !form.Checking(); })) return false;
    RedrawWindow(main, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    return true;
  };

  // Room for every sample from the start, so that the table does not move
  // the heap it measures.
  std::vector<TSample> samples;
  samples.reserve(static_cast<std::size_t>(o.Checks / o.Every) + 1);
  const auto sample = [&](int checks) {
    TSample s;
    s.Checks = checks;
    CountLogLines(form.MemoResponse.Lines(), s);
    SampleProcess(s);
    s.OurBytes -= platform.ServedBytes();
    s.OurBlocks -= 2;
    s.LogChars = SendMessageW(memo, WM_GETTEXTLENGTH, 0, 0);
    samples.push_back(s);
  };

  for (int i = 0; i < o.WarmUp; ++i)
    if (!check()) {
      std::printf("memory bench: warm-up check %d did not end\n", i + 1);
      return 1;
    }
  sample(0);
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = CpuSeconds();
  for (int i = 1; i <= o.Checks; ++i) {
    if (!check()) {
      std::printf("memory bench: check %d did not end\n", i);
      return 1;
    }
    if (i % o.Every == 0) sample(i);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = CpuSeconds() - cpuStart;
  const bool listed = form.FItems.Count() >= 999 && form.ListBoxDatItems.Count() == form.FItems.Count();

  // The log as the bare control is to get it.
  const std::wstring logPath = TempFile(L"orl");
  if (FILE* out = _wfopen(logPath.c_str(), L"wb")) {
    for (const String& line : form.MemoResponse.Lines()) {
      std::fwrite(line.data(), sizeof(Char), line.size(), out);
      std::fwrite(u"\n", sizeof(Char), 1, out);
    }
    std::fclose(out);
  }
  platform.SetOwnerWindow(nullptr);
  platform.WindowOf = nullptr;
  host.reset();
  const std::vector<TSample> bare = BareEditSamples(logPath, o.WarmUp, o.Every);
  DeleteFileW(logPath.c_str());

  std::printf("memory over a long watch: %d checks after a warm-up of %d, each a full %s and parse of a thread "
              "of 999 or 1000 responses (%s bytes); a check took %.1f ms, %.1f ms of processor time (samples included)\n",
              o.Checks, o.WarmUp, o.BoardPort != 0 ? "download from the local board" : "in-process download",
              Thousands(static_cast<long long>(platform.FullSize())).c_str(),
              seconds * 1000 / o.Checks, cpu * 1000 / o.Checks);
  const TSample& first = samples.front();
  const TSample& last = samples.back();
  std::string head = "| checks after the warm-up |", rule = "|---|";
  for (const TSample& s : samples) head += " " + Thousands(s.Checks) + " |", rule += "---|";
  std::printf("%s\n%s\n", head.c_str(), rule.c_str());
  PrintRow("program: working set (MB)", samples, [](const TSample& s) { return Fixed(s.WorkingSetMB, 1); });
  PrintRow("program: private bytes (MB)", samples, [](const TSample& s) { return Fixed(s.PrivateMB, 1); });
  PrintRow("program: process heaps in use (MB)", samples, [](const TSample& s) { return Fixed(s.HeapsMB, 2); });
  PrintRow("program: our heap (KB)", samples, [](const TSample& s) { return Fixed(s.OurBytes / 1024.0, 1); });
  PrintRow("program: the log's lines in it (KB)", samples,
           [](const TSample& s) { return Fixed(s.LogLineBytes / 1024.0, 1); });
  PrintRow("program: our heap less the log's lines (bytes)", samples,
           [](const TSample& s) { return Thousands(s.OurBytes - s.LogLineBytes); });
  PrintRow("program: blocks less the log's lines", samples,
           [](const TSample& s) { return Thousands(s.OurBlocks - s.LogLineBlocks); });
  PrintRow("program: GDI objects", samples, [](const TSample& s) { return std::to_string(s.Gdi); });
  if (first.Handles != 0)
    PrintRow("program: kernel handles", samples, [](const TSample& s) { return std::to_string(s.Handles); });
  PrintRow("program: threads", samples, [](const TSample& s) { return std::to_string(s.Threads); });
  PrintRow("program: log (characters)", samples, [](const TSample& s) { return Thousands(s.LogChars); });
  if (bare.size() == samples.size()) {
    PrintRow("bare EDIT: working set (MB)", bare, [](const TSample& s) { return Fixed(s.WorkingSetMB, 1); });
    PrintRow("bare EDIT: private bytes (MB)", bare, [](const TSample& s) { return Fixed(s.PrivateMB, 1); });
    PrintRow("bare EDIT: process heaps in use (MB)", bare, [](const TSample& s) { return Fixed(s.HeapsMB, 2); });
    PrintRow("bare EDIT: log (characters)", bare, [](const TSample& s) { return Thousands(s.LogChars); });
  } else {
    std::printf("memory bench: the bare edit control's run gave no figures\n");
  }
  const long long ours = (last.OurBytes - last.LogLineBytes) - (first.OurBytes - first.LogLineBytes);
  std::printf("memory: over %d checks our heap less the log's lines moved by %s bytes (%s per check), the log's "
              "lines grew by %s bytes (%s per check) for %s characters of log\n",
              o.Checks, Thousands(ours).c_str(), Fixed(static_cast<double>(ours) / o.Checks, 1).c_str(),
              Thousands(last.LogLineBytes - first.LogLineBytes).c_str(),
              Fixed(static_cast<double>(last.LogLineBytes - first.LogLineBytes) / o.Checks, 1).c_str(),
              Thousands(last.LogChars - first.LogChars).c_str());
  std::fflush(stdout);
  return listed && bare.size() == samples.size() ? 0 : 1;
}

int ArgInt(const char* text, int fallback) {
  const int v = text ? std::atoi(text) : 0;
  return v > 0 ? v : fallback;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 6 && std::strcmp(argv[1], "--bare-edit") == 0) {
      int wargc = 0;
      LPWSTR* wargv = CommandLineToArgvW(GetCommandLineW(), &wargc);
      if (!wargv || wargc != 6) return 2;
      return RunBareEdit(wargv[2], wargv[3], ArgInt(argv[4], 30), ArgInt(argv[5], 100));
    }
    TOptions o;
    if (const int long_run = ArgInt(std::getenv("ORISKEL_MEMORY_CHECKS"), 0)) {
      o.Checks = long_run;
      o.Every = long_run >= 2000 ? 500 : (long_run + 3) / 4;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
      if (std::strcmp(argv[i], "--checks") == 0) o.Checks = ArgInt(argv[i + 1], o.Checks);
      else if (std::strcmp(argv[i], "--every") == 0) o.Every = ArgInt(argv[i + 1], o.Every);
      else if (std::strcmp(argv[i], "--warm-up") == 0) o.WarmUp = ArgInt(argv[i + 1], o.WarmUp);
      else if (std::strcmp(argv[i], "--board") == 0) o.BoardPort = ArgInt(argv[i + 1], 0);
    }
    WSADATA wsa;
    if (o.BoardPort != 0 && WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return 2;
    return RunProgram(o);
  } catch (const std::exception& e) {
    std::printf("memory bench: %s\n", e.what());
    return 1;
  }
}
