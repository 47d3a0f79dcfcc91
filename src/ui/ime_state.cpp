/*
 * Keeps the one IME control the program uses, and falls back to the do-nothing one whenever null
 * is set.
 */
#include "ui/ime_state.h"

namespace {
TNullImeControl gNullIme;
IImeControl* gIme = &gNullIme;
}  // namespace

IImeControl& ImeControl() { return *gIme; }
void SetImeControl(IImeControl* control) { gIme = control ? control : &gNullIme; }
