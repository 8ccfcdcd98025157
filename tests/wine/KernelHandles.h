// The kernel handles a process holds, where Wine's GetProcessHandleCount
// answers 0.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace oriskel_test {

// The kernel handles of this process, from the system's list of every
// process's handles (Wine answers 0 to GetProcessHandleCount); -1 when the
// system gives no list.
inline long KernelHandleCount() {
  DWORD counted = 0;
  if (GetProcessHandleCount(GetCurrentProcess(), &counted) && counted != 0) return static_cast<long>(counted);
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
  if (!query) return -1;
  std::vector<char> buffer(1 << 20);
  for (int tries = 0; tries < 8; ++tries) {
    ULONG needed = 0;
    const LONG status = query(16 /* SystemHandleInformation */, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
    if (status == static_cast<LONG>(0xC0000004)) {  // the list is longer
      buffer.resize(std::max<std::size_t>(buffer.size() * 2, needed + 4096));
      continue;
    }
    if (status != 0) return -1;
    const auto* list = reinterpret_cast<const TList*>(buffer.data());
    long count = 0;
    for (ULONG i = 0; i < list->Count; ++i)
      if (list->Entries[i].OwnerPid == GetCurrentProcessId()) ++count;
    return count;
  }
  return -1;
}

}  // namespace oriskel_test
