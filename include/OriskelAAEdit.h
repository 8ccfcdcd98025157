/* OriskelAAEdit.h: the character-art view of Oriskel as a window class that
 * other programs embed (OriskelAAEdit.dll, or linked statically).
 *
 * Plain C (C99 and later, and C++). Every number here is stable: a message,
 * notification code or structure field, once published, keeps its number and
 * meaning. See docs/embedding.md and docs/view-messages.md.
 *
 *   HMODULE dll = LoadLibraryW(L"OriskelAAEdit.dll");    registers the class
 *   HWND view = CreateWindowExW(0, ORISKELAAEDIT_CLASSW, L"",
 *                               WS_CHILD | WS_VISIBLE, x, y, w, h,
 *                               parent, (HMENU)id, NULL, NULL);
 *
 * ES_READONLY in the style makes the view read-only. Messages are the
 * view's own numbers, WM_USER (0x0400) plus an offset. Text is UTF-16 unless
 * a message says Shift_JIS (code page 932). */
#ifndef ORISKEL_AAEDIT_H
#define ORISKEL_AAEDIT_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ORISKELAAEDIT_CLASSW L"OriskelAAEdit"

/* Registers the window class for a program that links the view statically
 * (the DLL registers it itself when it is loaded). TRUE when the class is
 * registered (also when it already was). */
BOOL WINAPI OriskelAAEdit_RegisterClasses(HINSTANCE instance);
/* Unregisters it again; TRUE when it was unregistered. */
BOOL WINAPI OriskelAAEdit_ReleaseResources(HINSTANCE instance);
/* The direct function: the same answer as SendMessage(view, msg, wParam,
 * lParam), without the system's message dispatch. `view` is the pointer
 * AEM_GETDIRECTPOINTER answers; call it on the view window's thread only. */
LRESULT __stdcall OriskelAAEdit_DirectFunction(void *view, UINT msg, WPARAM wParam, LPARAM lParam);
typedef LRESULT(__stdcall *OriskelAAEditDirectFunction)(void *view, UINT msg, WPARAM wParam, LPARAM lParam);

/* --- The messages of the first interface (docs/view-messages.md) -------- */
#define AEM_GETTEXT (WM_USER + 100)           /* 0x0464 */
#define AEM_GETSELTEXT (WM_USER + 101)        /* 0x0465 */
#define AEM_GETSELKIND (WM_USER + 102)        /* 0x0466 */
#define AEM_GETSELEXISTS (WM_USER + 103)      /* 0x0467 */
#define AEM_GETSELLENGTH (WM_USER + 104)      /* 0x0468 */
#define AEM_GETSELSTART (WM_USER + 105)       /* 0x0469 */
#define AEM_GETSELEND (WM_USER + 106)         /* 0x046A */
#define AEM_GETBOXTOPLEFT (WM_USER + 107)     /* 0x046B */
#define AEM_GETBOXBOTTOMRIGHT (WM_USER + 108) /* 0x046C */
#define AEM_GETLINESEL (WM_USER + 109)        /* 0x046D */
#define AEM_GETCARETCOL (WM_USER + 120)       /* 0x0478 */
#define AEM_GETCARETROW (WM_USER + 121)       /* 0x0479 */
#define AEM_GETCARETX (WM_USER + 122)         /* 0x047A */
#define AEM_GETCARETY (WM_USER + 123)         /* 0x047B */
#define AEM_GETLINECOUNT (WM_USER + 130)      /* 0x0482 */
#define AEM_GETLINE (WM_USER + 131)           /* 0x0483 */
#define AEM_GETHORZPOS (WM_USER + 140)        /* 0x048C */
#define AEM_GETVERTPOS (WM_USER + 141)        /* 0x048D */
#define AEM_GETFONTNAME (WM_USER + 160)       /* 0x04A0 */
#define AEM_GETFONTSIZE (WM_USER + 161)       /* 0x04A1 */
#define AEM_GETFONTCOLOR (WM_USER + 162)      /* 0x04A2 */
#define AEM_GETFONTSTYLE (WM_USER + 163)      /* 0x04A3 */
#define AEM_GETFONTCHARSET (WM_USER + 164)    /* 0x04A4 */
#define AEM_GETCOLOR (WM_USER + 170)          /* 0x04AA */
#define AEM_GETSHOW (WM_USER + 171)           /* 0x04AB */
#define AEM_SETCARETPOS (WM_USER + 200)       /* 0x04C8 */
#define AEM_SETTEXT (WM_USER + 201)           /* 0x04C9 */
#define AEM_SETSEL (WM_USER + 202)            /* 0x04CA */
#define AEM_SETBOXSEL (WM_USER + 203)         /* 0x04CB */
#define AEM_SETLINESEL (WM_USER + 204)        /* 0x04CC */
#define AEM_SETLINE (WM_USER + 205)           /* 0x04CD */
#define AEM_REPLACELINES (WM_USER + 206)      /* 0x04CE */
#define AEM_INSERTTEXT (WM_USER + 300)        /* 0x052C */
#define AEM_PASTEOVERLAY (WM_USER + 301)      /* 0x052D */
#define AEM_DELETE (WM_USER + 303)            /* 0x052F */
#define AEM_NEWLINE (WM_USER + 304)           /* 0x0530 */
#define AEM_SELECTWORD (WM_USER + 320)        /* 0x0540 */
#define AEM_MOVEHORZ (WM_USER + 400)          /* 0x0590 */
#define AEM_MOVEVERT (WM_USER + 401)          /* 0x0591 */
#define AEM_MOVEDOCUMENT (WM_USER + 402)      /* 0x0592 */
#define AEM_MOVELINE (WM_USER + 403)          /* 0x0593 */
#define AEM_CLEAR (WM_USER + 500)             /* 0x05F4 */

