// HTML tables dropped on a grid: from another program, another window or a
// second running copy of the program.
//
// TOleDrop watches a grid's viewport. A drag that carries a table (the
// described document, or "text/html") is accepted as a copy unless
// pevCannotDropFnc holds, which shows the no-drop cursor; drags of other
// data (files from the file manager) pass on to the grid untouched. A drop
// reads at most kClipHtmlMaxBytes of the table, turns it into lines (cells
// TAB-separated, trimmed when lbTrim, with lfProgress told how far) and
// hands them to pevOLEDropFnc(lines, index of the last line). Data that
// cannot be read shows "OLEドロップに失敗しました。" in a balloon (and on
// lcFailStatus in the error style, when set). The drop always counts as
// done for the drag source.
//
// User-interface thread only. The viewport owns the object (Qt parent);
// callbacks and lcFailStatus must stay valid as long as it does.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

#include "exchange/html_table.h"

class IStatus;
class QMimeData;
class QWidget;

class TOleDrop : public QObject {
  Q_OBJECT

 public:
  explicit TOleDrop(QWidget* viewport);

  std::function<bool()> pevCannotDropFnc;
  std::function<bool(const QStringList& lines, int last)> pevOLEDropFnc;
  bool lbTrim = false;
  THtmlProgress lfProgress;
  IStatus* lcFailStatus = nullptr;

  // Whether data carries a table this target reads.
  static bool HasTable(const QMimeData* data);
  bool CannotDrop() const { return pevCannotDropFnc && pevCannotDropFnc(); }
  // The drop of data, as a drop event makes it; what pevOLEDropFnc
  // answered, false when refused or unreadable.
  bool DropData(const QMimeData* data);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> lcViewport;
};
