// The program's entry: the main window lives in the notification area. It
// starts hidden with only its tray icon showing, and runs until the user
// closes the window.
#include <windows.h>

#include <commctrl.h>

#include <exception>
#include <memory>

#include "UnitMain.h"
#include "FormMainHost.h"
#include "Win32Forms.h"
#include "Win32Platform.h"

namespace {

void ShowStartError(const oriskel::String& message) {
  const std::wstring text = oriskel::ToWide(message), title = oriskel::ToWide(oriskel::kAppTitle);
  MessageBoxW(nullptr, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  using namespace oriskel;
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof(controls);
  controls.dwICC = ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES;
  InitCommonControlsEx(&controls);

  TWin32Platform platform;
  std::unique_ptr<TFormMain> form;
  std::unique_ptr<TWin32FormHost> host;
  try {
    form = std::make_unique<TFormMain>(platform);
    host = NewFormMainHost(*form);
    // The window is created hidden; the form is not Visible until the user
    // opens it from the tray icon.
    host->CreateWindows();
    platform.SetOwnerWindow(host->Handle());
    platform.WindowOf = [&host](const TControl& control) { return host->HandleOf(control); };
  } catch (const std::exception& e) {
    ShowStartError(MessageOf(e));
    return 1;
  }
  // Loads the settings, which may move and size the window and its panes.
  // Reports its own errors. The windows already answer other programs (a
  // session end may have come meanwhile); the form writes no settings before
  // this load has read them.
  form->FormCreate();

  // Errors inside the window procedures are reported there; the loop goes on.
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  platform.SetOwnerWindow(nullptr);
  platform.WindowOf = nullptr;
  host.reset();
  // The settings are written. A check dropped on closing ends once its
  // aborted download returns; one that does not within a moment is ended
  // with the process, before anything it uses is torn down.
  if (!platform.WaitForBackgroundWork(250)) TerminateProcess(GetCurrentProcess(), 0);
  return 0;
}
