/* view_text.c: reads the text of Oriskel's detail pane from another process.
 *
 *   view_text                      prints the line count, then the text (UTF-8)
 *   view_text send MSG [WP [LP]]   sends message MSG (a number, 0x... allowed)
 *                                  with wParam WP and lParam LP (default 0) and
 *                                  prints the result as a signed number
 *
 * It finds the main window (class "TFormMain", title "Oriskel") and its
 * detail pane, a descendant of class "TAAEdit". The text comes back from
 * AEM_GETTEXT as a pointer into Oriskel's memory, so it is read with
 * ReadProcessMemory, page by page, up to the terminating U+0000. Build it with
 * the same bitness as oriskel.exe:
 *
 *   x86_64-w64-mingw32-gcc -O2 view_text.c -o view_text.exe -luser32
 *
 * Exit status: 0 done, 1 failure (message on stderr), 2 bad command line. */
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define AEM_GETTEXT (WM_USER + 100)      /* 0x0464 */
#define AEM_GETLINECOUNT (WM_USER + 130) /* 0x0482 */

static int fail(const char *what) {
  fprintf(stderr, "view_text: %s (error %lu)\n", what, (unsigned long)GetLastError());
  return 1;
}

static BOOL CALLBACK find_view(HWND wnd, LPARAM found) {
  wchar_t cls[16];
  if (GetClassNameW(wnd, cls, 16) && lstrcmpW(cls, L"TAAEdit") == 0) {
    *(HWND *)found = wnd;
    return FALSE; /* stop at the first */
  }
  return TRUE;
}

/* Sends a message and waits at most 5 s for the answer. */
static BOOL send_message(HWND wnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT *result) {
  DWORD_PTR r = 0;
  if (!SendMessageTimeoutW(wnd, msg, wp, lp, SMTO_ABORTIFHUNG, 5000, &r)) return FALSE;
  *result = (LRESULT)r;
  return TRUE;
}

/* Copies the UTF-16 text at `address` in `process` up to its U+0000, one page
 * at a time (the page after the terminator may be unreadable). Returns a
 * malloc'ed, terminated copy and its length in *length, or NULL. */
static wchar_t *read_text(HANDLE process, ULONG_PTR address, size_t *length) {
  SYSTEM_INFO info;
  wchar_t *text = NULL;
  size_t used = 0; /* characters copied */
  GetSystemInfo(&info);
  for (;;) {
    size_t page = info.dwPageSize;
    size_t bytes = page - (size_t)(address % page); /* to the end of this page */
    size_t count = bytes / sizeof(wchar_t), i;
    SIZE_T got = 0;
    wchar_t *grown = realloc(text, (used + count + 1) * sizeof(wchar_t));
    if (grown == NULL) break;
    text = grown;
    if (!ReadProcessMemory(process, (LPCVOID)address, text + used, bytes, &got) || got != bytes) break;
    for (i = 0; i < count; i++) {
      if (text[used + i] == 0) {
        *length = used + i;
        return text;
      }
    }
    used += count;
    address += bytes;
  }
  free(text);
  return NULL;
}

static void print_utf8(const wchar_t *text, size_t length) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text, (int)length, NULL, 0, NULL, NULL);
  char *utf8 = malloc((size_t)n + 1);
  if (utf8 == NULL) return;
  WideCharToMultiByte(CP_UTF8, 0, text, (int)length, utf8, n, NULL, NULL);
  fwrite(utf8, 1, (size_t)n, stdout);
  free(utf8);
}

int main(int argc, char **argv) {
  HWND main_window, view = NULL;
  LRESULT lines, address;
  DWORD pid = 0;
  HANDLE process;
  wchar_t *text;
  size_t length = 0;

  SetConsoleOutputCP(CP_UTF8);
  _setmode(_fileno(stdout), _O_BINARY); /* the text's CR LF as they are */
  main_window = FindWindowW(L"TFormMain", L"Oriskel");
  if (main_window == NULL) return fail("Oriskel is not running");
  EnumChildWindows(main_window, find_view, (LPARAM)&view);
  if (view == NULL) return fail("no detail pane (TAAEdit) in the main window");

  if (argc >= 3 && strcmp(argv[1], "send") == 0) {
    UINT msg = (UINT)strtoul(argv[2], NULL, 0);
    WPARAM wp = argc > 3 ? (WPARAM)_strtoui64(argv[3], NULL, 0) : 0;
    LPARAM lp = argc > 4 ? (LPARAM)_strtoi64(argv[4], NULL, 0) : 0;
    LRESULT result;
    if (!send_message(view, msg, wp, lp, &result)) return fail("no answer");
    printf("%lld\n", (long long)result);
    return 0;
  }
  if (argc != 1) {
    fprintf(stderr, "usage: view_text [send MSG [WPARAM [LPARAM]]]\n");
    return 2;
  }

  if (!send_message(view, AEM_GETLINECOUNT, 0, 0, &lines)) return fail("no answer to AEM_GETLINECOUNT");
  if (!send_message(view, AEM_GETTEXT, 0, 0, &address)) return fail("no answer to AEM_GETTEXT");
  printf("%ld lines\n", (long)lines);
  if (address == 0) return 0; /* the text is empty */

  GetWindowThreadProcessId(view, &pid);
  process = OpenProcess(PROCESS_VM_READ, FALSE, pid);
  if (process == NULL) return fail("cannot open Oriskel's process");
  text = read_text(process, (ULONG_PTR)address, &length);
  CloseHandle(process);
  if (text == NULL) return fail("cannot read the text");
  print_utf8(text, length);
  free(text);
  return 0;
}