/* --- The embedding interface ------------------------------------------------ */
/* The view's version: AE_VERSION(major, minor, patch). */
#define AEM_GETVERSION (WM_USER + 600)          /* 0x0658 */
/* The out-parameter queries, writing their two values to the AEPAIR that
 * lParam points at (First: what the original writes to wParam, Second: to
 * lParam). 1 when written, 0 for a null or unwritable pointer. */
#define AEM_GETSELSTARTEX (WM_USER + 601)       /* 0x0659 */
#define AEM_GETSELENDEX (WM_USER + 602)         /* 0x065A */
#define AEM_GETBOXTOPLEFTEX (WM_USER + 603)     /* 0x065B */
#define AEM_GETBOXBOTTOMRIGHTEX (WM_USER + 604) /* 0x065C */
#define AEM_GETLINESELEX (WM_USER + 605)        /* 0x065D */
/* wParam row; lParam points at a const WCHAR * that receives the row's own
 * characters (valid until the row changes). 1, or 0 for a bad row/pointer. */
#define AEM_GETLINEEX (WM_USER + 606)           /* 0x065E */
/* Text into the caller's buffer. wParam: the buffer's capacity in WCHARs,
 * terminator included; lParam: the buffer. A null buffer answers the length
 * (WCHARs, no terminator); else the text is copied (cut short at a whole
 * character when it does not fit), terminated, and the number of WCHARs
 * copied is answered. */
#define AEM_GETTEXTBUF (WM_USER + 610)          /* 0x0662 */
#define AEM_GETSELTEXTBUF (WM_USER + 611)       /* 0x0663 */
/* wParam row, lParam an AETEXTBUFFER; answered as AEM_GETTEXTBUF. A row
 * outside the text answers 0 and writes nothing. */
#define AEM_GETLINEBUF (WM_USER + 612)          /* 0x0664 */
/* Shift_JIS: lParam points at wParam bytes of code page 932 text (wParam
 * (WPARAM)-1: up to a NUL byte), loaded as AEM_SETTEXT loads. 1, or 0 for
 * an unreadable pointer. Invalid bytes become U+30FB. */
#define AEM_SETTEXTSJIS (WM_USER + 620)         /* 0x066C */
/* lParam: an AESJISTEXT. Fills Length (bytes of the whole text, no NUL) and
 * Unencodable (characters written as "?"); with Bytes, copies up to
 * Capacity - 1 bytes (whole characters) and a NUL. Answers the bytes
 * copied (Length without a buffer); 0 for an unwritable structure. */
#define AEM_GETTEXTSJIS (WM_USER + 621)         /* 0x066D */
/* The notifications sent to the parent (AENM_* bits). SET answers the
 * previous mask. */
#define AEM_SETEVENTMASK (WM_USER + 630)        /* 0x0676 */
#define AEM_GETEVENTMASK (WM_USER + 631)        /* 0x0677 */
/* The direct function's address (an OriskelAAEditDirectFunction) and the
 * view pointer to pass it. */
#define AEM_GETDIRECTFUNCTION (WM_USER + 640)   /* 0x0680 */
#define AEM_GETDIRECTPOINTER (WM_USER + 641)    /* 0x0681 */
/* The last error: answers an AE_STATUS_* code; with lParam a buffer of
 * wParam WCHARs, also its message (terminated). SET: wParam the new code
 * (0 clears the message too); answers the previous code. */
