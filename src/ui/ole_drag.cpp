/*
 * Turns a press-and-drag on a widget into a copy drag of table data. An event filter on the region
 * watches the mouse; once a left press that lfArmsAt accepts has moved at least the platform drag
 * distance onto a point the start test accepts, it ends the widget's own press with a synthetic
 * release and starts the drag. The data is built from the HTML head and row callbacks into an HTML
 * document plus a text form, and the picture under the pointer shows that text's first lines.
 * lbStartIntrDrag is true only while the drag runs, and lfExec, when set, runs the drag in place
 * of QDrag::exec.
 */
#include "ui/ole_drag.h"

#include <QApplication>
#include <QDrag>
#include <QFontMetrics>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <algorithm>

#include "exchange/clip_html.h"
#include "exchange/ole_table.h"
#include "ui/desktop_clip.h"

namespace {

// A release where no cell and no heading is: it ends the grid's press
// without counting as a click.
const QPointF kNowhere(-1, -1);

// What the picture under the pointer shows of the dragged table.
constexpr int kPictureLines = 4;
// Caps the picture's width; lines longer than the card are elided at the right.
constexpr int kPictureWidth = 360;

// The first lines of the table as text, cells apart, on a pale card:
// what the user drags, under the pointer, while the drag runs.
QPixmap DragPicture(const QString& tableText, const QFont& font) {
  QStringList lines = tableText.split(u'\n', Qt::SkipEmptyParts);
  // For example, six lines draw the first four plus a fifth line holding only the ellipsis.
  const bool more = lines.size() > kPictureLines;
  lines = lines.mid(0, kPictureLines);
  if (more) lines << QStringLiteral("…");
  // Empty text yields a null pixmap and nothing is painted.
  if (lines.isEmpty()) return {};
  const QFontMetrics metrics(font);
  const int pad = metrics.height() / 3;
  for (QString& line : lines) line.remove(u'\r').replace(u'\t', QStringLiteral("  "));
  int width = 0;
  // A character to spare: the pixmap's metrics may round otherwise.
  for (const QString& line : lines) {
    width = std::max(width, metrics.horizontalAdvance(line) + metrics.averageCharWidth() + 2 * pad);
  }
  // Height is one font line per drawn line plus padding on both edges, e.g. five lines of 15
  // pixels with a pad of 5 give 85.
  QPixmap picture(std::min(width, kPictureWidth), lines.size() * metrics.height() + 2 * pad);
  picture.fill(QColor(255, 255, 240, 220));
  QPainter painter(&picture);
  painter.setFont(font);
  painter.setPen(QColor(96, 96, 96));
  painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
  painter.setPen(Qt::black);
  int y = pad + metrics.ascent();
  for (const QString& line : lines) {
    painter.drawText(pad, y, painter.fontMetrics().elidedText(line, Qt::ElideRight, picture.width() - 2 * pad));
    y += metrics.height();
  }
  return picture;
}

}  // namespace

// Parented to the region, so the filter is deleted along with it.
TOleDrag::TOleDrag(QWidget* region) : QObject(region), lcRegion(region) { region->installEventFilter(this); }

QMimeData* TOleDrag::MakeMimeData() const {
  // Missing head or row callbacks contribute empty strings instead of being called.
  const QString rows =
      OleDragRows(bool(pevGetDataHTMLHead), pevGetDataHTMLHead ? pevGetDataHTMLHead() : QString(),
                  pevGetDataHTMLCont ? pevGetDataHTMLCont(kOleRowStart.toString(), kOleRowEnd.toString()) : QString());
  const QByteArray document = MakeClipHtmlDocument(rows);
  return MakeClipMimeData(OleDragText(document), document);
}

void TOleDrag::StartDrag() {
  if (!lcRegion) return;
  auto* drag = new QDrag(lcRegion);
  QMimeData* data = MakeMimeData();
  drag->setMimeData(data);
  drag->setPixmap(DragPicture(data->text(), lcRegion->font()));
  // Raised for exactly the span of the drag, whether lfExec or QDrag::exec runs it.
  lbStartIntrDrag = true;
  if (lfExec) {
    lfExec(*drag);
  } else {
    drag->exec(Qt::CopyAction, Qt::CopyAction);
  }
  lbStartIntrDrag = false;
  drag->deleteLater();
}

// Sent at (-1,-1) so the region receives a release that lands on no cell or heading.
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
      // Only a left press the callback accepts arms a drag; without lfArmsAt nothing arms. The
      // press always passes on, so the widget still handles it.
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
      // While armed, moves shorter than the drag distance are swallowed so the widget never sees
      // them.
      if ((at - lrPressAt).manhattanLength() < QApplication::startDragDistance()) return true;
      // Without lfStartsAt the arming test decides; a rejected point is swallowed but stays armed,
      // so a later move may still start the drag.
      const auto& startsAt = lfStartsAt ? lfStartsAt : lfArmsAt;
      if (!startsAt(at)) return true;
      lbArmed = false;
      // Disarmed and released before the drag, so the widget's pending press ends before the
      // drag's own event loop begins.
      ReleasePendingPress();
      StartDrag();
      return true;
    }
    // Any release disarms and is passed on to the widget.
    case QEvent::MouseButtonRelease: lbArmed = false; return false;
    default: return false;
  }
}
