// The character-art view as a window class other programs embed
// ("OriskelAAEdit", include/OriskelAAEdit.h): the window procedure makes a
// view for each window it is created for and frees it with the window, tells
// the parent of changes (WM_NOTIFY, and WM_COMMAND with EN_CHANGE), and
// answers the messages of the embedding interface that need the platform:
// the version, Shift_JIS text, the notification mask, the direct function
// and the status of the last error. No exception leaves it.
#pragma once

#include <windows.h>

namespace oriskel {

// Registers the window class with `instance` (CS_GLOBALCLASS when that is a
// DLL, so that every module of the process finds it); true when it is
// registered, also when it already was.
bool RegisterAAEditComponentClass(HINSTANCE instance);
bool UnregisterAAEditComponentClass(HINSTANCE instance);

}  // namespace oriskel
