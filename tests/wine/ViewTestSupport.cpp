#include "ViewTestSupport.h"

namespace oriskel_test {

const char16_t kBoardFace[] = u"ＭＳ Ｐゴシック";
const wchar_t kBoardFaceW[] = L"ＭＳ Ｐゴシック";

aaedit::TAEFont BoardFont(int size, bool bold) {
  aaedit::TAEFont font;
  font.Name = kBoardFace;
  font.Size = size;
  font.Bold = bold;
  font.Charset = SHIFTJIS_CHARSET;  // as the program sets it
  return font;
}

SIZE ScreenExtent(const std::wstring& text, int size) {
  HDC screen = GetDC(nullptr);
  HFONT font = CreateFontW(-MulDiv(size, GetDeviceCaps(screen, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                           FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH, kBoardFaceW);
  HGDIOBJ old = SelectObject(screen, font);
  SIZE extent{};
  GetTextExtentPoint32W(screen, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(screen, old);
  DeleteObject(font);
  ReleaseDC(nullptr, screen);
  return extent;
}

int ScreenUnitWidths(const std::wstring& text) {
  int sum = 0;
  for (wchar_t unit : text) sum += ScreenExtent(std::wstring(1, unit)).cx;
  return sum;
}

void PumpPending() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

namespace {

const wchar_t kParentClass[] = L"OriskelViewTestParent";

LRESULT CALLBACK ParentProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(wnd, msg, wParam, lParam);
}

}  // namespace

HWND CreateViewParent(const wchar_t* caption, int width, int height) {
  static bool registered = false;
  if (!registered) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = ParentProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    wc.lpszClassName = kParentClass;
    if (!RegisterClassExW(&wc)) return nullptr;
    registered = true;
  }
  HWND parent = CreateWindowExW(0, kParentClass, caption, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, width, height,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!parent) return nullptr;
  ShowWindow(parent, SW_SHOW);
  SetForegroundWindow(parent);
  PumpPending();
  return parent;
}

TDib::TDib(int width, int height) : FWidth(width), FHeight(height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC screen = GetDC(nullptr);
  FDC = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  void* bits = nullptr;
  FBitmap = CreateDIBSection(FDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  FBits = static_cast<const std::uint32_t*>(bits);
  FOld = SelectObject(FDC, FBitmap);
}

TDib::~TDib() {
  SelectObject(FDC, FOld);
  DeleteObject(FBitmap);
  DeleteDC(FDC);
}

void TDib::Fill(COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  const RECT all{0, 0, FWidth, FHeight};
  FillRect(FDC, &all, brush);
  DeleteObject(brush);
}

int TDib::Count(COLORREF color) const {
  GdiFlush();
  int n = 0;
  for (int y = 0; y < FHeight; ++y)
    for (int x = 0; x < FWidth; ++x) n += At(x, y) == color;
  return n;
}

bool TDib::Any(const RECT& r, COLORREF color) const {
  GdiFlush();
  for (int y = r.top; y < r.bottom && y < FHeight; ++y)
    for (int x = r.left; x < r.right && x < FWidth; ++x)
      if (At(x, y) == color) return true;
  return false;
}

int TDib::LastInk(int top, int bottom, int left, COLORREF bk) const {
  GdiFlush();
  for (int x = FWidth - 1; x >= left; --x)
    for (int y = top; y < bottom; ++y)
      if (At(x, y) != bk) return x;
  return -1;
}

int TDib::FirstInk(int top, int bottom, int left, COLORREF bk) const {
  GdiFlush();
  for (int x = left; x < FWidth; ++x)
    for (int y = top; y < bottom; ++y)
      if (At(x, y) != bk) return x;
  return -1;
}

}  // namespace oriskel_test
