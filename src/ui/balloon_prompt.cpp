/*
 * Shows messages as balloons owned by the set widget, or else by the active window.
 */
#include "ui/balloon_prompt.h"

#include <QApplication>

#include "ui/bllon_msg.h"

int TBalloonPrompt::ShowMessage(const QString& text, int flags) {
  QWidget* owner = lcOwner ? lcOwner.data() : QApplication::activeWindow();
  return ShowBllonMsg(owner, text, flags);
}
