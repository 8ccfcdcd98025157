/*
 * Fetches a system or module message into a buffer the system allocates, then copies it out and
 * trims its end.
 */
#include "SystemMessage.h"

#include "Win32Handles.h"
#include "Win32Platform.h"

namespace oriskel {

String FormatMessageText(DWORD code, HMODULE module) {
  const DWORD source = module ? FORMAT_MESSAGE_FROM_HMODULE : FORMAT_MESSAGE_FROM_SYSTEM;
  wchar_t* allocated = nullptr;
  // Inserts such as %1 stay in the text, since no arguments are supplied for them.
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | source | FORMAT_MESSAGE_IGNORE_INSERTS, module, code,
                                 0, reinterpret_cast<wchar_t*>(&allocated), 0, nullptr);
  const TLocalBuffer<wchar_t> buffer(allocated);
  String text;
  if (n != 0 && buffer) text = FromWide(buffer.get(), n);
  while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u' ')) text.pop_back();
  return text;
}

}  // namespace oriskel
