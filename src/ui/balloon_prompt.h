// Lets the book's rules show their messages to the user as balloons.
#pragma once

#include <QPointer>
#include <QWidget>

#include "core/ui_interfaces.h"

class TBalloonPrompt : public IPrompt {
 public:
  // owner: the window or control the messages belong to; when it is gone or
  // was never given, the active window is used.
  explicit TBalloonPrompt(QWidget* owner = nullptr) : lcOwner(owner) {}
  void SetOwner(QWidget* owner) { lcOwner = owner; }
  QWidget* Owner() const { return lcOwner.data(); }

  int ShowMessage(const QString& text, int flags) override;

 private:
  QPointer<QWidget> lcOwner;
};
