// A push button that can take files dropped from the file manager.
#pragma once

#include <QPushButton>

#include "ui/fenk_events.h"

class TFenkButton : public QPushButton {
  Q_OBJECT

 public:
  explicit TFenkButton(QWidget* parent = nullptr);
  explicit TFenkButton(const QString& caption, QWidget* parent = nullptr);

  bool PermitDropFiles() const { return acceptDrops(); }
  void SetPermitDropFiles(bool permit) { setAcceptDrops(permit); }

  // Called once per dropped file, in the order the platform lists them.
  TDropFNEvent OnDropFileName;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
};
