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
