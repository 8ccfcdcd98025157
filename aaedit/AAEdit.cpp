// The character-art view's shell: construction and destruction, the window's
// lifecycle, message dispatch, properties with side effects, the font.
#include "AAEdit.h"
#include "AEUndo.h"

namespace aaedit {

// Gives the view its default colours, ruler and size, asks the host for its window, and sends each
// message to a handler, the input decoder or default processing. Properties can be set before a
// window exists: they are stored, and CreateWnd measures and lays out from them once the host has
// made one. The layout follows one order, metrics first, then scroll bars, ruler and margins,
// since the later steps use the measured sizes.
TCustomAAEdit::TCustomAAEdit(TAESystemServices& services) : FServices(&services) {
  FColorBk = AERgb(239, 239, 239);
  FColorBkSel = Resolve(AESysColor(aeColorHighlight));
  FColorTextSel = Resolve(AESysColor(aeColorHighlightText));
  FColorCR = AERgb(0, 128, 128);
  FColorCRSel = Resolve(AESysColor(aeColorHighlightText));
  FColorSpcSgl = AERgb(160, 160, 164);
  FColorSpcDbl = AERgb(192, 192, 192);
  FColorSpcErr = AERgb(255, 0, 0);
  FColorSpcSel = AERgb(102, 102, 255);
  FColorGrid = AERgb(211, 211, 211);
  FColorRuler = AERgb(128, 128, 128);
  FColorExHtml = AERgb(128, 0, 128);
  FColorLink = AERgb(0, 0, 255);
  FColorSjisErr = AERgb(255, 0, 255);

  FRuler = std::make_unique<TAERuler>(services);
  FRuler->SetBrushColor(FColorBk);
  FBkPicture = services.CreateBitmap(0, 0);

  static constexpr TColor kKindColors[11] = {
      AERgb(0, 128, 0),   AERgb(255, 0, 0),   AERgb(0, 255, 255), AERgb(0, 0, 128),
      AERgb(255, 255, 0), AERgb(128, 128, 128), AERgb(128, 0, 128), AERgb(0, 255, 0),
      AERgb(255, 0, 255), AERgb(128, 128, 0), AERgb(0, 0, 255)};
  // Only the first 11 of the 267 slots get a colour here; the rest keep their initial 0.
  for (int i = 0; i < 11; ++i) KindColors[static_cast<std::size_t>(i)] = kKindColors[i];

  FWidth = 200;
  FHeight = 140;
  FCursor = TAECursor::IBeam;
}

TCustomAAEdit::~TCustomAAEdit() {
  // The window goes first, so that no message reaches a half-destroyed view.
  if (FHost != nullptr) {
    // An exception leaving a destructor would end the program, so it is swallowed, and the host is
    // still told that the view is gone.
    try {
      FHost->DestroyHandle();
    } catch (...) {
    }
    FHost->ViewDestroyed();
  }
}

void TCustomAAEdit::HandleNeeded() {
  if (HandleAllocated()) return;
  if (FHost == nullptr) throw EAEWindowError("Control has no parent window");
  FHost->CreateHandle();
}

TAEWindowHost& TCustomAAEdit::Window() {
  // Throws when there is no host, so the dereference below never meets a null pointer.
  HandleNeeded();
  return *FHost;
}

TColor TCustomAAEdit::Resolve(TColor color) const {
  return AEIsSysColor(color) ? FServices->SysColor(static_cast<int>(color & 0xFF)) : color;
}

void TCustomAAEdit::SetCursorShape(TAECursor cursor) {
  FCursor = cursor;
  if (FHost != nullptr) FHost->SetCursor(cursor);
}

void TCustomAAEdit::Dispatch(TAEMessage& message) {
  switch (message.Msg) {
    case AE_WM_SETFOCUS:
      WMSetFocus(message);
      break;
    case AE_WM_KILLFOCUS:
      WMKillFocus(message);
      break;
    case AE_WM_PAINT:
      WMPaint(message);
      break;
    case AE_WM_GETDLGCODE:
      WMGetDlgCode(message);
      break;
    case AE_WM_CUT:
      CutToClipboard();
      break;
    case AE_WM_COPY:
      CopyToClipboard();
      break;
    case AE_WM_PASTE:
      PasteFromClipboard();
      break;
    case AE_WM_ERASEBKGND:
      // Painting covers every pixel it is asked for; nothing is erased.
      message.Result = 0;
      break;
    default:
      // Input handlers give the message its default processing themselves, so only what the
      // decoder declines goes on; otherwise it would be processed twice.
      if (!AEDecodeInput(*this, message)) DefaultHandler(message);
      break;
  }
}

void TCustomAAEdit::DefaultHandler(TAEMessage& message) {
  if (FHost == nullptr) return;
  switch (message.Msg) {
    case AE_WM_LBUTTONDOWN:
    case AE_WM_RBUTTONDOWN:
    case AE_WM_MBUTTONDOWN:
      FHost->DefaultProc(message);
      if (!FHost->DesignMode()) FHost->SetFocus();
      return;
    case AE_WM_NCLBUTTONDOWN:
    case AE_WM_NCRBUTTONDOWN:
    case AE_WM_NCMBUTTONDOWN:
      FHost->DefaultProc(message);
      // Here WParam is the hit-test code: a press on the frame or a scroll bar does not ask for
      // the focus.
      if (message.WParam == AE_HTCLIENT && !FHost->DesignMode()) FHost->SetFocus();
      return;
    case AE_WM_SETFOCUS:
      // The window that lost the focus may be gone already.
      if (!FHost->IsWindow(message.WParam)) {
        message.WParam = 0;
        return;
      }
      FHost->DefaultProc(message);
      return;
    default:
      FHost->DefaultProc(message);
      return;
  }
}

void TCustomAAEdit::CreateParams(TAECreateParams& params) {
  if (FBorderStyle == absSingle) params.Style |= AE_WS_BORDER;
  if (FReadOnly) params.Style |= AE_ES_READONLY;
  const bool ctl3D = FHost == nullptr || FHost->Ctl3D();
  // A single border ends up as one of two styles: the sunken edge with Ctl3D (or no host), else
  // the thin line. Clearing the bit keeps both from showing together.
  if (ctl3D && FBorderStyle == absSingle) {
    params.Style &= ~AE_WS_BORDER;
    params.ExStyle |= AE_WS_EX_CLIENTEDGE;
  }
}

void TCustomAAEdit::CreateWnd() {
  if (FDestroying) return;
  VertPos = 0;
  HorzPos = 0;
  SetCaret(0, 0);
  UpdateMetrics();
  UpdateScrollBars(true, true);
  UpdateRuler();
  // Called with the present values to recompute the margins; an early return for an unchanged
  // value in these setters would break this.
  SetShowRuler(FShowRuler);
  SetShowLineNo(FShowLineNo);
  ResetDocument();
  FinishDocument();
  UpdateCaret(true);
}

void TCustomAAEdit::DestroyWnd() {
  // The host releases the measuring context and destroys the window; the
  // metrics stay as they were until the next creation measures again.
}

void TCustomAAEdit::Loaded() {
  // Written directly, so OnChangeModified does not fire and the save point stays.
  FModified = false;
}

void TCustomAAEdit::SetModified(bool value) {
  // Unmodified: the text as it is now is the one undo and redo call saved.
  if (!value && FUndo) FUndo->SetSavePoint();
  // The save point has moved even if the flag was already false; only the event depends on a real
  // change.
  if (value == FModified) return;
  FModified = value;
  if (OnChangeModified) OnChangeModified(*this);
}

void TCustomAAEdit::SetBorderStyle(TAEBorderStyle value) {
  if (value == FBorderStyle) return;
  FBorderStyle = value;
  // Border bits are read at creation, so the window is made anew, and CreateWnd then puts caret
  // and scrolling back to the start.
  if (HandleAllocated()) FHost->RecreateHandle();
}

void TCustomAAEdit::SetColorBk(TColor value) {
  FColorBk = Resolve(value);
  FRuler->SetBrushColor(FColorBk);
}

void TCustomAAEdit::SetShowRuler(bool value) {
  FShowRuler = value;
  // Without the ruler the margin is 4 pixels at 96 dpi, so 6 at 144 dpi.
  TopMargin = value ? FRuler->Height() : ScalePx(4);
  PushVertRange();
  UpdateRuler();
}

void TCustomAAEdit::SetShowLineNo(bool value) {
  FShowLineNo = value;
  LeftMargin = LineNoWidth();
  PushHorzRange();
  UpdateRuler();
  UpdateCaret(true);
}

void TCustomAAEdit::SetFont(const TAEFont& font) {
  FFont = font;
  FontChanged();
}

void TCustomAAEdit::FontChanged() {
  if (!HandleAllocated()) return;
  UpdateMetrics();
  UpdateScrollBars(true, true);
  UpdateRuler();
  // A smaller font shortens the document: 100 rows going from 18 to 12 pixels shrink from 1800 to
  // 1200, leaving an old position of 1500 past the end.
  ClampScrollPos();
  MarkLinesDirty();
}

}  // namespace aaedit
