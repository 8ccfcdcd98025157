/*
 * Reads whole files into byte strings, saves byte strings through a temporary file, and checks or
 * converts their text encoding. A load runs through ReadWholeFile, whose bytes can then go to
 * Utf8ToUtf16 or IsValidShiftJis; a save goes through ReplaceFileBytes. Both file routines hold
 * their handles in TFile and set the caller's error code only on failure, so it means nothing
 * after success. ErrorText turns such a code into words.
 */
#include "showcase_files.h"

#include <algorithm>
#include <cstdint>

namespace showcase {

namespace {

constexpr UINT kShiftJis = 932;

// A file handle closed with its owner.
class TFile {
public:
  explicit TFile(HANDLE handle) noexcept : FHandle(handle) {}
  ~TFile() {
    if (FHandle != INVALID_HANDLE_VALUE) CloseHandle(FHandle);
  }
  // A second owner would close the same handle again.
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;
  explicit operator bool() const noexcept { return FHandle != INVALID_HANDLE_VALUE; }
  HANDLE get() const noexcept { return FHandle; }
  // Closes it now; false with the error when closing failed.
  bool Close(DWORD& error) noexcept {
    const HANDLE handle = FHandle;
    // Cleared before closing, so the destructor can't close the handle a second time, even when
    // closing fails.
    FHandle = INVALID_HANDLE_VALUE;
    if (handle == INVALID_HANDLE_VALUE || CloseHandle(handle)) return true;
    error = GetLastError();
    return false;
  }

private:
  HANDLE FHandle;
};

// Keeps the trailing separator: "C:\aa\art.txt" gives "C:\aa\", and a bare "art.txt" gives ".",
// the current folder.
std::wstring FolderOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash + 1);
}

}  // namespace

std::wstring ErrorText(DWORD error) {
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address through the cast
  // pointer, hence LocalFree below. IGNORE_INSERTS is needed because no arguments are passed for
  // placeholders in a message.
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring result;
  if (n > 0 && text) result.assign(text, n);
  if (text) LocalFree(text);
  while (!result.empty() && (result.back() == L'\n' || result.back() == L'\r' || result.back() == L' '))
    result.pop_back();
  if (result.empty()) result = L"error " + std::to_wstring(error);
  return result;
}

std::wstring FileNameOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
    if (n == 0) return std::wstring();
    // A cut path returns the full buffer size, so only a smaller count is complete: 260 from a
    // buffer of 260 means another try with 520.
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);  // cut short: a longer buffer
  }
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

bool ReadWholeFile(const std::wstring& path, std::string& bytes, DWORD& error) {
  TFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                         nullptr));
  if (!file) {
    error = GetLastError();
    return false;
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) {
    error = GetLastError();
    return false;
  }
  // The limit also keeps the length within the int that the conversions below cast it to.
  if (size.QuadPart >= INT32_MAX) {
    error = ERROR_FILE_TOO_LARGE;
    return false;
  }
  bytes.assign(static_cast<std::size_t>(size.QuadPart), '\0');
  std::size_t done = 0;
  // One read may deliver less than asked, so each continues at the offset reached so far.
  while (done < bytes.size()) {
    DWORD got = 0;
    if (!ReadFile(file.get(), &bytes[done], static_cast<DWORD>(bytes.size() - done), &got, nullptr)) {
      error = GetLastError();
      return false;
    }
    if (got == 0) break;  // the file became shorter meanwhile
    done += got;
  }
  bytes.resize(done);
  return true;
}

bool ReplaceFileBytes(const std::wstring& path, const std::string& bytes, DWORD& error) {
  wchar_t temp[MAX_PATH + 1] = {};
  // The 0 makes the system pick a unique name and create the file, so every failure after this
  // must delete it. It lies in the target's folder because the final move doesn't copy across
  // volumes.
  if (!GetTempFileNameW(FolderOf(path).c_str(), L"osc", 0, temp)) {
    error = GetLastError();
    return false;
  }
  bool ok = false;
  {
    TFile file(CreateFileW(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
      error = GetLastError();
    } else {
      ok = true;
      std::size_t done = 0;
      while (ok && done < bytes.size()) {
        // At most 1 MiB per call: 2.5 MiB goes out as 1, 1 and 0.5.
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
        DWORD wrote = 0;
        if (!WriteFile(file.get(), bytes.data() + done, want, &wrote, nullptr) || wrote == 0) {
          error = GetLastError();
          ok = false;
        }
        done += wrote;
      }
      if (ok && !FlushFileBuffers(file.get())) {
        error = GetLastError();
        ok = false;
      }
      // Closed explicitly, since the destructor couldn't report an error, and before the move,
      // which the unshared open handle would block.
      if (!file.Close(error)) ok = false;
    }
  }
  if (ok && !MoveFileExW(temp, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = GetLastError();
    ok = false;
  }
  if (!ok) DeleteFileW(temp);
  return ok;
}

bool Utf8ToUtf16(std::string bytes, std::wstring& text) {
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  text.clear();
  // The system call treats a length of zero as an error, so an empty file, or one with only the
  // mark, succeeds here.
  if (bytes.empty()) return true;
  const int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  if (n <= 0) return false;
  text.assign(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), &text[0], n);
  return true;
}

bool IsValidShiftJis(const std::string& bytes) {
  if (bytes.empty()) return true;
  // Without an output buffer the call only counts characters; the flag makes it return 0 at an
  // invalid byte instead of substituting.
  return MultiByteToWideChar(kShiftJis, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), nullptr,
                             0) > 0;
}

}  // namespace showcase
