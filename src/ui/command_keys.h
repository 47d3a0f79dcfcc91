// The program's command keys reach their commands from any control: a text
// field or cell editor that would take a Ctrl key for itself (Ctrl+E as
// end-of-line, for one) is refused it, except the editing keys a text field
// rightly keeps (copy, cut, paste, select all, undo, redo).
#pragma once

#include <QList>
#include <QObject>
#include <functional>

class QAction;

class TCommandKeys : public QObject {
  Q_OBJECT

 public:
  // commands: the actions whose shortcuts are the program's; asked at each key.
  TCommandKeys(std::function<QList<QAction*>()> commands, QObject* parent);

  // True when the key combination belongs to an enabled command and is not
  // an editing key of text fields.
  bool Reserved(const class QKeyEvent& key) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::function<QList<QAction*>()> commands_;
};
