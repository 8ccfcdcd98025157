/*
 * Supplies window and pixel tests with reference values and surfaces to draw on. Text is measured
 * straight through GDI on a screen DC, so a view's own layout can be compared with it.
 * CreateViewParent shows a window and pumps its messages before returning it. TDib owns a bitmap
 * whose memory is read directly, which is why its scanning methods flush GDI first.
 */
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
  const oriskel::TWindowDC screen = oriskel::AcquireDC(nullptr);
  // A negative height asks for the character height without internal leading. Points become pixels
  // through the screen's resolution: 12 points at 96 dpi give -16.
  const oriskel::TGdiObject<HFONT> font(CreateFontW(-MulDiv(size, GetDeviceCaps(screen.get(), LOGPIXELSY), 72), 0, 0,
                                                    0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                                                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                                    DEFAULT_PITCH, kBoardFaceW));
  // Declared after the font and so destroyed before it, which takes the font out of the DC before
  // it is deleted.
  const oriskel::TSelectObject selected(screen.get(), font.get());
  SIZE extent{};
  GetTextExtentPoint32W(screen.get(), text.c_str(), static_cast<int>(text.size()), &extent);
  return extent;
}

int ScreenUnitWidths(const std::wstring& text) {
  int sum = 0;
  // Each unit is measured at ScreenExtent's default size, with the halves of a surrogate pair
  // taken separately.
  for (wchar_t unit : text) sum += ScreenExtent(std::wstring(1, unit)).cx;
  return sum;
}

int GdiObjectCount() {
  const DWORD counted = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  if (counted != 0) return static_cast<int>(counted);
  int count = 0;
  for (UINT_PTR slot = 1; slot <= 0xFFFF; ++slot)
    if (GetObjectType(reinterpret_cast<HGDIOBJ>(slot)) != 0) ++count;
  return count;
}

void PumpPending() {
  MSG msg;
  // The queue is asked again after each message, so those posted by handlers are dispatched too.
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
  // A class name can be registered only once per process. The flag is set after success, so a
  // failed attempt is tried again on the next call.
  static bool registered = false;
  if (!registered) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = ParentProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour used in place of a brush must be raised by 1, so that colour 0 differs from
    // a null brush.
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
  // Lets the messages caused by showing and activating be handled before the caller goes on.
  PumpPending();
  return parent;
}

TEmptyDialog EmptyDialog() {
  // The zeroed words after the header mean no menu, the standard dialog class and an empty title.
  // The sizes below are in dialog units, not pixels.
  TEmptyDialog dialog{};
  dialog.Head.style = WS_POPUP | WS_CAPTION;
  dialog.Head.cx = 100;
  dialog.Head.cy = 40;
  return dialog;
}

TDib::TDib(int width, int height) : FWidth(width), FHeight(height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // Negative height puts the top row first in memory. With 32-bit pixels rows have no padding, so
  // At can index y * width + x.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  FDC.reset(CreateCompatibleDC(oriskel::AcquireDC(nullptr).get()));
  void* bits = nullptr;
  FBitmap.reset(CreateDIBSection(FDC.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  FBits = static_cast<const std::uint32_t*>(bits);
  // Needs both the DC and the bitmap. FSelected is declared after them and so is destroyed first,
  // releasing the bitmap before it is deleted.
  FSelected.Select(FDC.get(), FBitmap.get());
}

void TDib::Fill(COLORREF color) {
  const oriskel::TGdiObject<HBRUSH> brush(CreateSolidBrush(color));
  const RECT all{0, 0, FWidth, FHeight};
  FillRect(FDC.get(), &all, brush.get());
}

int TDib::Count(COLORREF color) const {
  // GDI may hold drawing calls back in a batch; without the flush the memory could still show
  // older pixels.
  GdiFlush();
  int n = 0;
  for (int y = 0; y < FHeight; ++y)
    for (int x = 0; x < FWidth; ++x) n += At(x, y) == color;
  return n;
}

bool TDib::Any(const RECT& r, COLORREF color) const {
  GdiFlush();
  // Only the right and bottom edges are clipped to the bitmap; r.left and r.top must not be
  // negative.
  for (int y = r.top; y < r.bottom && y < FHeight; ++y)
    for (int x = r.left; x < r.right && x < FWidth; ++x)
      if (At(x, y) == color) return true;
  return false;
}

int TDib::LastInk(int top, int bottom, int left, COLORREF bk) const {
  GdiFlush();
  // Goes inwards from the right edge and stops at the first column with ink. Rows are not clipped,
  // so top and bottom must lie within the bitmap.
  for (int x = FWidth - 1; x >= left; --x)
    for (int y = top; y < bottom; ++y)
      if (At(x, y) != bk) return x;
  return -1;
}

int TDib::FirstInk(int top, int bottom, int left, COLORREF bk) const {
  GdiFlush();
  // The same scan from the left; the row limits hold here as well.
  for (int x = left; x < FWidth; ++x)
    for (int y = top; y < bottom; ++y)
      if (At(x, y) != bk) return x;
  return -1;
}

}  // namespace oriskel_test
