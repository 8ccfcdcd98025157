// Owners of Win32 handles. Each one gives its handle back when it goes, so
// that no handle leaks when an exception passes. They are move-only: a
// moved-from owner is empty and gives nothing back.
//
//   TWindowDC        a DC from GetDC (AcquireDC)                  ReleaseDC
//   TCreatedDC       a DC from CreateCompatibleDC                 DeleteDC
//   TGdiObject<H>    a font, pen, brush, bitmap or region         DeleteObject
//   TSelectObject    an object selected into a DC for a while     selects the displaced one back
//   TLocalBuffer<T>  memory the system allocated with LocalAlloc  LocalFree
//                    (FormatMessageW's, CommandLineToArgvW's)
//   TMenu            a menu from CreatePopupMenu / CreateMenu     DestroyMenu
//   TGlobalMemory    memory from GlobalAlloc (not yet the system's) GlobalFree
//   TOpenClipboard   the clipboard, opened for a while             CloseClipboard
//   TImmContext      a window's input context (AcquireImmContext)  ImmReleaseContext
//   TBstr            a counted string from SysAllocStringLen       SysFreeString
//   TKernelHandle    a file, pipe, process or thread              CloseHandle
//   TFindHandle      a search from FindFirstFileW                 FindClose
//   TInetHandle      a WinINet handle (WinInetHandle.h, so that only its users need wininet.h)
//
// The pointer-like handles are std::unique_ptr with a deleter: get(),
// reset(), release() and a test for emptiness work as usual. Declare a
// TSelectObject after the owner of the object it selects, so that the object
// leaves the DC before it is deleted.
#pragma once

#include <windows.h>

#include <imm.h>
#include <oleauto.h>

#include <memory>
#include <type_traits>
#include <utility>

namespace oriskel {

// ---------------------------------------------------------------------------
// Device contexts

struct TReleaseDC {
  using pointer = HDC;
  HWND Wnd = nullptr;  // the window the DC came from; nullptr for the screen
  void operator()(HDC dc) const noexcept { ::ReleaseDC(Wnd, dc); }
};
using TWindowDC = std::unique_ptr<std::remove_pointer_t<HDC>, TReleaseDC>;

// GetDC(wnd), the screen's DC for nullptr; empty when the system gives none.
inline TWindowDC AcquireDC(HWND wnd) { return TWindowDC(::GetDC(wnd), TReleaseDC{wnd}); }

struct TDeleteDC {
  using pointer = HDC;
  void operator()(HDC dc) const noexcept { ::DeleteDC(dc); }
};
using TCreatedDC = std::unique_ptr<std::remove_pointer_t<HDC>, TDeleteDC>;

// ---------------------------------------------------------------------------
// GDI objects

template <typename THandle>
struct TDeleteObject {
  using pointer = THandle;
  void operator()(THandle object) const noexcept { ::DeleteObject(object); }
};
// HFONT, HPEN, HBRUSH, HBITMAP, HRGN.
template <typename THandle>
using TGdiObject = std::unique_ptr<std::remove_pointer_t<THandle>, TDeleteObject<THandle>>;

// Selects objects into a DC and, when it goes (or on reset), selects back the
// object the first selection displaced. Not for regions (SelectClipRgn).
class TSelectObject {
public:
  TSelectObject() noexcept = default;
  TSelectObject(HDC dc, HGDIOBJ object) noexcept { Select(dc, object); }
  ~TSelectObject() { reset(); }
  TSelectObject(const TSelectObject&) = delete;
  TSelectObject& operator=(const TSelectObject&) = delete;
  TSelectObject(TSelectObject&& other) noexcept
      : FDC(std::exchange(other.FDC, nullptr)), FPrevious(std::exchange(other.FPrevious, nullptr)) {}
  TSelectObject& operator=(TSelectObject&& other) noexcept {
    if (this != &other) {
      reset();
      FDC = std::exchange(other.FDC, nullptr);
      FPrevious = std::exchange(other.FPrevious, nullptr);
    }
    return *this;
  }

