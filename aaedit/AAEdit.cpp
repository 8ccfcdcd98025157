// Construction and destruction of the character-art view.
#include "AAEdit.h"

namespace aaedit {

TCustomAAEdit::TCustomAAEdit(TAETextServices& textServices) : FTextServices(&textServices) {}

TCustomAAEdit::~TCustomAAEdit() = default;

}  // namespace aaedit
