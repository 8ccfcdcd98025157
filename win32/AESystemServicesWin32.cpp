#include "AESystemServicesWin32.h"

#include <windows.h>

#include "AESurfaceWin32.h"

namespace oriskel {

bool TWin32SystemServices::IsSjisEncodable(char16_t c) {
  const wchar_t unit = static_cast<wchar_t>(c);
  char bytes[8];
  BOOL usedDefault = FALSE;
  // Shift_JIS whatever the system's code page: the boards' text is code
  // page 932 also for a view in a program running in a Western language.
  const int n = WideCharToMultiByte(932, 0, &unit, 1, bytes, sizeof bytes, nullptr, &usedDefault);
  return n > 0 && !usedDefault;
}

void TWin32SystemServices::LowerCase(std::u16string& text) {
  if (text.empty()) return;
  static_assert(sizeof(wchar_t) == sizeof(char16_t), "wchar_t must be a UTF-16 code unit");
  CharLowerBuffW(reinterpret_cast<wchar_t*>(&text[0]), static_cast<DWORD>(text.size()));
}

aaedit::TColor TWin32SystemServices::SysColor(int index) {
  return static_cast<aaedit::TColor>(GetSysColor(index));
}

std::unique_ptr<aaedit::TAEBitmap> TWin32SystemServices::CreateBitmap(int width, int height) {
  return std::make_unique<TGdiBitmap>(width, height);
}

}  // namespace oriskel
