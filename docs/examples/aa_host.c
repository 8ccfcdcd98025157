/* aa_host.c: the smallest program that embeds Oriskel's character-art view.
 *
 *   aa_host [FILE.txt]     shows FILE (Shift_JIS) in an editable view; the
 *                          title shows the line count and a "*" while the
 *                          text is modified
 *   aa_host --check        makes the window, loads a sample, types a line,
 *                          prints what the view and its notifications said
 *                          and exits (0 when all was as expected)
 *
 * It knows only OriskelAAEdit.h and needs OriskelAAEdit.dll beside it:
 *
 *   x86_64-w64-mingw32-gcc -O2 -I include aa_host.c -o aa_host.exe -mwindows -luser32
 *
 * (add -mconsole to see the --check output in a console). */
#include <windows.h>
#include <shellapi.h>

#include <stdio.h>
#include <stdlib.h>

#include "OriskelAAEdit.h"

#define ID_VIEW 100

static HWND view;
static int changes; /* AEN_CHANGE notifications received */

static void show_state(HWND frame) {
  wchar_t title[128];
  LRESULT lines = SendMessageW(view, AEM_GETLINECOUNT, 0, 0);
  LRESULT modified = SendMessageW(view, AEM_GETMODIFIED, 0, 0);
  wsprintfW(title, L"%saa_host - %d lines", modified ? L"*" : L"", (int)lines);
  SetWindowTextW(frame, title);
}

static LRESULT CALLBACK frame_proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      /* The one line an embedder needs: the class is registered by the DLL. */
      view = CreateWindowExW(0, ORISKELAAEDIT_CLASSW, L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 0, 0, 0, 0,
                             wnd, (HMENU)ID_VIEW, NULL, NULL);
      return view ? 0 : -1;
    case WM_SIZE:
      MoveWindow(view, 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
      return 0;
    case WM_SETFOCUS:
      SetFocus(view);
      return 0;
    case WM_NOTIFY: {
      const AENOTIFY *n = (const AENOTIFY *)lp;
      if (n->hdr.idFrom == ID_VIEW && (n->hdr.code == AEN_CHANGE || n->hdr.code == AEN_MODIFIED)) {
        if (n->hdr.code == AEN_CHANGE) ++changes;
        show_state(wnd);
      }
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(wnd, msg, wp, lp);
}

/* Reads a whole file; NULL when it cannot. */
static char *read_file(const wchar_t *path, DWORD *size) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  char *bytes = NULL;
  DWORD got = 0;
  if (file == INVALID_HANDLE_VALUE) return NULL;
  *size = GetFileSize(file, NULL);
  if (*size != INVALID_FILE_SIZE && (bytes = malloc(*size + 1)) != NULL &&
      (!ReadFile(file, bytes, *size, &got, NULL) || got != *size)) {
    free(bytes);
    bytes = NULL;
  }
  CloseHandle(file);
  return bytes;
}

static int check(HWND frame) {
  /* "あいう" and "漢字" in Shift_JIS, two lines. */
  static const char sample[] = "\x82\xA0\x82\xA2\x82\xA4\r\n\x8A\xBF\x8E\x9A";
  INT32 end[2] = {2, 1}; /* column 2 of row 1: after "漢字" */
  AESJISTEXT out;
  char bytes[64];
  LRESULT version = SendMessageW(view, AEM_GETVERSION, 0, 0);
  int ok = 1;
  SendMessageW(view, AEM_SETTEXTSJIS, sizeof sample - 1, (LPARAM)sample);
  SendMessageW(view, AEM_SETSEL, (WPARAM)end, (LPARAM)end); /* the caret goes with the active end */
  SendMessageW(view, AEM_NEWLINE, 0, 0);
  ZeroMemory(&out, sizeof out);
  out.Bytes = bytes;
  out.Capacity = sizeof bytes;
  SendMessageW(view, AEM_GETTEXTSJIS, 0, (LPARAM)&out);
  printf("version %d.%d.%d\n", AE_VERSION_MAJOR(version), AE_VERSION_MINOR(version), AE_VERSION_PATCH(version));
  printf("lines %d, modified %d, changes told %d, Shift_JIS bytes %d\n", (int)SendMessageW(view, AEM_GETLINECOUNT, 0, 0),
         (int)SendMessageW(view, AEM_GETMODIFIED, 0, 0), changes, (int)out.Length);
  /* Three lines now, 6 + 2 + 4 + 2 bytes; the load and the line each told. */
  ok = SendMessageW(view, AEM_GETLINECOUNT, 0, 0) == 3 && out.Length == 14 && changes == 2 &&
       SendMessageW(view, AEM_GETMODIFIED, 0, 0) == 1;
  DestroyWindow(frame);
  printf("%s\n", ok ? "aa_host: OK" : "aa_host: FAILED");
  return ok ? 0 : 1;
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE prev, PWSTR command, int show) {
  WNDCLASSEXW wc;
  HWND frame;
  MSG msg;
  int argc = 0;
  wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  (void)prev;
  (void)command;
  if (LoadLibraryW(L"OriskelAAEdit.dll") == NULL) {
    MessageBoxW(NULL, L"OriskelAAEdit.dll was not found beside aa_host.exe.", L"aa_host", MB_ICONERROR);
    return 1;
  }
  ZeroMemory(&wc, sizeof wc);
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = frame_proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(NULL, IDC_ARROW);
  wc.lpszClassName = L"AaHostFrame";
  RegisterClassExW(&wc);
  frame = CreateWindowExW(0, wc.lpszClassName, L"aa_host", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 640,
                          480, NULL, NULL, instance, NULL);
  if (frame == NULL) return 1;
  if (argv && argc > 1 && lstrcmpW(argv[1], L"--check") == 0) return check(frame);
  if (argv && argc > 1) {
    DWORD size = 0;
    char *bytes = read_file(argv[1], &size);
    if (bytes == NULL) {
      MessageBoxW(frame, L"The file cannot be read.", L"aa_host", MB_ICONERROR);
    } else {
      SendMessageW(view, AEM_SETTEXTSJIS, size, (LPARAM)bytes);
      free(bytes);
    }
  }
  show_state(frame);
  ShowWindow(frame, show);
  while (GetMessageW(&msg, NULL, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return (int)msg.wParam;
}
