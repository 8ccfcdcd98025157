// The kernel handles a process holds, where Wine's GetProcessHandleCount
// answers 0.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace oriskel_test {

// The values of this process's kernel handles, from the system's list of
// every process's handles; false when the system gives no list.
inline bool KernelHandleValues(std::vector<unsigned>& values) {
  struct TEntry {
    ULONG OwnerPid;
    BYTE ObjectType, Flags;
    USHORT Value;
    PVOID Object;
    ULONG Access;
  };
  struct TList {
    ULONG Count;
    TEntry Entries[1];
  };
  using TQuery = LONG(WINAPI*)(int, void*, ULONG, ULONG*);
  const auto query = reinterpret_cast<TQuery>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
  if (!query) return false;
  std::vector<char> buffer(1 << 20);
  for (int tries = 0; tries < 8; ++tries) {
    ULONG needed = 0;
    const LONG status = query(16 /* SystemHandleInformation */, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
    if (status == static_cast<LONG>(0xC0000004)) {  // the list is longer
      buffer.resize(std::max<std::size_t>(buffer.size() * 2, needed + 4096));
      continue;
    }
    if (status != 0) return false;
    const auto* list = reinterpret_cast<const TList*>(buffer.data());
    values.clear();
    for (ULONG i = 0; i < list->Count; ++i)
      if (list->Entries[i].OwnerPid == GetCurrentProcessId()) values.push_back(list->Entries[i].Value);
    return true;
  }
  return false;
}

// The number of kernel handles this process holds (Wine answers 0 to
// GetProcessHandleCount); -1 when the system gives no list.
inline long KernelHandleCount() {
  DWORD counted = 0;
  if (GetProcessHandleCount(GetCurrentProcess(), &counted) && counted != 0) return static_cast<long>(counted);
  std::vector<unsigned> values;
  return KernelHandleValues(values) ? static_cast<long>(values.size()) : -1;
}

// The kind of object a handle of this process stands for ("Event",
// "Thread", "File" ...), or "?" when the system does not say.
inline std::string KernelHandleType(unsigned value) {
  using TQueryObject = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
  const auto query = reinterpret_cast<TQueryObject>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryObject")));
  if (!query) return "?";
  alignas(8) unsigned char buffer[1024] = {};
  ULONG needed = 0;
  if (query(reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(value)), 2 /* ObjectTypeInformation */, buffer,
            sizeof(buffer), &needed) != 0)
    return "?";
  // The answer starts with the type's name as a counted UTF-16 string.
  struct TCountedName {
    USHORT Length, MaximumLength;
    const WCHAR* Buffer;
  };
  const auto* name = reinterpret_cast<const TCountedName*>(buffer);
  std::string text;
  for (USHORT i = 0; name->Buffer != nullptr && i < name->Length / 2; ++i)
    text += name->Buffer[i] < 0x80 ? static_cast<char>(name->Buffer[i]) : '?';
  return text.empty() ? "?" : text;
}

}  // namespace oriskel_test
