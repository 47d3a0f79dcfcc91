// A grid dragged out of its window as an HTML table, into another program
// or another window (of this copy of the program or of a second one).
//
// TOleDrag watches the start region of one window: a grid's viewport or its
// heading. A left press where lfArmsAt says so arms the drag; a move with
// the left button still down, past the desktop's drag distance and where
// lfStartsAt (else lfArmsAt) says so, releases the press the grid holds (so
// that it leaves its mouse selection), builds the data from the window's
// callbacks and runs the desktop's drag loop with copying as the only
// action; the first lines of the table go with the pointer as a picture. StartIntrDrag() is true while that loop runs,
// so that the window refuses its own table as a drop. Esc, or the right button pressed while the left is held, cancels
// the drag inside the loop; the outcome is not looked at. While armed, moves are the drag's and do not reach the grid.
//
// User-interface thread only. The watched widget owns the object (Qt
// parent); callbacks must stay valid as long as it does.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>

class QDrag;
class QMimeData;
class QWidget;

class TOleDrag : public QObject {
  Q_OBJECT

 public:
  // region: the widget whose presses arm the drag and whose moves start it.
  explicit TOleDrag(QWidget* region);

  // Whether a press at this point of the region arms the drag.
  std::function<bool(const QPoint&)> lfArmsAt;
  // Whether a move to this point may start it (unset: lfArmsAt).
  std::function<bool(const QPoint&)> lfStartsAt;
  // The cells of the heading row; unset: the table has no heading row.
  std::function<QString()> pevGetDataHTMLHead;
  // Every data row, each between rowStart and rowEnd.
  std::function<QString(const QString& rowStart, const QString& rowEnd)> pevGetDataHTMLCont;
  // The drag loop; unset: QDrag::exec with copying only. Tests put their
  // own here to see the data and the state while the loop would run.
  std::function<void(QDrag&)> lfExec;

  bool Armed() const { return lbArmed; }
  bool StartIntrDrag() const { return lbStartIntrDrag; }
  // The data a drag carries now: the table as text and as the described
  // clipboard document ("text/html" for other programs). The caller owns it.
  QMimeData* MakeMimeData() const;
  // Runs a drag now, armed or not.
  void StartDrag();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ReleasePendingPress();

  QPointer<QWidget> lcRegion;
  QPoint lrPressAt;
  bool lbArmed = false;
  bool lbStartIntrDrag = false;
};
