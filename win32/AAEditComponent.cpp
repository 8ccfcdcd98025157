#include "AAEditComponent.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "AAEdit.h"
#include "AAEditWin32.h"
#include "AEMessages.h"
#include "AESystemServicesWin32.h"
#include "Types.h"
// Last: its message macros spell the core's constant names (the check of
// tests/check_view_messages.py keeps the two lists equal).
#include "OriskelAAEdit.h"

#ifndef ORISKEL_VERSION_MAJOR
#error "ORISKEL_VERSION_MAJOR, _MINOR and _PATCH come from the project version"
#endif

// The notification's fields after NMHDR have fixed widths at documented
// offsets: 24..52 (size 56) in 64-bit programs, 12..40 (size 44) in 32-bit.
static_assert(offsetof(AENOTIFY, First) == sizeof(void*) * 3, "AENOTIFY.First follows NMHDR");
static_assert(offsetof(AENOTIFY, Modified) == sizeof(void*) * 3 + 28, "AENOTIFY's fields are 32-bit");
static_assert(sizeof(AENOTIFY) == sizeof(void*) * 3 + 32, "AENOTIFY has no padding at its end");
static_assert(sizeof(AEPAIR) == sizeof(aaedit::TAEPair) && sizeof(AEFONT) == sizeof(aaedit::TAEFontRecord) &&
                  offsetof(AEFONT, Color) == offsetof(aaedit::TAEFontRecord, Color) &&
                  sizeof(AETEXTBUFFER) == sizeof(aaedit::TAETextBuffer) &&
                  offsetof(AETEXTBUFFER, Capacity) == offsetof(aaedit::TAETextBuffer, Capacity),
              "the header's structures are the core's");

namespace oriskel {

namespace {

constexpr UINT kSjis = 932;
// More text changes than this between two deliveries are told as one.
constexpr std::size_t kMaxQueuedChanges = 256;

std::wstring Wide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

// One view and its window.
class TComponent {
public:
  TComponent(HWND wnd, const CREATESTRUCTW& create) : FWnd(wnd), FHost(FView, create.hwndParent) {
    FView.SetReadOnly((create.style & ES_READONLY) != 0);
    FView.SetBounds(create.cx, create.cy);
    // The board font by default: art is measured to the dot in it.
    aaedit::TAEFont font;
    font.Name = u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF";  // ＭＳ Ｐゴシック
    font.Size = 12;
    font.Charset = SHIFTJIS_CHARSET;
    FView.SetFont(font);
    FHost.OnError = [this](const std::u16string& message) { SetStatus(AE_STATUS_FAILURE, Wide(message)); };
    FView.OnTextReplaced = [this](aaedit::TCustomAAEdit&, const aaedit::TAETextChange& change) { TextChanged(change); };
    FView.OnChangeSelection = [this](aaedit::TCustomAAEdit&) { FSelectionWritten = true; };
    FView.OnChangeModified = [this](aaedit::TCustomAAEdit&) { FModifiedWritten = true; };
  }

  // WM_CREATE: the view takes the window.
  void Create() {
    FHost.Adopt(FWnd);
    // The empty document the window starts with is no change to tell.
    FChanges.clear();
    FTextChanged = FSelectionWritten = FModifiedWritten = false;
    FSentSelection = FView.SelEnds();
    FSentModified = FView.Modified();
  }

  // Every message of the window and of the direct function.
  LRESULT Message(UINT msg, WPARAM wParam, LPARAM lParam) {
    ++FDepth;
    LRESULT result = Guarded([&] { return Answer(msg, wParam, lParam); });
    // Changes are told once the outermost message is answered, when the view
    // is in step again; messages the parent sends meanwhile are told after.
    if (FDepth == 1 && !FGone) Guarded([&] { return Deliver(), LRESULT{0}; });
    --FDepth;
    if (FDepth == 0 && FGone) delete this;
    return result;
  }

private:
  template <typename THandler>
  LRESULT Guarded(THandler&& handler) noexcept {
    try {
      return handler();
    } catch (const std::bad_alloc&) {
      SetStatus(AE_STATUS_BADALLOC, L"Out of memory");
    } catch (const std::exception& e) {
      SetStatus(AE_STATUS_FAILURE, Wide(MessageOf(e)));
    } catch (...) {
      SetStatus(AE_STATUS_FAILURE, L"Unexpected error");
    }
    return 0;
  }

