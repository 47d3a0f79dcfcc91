#include "ui/ole_drag.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>

#include "exchange/clip_html.h"
#include "exchange/ole_table.h"
#include "ui/desktop_clip.h"

namespace {

// A release where no cell and no heading is: it ends the grid's press
// without counting as a click.
const QPointF kNowhere(-1, -1);

}  // namespace

TOleDrag::TOleDrag(QWidget* region) : QObject(region), lcRegion(region) { region->installEventFilter(this); }

QMimeData* TOleDrag::MakeMimeData() const {
  const QString rows =
      OleDragRows(bool(pevGetDataHTMLHead), pevGetDataHTMLHead ? pevGetDataHTMLHead() : QString(),
                  pevGetDataHTMLCont ? pevGetDataHTMLCont(kOleRowStart.toString(), kOleRowEnd.toString()) : QString());
  const QByteArray document = MakeClipHtmlDocument(rows);
  return MakeClipMimeData(OleDragText(document), document);
}

void TOleDrag::StartDrag() {
  if (!lcRegion) return;
  auto* drag = new QDrag(lcRegion);
  drag->setMimeData(MakeMimeData());
  lbStartIntrDrag = true;
  if (lfExec) {
    lfExec(*drag);
  } else {
    drag->exec(Qt::CopyAction, Qt::CopyAction);
  }
  lbStartIntrDrag = false;
  drag->deleteLater();
}

void TOleDrag::ReleasePendingPress() {
  QMouseEvent release(QEvent::MouseButtonRelease, kNowhere, lcRegion->mapToGlobal(kNowhere), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(lcRegion, &release);
}

bool TOleDrag::eventFilter(QObject* watched, QEvent* event) {
  if (watched != lcRegion) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      lrPressAt = mouse->position().toPoint();
      lbArmed = mouse->button() == Qt::LeftButton && lfArmsAt && lfArmsAt(lrPressAt);
      return false;
    }
    case QEvent::MouseMove: {
      if (!lbArmed) return false;
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (!(mouse->buttons() & Qt::LeftButton)) {
        lbArmed = false;
        return false;
      }
      const QPoint at = mouse->position().toPoint();
      if ((at - lrPressAt).manhattanLength() < QApplication::startDragDistance()) return true;
      const auto& startsAt = lfStartsAt ? lfStartsAt : lfArmsAt;
      if (!startsAt(at)) return true;
      lbArmed = false;
      ReleasePendingPress();
      StartDrag();
      return true;
    }
    case QEvent::MouseButtonRelease: lbArmed = false; return false;
    default: return false;
  }
}
