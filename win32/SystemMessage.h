// Message texts from the system's message tables (FormatMessageW).
#pragma once

#include <windows.h>

#include "Types.h"

namespace oriskel {

// The text of message `code` in `module`'s message table, or in the
// system's for nullptr, without the line break and spaces that end it;
// empty when the table has no such message.
String FormatMessageText(DWORD code, HMODULE module = nullptr);

}  // namespace oriskel