  void SetStatus(int status, const std::wstring& text) noexcept {
    FStatus = status;
    try {
      FStatusText = text;
    } catch (...) {
      FStatusText.clear();
    }
  }

  LRESULT Answer(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
      case AEM_GETVERSION:
        return AE_VERSION(ORISKEL_VERSION_MAJOR, ORISKEL_VERSION_MINOR, ORISKEL_VERSION_PATCH);
      case AEM_SETTEXTSJIS:
        return Load(false, [&] { return SetTextSjis(wParam, lParam); });
      case AEM_GETTEXTSJIS:
        return GetTextSjis(lParam);
      case AEM_SETEVENTMASK: {
        const LRESULT before = static_cast<LRESULT>(FEventMask);
        FEventMask = static_cast<std::uint32_t>(wParam) & AENM_ALL;
        return before;
      }
      case AEM_GETEVENTMASK:
        return static_cast<LRESULT>(FEventMask);
      case AEM_GETDIRECTFUNCTION:
        return reinterpret_cast<LRESULT>(&OriskelAAEdit_DirectFunction);
      case AEM_GETDIRECTPOINTER:
        return reinterpret_cast<LRESULT>(this);
      case AEM_GETSTATUS:
        if (lParam != 0 && wParam > 0) {
          const std::size_t n = std::min<std::size_t>(FStatusText.size(), wParam - 1);
          if (FHost.WritableBytes(static_cast<std::uintptr_t>(lParam), (n + 1) * sizeof(wchar_t)) ==
              (n + 1) * sizeof(wchar_t)) {
            auto* out = reinterpret_cast<wchar_t*>(lParam);
            std::memcpy(out, FStatusText.data(), n * sizeof(wchar_t));
            out[n] = L'\0';
          }
        }
        return FStatus;
      case AEM_SETSTATUS: {
        const LRESULT before = FStatus;
        FStatus = static_cast<int>(wParam);
        if (FStatus == AE_STATUS_OK) FStatusText.clear();
        return before;
      }
      case WM_SETFOCUS:
      case WM_KILLFOCUS: {
        const LRESULT result = FHost.Handle(FWnd, msg, wParam, lParam);
        if (FEventMask & AENM_FOCUS) FFocus.push_back(msg == WM_SETFOCUS ? AEN_SETFOCUS : AEN_KILLFOCUS);
        return result;
      }
      case WM_NCDESTROY: {
        const LRESULT result = FHost.Handle(FWnd, msg, wParam, lParam);
        FGone = true;
        return result;
      }
      case AEM_SETTEXT:
      case AEM_CLEAR:
        return Load(true, [&] { return FHost.Handle(FWnd, msg, wParam, lParam); });
      case AEM_SETTEXTZ:
        return Load(false, [&] { return FHost.Handle(FWnd, msg, wParam, lParam); });
      default:
        return FHost.Handle(FWnd, msg, wParam, lParam);
    }
  }

  // A new document is a change of every row, told like an edit's. A load
  // answering 0 failed, unless `zeroIsDone` (the first interface's loads
  // answer 0 either way).
  template <typename TLoad>
  LRESULT Load(bool zeroIsDone, TLoad&& load) {
    const int before = FView.Lines().Count();
    const LRESULT result = load();
    if (result == 0 && !zeroIsDone) return result;
    const int count = FView.Lines().Count();
    aaedit::TAETextChange change;
    change.First = 0;
    change.Last = count - 1;
    change.LinesAdded = std::max(0, count - before);
    change.LinesRemoved = std::max(0, before - count);
    TextChanged(change);
    return result;
  }

