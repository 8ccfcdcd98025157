// The numbered messages of TExAAEdit: queries and commands other code of the
// same process sends to the character-art view (WM_USER plus an offset), and
// the IME reconversion request the view answers.
//
// Text parameters come as a counted string (a pointer to UTF-16 characters
// preceded by a 32-bit byte count, the OLE string layout) or as a
// zero-terminated string. Out-parameters are written into the WParam / LParam
// of the message record the sender handed in.
#pragma once

#include <cstdint>

namespace aaedit {

constexpr std::uint32_t AE_WM_USER = 0x0400;

// Queries.
constexpr std::uint32_t AEM_GETTEXT = AE_WM_USER + 100;
constexpr std::uint32_t AEM_GETSELTEXT = AE_WM_USER + 101;
constexpr std::uint32_t AEM_GETSELKIND = AE_WM_USER + 102;
constexpr std::uint32_t AEM_GETSELEXISTS = AE_WM_USER + 103;
constexpr std::uint32_t AEM_GETSELLENGTH = AE_WM_USER + 104;
constexpr std::uint32_t AEM_GETSELSTART = AE_WM_USER + 105;
constexpr std::uint32_t AEM_GETSELEND = AE_WM_USER + 106;
constexpr std::uint32_t AEM_GETBOXTOPLEFT = AE_WM_USER + 107;
constexpr std::uint32_t AEM_GETBOXBOTTOMRIGHT = AE_WM_USER + 108;
constexpr std::uint32_t AEM_GETLINESEL = AE_WM_USER + 109;
constexpr std::uint32_t AEM_GETCARETCOL = AE_WM_USER + 120;
constexpr std::uint32_t AEM_GETCARETROW = AE_WM_USER + 121;
constexpr std::uint32_t AEM_GETCARETX = AE_WM_USER + 122;
constexpr std::uint32_t AEM_GETCARETY = AE_WM_USER + 123;
constexpr std::uint32_t AEM_GETLINECOUNT = AE_WM_USER + 130;
constexpr std::uint32_t AEM_GETLINE = AE_WM_USER + 131;
constexpr std::uint32_t AEM_GETHORZPOS = AE_WM_USER + 140;
constexpr std::uint32_t AEM_GETVERTPOS = AE_WM_USER + 141;
constexpr std::uint32_t AEM_GETFONTNAME = AE_WM_USER + 160;
constexpr std::uint32_t AEM_GETFONTSIZE = AE_WM_USER + 161;
constexpr std::uint32_t AEM_GETFONTCOLOR = AE_WM_USER + 162;
constexpr std::uint32_t AEM_GETFONTSTYLE = AE_WM_USER + 163;
constexpr std::uint32_t AEM_GETFONTCHARSET = AE_WM_USER + 164;
constexpr std::uint32_t AEM_GETCOLOR = AE_WM_USER + 170;
constexpr std::uint32_t AEM_GETSHOW = AE_WM_USER + 171;

// Commands.
constexpr std::uint32_t AEM_SETCARETPOS = AE_WM_USER + 200;
constexpr std::uint32_t AEM_SETTEXT = AE_WM_USER + 201;
constexpr std::uint32_t AEM_SETSEL = AE_WM_USER + 202;
constexpr std::uint32_t AEM_SETBOXSEL = AE_WM_USER + 203;
constexpr std::uint32_t AEM_SETLINESEL = AE_WM_USER + 204;
constexpr std::uint32_t AEM_SETLINE = AE_WM_USER + 205;
constexpr std::uint32_t AEM_REPLACELINES = AE_WM_USER + 206;
constexpr std::uint32_t AEM_INSERTTEXT = AE_WM_USER + 300;
constexpr std::uint32_t AEM_PASTEOVERLAY = AE_WM_USER + 301;
constexpr std::uint32_t AEM_DELETE = AE_WM_USER + 303;
constexpr std::uint32_t AEM_NEWLINE = AE_WM_USER + 304;
constexpr std::uint32_t AEM_SELECTWORD = AE_WM_USER + 320;
constexpr std::uint32_t AEM_MOVEHORZ = AE_WM_USER + 400;
constexpr std::uint32_t AEM_MOVEVERT = AE_WM_USER + 401;
constexpr std::uint32_t AEM_MOVEDOCUMENT = AE_WM_USER + 402;
constexpr std::uint32_t AEM_MOVELINE = AE_WM_USER + 403;
constexpr std::uint32_t AEM_CLEAR = AE_WM_USER + 500;

// The embedding interface: the version, the out-parameter queries and text
// queries answering into the caller's memory, Shift_JIS text, notifications,
// the direct function, the status, and the properties an embedder sets.
// Published in include/OriskelAAEdit.h; the window layer (win32/) answers
// those that need the platform.
constexpr std::uint32_t AEM_GETVERSION = AE_WM_USER + 600;
constexpr std::uint32_t AEM_GETSELSTARTEX = AE_WM_USER + 601;
constexpr std::uint32_t AEM_GETSELENDEX = AE_WM_USER + 602;
constexpr std::uint32_t AEM_GETBOXTOPLEFTEX = AE_WM_USER + 603;
constexpr std::uint32_t AEM_GETBOXBOTTOMRIGHTEX = AE_WM_USER + 604;
constexpr std::uint32_t AEM_GETLINESELEX = AE_WM_USER + 605;
constexpr std::uint32_t AEM_GETLINEEX = AE_WM_USER + 606;
constexpr std::uint32_t AEM_GETTEXTBUF = AE_WM_USER + 610;
constexpr std::uint32_t AEM_GETSELTEXTBUF = AE_WM_USER + 611;
constexpr std::uint32_t AEM_GETLINEBUF = AE_WM_USER + 612;
constexpr std::uint32_t AEM_SETTEXTSJIS = AE_WM_USER + 620;
constexpr std::uint32_t AEM_GETTEXTSJIS = AE_WM_USER + 621;
constexpr std::uint32_t AEM_SETEVENTMASK = AE_WM_USER + 630;
constexpr std::uint32_t AEM_GETEVENTMASK = AE_WM_USER + 631;
constexpr std::uint32_t AEM_GETDIRECTFUNCTION = AE_WM_USER + 640;
constexpr std::uint32_t AEM_GETDIRECTPOINTER = AE_WM_USER + 641;
constexpr std::uint32_t AEM_GETSTATUS = AE_WM_USER + 645;
constexpr std::uint32_t AEM_SETSTATUS = AE_WM_USER + 646;
constexpr std::uint32_t AEM_SETTEXTZ = AE_WM_USER + 650;
constexpr std::uint32_t AEM_GETMODIFIED = AE_WM_USER + 651;
constexpr std::uint32_t AEM_SETMODIFIED = AE_WM_USER + 652;
constexpr std::uint32_t AEM_GETREADONLY = AE_WM_USER + 653;
constexpr std::uint32_t AEM_SETREADONLY = AE_WM_USER + 654;
constexpr std::uint32_t AEM_SETSHOWEX = AE_WM_USER + 660;
constexpr std::uint32_t AEM_GETSHOWEX = AE_WM_USER + 661;
constexpr std::uint32_t AEM_ADDKEYWORD = AE_WM_USER + 662;
constexpr std::uint32_t AEM_CLEARKEYWORDS = AE_WM_USER + 663;
constexpr std::uint32_t AEM_SETFONT = AE_WM_USER + 664;
constexpr std::uint32_t AEM_SETOVERLAYTRIM = AE_WM_USER + 670;
constexpr std::uint32_t AEM_GETOVERLAYTRIM = AE_WM_USER + 671;
constexpr std::uint32_t AEM_FILLBOX = AE_WM_USER + 672;

// The memory layouts of the embedding interface's structures (the C header
// declares them with the same fields).
struct TAEPair {
  std::int32_t First;
  std::int32_t Second;
};
struct TAETextBuffer {
  char16_t* Text;
  std::int32_t Capacity;
};
struct TAEFontRecord {
  char16_t Name[32];
  std::int32_t Size;
  std::int32_t Charset;
  std::int32_t Style;
  std::uint32_t Color;
};
constexpr std::int32_t AEFS_BOLD = 1;
constexpr std::int32_t AEFS_ITALIC = 2;
constexpr std::int32_t AEFS_UNDERLINE = 4;
constexpr std::int32_t AEFS_STRIKEOUT = 8;

// Undo and redo: steps of the text's changes with the caret and selection
// before and after each; groups an embedder opens and closes; the save
// point of the modified state; the bound on the history's memory (bytes, 0
// turns recording off). No key of the view reaches them.
constexpr std::uint32_t AEM_UNDO = AE_WM_USER + 700;
constexpr std::uint32_t AEM_REDO = AE_WM_USER + 701;
constexpr std::uint32_t AEM_CANUNDO = AE_WM_USER + 702;
constexpr std::uint32_t AEM_CANREDO = AE_WM_USER + 703;
constexpr std::uint32_t AEM_BEGINUNDOGROUP = AE_WM_USER + 704;
constexpr std::uint32_t AEM_ENDUNDOGROUP = AE_WM_USER + 705;
constexpr std::uint32_t AEM_SETSAVEPOINT = AE_WM_USER + 706;
constexpr std::uint32_t AEM_EMPTYUNDO = AE_WM_USER + 707;
constexpr std::uint32_t AEM_SETUNDOLIMIT = AE_WM_USER + 708;
constexpr std::uint32_t AEM_GETUNDOMEMORY = AE_WM_USER + 709;

// WM_IME_REQUEST's requests the view answers.
constexpr std::uintptr_t AE_IMR_RECONVERTSTRING = 4;
constexpr std::uintptr_t AE_IMR_CONFIRMRECONVERTSTRING = 5;
// Bytes of a RECONVERTSTRING header.
constexpr std::intptr_t AE_RECONVERTSTRING_SIZE = 32;

}  // namespace aaedit
