/* view_host_test.c: a host of the character-art view that knows only
 * include/OriskelAAEdit.h. It loads OriskelAAEdit.dll, makes the view by its
 * class name inside a window of its own, and runs a table of messages, each
 * row with its arguments and what must come of it: the answer, the text
 * afterwards, what the message wrote for the caller, and the notifications
 * the parent received. Then: the direct function answers as SendMessage,
 * the version is the project's, a Shift_JIS round trip, and destroying views
 * gives back every GDI object and handle.
 *
 * Prints "PASS name" / "FAIL name: ..." per check and ends with
 * "N passed, N failed"; exit status 0 only when everything passed. */
#include <windows.h>

#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "OriskelAAEdit.h"

#ifndef ORISKEL_VERSION_MAJOR
#error "the project version comes from the build"
#endif

/* NMHDR is a window handle, a pointer-sized id and a 32-bit code padded to pointer size: 24 bytes
   in a 64-bit build, 12 in a 32-bit one. The first own field has to start right after it. */
_Static_assert(offsetof(AENOTIFY, First) == 3 * sizeof(void *), "First follows NMHDR");
/* 28 bytes are seven fields of 32 bits from First up to Modified. A field that changed its width
   with the build would move this offset. */
_Static_assert(offsetof(AENOTIFY, Modified) == 3 * sizeof(void *) + 28, "fixed-width fields");
/* Modified adds the last 4 bytes, which gives 32; anything more would be padding at the end. */
_Static_assert(sizeof(AENOTIFY) == 3 * sizeof(void *) + 32, "no padding");

/* report() counts into these; they make up the last line of the output and the exit status. */
static int passed, failed;

/* Checks gather their complaints in a string and hand it over here: an empty string or NULL is a
   pass, any text is a failure. One check can therefore report several faults in a single line. */
static void report(const char *name, const char *problem) {
  if (problem == NULL || problem[0] == 0) {
    ++passed;
    printf("PASS %s\n", name);
  } else {
    ++failed;
    printf("FAIL %s: %s\n", name, problem);
  }
  /* Flushed after each line, so that the results up to that point are still there if a later check
     brings the process down. */
  fflush(stdout);
}

/* --- The parent: what it was told ------------------------------------------ */
static char notes[2048];

/* Joins the notices with single spaces in order of arrival, which lets a test compare the whole
   sequence with one strcmp. The 2 allows for the space and the terminator; a notice that does not
   fit is dropped whole. Tests start afresh by setting notes[0] to 0. */
static void note(const char *text) {
  size_t n = strlen(notes);
  if (n + strlen(text) + 2 >= sizeof notes) return;
  if (n) strcat(notes, " ");
  strcat(notes, text);
}

/* A view the parent destroys when it hears of its first text change. */
static HWND destroy_on_change;

/* Turns whatever a view tells its parent into short words in notes, for example
   "CHANGE(0,2,+2,-0)" for first row, last row, rows added and rows removed. Both channels are
   heard: WM_NOTIFY with an AENOTIFY and WM_COMMAND with EN_CHANGE. */
static LRESULT CALLBACK parent_proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  char text[128];
  if (msg == WM_NOTIFY && destroy_on_change != NULL && ((const NMHDR *)lp)->hwndFrom == destroy_on_change) {
    HWND gone = destroy_on_change;
    /* Disarmed before the view is destroyed, so anything it still sends goes down the ordinary
       path below and shows up in notes. The first notification of whatever kind disarms it, but
       only AEN_CHANGE leads to the destruction. */
    destroy_on_change = NULL;
    if (((const NMHDR *)lp)->code == AEN_CHANGE) {
      note("DESTROYED");
      DestroyWindow(gone);
    }
    return 0;
  }
  if (msg == WM_NOTIFY) {
    /* AENOTIFY begins with an NMHDR, so the pointer can be read as either; the code in the header
       tells which of the other fields matter. */
    const AENOTIFY *n = (const AENOTIFY *)lp;
    switch (n->hdr.code) {
      case AEN_CHANGE:
        sprintf(text, "CHANGE(%d,%d,+%d,-%d)", (int)n->First, (int)n->Last, (int)n->LinesAdded, (int)n->LinesRemoved);
        break;
      case AEN_SELCHANGE: sprintf(text, "SEL(%d,%d,%d)", (int)n->CaretCol, (int)n->CaretRow, (int)n->SelKind); break;
      case AEN_MODIFIED: sprintf(text, "MOD(%d)", (int)n->Modified); break;
      case AEN_SETFOCUS: strcpy(text, "FOCUS+"); break;
      case AEN_KILLFOCUS: strcpy(text, "FOCUS-"); break;
      default: sprintf(text, "NOTIFY(%u)", n->hdr.code); break;
    }
    /* 7 is the child id that make_view gives each view. A wrong id spoils the text, so the
       comparison with the expected notices fails. */
    if (n->hdr.idFrom != 7) strcat(text, "[wrong id]");
    note(text);
    return 0;
  }
  /* WM_COMMAND carries the notification code in the high word of wParam and the control's id in
     the low word. */
  if (msg == WM_COMMAND && HIWORD(wp) == EN_CHANGE) {
    note(LOWORD(wp) == 7 ? "EN_CHANGE" : "EN_CHANGE[wrong id]");
    return 0;
  }
  return DefWindowProcW(wnd, msg, wp, lp);
}

/* --- Arguments and what the message wrote ---------------------------------- */
enum kind {
  A_V,     /* the value itself */
  A_WSTR,  /* pointer to the row's wide string */
  A_PAIR,  /* pointer to an AEPAIR the message fills: shown "a,b" */
  A_LPTR,  /* pointer to a const WCHAR * the message fills: shown as its text */
  A_BUF,   /* pointer to a 64-WCHAR buffer: shown as its text */
  A_TBUF,  /* pointer to an AETEXTBUFFER of 64 WCHARs: shown as its text */
  A_SBUF,  /* pointer to an AETEXTBUFFER without a buffer (asks the length) */
  A_SJIN,  /* pointer to the row's Shift_JIS bytes */
  A_SJOUT, /* pointer to an AESJISTEXT with 64 bytes: shown "length,lost,hex" */
  A_SJLEN, /* pointer to an AESJISTEXT without a buffer */
  A_FONT,  /* pointer to an AEFONT: the row's string names the face, 12 pt */
  A_NUL    /* a null pointer */
};

/* wk and w describe wParam, lk and l describe lParam: the kind says how argument() builds the
   value and, for results, how written() shows it. A row can therefore be a constant although the
   message needs pointers to live buffers. */
typedef struct {
  const char *name;
  UINT msg;
  enum kind wk;
  LONG_PTR w;
  enum kind lk;
  LONG_PTR l;
  const wchar_t *str; /* A_WSTR / A_FONT */
  const char *bytes;  /* A_SJIN */
  LRESULT answer;
  const wchar_t *text; /* the whole text afterwards; NULL: not checked */
  const char *out;     /* what the message wrote; NULL: not checked */
  /* Unlike text and out, this is compared in every row and must not be NULL; "" says that the
     parent must hear nothing. */
  const char *notes;   /* what the parent was told */
} ROW;

/* These variables are what the messages write into: argument() points the message at them and
   written() reads them afterwards. There is one of each, so a row can use a given kind for only
   one of its two arguments. */
static AEPAIR pair;
static const WCHAR *line_ptr;
static WCHAR buffer[64];
static AETEXTBUFFER tbuf;
static AESJISTEXT sjis;
static char sjis_bytes[64];
static AEFONT font;

/* Builds the value for wParam or lParam. Results are first filled with something the message would
   not leave there, so a message that writes nothing is told apart from one that writes zeros. */
