// Whole-file reads and writes. A write never leaves a half-written file: the
// bytes go to "<name>.tmp" beside the target, are flushed to the disk, and
// the temporary file then takes the target's place in one move.
#include <windows.h>

#include <algorithm>

#include "Win32Handles.h"
#include "Win32Platform.h"

namespace oriskel {
namespace {

constexpr DWORD kPiece = 1 << 20;

[[noreturn]] void Fail(const Char* verb, const String& path, DWORD code) {
  throw Exception(String(verb) + path + u": " + SystemErrorText(code));
}

}  // namespace

bool TWin32Files::ReadAll(const String& path, std::string& bytes) {
  const std::wstring name = ToWide(path);
  TKernelHandle file(CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file) {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return false;
    Fail(u"Cannot read ", path, code);
  }
  std::string content;
  LARGE_INTEGER size{};
  if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0) content.reserve(static_cast<std::size_t>(size.QuadPart));
  for (;;) {
    const std::size_t old = content.size();
    content.resize(old + kPiece);
    DWORD read = 0;
    if (!ReadFile(file.get(), &content[old], kPiece, &read, nullptr)) {
      const DWORD code = GetLastError();
      Fail(u"Cannot read ", path, code);
    }
    content.resize(old + read);
    if (read == 0) break;
  }
  bytes.swap(content);
  return true;
}

void TWin32Files::WriteAll(const String& path, const std::string& bytes) {
  const std::wstring target = ToWide(path);
  const std::wstring temp = target + L".tmp";
  // Windows refuses to move a file over a read-only one; Wine does not.
  // Refuse it here, before anything is written, on both.
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    Fail(u"Cannot write ", path, ERROR_ACCESS_DENIED);
  TKernelHandle file(
      CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    const DWORD code = GetLastError();
    Fail(u"Cannot write ", path, code);
  }
  // From here on the temporary file is ours: remove it on every failure.
  auto abandon = [&](DWORD code) {
    file.Close();
    DeleteFileW(temp.c_str());
    Fail(u"Cannot write ", path, code);
  };
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const DWORD n = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - pos, kPiece));
    DWORD written = 0;
    if (!WriteFile(file.get(), bytes.data() + pos, n, &written, nullptr)) abandon(GetLastError());
    if (written != n) abandon(ERROR_WRITE_FAULT);
    pos += n;
  }
  if (!FlushFileBuffers(file.get())) abandon(GetLastError());
  if (!file.Close()) abandon(GetLastError());
  if (!MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    abandon(GetLastError());
}

}  // namespace oriskel