  // --- Shift_JIS ------------------------------------------------------------

  LRESULT SetTextSjis(WPARAM count, LPARAM bytes) {
    std::size_t n = count;
    const auto address = static_cast<std::uintptr_t>(bytes);
    if (address == 0) {
      n = 0;
    } else if (count == static_cast<WPARAM>(-1)) {
      // Up to the NUL, reading no further than this process may.
      const std::size_t readable = FHost.ReadableBytes(address, static_cast<std::size_t>(PTRDIFF_MAX) - address % 2);
      const char* p = reinterpret_cast<const char*>(address);
      n = 0;
      while (n < readable && p[n] != '\0') ++n;
      if (n == readable) return 0;
    } else if (FHost.ReadableBytes(address, n) != n || n > INT32_MAX) {
      return 0;
    }
    std::u16string text;
    if (n > 0) {
      const char* p = reinterpret_cast<const char*>(address);
      const int units = MultiByteToWideChar(kSjis, 0, p, static_cast<int>(n), nullptr, 0);
      if (units <= 0) return 0;
      std::wstring wide(static_cast<std::size_t>(units), L'\0');
      MultiByteToWideChar(kSjis, 0, p, static_cast<int>(n), &wide[0], units);
      text.assign(wide.begin(), wide.end());
    }
    FView.SetText(text);
    return 1;
  }

  // The number of characters of `text` that code page 932 cannot carry
  // exactly (a best fit counts as lost).
  static int CountUnencodable(const std::wstring& text) {
    int lost = 0;
    char bytes[8];
    for (std::size_t i = 0; i < text.size();) {
      const bool pair = i + 1 < text.size() && text[i] >= 0xD800 && text[i] <= 0xDBFF && text[i + 1] >= 0xDC00 &&
                        text[i + 1] <= 0xDFFF;
      const int units = pair ? 2 : 1;
      BOOL usedDefault = FALSE;
      const int n = WideCharToMultiByte(kSjis, WC_NO_BEST_FIT_CHARS, &text[i], units, bytes, sizeof bytes, "?",
                                        &usedDefault);
      if (n <= 0 || usedDefault) ++lost;
      i += static_cast<std::size_t>(units);
    }
    return lost;
  }