#define AEM_GETSTATUS (WM_USER + 645)           /* 0x0685 */
#define AEM_SETSTATUS (WM_USER + 646)           /* 0x0686 */
/* lParam: zero-terminated UTF-16 text (NULL: empty), loaded as AEM_SETTEXT
 * loads. 1, or 0 for an unreadable pointer. */
#define AEM_SETTEXTZ (WM_USER + 650)            /* 0x068A */
#define AEM_GETMODIFIED (WM_USER + 651)         /* 0x068B */
/* wParam: 0 not modified, else modified. Answers the previous state. */
#define AEM_SETMODIFIED (WM_USER + 652)         /* 0x068C */
#define AEM_GETREADONLY (WM_USER + 653)         /* 0x068D */
/* wParam: 0 editable, else read-only. Answers the previous state. */
#define AEM_SETREADONLY (WM_USER + 654)         /* 0x068E */
/* wParam an AESHOW_* index, lParam 0 off, else on; the view repaints.
 * 1, or 0 for another index. */
#define AEM_SETSHOWEX (WM_USER + 660)           /* 0x0694 */
/* wParam an AESHOW_* index: 1 or 0 (0 for another index). */
#define AEM_GETSHOWEX (WM_USER + 661)           /* 0x0695 */
/* wParam the keyword group 1..10, lParam a zero-terminated keyword (matched
 * without regard to case). 1, or 0 for another group or an empty keyword. */
#define AEM_ADDKEYWORD (WM_USER + 662)          /* 0x0696 */
/* wParam the group 1..10 (0: every group). 1, or 0 for another group. */
#define AEM_CLEARKEYWORDS (WM_USER + 663)       /* 0x0697 */
/* lParam an AEFONT; the view measures again and repaints. 1, or 0 for an
 * unreadable pointer, an empty name or a size outside 1..400. */
#define AEM_SETFONT (WM_USER + 664)             /* 0x0698 */
/* wParam: 1 makes AEM_PASTEOVERLAY leave the pasted lines' leading and
 * trailing blanks transparent. Answers the previous setting. */
#define AEM_SETOVERLAYTRIM (WM_USER + 670)      /* 0x069E */
#define AEM_GETOVERLAYTRIM (WM_USER + 671)      /* 0x069F */
/* Fills the box selection with lParam's zero-terminated filler (NULL: the
 * full-width space). 1, or 0 without a box selection or on a read-only
 * view. */
#define AEM_FILLBOX (WM_USER + 672)             /* 0x06A0 */

/* Undo and redo. Every change of the text is a step, with the caret and the
 * selection before and after it; typing, Backspace and Delete run on in one
 * step until the caret moves or the kind of edit changes. A read-only view
 * records nothing. Loading a text (AEM_SETTEXT, AEM_SETTEXTZ,
 * AEM_SETTEXTSJIS, AEM_CLEAR) forgets the history. No key of the view
 * reaches these: a host binds its own. */
/* 1 when a step was undone, else 0. */
#define AEM_UNDO (WM_USER + 700)                /* 0x06BC */
/* 1 when a step was done again, else 0. */
#define AEM_REDO (WM_USER + 701)                /* 0x06BD */
/* 1 when AEM_UNDO / AEM_REDO would do something, else 0. */
#define AEM_CANUNDO (WM_USER + 702)             /* 0x06BE */
#define AEM_CANREDO (WM_USER + 703)             /* 0x06BF */
/* Groups nest; what changes until the outermost one ends is one step.
 * Answer the number of groups open afterwards (AEM_ENDUNDOGROUP: 0 and
 * nothing done when none was open). */
#define AEM_BEGINUNDOGROUP (WM_USER + 704)      /* 0x06C0 */
#define AEM_ENDUNDOGROUP (WM_USER + 705)        /* 0x06C1 */
/* The text as it is now is saved: not modified, and undo or redo back to
 * here makes it unmodified again. Answers 0. */
#define AEM_SETSAVEPOINT (WM_USER + 706)        /* 0x06C2 */
/* Forgets every step and frees their memory. Answers 0. */
#define AEM_EMPTYUNDO (WM_USER + 707)           /* 0x06C3 */
/* wParam the bytes the history may keep (0 turns recording off; the
 * default is 32 MiB); the oldest steps go first. Answers the limit before. */
#define AEM_SETUNDOLIMIT (WM_USER + 708)        /* 0x06C4 */
/* The bytes the history keeps now. */
#define AEM_GETUNDOMEMORY (WM_USER + 709)       /* 0x06C5 */

