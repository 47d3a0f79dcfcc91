/*
 * Draws a red frame around a field as a sibling widget on the field's parent. The constructor
 * filters the field's events, and SetMarked places the frame and shows or hides it. The filter
 * keeps the frame's geometry on the field and hides it whenever the field hides.
 */
#include "ui/drop_marker.h"

#include <QEvent>
#include <QPainter>

namespace {

// The frame lies this far outside the field, and is this wide.
constexpr int kMarkerMargin = 2;
constexpr int kMarkerPen = 2;
const QColor kMarkerColour(Qt::red);

}  // namespace

TDropMarker::TDropMarker(QWidget* field) : QWidget(field->parentWidget()), lcField(field) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  field->installEventFilter(this);
  hide();
}

void TDropMarker::SetMarked(bool marked) {
  if (marked && lcField && lcField->isVisible()) {
    FollowField();
    raise();
    show();
  } else {
    hide();
  }
}

void TDropMarker::FollowField() {
  // Grows the field's rectangle by 2 pixels on each side, in the parent's coordinates shared by
  // both widgets. For example, a 100×20 field at (10,10) gives a 104×24 frame at (8,8).
  if (lcField) setGeometry(lcField->geometry().adjusted(-kMarkerMargin, -kMarkerMargin, kMarkerMargin, kMarkerMargin));
}

bool TDropMarker::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lcField) {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize: FollowField(); break;
      case QEvent::Hide: hide(); break;
      default: break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TDropMarker::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QPen pen(kMarkerColour, kMarkerPen);
  pen.setJoinStyle(Qt::MiterJoin);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  // Inset by half the pen width so the 2-pixel line stays fully inside the widget.
  const int half = kMarkerPen / 2;
  p.drawRect(rect().adjusted(half, half, -half, -half));
}