  LRESULT GetTextSjis(LPARAM record) {
    const auto address = static_cast<std::uintptr_t>(record);
    AESJISTEXT request{};
    if (address == 0 || FHost.ReadableBytes(address, sizeof request) != sizeof request ||
        FHost.WritableBytes(address, sizeof request) != sizeof request)
      return 0;
    std::memcpy(&request, reinterpret_cast<const void*>(address), sizeof request);
    const std::u16string all = FView.GetAllText();
    const std::wstring text(all.begin(), all.end());
    std::string bytes;
    int lost = 0;
    if (!text.empty()) {
      BOOL usedDefault = FALSE;
      const int n = WideCharToMultiByte(kSjis, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()),
                                        nullptr, 0, "?", &usedDefault);
      if (n <= 0) throw std::runtime_error("The text cannot be converted to Shift_JIS");
      bytes.resize(static_cast<std::size_t>(n));
      WideCharToMultiByte(kSjis, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()), &bytes[0], n, "?",
                          &usedDefault);
      if (usedDefault) lost = CountUnencodable(text);
    }
    request.Length = static_cast<INT32>(bytes.size());
    request.Unencodable = lost;
    LRESULT copied = request.Length;
    if (request.Bytes != nullptr) {
      copied = 0;
      if (request.Capacity > 0) {
        // Whole characters only: a lead byte goes with its trail byte.
        std::size_t n = 0;
        const std::size_t room = static_cast<std::size_t>(request.Capacity) - 1;
        while (n < bytes.size()) {
          const std::size_t step =
              IsDBCSLeadByteEx(kSjis, static_cast<BYTE>(bytes[n])) && n + 1 < bytes.size() ? 2 : 1;
          if (n + step > room) break;
          n += step;
        }
        const auto out = reinterpret_cast<std::uintptr_t>(request.Bytes);
        if (FHost.WritableBytes(out, n + 1) != n + 1) return 0;
        std::memcpy(request.Bytes, bytes.data(), n);
        request.Bytes[n] = '\0';
        copied = static_cast<LRESULT>(n);
      }
    }
    std::memcpy(reinterpret_cast<void*>(address), &request, sizeof request);
    return copied;
  }

  // --- Notifications ----------------------------------------------------------

  void TextChanged(const aaedit::TAETextChange& change) {
    FTextChanged = true;
    if (!(FEventMask & AENM_CHANGE)) return;
    if (FChanges.size() < kMaxQueuedChanges) {
      if (FChanges.empty()) FCountBefore = FView.Lines().Count() - change.LinesAdded + change.LinesRemoved;
      FChanges.push_back(change);
      return;
    }
    // Too many to tell one by one: one change from the first row any of
    // them wrote to the end of the text.
    aaedit::TAETextChange& all = FChanges.front();
    if (FChanges.size() > 1) {
      for (const auto& c : FChanges) all.First = std::min(all.First, c.First);
      FChanges.resize(1);
    }
    all.First = std::min(all.First, change.First);
    FMerged = true;
  }

  void Send(UINT code, const aaedit::TAETextChange* change) {
    HWND parent = GetParent(FWnd);
    if (!parent) return;
    AENOTIFY n{};
    n.hdr.hwndFrom = FWnd;
    n.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(FWnd));
    n.hdr.code = code;
    if (change) {
      n.First = change->First;
      n.Last = change->Last;
      n.LinesAdded = change->LinesAdded;
      n.LinesRemoved = change->LinesRemoved;
    }
    n.CaretCol = FView.CaretCol;
    n.CaretRow = FView.CaretRow;
    n.SelKind = FView.SelExists ? static_cast<INT32>(FView.SelKind) : -1;
    n.Modified = FView.Modified() ? 1 : 0;
    SendMessageW(parent, WM_NOTIFY, n.hdr.idFrom, reinterpret_cast<LPARAM>(&n));
  }

  // Tells the parent what changed since the last delivery: each text change,
  // the focus, the modified state and the selection when they differ from
  // what it was last told, then EN_CHANGE once. A parent that answers with
  // more messages to the view hears of their changes in the next round.
  void Deliver() {
    for (int round = 0; round < 8 && !FGone; ++round) {
      std::vector<aaedit::TAETextChange> changes;
      changes.swap(FChanges);
      if (FMerged && !changes.empty()) {
        aaedit::TAETextChange& all = changes.front();
        const int count = FView.Lines().Count();
        all.Last = count - 1;
        all.LinesAdded = std::max(0, count - FCountBefore);
        all.LinesRemoved = std::max(0, FCountBefore - count);
      }
      FMerged = false;
      std::vector<UINT> focus;
      focus.swap(FFocus);
      const bool textChanged = FTextChanged;
      FTextChanged = false;
      // Measured against what the parent heard last: a change it was not
      // told of (its bit off) is no news once the state is back.
      bool modified = false;
      if (FModifiedWritten) {
        FModifiedWritten = false;
        modified = (FEventMask & AENM_MODIFIED) && FView.Modified() != FSentModified;
        if (modified) FSentModified = FView.Modified();
      }
      bool selection = false;
      if (FSelectionWritten) {
        FSelectionWritten = false;
        selection = (FEventMask & AENM_SELCHANGE) && !(FView.SelEnds() == FSentSelection);
        if (selection) FSentSelection = FView.SelEnds();
      }
      if (changes.empty() && focus.empty() && !textChanged && !modified && !selection) return;
      for (const auto& change : changes) {
        if (FGone) return;
        Send(AEN_CHANGE, &change);
      }
      for (UINT code : focus) {
        if (FGone) return;
        Send(code, nullptr);
      }
      if (modified && !FGone) Send(AEN_MODIFIED, nullptr);
      if (selection && !FGone) Send(AEN_SELCHANGE, nullptr);
      if (textChanged && (FEventMask & AENM_COMMAND) && !FGone) {
        if (HWND parent = GetParent(FWnd))
          SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(FWnd), EN_CHANGE), reinterpret_cast<LPARAM>(FWnd));
      }
    }
  }

  HWND FWnd;
  TWin32SystemServices FServices;
  aaedit::TExAAEdit FView{FServices};
  TWin32AAEditHost FHost;
  int FDepth = 0;
  bool FGone = false;
  std::uint32_t FEventMask = AENM_ALL;
  int FStatus = AE_STATUS_OK;
  std::wstring FStatusText;
  // Waiting to be told.
  std::vector<aaedit::TAETextChange> FChanges;
  bool FMerged = false;
  int FCountBefore = 0;
  std::vector<UINT> FFocus;
  bool FTextChanged = false;
  bool FSelectionWritten = false;
  bool FModifiedWritten = false;
  // What the parent was last told.
  aaedit::TAESelEnds FSentSelection;
  bool FSentModified = false;
};

