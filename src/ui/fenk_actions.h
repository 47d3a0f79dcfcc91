// Copy, cut, paste and delete as named actions for menus and tool bars. They
// act on their fixed target when one is set, else on the focused control, and
// only on edits, memos and the program's combo boxes.
#pragma once

#include <QAction>
#include <QPointer>

class TFenkCtlAction : public QAction {
  Q_OBJECT

 public:
  TFenkCtlAction(const QString& caption, QObject* parent);

  QWidget* Target() const { return lcTarget.data(); }
  void SetTarget(QWidget* target);
  // The control the action works on now, or null when it is not of a kind
  // the actions handle.
  QWidget* EffectiveTarget() const;
  // Re-reads whether the action can run now.
  void UpdateEnabled();

 protected:
  virtual bool CanRun(QWidget* target) const = 0;
  virtual void Run(QWidget* target) = 0;

 private:
  void WatchTarget();
  QPointer<QWidget> lcTarget;
  QPointer<QWidget> lcWatched;
  QMetaObject::Connection lcSelectionConn;
};

class TFenkCtlCopy : public TFenkCtlAction {
  Q_OBJECT
 public:
  explicit TFenkCtlCopy(QObject* parent = nullptr);

 protected:
  bool CanRun(QWidget* target) const override;
  void Run(QWidget* target) override;
};

class TFenkCtlCut : public TFenkCtlAction {
  Q_OBJECT
 public:
  explicit TFenkCtlCut(QObject* parent = nullptr);

 protected:
  bool CanRun(QWidget* target) const override;
  void Run(QWidget* target) override;
};

class TFenkCtlPaste : public TFenkCtlAction {
  Q_OBJECT
 public:
  explicit TFenkCtlPaste(QObject* parent = nullptr);

 protected:
  bool CanRun(QWidget* target) const override;
  void Run(QWidget* target) override;
};

class TFenkCtlDelete : public TFenkCtlAction {
  Q_OBJECT
 public:
  explicit TFenkCtlDelete(QObject* parent = nullptr);

 protected:
  bool CanRun(QWidget* target) const override;
  void Run(QWidget* target) override;
};

// Selection and clipboard operations on any control the actions handle.
bool CtlHasSelection(QWidget* control);
void CtlCopy(QWidget* control);
void CtlCut(QWidget* control);
void CtlPaste(QWidget* control);
void CtlDelete(QWidget* control);