static LPARAM argument(const ROW *row, enum kind k, LONG_PTR value) {
  switch (k) {
    case A_V: return (LPARAM)value;
    case A_WSTR: return (LPARAM)row->str;
    case A_PAIR: pair.First = pair.Second = -99; return (LPARAM)&pair;
    case A_LPTR: line_ptr = NULL; return (LPARAM)&line_ptr;
    /* Filled with 0xFFFF characters, so that the buffer holds no terminator unless the message
       writes one. */
    case A_BUF: memset(buffer, 0xFF, sizeof buffer); return (LPARAM)buffer;
    /* The row's value becomes the capacity, while the real buffer has 64 characters, so a row must
       not give more than that. */
    case A_TBUF: memset(buffer, 0xFF, sizeof buffer); tbuf.Text = buffer; tbuf.Capacity = (INT32)value; return (LPARAM)&tbuf;
    case A_SBUF: tbuf.Text = NULL; tbuf.Capacity = 0; return (LPARAM)&tbuf;
    case A_SJIN: return (LPARAM)row->bytes;
    case A_SJOUT:
    case A_SJLEN:
      /* 0x55 also marks the end for written(), which stops its dump at the first such byte. A
         row's expected output must therefore not contain the letter U. */
      memset(sjis_bytes, 0x55, sizeof sjis_bytes);
      /* Without a buffer the message can only report how long the text would be and how many
         characters would be lost. */
      sjis.Bytes = k == A_SJOUT ? sjis_bytes : NULL;
      sjis.Capacity = (INT32)value;
      /* Set to -1, so that a field the message leaves alone appears as -1 in the output. */
      sjis.Length = sjis.Unencodable = -1;
      return (LPARAM)&sjis;
    case A_FONT:
      memset(&font, 0, sizeof font);
      /* Copies at most 31 characters and a terminator, so a longer face name is cut short. The
         memset before it leaves the fields not set here at zero. */
      lstrcpynW(font.Name, row->str, 32);
      font.Size = 12;
      font.Charset = SHIFTJIS_CHARSET;
      return (LPARAM)&font;
    case A_NUL: return 0;
  }
  return 0;
}

/* With length -1 the text runs to its terminator, which is converted too; with a counted length no
   terminator comes out, so out[n] adds one. One byte of room is held back for it. A failed or
   empty conversion gives 0 and leaves an empty string. */
static void utf8(const WCHAR *text, int length, char *out, int room) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text, length, out, room - 1, NULL, NULL);
  out[n > 0 ? n : 0] = 0;
}

/* What the message wrote where argument kind `k` pointed. */
static void written(enum kind k, char *out, size_t room) {
  size_t i;
  out[0] = 0;
  switch (k) {
    case A_PAIR: sprintf(out, "%d,%d", (int)pair.First, (int)pair.Second); break;
    case A_LPTR: if (line_ptr) utf8(line_ptr, -1, out, (int)room); else strcpy(out, "(null)"); break;
    case A_BUF:
    case A_TBUF: utf8(buffer, -1, out, (int)room); break;
    case A_SJOUT:
    case A_SJLEN:
      sprintf(out, "%d,%d,", (int)sjis.Length, (int)sjis.Unencodable);
      /* Runs up to the first byte that still has the fill value, so the terminator and anything
         written behind it appear as well. Without a buffer the loop does not run. */
      for (i = 0; k == A_SJOUT && i < sizeof sjis_bytes && (unsigned char)sjis_bytes[i] != 0x55; ++i)
        sprintf(out + strlen(out), "%02X", (unsigned char)sjis_bytes[i]);
      break;
    default: break;
  }
}

static HWND parent, view;

/* The message answers the number of characters copied, without the terminator, and that count goes
   on to utf8(). An empty text gives 0 and an empty string. */
static void whole_text(char *out, int room) {
  WCHAR text[512];
  LRESULT n = SendMessageW(view, AEM_GETTEXTBUF, 512, (LPARAM)text);
  utf8(text, (int)n, out, room);
}