TComponent* ComponentOf(HWND wnd) { return reinterpret_cast<TComponent*>(GetWindowLongPtrW(wnd, 0)); }

LRESULT CALLBACK ComponentProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TComponent* component = ComponentOf(wnd);
  if (msg == WM_NCCREATE && component == nullptr) {
    try {
      component = new TComponent(wnd, *reinterpret_cast<const CREATESTRUCTW*>(lParam));
    } catch (...) {
      return FALSE;  // the window is not made
    }
    SetWindowLongPtrW(wnd, 0, reinterpret_cast<LONG_PTR>(component));
    return DefWindowProcW(wnd, msg, wParam, lParam);
  }
  if (component == nullptr) return DefWindowProcW(wnd, msg, wParam, lParam);
  if (msg == WM_CREATE) {
    try {
      component->Create();
    } catch (...) {
      return -1;  // CreateWindowEx fails; WM_NCDESTROY frees the view
    }
    return 0;
  }
  if (msg == WM_NCDESTROY) SetWindowLongPtrW(wnd, 0, 0);
  return component->Message(msg, wParam, lParam);
}

}  // namespace

bool RegisterAAEditComponentClass(HINSTANCE instance) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  // Global when it lives in a DLL, so that every module of the process that
  // names the class finds it.
  wc.style = CS_DBLCLKS | (instance != GetModuleHandleW(nullptr) ? CS_GLOBALCLASS : 0);
  wc.lpfnWndProc = ComponentProc;
  wc.cbWndExtra = sizeof(void*);
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
  wc.hbrBackground = nullptr;  // the view paints every pixel itself
  wc.lpszClassName = ORISKELAAEDIT_CLASSW;
  return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool UnregisterAAEditComponentClass(HINSTANCE instance) {
  return UnregisterClassW(ORISKELAAEDIT_CLASSW, instance) != FALSE;
}

}  // namespace oriskel

extern "C" {

BOOL WINAPI OriskelAAEdit_RegisterClasses(HINSTANCE instance) {
  return oriskel::RegisterAAEditComponentClass(instance) ? TRUE : FALSE;
}

BOOL WINAPI OriskelAAEdit_ReleaseResources(HINSTANCE instance) {
  return oriskel::UnregisterAAEditComponentClass(instance) ? TRUE : FALSE;
}

LRESULT __stdcall OriskelAAEdit_DirectFunction(void* view, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (view == nullptr) return 0;
  return static_cast<oriskel::TComponent*>(view)->Message(msg, wParam, lParam);
}

}  // extern "C"