/* AEM_GETVERSION's answer for a version. */
#define AE_VERSION(major, minor, patch) ((LRESULT)(((major) << 16) | ((minor) << 8) | (patch)))
#define AE_VERSION_MAJOR(v) ((int)(((v) >> 16) & 0xFF))
#define AE_VERSION_MINOR(v) ((int)(((v) >> 8) & 0xFF))
#define AE_VERSION_PATCH(v) ((int)((v)&0xFF))

/* AEM_GETSTATUS codes. */
#define AE_STATUS_OK 0
#define AE_STATUS_FAILURE 1 /* an error ended a message; it answered 0 */
#define AE_STATUS_BADALLOC 2 /* out of memory */

/* AEM_SETSHOWEX / AEM_GETSHOWEX indexes: 0..11 as AEM_GETSHOW's. */
#define AESHOW_SPCSGL 0
#define AESHOW_SPCDBL 1
#define AESHOW_SPCERR 2
#define AESHOW_CR 3
#define AESHOW_EOF 4
#define AESHOW_LINENO 5
#define AESHOW_RULER 6
#define AESHOW_GRID 7
#define AESHOW_TAB 8
#define AESHOW_EXHTMLINT 9
#define AESHOW_EXHTMLSTR 10
#define AESHOW_LINK 11
#define AESHOW_SJISERR 12
#define AESHOW_KEYWORD 13

/* AEFONT Style bits. */
#define AEFS_BOLD 1
#define AEFS_ITALIC 2
#define AEFS_UNDERLINE 4
#define AEFS_STRIKEOUT 8

/* --- Notifications ---------------------------------------------------------- */
/* WM_NOTIFY codes (AENOTIFY.hdr.code); idFrom is the view's control id. */
#define AEN_CHANGE 2601    /* text changed: First, Last, LinesAdded, LinesRemoved */
#define AEN_SELCHANGE 2602 /* the selection or the caret moved */
#define AEN_MODIFIED 2603  /* the modified state changed: Modified */
#define AEN_SETFOCUS 2604  /* the view got the keyboard focus */
#define AEN_KILLFOCUS 2605 /* the view lost it */

/* AEM_SETEVENTMASK bits; every one is on when the view is created. */
#define AENM_CHANGE 0x01    /* AEN_CHANGE */
#define AENM_SELCHANGE 0x02 /* AEN_SELCHANGE */
#define AENM_MODIFIED 0x04  /* AEN_MODIFIED */
#define AENM_FOCUS 0x08     /* AEN_SETFOCUS and AEN_KILLFOCUS */
#define AENM_COMMAND 0x10   /* WM_COMMAND with EN_CHANGE after text changes */
#define AENM_ALL 0x1F

/* --- Structures --------------------------------------------------------------- */
typedef struct AEPAIR {
  INT32 First;
  INT32 Second;
} AEPAIR;

typedef struct AETEXTBUFFER {
  WCHAR *Text;    /* the caller's buffer, or NULL to ask the length */
  INT32 Capacity; /* WCHARs, terminator included */
} AETEXTBUFFER;

typedef struct AESJISTEXT {
  char *Bytes;       /* the caller's buffer, or NULL to ask the length */
  INT32 Capacity;    /* bytes, NUL included */
  INT32 Length;      /* out: bytes of the whole text, without a NUL */
  INT32 Unencodable; /* out: characters code page 932 cannot carry */
} AESJISTEXT;

typedef struct AEFONT {
  WCHAR Name[32]; /* face name, zero-terminated */
  INT32 Size;     /* points */
  INT32 Charset;  /* LOGFONT character set: 128 Shift_JIS, 1 default */
  INT32 Style;    /* AEFS_* bits */
  UINT32 Color;   /* COLORREF */
} AEFONT;

/* Every notification. The fields after hdr have fixed widths; their offsets
 * are 24, 28, ..., 52 (size 56) in 64-bit programs and 12, 16, ..., 40 (size
 * 44) in 32-bit ones. The positions are those after the change; rows count
 * from 0. */
typedef struct AENOTIFY {
  NMHDR hdr;
  INT32 First;        /* AEN_CHANGE: first row the change wrote */
  INT32 Last;         /* AEN_CHANGE: last row it wrote */
  INT32 LinesAdded;   /* AEN_CHANGE: lines added (rows after Last moved down) */
  INT32 LinesRemoved; /* AEN_CHANGE: lines removed (rows after Last moved up) */
  INT32 CaretCol;     /* every code: the caret's column and row */
  INT32 CaretRow;
  INT32 SelKind;      /* every code: 0 normal, 1 lines, 2 box, 3 Alt box; -1 nothing selected */
  INT32 Modified;     /* every code: 1 modified, else 0 */
} AENOTIFY;

#ifdef __cplusplus
}
#endif

#endif /* ORISKEL_AAEDIT_H */
