// Files of the showcase's editor: whole files read and written as bytes, a
// save that replaces the old file only once the new one is complete, and the
// system's words for an error. Windows only; no part of the view.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX  // std::min and std::max, not the macros
#endif
#include <windows.h>

#include <string>

namespace showcase {

// The system's text for `error` ("error N" when it has none), without the
// line end the system puts after it.
std::wstring ErrorText(DWORD error);

// The file's name after its folder ("art.txt" for "C:\aa\art.txt").
std::wstring FileNameOf(const std::wstring& path);

// The folder the running program lies in, with its trailing backslash.
std::wstring ProgramFolder();

// The whole file at `path`; false with the system's error code when it cannot
// be read (ERROR_FILE_TOO_LARGE for a file of 2 GiB or more).
bool ReadWholeFile(const std::wstring& path, std::string& bytes, DWORD& error);

// Writes `bytes` to a new file beside `path` and puts it in the place of
// `path` once every byte is written; false with the system's error code, and
// the old file as it was, when any step fails.
bool ReplaceFileBytes(const std::wstring& path, const std::string& bytes, DWORD& error);

// UTF-8 bytes as UTF-16 (a byte-order mark is dropped; the system puts
// U+FFFD for invalid bytes); false when the system converts nothing.
bool Utf8ToUtf16(std::string bytes, std::wstring& text);

// True when `bytes` are Shift_JIS throughout (code page 932, no invalid byte
// or unfinished character).
bool IsValidShiftJis(const std::string& bytes);

}  // namespace showcase
