/*
 * Implements the drop target declared with it. The filter answers drag enter and drag move for
 * data that carries a table, with either a copy or a refusal, and lets every other drag pass to
 * the grid. On a drop it accepts first and then reads the table through DropData. DropData parses
 * the HTML into lines and hands them to pevOLEDropFnc; data it cannot read is reported in a
 * balloon and, when set, on lcFailStatus.
 */
#include "ui/ole_drop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

#include "core/ui_interfaces.h"
#include "exchange/ole_table.h"
#include "ui/bllon_msg.h"
#include "ui/desktop_clip.h"

TOleDrop::TOleDrop(QWidget* viewport) : QObject(viewport), lcViewport(viewport) {
  viewport->setAcceptDrops(true);
  viewport->installEventFilter(this);
}

bool TOleDrop::HasTable(const QMimeData* data) {
  // Either format counts, so data that offers only plain HTML is taken as well as data in the
  // clipboard document format.
  return data && (data->hasFormat(QString::fromLatin1(kClipHtmlMime)) || data->hasHtml());
}

bool TOleDrop::DropData(const QMimeData* data) {
  if (CannotDrop()) return false;
  QStringList lines;
  if (!data || !ReadOleDropTable(MimeHtmlBytes(*data), lbTrim, lines, lfProgress)) {
    const QString text = QStringLiteral("OLEドロップに失敗しました。");
    ShowBllonMsg(lcViewport ? lcViewport->window() : nullptr, text, mb::NonModal | mb::IconError);
    if (lcFailStatus) lcFailStatus->ShowStatus(text, EStatusStyle::Error);
    return false;
  }
  // The second argument is the index of the last line: three lines give 2, and an empty list would
  // give -1. When pevOLEDropFnc is unset, the drop answers false.
  return pevOLEDropFnc && pevOLEDropFnc(lines, int(lines.size()) - 1);
}

bool TOleDrop::eventFilter(QObject* watched, QEvent* event) {
  if (watched != lcViewport) return false;
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDropEvent*>(event);
      if (!HasTable(drag->mimeData())) return false;
      // Returning true without accepting keeps the event from the grid and shows the no-drop
      // cursor.
      if (CannotDrop()) {
        drag->ignore();
      } else {
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
      }
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      if (!HasTable(drop->mimeData())) return false;
      // The drop is accepted before DropData runs, so the source sees a finished copy even when
      // reading fails or the target refuses.
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
      DropData(drop->mimeData());
      return true;
    }
    default: return false;
  }
}
