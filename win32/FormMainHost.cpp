// The program's main form joined to the window layer: its timers and tray
// icon, menu hints in its status bar, FormDestroy when the window goes.
#include "FormMainHost.h"

#include "UnitMain.h"

namespace oriskel {

std::unique_ptr<TWin32FormHost> NewFormMainHost(TFormMain& form) {
  auto host = std::make_unique<TWin32FormHost>(form, form.Application);
  host->AddTimer(form.TimerMain);
  host->AddTimer(form.TimerCheck);
  host->AddTrayIcon(form.TrayIcon1);
  TFormMain* f = &form;
  host->OnMenuHint = [f](const String& hint) { f->ShowHint(hint); };
  host->OnDestroy = [f] { f->FormDestroy(); };
  return host;
}

}  // namespace oriskel