/* Lets the view finish what it posted (nothing should be left to tell). */
static void pump(void) {
  MSG m;
  while (PeekMessageW(&m, NULL, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

/* One row: make the arguments, send the message, then compare the answer, the text, the output and
   the notices. All mismatches go into one problem string, so one failure shows everything that was
   wrong with the row. */
static void run_row(const ROW *row) {
  char problem[1024] = "", got[512], text[512];
  LRESULT answer;
  WPARAM w;
  LPARAM l;
  /* Drains the queue before notes is emptied, so that late news of the row before is not charged
     to this one. */
  pump();
  notes[0] = 0;
  w = (WPARAM)argument(row, row->wk, row->w);
  l = argument(row, row->lk, row->l);
  answer = SendMessageW(view, row->msg, w, l);
  /* Notices that come by way of the queue must have arrived before they are compared. */
  pump();
  if (answer != row->answer)
    sprintf(problem + strlen(problem), "answer %lld, not %lld; ", (long long)answer, (long long)row->answer);
  if (row->text) {
    char want[512];
    utf8(row->text, -1, want, sizeof want);
    whole_text(text, sizeof text);
    if (strcmp(text, want) != 0) sprintf(problem + strlen(problem), "text \"%s\", not \"%s\"; ", text, want);
  }
  if (row->out) {
    /* Takes the lParam if it points at something the message could fill, otherwise the wParam. In
       "text into a buffer" the wParam is the plain 64 and the lParam is the buffer, so the buffer
       is shown. */
    written(row->lk != A_V && row->lk != A_WSTR && row->lk != A_NUL ? row->lk : row->wk, got, sizeof got);
    if (strcmp(got, row->out) != 0) sprintf(problem + strlen(problem), "wrote \"%s\", not \"%s\"; ", got, row->out);
  }
  /* The whole string has to match, so a missing notice, an extra one or another order counts as a
     failure. */
  if (strcmp(notes, row->notes) != 0)
    sprintf(problem + strlen(problem), "parent told \"%s\", not \"%s\"", notes, row->notes);
  report(row->name, problem);
}

/* Packs the three numbers from the build in the header's own form; the first row expects the view
   to answer exactly this. */
#define VER AE_VERSION(ORISKEL_VERSION_MAJOR, ORISKEL_VERSION_MINOR, ORISKEL_VERSION_PATCH)

/* Rows run in order on one view; each starts where the one before left it. */
static const ROW rows[] = {
  /* name                        message                 wParam      lParam       str / bytes     answer text  out  notes */
  {"version", AEM_GETVERSION, A_V, 0, A_V, 0, NULL, NULL, VER, L"", NULL, ""},
  {"set text, zero-terminated", AEM_SETTEXTZ, A_V, 0, A_WSTR, 0, L"abc def\r\n二行目\r\nxyz", NULL, 1,
   L"abc def\r\n二行目\r\nxyz", NULL, "CHANGE(0,2,+2,-0) EN_CHANGE"},
  {"set text, unreadable pointer", AEM_SETTEXTZ, A_V, 0, A_V, 16, NULL, NULL, 0, L"abc def\r\n二行目\r\nxyz", NULL, ""},
  {"modified, after a load", AEM_GETMODIFIED, A_V, 0, A_V, 0, NULL, NULL, 0, NULL, NULL, ""},
  {"text length", AEM_GETTEXTBUF, A_V, 0, A_NUL, 0, NULL, NULL, 17, NULL, NULL, ""},
  {"text into a buffer", AEM_GETTEXTBUF, A_V, 64, A_BUF, 0, NULL, NULL, 17, NULL, "abc def\r\n二行目\r\nxyz", ""},
  {"text into a short buffer", AEM_GETTEXTBUF, A_V, 4, A_BUF, 0, NULL, NULL, 3, NULL, "abc", ""},
  {"row into a buffer", AEM_GETLINEBUF, A_V, 1, A_TBUF, 64, NULL, NULL, 3, NULL, "二行目", ""},
  {"row length", AEM_GETLINEBUF, A_V, 2, A_SBUF, 0, NULL, NULL, 3, NULL, NULL, ""},
  {"row outside the text", AEM_GETLINEBUF, A_V, 3, A_SBUF, 0, NULL, NULL, 0, NULL, NULL, ""},
  {"row's own characters", AEM_GETLINEEX, A_V, 2, A_LPTR, 0, NULL, NULL, 1, NULL, "xyz", ""},
  {"row's characters, bad row", AEM_GETLINEEX, A_V, -1, A_LPTR, 0, NULL, NULL, 0, NULL, "(null)", ""},
  {"select", AEM_SETSEL, A_V, 0, A_V, 0, NULL, NULL, 0, NULL, NULL, ""}, /* replaced below by pointers */
  {"selection start", AEM_GETSELSTARTEX, A_V, 0, A_PAIR, 0, NULL, NULL, 1, NULL, "1,0", ""},
  {"selection end", AEM_GETSELENDEX, A_V, 0, A_PAIR, 0, NULL, NULL, 1, NULL, "2,1", ""},
  {"selected text into a buffer", AEM_GETSELTEXTBUF, A_V, 64, A_BUF, 0, NULL, NULL, 10, NULL, "bc def\r\n二行", ""},
  {"selected text length", AEM_GETSELTEXTBUF, A_V, 0, A_NUL, 0, NULL, NULL, 10, NULL, NULL, ""},
  {"selection start, null pointer", AEM_GETSELSTARTEX, A_V, 0, A_NUL, 0, NULL, NULL, 0, NULL, NULL, ""},
  {"line selection", AEM_SETLINESEL, A_V, 0, A_V, 1, NULL, NULL, 0, NULL, NULL, "SEL(0,0,1)"},
  {"line selection's rows", AEM_GETLINESELEX, A_V, 0, A_PAIR, 0, NULL, NULL, 1, NULL, "0,1", ""},
  {"box selection's corners, top left", AEM_GETBOXTOPLEFTEX, A_V, 0, A_PAIR, 0, NULL, NULL, 1, NULL, NULL, ""},
  {"box selection's corners, bottom right", AEM_GETBOXBOTTOMRIGHTEX, A_V, 0, A_PAIR, 0, NULL, NULL, 1, NULL, NULL, ""},
  {"to the end of the text", AEM_MOVEDOCUMENT, A_V, 1, A_V, 0, NULL, NULL, 0, NULL, NULL, "SEL(3,2,0)"},
  /* The new line replaces the selection from (1, 0) to the end: two changes. */
  {"typing over a selection", AEM_NEWLINE, A_V, 0, A_V, 0, NULL, NULL, 0, L"a\r\n", NULL,
   "CHANGE(0,0,+0,-2) CHANGE(0,1,+1,-0) MOD(1) SEL(0,1,-1) EN_CHANGE"},
  {"modified, after an edit", AEM_GETMODIFIED, A_V, 0, A_V, 0, NULL, NULL, 1, NULL, NULL, ""},
  {"not modified", AEM_SETMODIFIED, A_V, 0, A_V, 0, NULL, NULL, 1, NULL, NULL, "MOD(0)"},
  {"read-only", AEM_SETREADONLY, A_V, 1, A_V, 0, NULL, NULL, 0, NULL, NULL, ""},
  {"read-only state", AEM_GETREADONLY, A_V, 0, A_V, 0, NULL, NULL, 1, NULL, NULL, ""},
  {"no edit while read-only", AEM_NEWLINE, A_V, 0, A_V, 0, NULL, NULL, 0, L"a\r\n", NULL, ""},
  {"editable", AEM_SETREADONLY, A_V, 0, A_V, 0, NULL, NULL, 1, NULL, NULL, ""},
  {"mask: text changes only", AEM_SETEVENTMASK, A_V, AENM_CHANGE, A_V, 0, NULL, NULL, AENM_ALL, NULL, NULL, ""},
  {"mask", AEM_GETEVENTMASK, A_V, 0, A_V, 0, NULL, NULL, AENM_CHANGE, NULL, NULL, ""},
  {"a masked edit", AEM_NEWLINE, A_V, 0, A_V, 0, NULL, NULL, 0, L"a\r\n\r\n", NULL, "CHANGE(1,2,+1,-0)"},
  {"mask: nothing", AEM_SETEVENTMASK, A_V, 0, A_V, 0, NULL, NULL, AENM_CHANGE, NULL, NULL, ""},
  {"an unheard edit", AEM_DELETE, A_V, 0, A_V, 0, NULL, NULL, 0, NULL, NULL, ""},
  {"mask: everything", AEM_SETEVENTMASK, A_V, AENM_ALL, A_V, 0, NULL, NULL, 0, NULL, NULL, ""},
  {"Shift_JIS in", AEM_SETTEXTSJIS, A_V, -1, A_SJIN, 0, NULL, "\x82\xA0\x8A\xBF aa\r\n\x83\x41", 1,
   L"あ漢 aa\r\nア", NULL, "CHANGE(0,1,+0,-1) SEL(0,0,-1) EN_CHANGE"},
  {"Shift_JIS in, counted", AEM_SETTEXTSJIS, A_V, 2, A_SJIN, 0, NULL, "\x82\xA0\x82\xA2", 1, L"あ", NULL,
   "CHANGE(0,0,+0,-1) EN_CHANGE"},
  {"Shift_JIS out", AEM_GETTEXTSJIS, A_V, 0, A_SJOUT, 64, NULL, NULL, 2, NULL, "2,0,82A000", ""},
  {"text with a character Shift_JIS lacks", AEM_SETTEXTZ, A_V, 0, A_WSTR, 0, L"あ한a", NULL, 1, L"あ한a", NULL,
   "CHANGE(0,0,+0,-0) EN_CHANGE"},
  {"Shift_JIS out, one lost", AEM_GETTEXTSJIS, A_V, 0, A_SJOUT, 64, NULL, NULL, 4, NULL, "4,1,82A03F6100", ""},
  {"Shift_JIS length", AEM_GETTEXTSJIS, A_V, 0, A_SJLEN, 0, NULL, NULL, 4, NULL, "4,1,", ""},
  {"Shift_JIS out, short buffer", AEM_GETTEXTSJIS, A_V, 0, A_SJOUT, 2, NULL, NULL, 0, NULL, "4,1,00", ""},
  {"show Shift_JIS errors", AEM_SETSHOWEX, A_V, AESHOW_SJISERR, A_V, 1, NULL, NULL, 1, NULL, NULL, ""},
  {"Shift_JIS errors shown", AEM_GETSHOWEX, A_V, AESHOW_SJISERR, A_V, 0, NULL, NULL, 1, NULL, NULL, ""},
  {"no such flag", AEM_SETSHOWEX, A_V, 14, A_V, 1, NULL, NULL, 0, NULL, NULL, ""},
  {"the first interface's flags stay", AEM_GETSHOW, A_V, 12, A_V, 0, NULL, NULL, 0, NULL, NULL, ""},
  {"ruler off", AEM_SETSHOWEX, A_V, AESHOW_RULER, A_V, 0, NULL, NULL, 1, NULL, NULL, ""},
  {"ruler off, as the first interface says", AEM_GETSHOW, A_V, 6, A_V, 0, NULL, NULL, 0, NULL, NULL, ""},
  {"keyword", AEM_ADDKEYWORD, A_V, 1, A_WSTR, 0, L"Oriskel", NULL, 1, NULL, NULL, ""},
  {"keyword of no group", AEM_ADDKEYWORD, A_V, 11, A_WSTR, 0, L"x", NULL, 0, NULL, NULL, ""},
  {"keywords cleared", AEM_CLEARKEYWORDS, A_V, 0, A_V, 0, NULL, NULL, 1, NULL, NULL, ""},
  {"font", AEM_SETFONT, A_V, 0, A_FONT, 0, L"ＭＳ ゴシック", NULL, 1, NULL, NULL, ""},
  {"font's size", AEM_GETFONTSIZE, A_V, 0, A_V, 0, NULL, NULL, 12, NULL, NULL, ""},
  {"font without a name", AEM_SETFONT, A_V, 0, A_FONT, 0, L"", NULL, 0, NULL, NULL, ""},
  {"overlay trim", AEM_SETOVERLAYTRIM, A_V, 1, A_V, 0, NULL, NULL, 0, NULL, NULL, ""},
  {"overlay trim is on", AEM_GETOVERLAYTRIM, A_V, 0, A_V, 0, NULL, NULL, 1, NULL, NULL, ""},
  {"box fill without a box", AEM_FILLBOX, A_V, 0, A_NUL, 0, NULL, NULL, 0, NULL, NULL, ""},
  {"status", AEM_GETSTATUS, A_V, 0, A_NUL, 0, NULL, NULL, AE_STATUS_OK, NULL, NULL, ""},
  {"status set", AEM_SETSTATUS, A_V, AE_STATUS_FAILURE, A_V, 0, NULL, NULL, AE_STATUS_OK, NULL, NULL, ""},
  {"status read", AEM_GETSTATUS, A_V, 64, A_BUF, 0, NULL, NULL, AE_STATUS_FAILURE, NULL, "", ""},
  {"status cleared", AEM_SETSTATUS, A_V, 0, A_V, 0, NULL, NULL, AE_STATUS_FAILURE, NULL, NULL, ""},
  {"empty", AEM_CLEAR, A_V, 0, A_V, 0, NULL, NULL, 0, L"", NULL, "CHANGE(0,0,+0,-0) EN_CHANGE"},
};

/* AEM_SETSEL takes pointers the table cannot hold: the row "select" sends
 * (1, 0) to (2, 1) itself. */
static void run_rows(void) {
  size_t i;
  for (i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
    if (rows[i].msg == AEM_SETSEL) {
      /* Each end is a pair of column and row. The rows after "select" read this selection back:
         start 1,0, end 2,1 and a text of 10 characters, which is 6 from the first row, 2 for the
         line end and 2 from the second. */
      INT32 anchor[2] = {1, 0}, active[2] = {2, 1};
      char problem[256] = "";
      pump();
      notes[0] = 0;
      SendMessageW(view, AEM_SETSEL, (WPARAM)anchor, (LPARAM)active);
      pump();
      /* The caret is reported at 0,0 although the selection runs from column 1 to row 1: setting a
         selection does not move the caret. */
      if (strcmp(notes, "SEL(0,0,0)") != 0) sprintf(problem, "parent told \"%s\", not \"SEL(0,0,0)\"", notes);
      report(rows[i].name, problem);
      continue;
    }
    run_row(&rows[i]);
  }
}

/* A box selection and its fill, the direct function, focus. */
static void run_box_and_focus(void) {
  /* Left, top row, right, bottom row. The horizontal values are dots and not columns, so 200 can
     lie beyond the text. */
  INT32 box[4] = {0, 0, 200, 1};
  char problem[512] = "", text[512];
  AEPAIR tl, br;
  SendMessageW(view, AEM_SETTEXTZ, 0, (LPARAM)L"abc\r\nde");
  SendMessageW(view, AEM_SETBOXSEL, (WPARAM)box, 0);
  SendMessageW(view, AEM_GETBOXTOPLEFTEX, 0, (LPARAM)&tl);
  SendMessageW(view, AEM_GETBOXBOTTOMRIGHTEX, 0, (LPARAM)&br);
  if (tl.First != 0 || tl.Second != 0 || br.First != 200 || br.Second != 1)
    sprintf(problem, "box (%d,%d)-(%d,%d), not (0,0)-(200,1); ", (int)tl.First, (int)tl.Second, (int)br.First,
            (int)br.Second);
  /* Lets the news of the load and of the box selection arrive before notes is emptied, so that
     only the fill is judged. */
  pump();
  notes[0] = 0;
  if (SendMessageW(view, AEM_FILLBOX, 0, (LPARAM)L"x") != 1) strcat(problem, "the fill answered no; ");
  pump();
  whole_text(text, sizeof text);
  /* Checks only that the a went and an x came. The box is given in dots, so the number of x that
     fit depends on the font's widths and the exact text is left open. */
  if (strchr(text, 'a') != NULL || strchr(text, 'x') == NULL)
    sprintf(problem + strlen(problem), "after the fill the text is \"%s\"; ", text);
  if (strstr(notes, "CHANGE(") == NULL || strstr(notes, "EN_CHANGE") == NULL)
    sprintf(problem + strlen(problem), "parent told \"%s\"", notes);
  report("box fill", problem);

  problem[0] = 0;
  notes[0] = 0;
  /* The focus goes to the view and back to the parent, so that one gain and one loss must be told,
     in this order. */
  SetFocus(view);
  pump();
  SetFocus(parent);
  pump();
  if (strcmp(notes, "FOCUS+ FOCUS-") != 0) sprintf(problem, "parent told \"%s\", not \"FOCUS+ FOCUS-\"", notes);
  report("focus", problem);
}

static void run_direct(void) {
  /* Questions that need no arguments and change nothing, so each can be asked twice, once by each
     route, and must give the same answer. */
  static const UINT queries[] = {AEM_GETVERSION, AEM_GETLINECOUNT, AEM_GETCARETCOL, AEM_GETCARETROW,
                                 AEM_GETSELKIND, AEM_GETFONTSIZE,  AEM_GETEVENTMASK, AEM_GETMODIFIED};
  /* The function serves as the entry point and the pointer says which view is meant; both are
     asked from the view and passed together in every call below. */
  OriskelAAEditDirectFunction fn = (OriskelAAEditDirectFunction)SendMessageW(view, AEM_GETDIRECTFUNCTION, 0, 0);
  void *ptr = (void *)SendMessageW(view, AEM_GETDIRECTPOINTER, 0, 0);
  HMODULE dll = GetModuleHandleW(L"OriskelAAEdit.dll");
  char problem[512] = "";
  size_t i;
  if (fn == NULL || ptr == NULL) {
    report("direct function", "no function or pointer");
    return;
  }
  /* The address the view hands out must be the one found by name in the DLL, so a host may get it
     either way. */
  if ((FARPROC)fn != GetProcAddress(dll, "OriskelAAEdit_DirectFunction"))
    strcat(problem, "AEM_GETDIRECTFUNCTION is not the export; ");
  SendMessageW(view, AEM_SETTEXTZ, 0, (LPARAM)L"one\r\ntwo\r\nthree");
  /* Moves to the end of the text while extending the selection, so the whole text is selected. The
     move is made through the direct function, and the messages sent afterwards must see it. */
  fn(ptr, AEM_MOVEDOCUMENT, 1, 0);
  for (i = 0; i < sizeof queries / sizeof queries[0]; ++i) {
    LRESULT a = fn(ptr, queries[i], 0, 0), b = SendMessageW(view, queries[i], 0, 0);
    if (a != b) sprintf(problem + strlen(problem), "0x%04X: direct %lld, sent %lld; ", queries[i], (long long)a, (long long)b);
  }
  {
    WCHAR a[64], b[64];
    /* The 15 is 3 + 2 + 3 + 2 + 5: three words and two line ends of two characters each. */
    LRESULT na = fn(ptr, AEM_GETSELTEXTBUF, 64, (LPARAM)a), nb = SendMessageW(view, AEM_GETSELTEXTBUF, 64, (LPARAM)b);
    if (na != nb || na != 15 || lstrcmpW(a, b) != 0) strcat(problem, "the selected text differs; ");
  }
  notes[0] = 0;
  /* An edit made through the direct function must reach the parent just as one made by a message
     does. */
  fn(ptr, AEM_NEWLINE, 0, 0);
  pump();
  if (strstr(notes, "CHANGE(") == NULL) sprintf(problem + strlen(problem), "an edit through it told \"%s\"", notes);
  report("direct function equals SendMessage", problem);
}

/* --- Undo and redo over every way to edit that a host reaches ------------- */
/* A counted string: the 32-bit byte count, then the characters. */
static WCHAR counted_room[260];
/* The result points behind the 32-bit count, which takes the first two characters of the buffer.
   "yz" gives a count of 4 bytes. No terminator is written, so what follows may be left over from
   an earlier text and only the count tells the length. The pointer is good until the next call,
   and 258 characters are the most that fit. */
static LPARAM counted(const wchar_t *text) {
  size_t n = wcslen(text);
  DWORD bytes = (DWORD)(n * sizeof(WCHAR));
  memcpy(counted_room, &bytes, sizeof bytes);
  memcpy(counted_room + 2, text, bytes);
  return (LPARAM)(counted_room + 2);
}

static int put_clipboard(const wchar_t *text) {
  size_t bytes = (wcslen(text) + 1) * sizeof(WCHAR);
  /* The clipboard takes memory allocated as GMEM_MOVEABLE; it is locked only for the copy. */
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes);
  int ok = 0;
  if (mem == NULL) return 0;
  memcpy(GlobalLock(mem), text, bytes);
  GlobalUnlock(mem);
  if (OpenClipboard(parent)) {
    EmptyClipboard();
    /* After a successful SetClipboardData the memory belongs to the system and must not be freed
       here. It is freed below only if the clipboard could not be opened or did not take it. */
    ok = SetClipboardData(CF_UNICODETEXT, mem) != NULL;
    CloseClipboard();
  }
  if (!ok) GlobalFree(mem);
  return ok;
}

/* Everything undo must give back: the text, the caret, the selection of
 * each kind, the modified state. */
static void state_of(HWND v, char *out, size_t room) {
  char text[512];
  AEPAIR a, b, lines, tl, br;
  WCHAR w[512];
  LRESULT n = SendMessageW(v, AEM_GETTEXTBUF, 512, (LPARAM)w);
  utf8(w, (int)n, text, sizeof text);
  SendMessageW(v, AEM_GETSELSTARTEX, 0, (LPARAM)&a);
  SendMessageW(v, AEM_GETSELENDEX, 0, (LPARAM)&b);
  SendMessageW(v, AEM_GETLINESELEX, 0, (LPARAM)&lines);
  SendMessageW(v, AEM_GETBOXTOPLEFTEX, 0, (LPARAM)&tl);
  SendMessageW(v, AEM_GETBOXBOTTOMRIGHTEX, 0, (LPARAM)&br);
  snprintf(out, room, "\"%s\" caret %d,%d kind %d exists %d sel %d,%d-%d,%d lines %d-%d box %d,%d-%d,%d modified %d",
           text, (int)SendMessageW(v, AEM_GETCARETCOL, 0, 0), (int)SendMessageW(v, AEM_GETCARETROW, 0, 0),
           (int)SendMessageW(v, AEM_GETSELKIND, 0, 0), (int)SendMessageW(v, AEM_GETSELEXISTS, 0, 0), (int)a.First,
           (int)a.Second, (int)b.First, (int)b.Second, (int)lines.First, (int)lines.Second, (int)tl.First,
           (int)tl.Second, (int)br.First, (int)br.Second, (int)SendMessageW(v, AEM_GETMODIFIED, 0, 0));
}

enum sel_kind { SEL_CARET, SEL_NORMAL, SEL_LINES, SEL_BOX };
enum edit_kind { E_CHARS, E_KEY, E_PASTE, E_CUT, E_INSERT, E_OVERLAY, E_DELETE, E_NEWLINE, E_SETLINE, E_REPLACE, E_FILL };

/* One edit with everything it needs: a text to load, a selection to make, the edit itself and the
   text expected afterwards. */
typedef struct {
  const char *name;
  const wchar_t *start;    /* the text loaded first */
  enum sel_kind sel;       /* then this selection: */
  int a0, a1, b0, b1;      /* its ends (column or dots, row); SEL_LINES: rows a0..b0 */
  enum edit_kind edit;     /* then this edit */
  const wchar_t *arg;      /* its text (E_KEY: none) */
  int value;               /* E_KEY: the key; E_SETLINE / E_REPLACE: the row */
  /* NULL where the result is not spelled out; run_undo then only demands that the state has
     changed. */
  const wchar_t *after;    /* the text it must give */
} UNDO_CASE;

static const UNDO_CASE undo_cases[] = {
  {"typing, one step", L"abc\r\ndef", SEL_CARET, 1, 0, 1, 0, E_CHARS, L"xyz", 0, L"axyzbc\r\ndef"},
  {"Tab", L"abc", SEL_CARET, 3, 0, 3, 0, E_KEY, NULL, VK_TAB, L"abc\t"},
  {"typing over a selection", L"abc\r\ndef", SEL_NORMAL, 1, 0, 2, 1, E_CHARS, L"Z", 0, L"aZf"},
  {"Enter", L"abc\r\ndef", SEL_CARET, 2, 0, 2, 0, E_KEY, NULL, VK_RETURN, L"ab\r\nc\r\ndef"},
  {"Backspace, joining rows", L"abc\r\ndef", SEL_CARET, 0, 1, 0, 1, E_KEY, NULL, VK_BACK, L"abcdef"},
  {"Delete", L"abc\r\ndef", SEL_CARET, 1, 0, 1, 0, E_KEY, NULL, VK_DELETE, L"ac\r\ndef"},
  {"Delete of a selection", L"abc\r\ndef", SEL_NORMAL, 2, 0, 1, 1, E_KEY, NULL, VK_DELETE, L"abef"},
  {"Delete of whole lines", L"abc\r\ndef\r\nghi", SEL_LINES, 0, 0, 1, 0, E_KEY, NULL, VK_DELETE, L"ghi"},
  {"Delete of a box", L"abcd\r\nefgh", SEL_BOX, 0, 0, 1000, 1, E_KEY, NULL, VK_DELETE, L"\r\n"},
  {"paste", L"abc\r\ndef", SEL_CARET, 1, 1, 1, 1, E_PASTE, L"P1\r\nP2", 0, L"abc\r\ndP1\r\nP2ef"},
  {"paste over a selection", L"abc\r\ndef", SEL_NORMAL, 0, 0, 3, 0, E_PASTE, L"Q", 0, L"Q\r\ndef"},
  {"cut", L"abc\r\ndef", SEL_NORMAL, 1, 0, 1, 1, E_CUT, NULL, 0, L"aef"},
  {"inserted text", L"abc", SEL_CARET, 3, 0, 3, 0, E_INSERT, L"\r\nnew", 0, L"abc\r\nnew"},
  {"overlay paste", L"abcdef\r\nghijkl", SEL_CARET, 0, 0, 0, 0, E_OVERLAY, L"XY\r\nZ", 0, NULL},
  {"the delete message", L"abc\r\ndef", SEL_NORMAL, 0, 0, 1, 1, E_DELETE, NULL, 0, L"ef"},
  {"the new line message", L"abc", SEL_CARET, 1, 0, 1, 0, E_NEWLINE, NULL, 0, L"a\r\nbc"},
  {"a row set", L"abc\r\ndef", SEL_CARET, 0, 0, 0, 0, E_SETLINE, L"row two", 1, L"abc\r\nrow two"},
  {"rows replaced", L"abc\r\ndef\r\nghi", SEL_CARET, 0, 2, 0, 2, E_REPLACE, L"one\r\ntwo\r\nthree", 0, L"one\r\ntwo\r\nthree\r\nghi"},
  {"box fill", L"abcd\r\nefgh", SEL_BOX, 0, 0, 1000, 1, E_FILL, L"x", 0, NULL},
};

/* Has to be called right after a load, because SEL_CARET counts its key presses from the top left
   corner, where the caret then stands. */
static void select_for(HWND v, const UNDO_CASE *c) {
  INT32 anchor[2] = {c->a0, c->a1}, active[2] = {c->b0, c->b1};
  INT32 box[4] = {c->a0, c->a1, c->b0, c->b1};
  switch (c->sel) {
    case SEL_CARET: {
      /* The caret goes where the keys take it: down, then right. */
      int k;
      /* Down comes before right, so that the steps to the right are counted in the row that is
         meant and are not held up by a shorter row above. */
      for (k = 0; k < c->a1; ++k) SendMessageW(v, WM_KEYDOWN, VK_DOWN, 1);
      for (k = 0; k < c->a0; ++k) SendMessageW(v, WM_KEYDOWN, VK_RIGHT, 1);
      break;
    }
    case SEL_NORMAL: SendMessageW(v, AEM_SETSEL, (WPARAM)anchor, (LPARAM)active); break;
    /* The rows of a line selection are passed as plain values, while the other two kinds pass
       pointers to arrays of INT32. */
    case SEL_LINES: SendMessageW(v, AEM_SETLINESEL, (WPARAM)c->a0, (LPARAM)c->b0); break;
    case SEL_BOX: SendMessageW(v, AEM_SETBOXSEL, (WPARAM)box, 0); break;
  }
}

/* Returns 0 when the edit could not be made or its answer was wrong. Messages whose answer is not
   looked at count as done; their effect is judged from the text afterwards. */
static int edit_with(HWND v, const UNDO_CASE *c) {
  const wchar_t *p;
  switch (c->edit) {
    case E_CHARS:
      /* Sent as separate characters, yet one undo must take back all of "xyz": typing in a row is
         joined into one step. */
      for (p = c->arg; *p; ++p) SendMessageW(v, WM_CHAR, (WPARAM)*p, 1);
      return 1;
    case E_KEY:
      SendMessageW(v, WM_KEYDOWN, (WPARAM)c->value, 1);
      /* The lParam of a key release: repeat count 1 in the low bits, with bits 30 and 31 set for
         "was down" and "is going up". */
      SendMessageW(v, WM_KEYUP, (WPARAM)c->value, (LPARAM)0xC0000001);
      return 1;
    case E_PASTE:
      if (!put_clipboard(c->arg)) return 0;
      SendMessageW(v, WM_PASTE, 0, 0);
      return 1;
    case E_CUT: SendMessageW(v, WM_CUT, 0, 0); return 1;
    case E_INSERT: SendMessageW(v, AEM_INSERTTEXT, (WPARAM)counted(c->arg), 0); return 1;
    case E_OVERLAY: SendMessageW(v, AEM_PASTEOVERLAY, (WPARAM)counted(c->arg), 0); return 1;
    case E_DELETE: SendMessageW(v, AEM_DELETE, 0, 0); return 1;
    case E_NEWLINE: SendMessageW(v, AEM_NEWLINE, 0, 0); return 1;
    /* AEM_SETLINE answers 0 when it has worked, while AEM_FILLBOX below answers 1, hence the
       different comparisons. */
    case E_SETLINE: return SendMessageW(v, AEM_SETLINE, (WPARAM)c->value, counted(c->arg)) == 0;
    case E_REPLACE: {
      /* First and last row to replace. The rows abc and def give way to the three new ones, and
         ghi stays behind them. */
      INT32 rows[2] = {0, 1};
      SendMessageW(v, AEM_REPLACELINES, (WPARAM)rows, (LPARAM)c->arg);
      return 1;
    }
    case E_FILL: return SendMessageW(v, AEM_FILLBOX, 0, (LPARAM)c->arg) == 1;
  }
  return 0;
}

/* Each edit on a fresh text: one undo gives back the state before it
 * exactly (and nothing is left to undo), a redo the state after it, and a
 * second undo the state before again. */
static void run_undo(void) {
  size_t i;
  char before[1200], after[1200], got[1200], problem[4000];
  for (i = 0; i < sizeof undo_cases / sizeof undo_cases[0]; ++i) {
    const UNDO_CASE *c = &undo_cases[i];
    char name[128];
    problem[0] = 0;
    /* Loading forgets the earlier steps, so each case starts with nothing to undo, and the count
       of steps below is this edit's alone. */
    SendMessageW(view, AEM_SETTEXTZ, 0, (LPARAM)c->start);
    select_for(view, c);
    /* Taken after the selection is made and before the edit, so undo has to bring back the
       selection and the caret as well as the text. */
    state_of(view, before, sizeof before);
    if (!edit_with(view, c)) strcat(problem, "the edit was refused; ");
    pump();
    state_of(view, after, sizeof after);
    if (c->after) {
      char want[512], text[512];
      utf8(c->after, -1, want, sizeof want);
      whole_text(text, sizeof text);
      if (strcmp(text, want) != 0) sprintf(problem + strlen(problem), "the edit gave \"%s\", not \"%s\"; ", text, want);
    } else if (strcmp(before, after) == 0) {
      strcat(problem, "the edit changed nothing; ");
    }
    if (SendMessageW(view, AEM_CANUNDO, 0, 0) != 1) strcat(problem, "nothing to undo after it; ");
    if (SendMessageW(view, AEM_UNDO, 0, 0) != 1) strcat(problem, "undo answered 0; ");
    state_of(view, got, sizeof got);
    if (strcmp(got, before) != 0) sprintf(problem + strlen(problem), "undone to %s, not %s; ", got, before);
    /* With nothing left after one undo, the edit was a single step. Typing over a selection, for
       example, takes text out and puts text in, and both must come back together. */
    if (SendMessageW(view, AEM_CANUNDO, 0, 0) != 0) strcat(problem, "more than one step; ");
    if (SendMessageW(view, AEM_REDO, 0, 0) != 1) strcat(problem, "redo answered 0; ");
    state_of(view, got, sizeof got);
    if (c->edit == E_SETLINE) {
      /* The row set leaves the modified state alone; redone, it is a
       * change from the text as loaded, and modified like any other. */
      char *m = strstr(after, " modified 0");
      /* In " modified 0" the digit stands at index 10, behind a space, eight letters and another
         space. The expected state is changed in place before the comparison. */
      if (m) m[10] = '1';
    }
    if (strcmp(got, after) != 0) sprintf(problem + strlen(problem), "redone to %s, not %s; ", got, after);
    /* Undone once more, to show that the redo left a step that can be taken back to the same
       state. */
    SendMessageW(view, AEM_UNDO, 0, 0);
    state_of(view, got, sizeof got);
    if (strcmp(got, before) != 0) sprintf(problem + strlen(problem), "undone again to %s, not %s; ", got, before);
    snprintf(name, sizeof name, "undo and redo: %s", c->name);
    report(name, problem);
  }

  /* The parent hears of undo and redo as of any edit, and of the modified
   * state coming back at the save point. */
  problem[0] = 0;
  SendMessageW(view, AEM_SETTEXTZ, 0, (LPARAM)L"abc");
  SendMessageW(view, WM_CHAR, 'x', 1);
  /* The notices of the load and of the typed x must be through before notes is emptied, or they
     would be taken for the undo's. */
  pump();
  notes[0] = 0;
  SendMessageW(view, AEM_UNDO, 0, 0);
  pump();
  /* The undo returns to the text as loaded, which counts as not modified. */
  if (strstr(notes, "MOD(0)") == NULL)
    sprintf(problem + strlen(problem), "undo told \"%s\"; ", notes);
  if (strstr(notes, "CHANGE(") == NULL || strstr(notes, "EN_CHANGE") == NULL)
    sprintf(problem + strlen(problem), "undo told no change: \"%s\"; ", notes);
  notes[0] = 0;
  SendMessageW(view, AEM_REDO, 0, 0);
  pump();
  if (strstr(notes, "MOD(1)") == NULL || strstr(notes, "CHANGE(") == NULL)
    sprintf(problem + strlen(problem), "redo told \"%s\"; ", notes);
  /* From here the unmodified state is the text with the x in it. Undoing the x now leads away from
     it, so the parent must hear MOD(1), where the same undo told MOD(0) before. */
  SendMessageW(view, AEM_SETSAVEPOINT, 0, 0);
  if (SendMessageW(view, AEM_GETMODIFIED, 0, 0) != 0) strcat(problem, "modified after the save point; ");
  notes[0] = 0;
  SendMessageW(view, AEM_UNDO, 0, 0);
  pump();
  if (strstr(notes, "MOD(1)") == NULL) sprintf(problem + strlen(problem), "undo past the save point told \"%s\"; ", notes);
  report("undo and redo: the parent is told", problem);

  /* A group is one step; forgetting and the memory bound. */
  problem[0] = 0;
  SendMessageW(view, AEM_SETTEXTZ, 0, (LPARAM)L"abc");
  /* Opening a group answers how many are open, 1 and then 2; ending one answers how many are left,
     1 and then 0. One end too many answers 0 as well and does no harm to the count. */
  if (SendMessageW(view, AEM_BEGINUNDOGROUP, 0, 0) != 1) strcat(problem, "a group did not open; ");
  if (SendMessageW(view, AEM_BEGINUNDOGROUP, 0, 0) != 2) strcat(problem, "groups do not nest; ");
  /* Three edits of different kinds, which would not be joined without the group. They turn "abc"
     into "x", a line end and "yzabc", and one undo has to take back all of it. */
  SendMessageW(view, WM_CHAR, 'x', 1);
  SendMessageW(view, AEM_NEWLINE, 0, 0);
  SendMessageW(view, AEM_INSERTTEXT, (WPARAM)counted(L"yz"), 0);
  if (SendMessageW(view, AEM_ENDUNDOGROUP, 0, 0) != 1) strcat(problem, "the inner group's end left not 1 open; ");
  if (SendMessageW(view, AEM_ENDUNDOGROUP, 0, 0) != 0) strcat(problem, "the outer group's end left some open; ");
  if (SendMessageW(view, AEM_ENDUNDOGROUP, 0, 0) != 0) strcat(problem, "an end without a group answered not 0; ");
  whole_text(got, sizeof got);
  if (strcmp(got, "x\r\nyzabc") != 0) sprintf(problem + strlen(problem), "the group's edits gave \"%s\"; ", got);
  if (SendMessageW(view, AEM_GETUNDOMEMORY, 0, 0) <= 0) strcat(problem, "no memory kept for a step; ");
  SendMessageW(view, AEM_UNDO, 0, 0);
  whole_text(got, sizeof got);
  if (strcmp(got, "abc") != 0 || SendMessageW(view, AEM_CANUNDO, 0, 0) != 0)
    sprintf(problem + strlen(problem), "one undo of the group gave \"%s\" (more to undo: %d); ", got,
            (int)SendMessageW(view, AEM_CANUNDO, 0, 0));
  if (SendMessageW(view, AEM_CANREDO, 0, 0) != 1) strcat(problem, "nothing to redo after it; ");
  /* Loading a Shift_JIS text forgets both ways, as every load does. */
  SendMessageW(view, WM_CHAR, 'k', 1);
  {
    int home[2] = {0, 0};
    /* Moves the caret between the two letters, so that k and m become separate steps. Joined into
       one, they would both go with the single undo below, and nothing would be left to undo. */
    SendMessageW(view, AEM_SETSEL, (WPARAM)home, (LPARAM)home);
  }
  SendMessageW(view, WM_CHAR, 'm', 1);
  SendMessageW(view, AEM_UNDO, 0, 0);
  /* The k can still be undone and the m redone, so the load that follows has a step in each
     direction to forget. */
  if (SendMessageW(view, AEM_CANUNDO, 0, 0) != 1 || SendMessageW(view, AEM_CANREDO, 0, 0) != 1)
    strcat(problem, "no step each way to forget before the Shift_JIS load; ");
  if (SendMessageW(view, AEM_SETTEXTSJIS, (WPARAM)-1, (LPARAM) "\x82\xA0z") != 1)
    strcat(problem, "the Shift_JIS load failed; ");
  whole_text(got, sizeof got);
  /* E3 81 82 is the UTF-8 form of the character that was loaded as 82 A0 in Shift_JIS. */
  if (strcmp(got, "\xE3\x81\x82z") != 0 || SendMessageW(view, AEM_CANUNDO, 0, 0) != 0 ||
      SendMessageW(view, AEM_CANREDO, 0, 0) != 0 || SendMessageW(view, AEM_GETUNDOMEMORY, 0, 0) != 0)
    sprintf(problem + strlen(problem), "after a Shift_JIS load: \"%s\", undo %d, redo %d; ", got,
            (int)SendMessageW(view, AEM_CANUNDO, 0, 0), (int)SendMessageW(view, AEM_CANREDO, 0, 0));
  if (SendMessageW(view, AEM_EMPTYUNDO, 0, 0) != 0 || SendMessageW(view, AEM_CANREDO, 0, 0) != 0 ||
      SendMessageW(view, AEM_GETUNDOMEMORY, 0, 0) != 0)
    strcat(problem, "AEM_EMPTYUNDO left something; ");
  /* The message answers the limit that held before, so the first call shows the default while it
     sets 0. The call further down therefore gets 0 back as it sets 1 MiB, which this view keeps
     from then on. */
  if (SendMessageW(view, AEM_SETUNDOLIMIT, 0, 0) != 32 * 1024 * 1024) strcat(problem, "the default limit is not 32 MiB; ");
  SendMessageW(view, WM_CHAR, 'q', 1);
  /* With a limit of 0 the typed q still enters the text, but no step is kept for it. */
  if (SendMessageW(view, AEM_CANUNDO, 0, 0) != 0 || SendMessageW(view, AEM_GETUNDOMEMORY, 0, 0) != 0)
    strcat(problem, "recording went on with a limit of 0; ");
  if (SendMessageW(view, AEM_SETUNDOLIMIT, 1 << 20, 0) != 0) strcat(problem, "the limit before was not 0; ");
  SendMessageW(view, WM_CHAR, 'r', 1);
  if (SendMessageW(view, AEM_CANUNDO, 0, 0) != 1) strcat(problem, "no recording after the limit came back; ");
  report("undo and redo: groups, forgetting, the memory limit", problem);
}

/* --- Views on two threads ---------------------------------------------------- */
/* Each thread makes its own views of the same font, over and over, and
 * reads where the end of a line of art lies: the widths they share must give
 * every view the same answer. */
static const wchar_t thread_art[] = L"　 ∧＿∧\r\n（　´∀｀）　ｵﾘｽｹﾙ\r\n|￣￣￣￣|  Wide and narrow: ＡＢＣ abc";

/* Runs on the calling thread and fills out, an array of 40 numbers, with one position for each
   round. The views are popups without a parent, so no notice crosses over to the other thread, and
   each is destroyed on the thread that made it, as DestroyWindow requires. Returns 1 as soon as a
   view cannot be made. */
static DWORD WINAPI measure_views(LPVOID out) {
  long *ends = (long *)out;
  int i;
  for (i = 0; i < 40; ++i) {
    HWND v = CreateWindowExW(0, ORISKELAAEDIT_CLASSW, L"", WS_POPUP, 0, 0, 400, 200, NULL, NULL, NULL, NULL);
    INT32 at[2] = {1000, 2};
    if (v == NULL) return 1;
    SendMessageW(v, AEM_SETTEXTZ, 0, (LPARAM)thread_art);
    SendMessageW(v, AEM_SETSEL, (WPARAM)at, (LPARAM)at);
    /* Setting a selection does not move the caret, so the keys take it from the first row to the
       third, and End then to the end of that row. */
    SendMessageW(v, WM_KEYDOWN, VK_DOWN, 1);
    SendMessageW(v, WM_KEYDOWN, VK_DOWN, 1);
    SendMessageW(v, WM_KEYDOWN, VK_END, 1);
    /* The position in dots is the sum of the widths of the row's characters, so one wrong width
       among them would show up here. */
    ends[i] = (long)SendMessageW(v, AEM_GETCARETX, 0, 0);
    DestroyWindow(v);
  }
  return 0;
}

/* The second thread is started first and this thread then measures as well, so that both work at
   the same time on the widths they share. */
static void run_threads(void) {
  static long a[40], b[40];
  char problem[512] = "";
  HANDLE other = CreateThread(NULL, 0, measure_views, b, 0, NULL);
  /* theirs starts as 1, so that the check below fails if the other thread's exit code cannot be
     read. */
  DWORD mine = measure_views(a), theirs = 1;
  int i;
  if (other == NULL) {
    report("views on two threads", "no second thread");
    return;
  }
  /* The other thread writes into b, so b is read only after that thread has ended. */
  WaitForSingleObject(other, INFINITE);
  GetExitCodeThread(other, &theirs);
  CloseHandle(other);
  if (mine != 0 || theirs != 0) strcat(problem, "a view was not made; ");
  /* Without this, positions that were all 0 would agree with each other and pass. */
  if (a[0] <= 0) sprintf(problem + strlen(problem), "the line's end is at %ld; ", a[0]);
  for (i = 0; i < 40; ++i) {
    /* Both arrays are measured against a[0], so a difference between two rounds of one thread
       counts as much as one between the threads. */
    if (a[i] != a[0] || b[i] != a[0]) {
      sprintf(problem + strlen(problem), "round %d: ends at %ld and %ld, the first at %ld", i, a[i], b[i], a[0]);
      break;
    }
  }
  report("views on two threads measure alike", problem);
}

/* Needs the parent window to exist. The 7 goes in as the menu argument, which for a child window
   is its id, and parent_proc looks for it in each notice. */
static HWND make_view(DWORD style) {
  return CreateWindowExW(0, ORISKELAAEDIT_CLASSW, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 400, 300, parent,
                         (HMENU)(INT_PTR)7, GetModuleHandleW(NULL), NULL);
}

/* The fallback tries each possible 16-bit handle value and counts those for which GDI knows a
   type. It is slower but gives a number that can be compared before and after. */
static long gdi_count(void) {
  DWORD n = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  UINT_PTR slot;
  if (n) return (long)n;
  /* Wine answers 0: count the handles GDI knows. */
  for (slot = 1; slot <= 0xFFFF; ++slot)
    if (GetObjectType((HGDIOBJ)slot) != 0) ++n;
  return (long)n;
}

static long user_count(void) {
  DWORD n = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
  return (long)n;
}

static long handle_count(void) {
  DWORD n = 0;
  GetProcessHandleCount(GetCurrentProcess(), &n);
  return (long)n;
}

static void run_lifetime(void) {
  char problem[512] = "";
  long gdi0, user0, handles0, gdi1, user1, handles1;
  int i;
  HWND ro;
  /* A first view warms the caches that live as long as the process. */
  DestroyWindow(make_view(0));
  pump();
  /* Counted only after the first view has come and gone, as anything kept for the life of the
     process would otherwise look like a loss. */
  gdi0 = gdi_count();
  user0 = user_count();
  handles0 = handle_count();
  for (i = 0; i < 5; ++i) {
    /* Every second view is read-only, so that both kinds are made and destroyed between the two
       counts. */
    HWND v = make_view(i % 2 ? ES_READONLY : 0);
    if (v == NULL) {
      strcat(problem, "a view was not made; ");
      break;
    }
    SendMessageW(v, AEM_SETTEXTZ, 0, (LPARAM)L"あいう\r\n漢字 text\r\n&hearts;");
    /* Makes the view paint at once. Otherwise it could be destroyed before it had drawn, and the
       objects used for drawing would not be put to the test. */
    UpdateWindow(v);
    DestroyWindow(v);
    pump();
  }
  gdi1 = gdi_count();
  user1 = user_count();
  handles1 = handle_count();
  /* The counts must be equal and not merely close: five views are made, so one lost object each
     would show as a difference of 5. */
  if (gdi1 != gdi0) sprintf(problem + strlen(problem), "GDI objects %ld, before %ld; ", gdi1, gdi0);
  if (user1 != user0) sprintf(problem + strlen(problem), "USER objects %ld, before %ld; ", user1, user0);
  if (handles1 != handles0) sprintf(problem + strlen(problem), "handles %ld, before %ld; ", handles1, handles0);
  /* Two counts of 0 would be equal as well, so a count that does not work must fail by itself. */
  if (gdi0 == 0) strcat(problem, "no GDI object counted at all; ");
  report("destroyed views give back GDI objects and handles", problem);

  /* The parent destroys a view while it tells of an edit; the rest of the
   * edit's news is dropped and nothing of the view is touched after it. */
  problem[0] = 0;
  {
    HWND v = make_view(0);
    SendMessageW(v, AEM_SETTEXTZ, 0, (LPARAM)L"abc");
    pump();
    notes[0] = 0;
    /* Armed only after the text is loaded, because the load tells of a change too and the view
       would be gone before the edit. */
    destroy_on_change = v;
    SendMessageW(v, WM_CHAR, 'x', 1);
    pump();
    if (IsWindow(v)) strcat(problem, "the view outlived DestroyWindow; ");
    /* Nothing may follow this word: an ordinary edit would go on to tell MOD(1), the caret and
       EN_CHANGE. */
    if (strcmp(notes, "DESTROYED") != 0) sprintf(problem + strlen(problem), "the parent was told \"%s\"; ", notes);
    /* Disarmed even if no notification came, so that a later window cannot be taken for this one. */
    destroy_on_change = NULL;
  }
  report("a view destroyed by its parent inside a notification", problem);

  problem[0] = 0;
  ro = make_view(ES_READONLY);
  SendMessageW(ro, AEM_SETTEXTZ, 0, (LPARAM)L"abc");
  SendMessageW(ro, AEM_NEWLINE, 0, 0);
  if (SendMessageW(ro, AEM_GETREADONLY, 0, 0) != 1) strcat(problem, "ES_READONLY did not make it read-only; ");
  /* A new line that was accepted would have made two rows out of "abc". */
  if (SendMessageW(ro, AEM_GETLINECOUNT, 0, 0) != 1) strcat(problem, "it took an edit; ");
  DestroyWindow(ro);
  report("ES_READONLY makes a read-only view", problem);
}

int main(void) {
  WNDCLASSEXW wc;
  /* Loaded before the first view is made: this program registers only the parent's class, so the
     view's class has to come from the DLL. */
  HMODULE dll = LoadLibraryW(L"OriskelAAEdit.dll");
  char problem[256] = "";
  if (dll == NULL) {
    /* Prints a closing count of its own, since no check can run without the DLL and the output
       must still end with that line. */
    printf("FAIL load: OriskelAAEdit.dll (error %lu)\n0 passed, 1 failed\n", (unsigned long)GetLastError());
    return 1;
  }
  memset(&wc, 0, sizeof wc);
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = parent_proc;
  wc.hInstance = GetModuleHandleW(NULL);
  wc.lpszClassName = L"OriskelViewHostTest";
  RegisterClassExW(&wc);
  parent = CreateWindowExW(0, wc.lpszClassName, L"view host test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400,
                           NULL, NULL, wc.hInstance, NULL);
  view = make_view(0);
  if (parent == NULL || view == NULL) {
    printf("FAIL create: the view by its class name (error %lu)\n0 passed, 1 failed\n", (unsigned long)GetLastError());
    return 1;
  }
  {
    WCHAR cls[32];
    GetClassNameW(view, cls, 32);
    if (lstrcmpW(cls, ORISKELAAEDIT_CLASSW) != 0) strcpy(problem, "the window's class is another");
    /* A global class can be found by name from other modules as well. make_view depends on this,
       as it passes the program's module handle and not the DLL's. */
    if (!(GetClassLongW(view, GCL_STYLE) & CS_GLOBALCLASS)) strcat(problem, "the class is not global");
    report("created by class name", problem);
  }
  /* Has to come first on the new view, because the first row expects an empty text and each later
     row builds on the one before. */
  run_rows();
  run_box_and_focus();
  run_direct();
  run_undo();
  run_threads();
  DestroyWindow(view);
  /* Makes views of its own as children of parent, so parent is destroyed only after it. */
  run_lifetime();
  DestroyWindow(parent);
  printf("%d passed, %d failed\n", passed, failed);
  return failed ? 1 : 0;
}
