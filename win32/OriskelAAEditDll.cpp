// OriskelAAEdit.dll: the character-art view as a window class. Loading the
// DLL registers the class "OriskelAAEdit" for the whole process; unloading
// it unregisters the class. The exports are declared in
// include/OriskelAAEdit.h and named plainly in OriskelAAEdit.def.
#include <windows.h>

#include "AAEditComponent.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      DisableThreadLibraryCalls(instance);
      return oriskel::RegisterAAEditComponentClass(instance) ? TRUE : FALSE;
    case DLL_PROCESS_DETACH:
      oriskel::UnregisterAAEditComponentClass(instance);
      break;
  }
  return TRUE;
}
