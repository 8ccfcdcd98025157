// The owner of a WinINet handle (session, connection or request), in the
// shape of those in Win32Handles.h; apart so that only its users include
// wininet.h. Close a request before its connection and the connection before
// its session: declare them in that order and they go in reverse.
#pragma once

#include <windows.h>
#include <wininet.h>

#include <memory>

namespace oriskel {

struct TInternetCloseHandle {
  using pointer = HINTERNET;
  void operator()(HINTERNET handle) const noexcept { ::InternetCloseHandle(handle); }
};
using TInetHandle = std::unique_ptr<void, TInternetCloseHandle>;

}  // namespace oriskel
