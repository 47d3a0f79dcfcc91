/*
 * Gives the answer a prompt without a window returns: Yes for both Yes/No kinds, otherwise OK, or
 * Closed when non-modal.
 */
#include "core/ui_interfaces.h"

int DefaultAnswer(int flags) {
  switch (flags & mb::ButtonMask) {
    case mb::YesNoCancel:
    case mb::YesNo: return idYes;
    default: return (flags & mb::NonModal) ? idClosed : idOK;
  }
}

int NullPrompt::ShowMessage(const QString&, int flags) { return DefaultAnswer(flags); }