  // Selects `object` into `dc`; false when the system refuses. A guard that
  // already holds a DC's object keeps the object to put back that it found
  // first; selecting into another DC puts that one back first.
  bool Select(HDC dc, HGDIOBJ object) noexcept {
    if (FPrevious && dc != FDC) reset();
    if (!dc || !object) return false;
    HGDIOBJ previous = ::SelectObject(dc, object);
    if (!previous || previous == HGDI_ERROR) return false;
    if (!FPrevious) {
      FDC = dc;
      FPrevious = previous;
    }
    return true;
  }
  // Selects the displaced object back now; the guard is empty afterwards.
  void reset() noexcept {
    if (FPrevious) ::SelectObject(FDC, FPrevious);
    FDC = nullptr;
    FPrevious = nullptr;
  }
  // The object that goes back into the DC, nullptr when the guard is empty.
  HGDIOBJ Previous() const noexcept { return FPrevious; }
  explicit operator bool() const noexcept { return FPrevious != nullptr; }

private:
  HDC FDC = nullptr;
  HGDIOBJ FPrevious = nullptr;
};

// ---------------------------------------------------------------------------
// System-allocated memory and menus

struct TLocalFree {
  void operator()(void* memory) const noexcept { ::LocalFree(memory); }
};
// Take the pointer the system filled in at once, before anything can throw.
template <typename T>
using TLocalBuffer = std::unique_ptr<T, TLocalFree>;

struct TDestroyMenu {
  using pointer = HMENU;
  void operator()(HMENU menu) const noexcept { ::DestroyMenu(menu); }
};
// A menu appended to another as its submenu belongs to that one: release()
// it once AppendMenuW has succeeded.
using TMenu = std::unique_ptr<std::remove_pointer_t<HMENU>, TDestroyMenu>;

// Memory for the clipboard. SetClipboardData takes it over when it succeeds:
// release() it then.
struct TGlobalFree {
  using pointer = HGLOBAL;
  void operator()(HGLOBAL memory) const noexcept { ::GlobalFree(memory); }
};
using TGlobalMemory = std::unique_ptr<std::remove_pointer_t<HGLOBAL>, TGlobalFree>;

// The clipboard, open from construction (when Opened()) until it goes.
class TOpenClipboard {
public:
  explicit TOpenClipboard(HWND owner) noexcept : FOpened(::OpenClipboard(owner) != FALSE) {}
  ~TOpenClipboard() {
    if (FOpened) ::CloseClipboard();
  }
  TOpenClipboard(const TOpenClipboard&) = delete;
  TOpenClipboard& operator=(const TOpenClipboard&) = delete;
  bool Opened() const noexcept { return FOpened; }

private:
  bool FOpened;
};

struct TSysFreeString {
  void operator()(BSTR text) const noexcept { ::SysFreeString(text); }
};
using TBstr = std::unique_ptr<OLECHAR, TSysFreeString>;

// ---------------------------------------------------------------------------
// Input contexts

struct TImmReleaseContext {
  using pointer = HIMC;
  HWND Wnd = nullptr;  // the window the context was taken for
  void operator()(HIMC imc) const noexcept { ::ImmReleaseContext(Wnd, imc); }
};
using TImmContext = std::unique_ptr<std::remove_pointer_t<HIMC>, TImmReleaseContext>;

// ImmGetContext(wnd); empty without a window or when the window has none.
inline TImmContext AcquireImmContext(HWND wnd) {
  return TImmContext(wnd ? ::ImmGetContext(wnd) : nullptr, TImmReleaseContext{wnd});
}

// ---------------------------------------------------------------------------
// Kernel handles, which mark "none" with nullptr or INVALID_HANDLE_VALUE
// depending on the function that made them: both mean empty here.

template <typename TClose>
class TFileLikeHandle {
public:
  TFileLikeHandle() noexcept = default;
  explicit TFileLikeHandle(HANDLE handle) noexcept : FHandle(Normal(handle)) {}
  ~TFileLikeHandle() { Close(); }
  TFileLikeHandle(const TFileLikeHandle&) = delete;
  TFileLikeHandle& operator=(const TFileLikeHandle&) = delete;
  TFileLikeHandle(TFileLikeHandle&& other) noexcept : FHandle(other.release()) {}
  TFileLikeHandle& operator=(TFileLikeHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }

  HANDLE get() const noexcept { return FHandle; }
  explicit operator bool() const noexcept { return FHandle != nullptr; }
  HANDLE release() noexcept { return std::exchange(FHandle, nullptr); }
  void reset(HANDLE handle = nullptr) noexcept {
    Close();
    FHandle = Normal(handle);
  }
  // Closes now and says whether the system accepted it (a file's last
  // buffered bytes may fail to go out here); true when there was nothing.
  bool Close() noexcept {
    if (!FHandle) return true;
    return TClose()(std::exchange(FHandle, nullptr)) != FALSE;
  }

private:
  static HANDLE Normal(HANDLE handle) noexcept { return handle == INVALID_HANDLE_VALUE ? nullptr : handle; }
  HANDLE FHandle = nullptr;
};

struct TCloseHandle {
  BOOL operator()(HANDLE handle) const noexcept { return ::CloseHandle(handle); }
};
using TKernelHandle = TFileLikeHandle<TCloseHandle>;

struct TFindClose {
  BOOL operator()(HANDLE handle) const noexcept { return ::FindClose(handle); }
};
using TFindHandle = TFileLikeHandle<TFindClose>;

}  // namespace oriskel
