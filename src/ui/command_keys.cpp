/*
 * Installs one event filter on the whole application and, for each Ctrl key the focused widget
 * would take for itself, gives the key back to a program command instead. The work happens on
 * QEvent::ShortcutOverride, before the widget sees the key.
 */
#include "ui/command_keys.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>

TCommandKeys::TCommandKeys(std::function<QList<QAction*>()> commands, QObject* parent)
    : QObject(parent), commands_(std::move(commands)) {
  // A filter on the application object sees the events of every object, so a QCoreApplication must
  // exist before this is built.
  QCoreApplication::instance()->installEventFilter(this);
}

bool TCommandKeys::Reserved(const QKeyEvent& key) const {
  if (!(key.modifiers() & Qt::ControlModifier)) return false;
  for (QKeySequence::StandardKey editing : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
                                            QKeySequence::SelectAll, QKeySequence::Undo, QKeySequence::Redo}) {
    if (key.matches(editing)) return false;
  }
  // The list of actions is fetched again on each key, so a command added or disabled later is seen
  // at once.
  const QKeySequence pressed(key.keyCombination());
  for (QAction* a : commands_()) {
    if (a->isEnabled() && !a->shortcut().isEmpty() && a->shortcut() == pressed) return true;
  }
  return false;
}

bool TCommandKeys::eventFilter(QObject*, QEvent* event) {
  if (event->type() != QEvent::ShortcutOverride) return false;
  // Only key events reach this cast, because ShortcutOverride is always sent as a QKeyEvent.
  if (!Reserved(*static_cast<QKeyEvent*>(event))) return false;
  // Not accepted as an override: the shortcut of the command runs.
  event->ignore();
  return true;
}
