// The host of the program's main window, wired to its form.
#pragma once

#include <memory>

#include "Win32Forms.h"

namespace oriskel {

class TFormMain;

// The host of the main window: its timer and tray icon, menu hints in its
// status bar, FormDestroy when the window goes.
std::unique_ptr<TWin32FormHost> NewFormMainHost(TFormMain& form);

}  // namespace oriskel
