#include "ui_test_app.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

QApplication* EnsureApp() {
  static int argc = 1;
  static char name[] = "tests_ui";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return app;
}

void LetGoOfModifiers(QWidget* w) {
  // Qt records the modifiers at a key press, but not at the press of a bare
  // modifier key: a key that no command or control uses is pressed instead.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_F35, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_F35, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}
