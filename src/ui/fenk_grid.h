// The program's grid: files dropped from the file manager, per-cell hints,
// a check before a column drag starts, a notice after the user changed
// column widths, and moving the current cell with or without scrolling.
#pragma once

#include <QTableWidget>

#include "ui/fenk_events.h"

class TFenkStringGrid : public QTableWidget {
  Q_OBJECT

 public:
  explicit TFenkStringGrid(QWidget* parent = nullptr);
  TFenkStringGrid(int rows, int columns, QWidget* parent = nullptr);

  bool PermitDropFiles() const { return lbPermitDropFiles; }
  void SetPermitDropFiles(bool permit);
  // Lets the user drag columns by their headings.
  void SetColMoving(bool moving);

  // The text of a cell, column first; an empty cell has no item yet.
  QString Cell(int aCol, int aRow) const;
  void SetCell(int aCol, int aRow, const QString& text);

  // Makes (aCol, aRow) the current cell; with show it is scrolled into view.
  void MoveColRow(int aCol, int aRow, bool show = true);

  // The hint of the cell at a viewport position: false when there is none
  // to show. rect receives the cell, tipPos the point the hint appears at
  // (viewport coordinates).
  bool CellHint(const QPoint& viewportPos, QString& text, QRect& rect, QPoint& tipPos);

  TDropFilesEvent OnDropFiles;
  TDropFNEvent OnDropFileName;
  TNotifyEvent OnColWidthsChanged;
  TCheckColumnDragEvent OnCheckColumnDrag;
  TShowHintCellProc OnShowHintCell;

  // Whether a column drag starting at the heading position may go ahead.
  bool AllowColumnDrag(const QPoint& headerPos);

 protected:
  bool viewportEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void Init();
  bool lbPermitDropFiles = false;
  bool lbColMoving = false;
  bool lbHeaderPressed = false;
  bool lbWidthsChanged = false;
  bool lbDragRefused = false;
};
