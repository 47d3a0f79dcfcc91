// The one QApplication of the window tests, created on first use.
#pragma once

class QApplication;
class QWidget;

QApplication* EnsureApp();

// A key combination with Ctrl, Shift or Alt sent to a widget leaves Qt
// believing the modifier is still held (the shortcut step records the
// modifiers of every key press), and commands that read the keyboard's
// modifiers later, in this test or the next, would act as if it were.
// A plain key press without modifiers lets go of them.
void LetGoOfModifiers(QWidget* w);
