// The account settings window 科目設定: a grid over the edit model of the
// account list (one row per account, in list order), its toolbar (add,
// Shift+add to copy, delete, drop former names), the type switch, and
// "設定(&S)" / "キャンセル(&C)". Every edit goes through TKamokuEdit, which
// puts its questions through the window's balloon prompt; the grid only
// shows the model. Nothing reaches the account list before the caller
// hands the accepted edit to the book.
//
// The main window creates it once and keeps it; for each use it calls
// AssingLst, sets KKType and InitMode, and exec()s it. In first-run mode
// Cancel is hidden and "設定(&S)" takes its place. No button is a default
// button: Enter in the grid never presses one.
#pragma once

#include <QDialog>
#include <QStyledItemDelegate>
#include <functional>
#include <memory>

#include "accounts/kamoku_edit.h"
#include "ui/balloon_prompt.h"

class QLineEdit;
class QPushButton;
class QToolBar;
class TFenkStringGrid;
class TOleDrag;
class TOleDrop;

class TfrmKamoku : public QDialog {
  Q_OBJECT

 public:
  // The grid's columns. The row header left of them is the grip by which a
  // row is dragged to another position.
  enum EKamokuCol { colSKamoku = 0, colDaiinp, colKKind, colNFUse, colKUse, colCap, colCount };

  TfrmKamoku(TKamokuEdit::UseSKamFn useSKam, QWidget* parent = nullptr);
  ~TfrmKamoku() override;

  void AssingLst(const TKamokuLst& list);
  EKKType KKType() const { return edit_->KKType(); }
  void SetKKType(EKKType type);
  void SetInitMode(bool on);
  bool ModifySKamoku() const { return edit_->ModifySKamoku(); }
  const TKamokuEdit& Edit() const { return *edit_; }
  TKamokuEdit& Edit() { return *edit_; }

  // The toolbar and button commands, as their clicks run them.
  void AddLin(bool copy);
  void DelLin();
  void DelKyuKam();
  void UpdSLS();
  void ChgKKType();
  void btnSetClick();

  TFenkStringGrid* Grid() const { return grid_; }
  QPushButton* SetButton() const { return btnSet_; }
  QPushButton* CancelButton() const { return btnCancel_; }
  QPushButton* ChgKKTypeButton() const { return btnChgKKType_; }
  QString StatusText() const;

  // A dropped table (TAB-separated lines, the titles first): the rows of
  // its accounts updated or added; false without the key column "科目".
  bool OLEDrop(const QStringList& lines);
  // No drop of the window's own table while it is being dragged.
  bool CannotDrop() const;
  TOleDrag* OleDrag() const { return lcOleDrag; }
  TOleDrop* OleDrop() const { return lcOleDrop; }

  // The editors call these when a cell is left with a new value.
  void CommitCell(int row, int col, const QVariant& value);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void PlaceButtons();
  void Refill();
  void FillRow(int row);
  void OnItemChanged(class QTableWidgetItem* item);
  void OnRowMoved(int logical, int oldVisual, int newVisual);
  int CurrentRow() const;
  void ShowStatus(const QString& text);

  TBalloonPrompt prompt_;
  std::unique_ptr<TKamokuEdit> edit_;
  TFenkStringGrid* grid_ = nullptr;
  QToolBar* toolBar_ = nullptr;
  QPushButton* btnSet_ = nullptr;
  QPushButton* btnCancel_ = nullptr;
  QPushButton* btnChgKKType_ = nullptr;
  QPushButton* btnUpdSLS_ = nullptr;
  QLineEdit* statusBar_ = nullptr;
  QString lsEscChgKKTypeCap;
  bool lcFormShift = false;
  bool filling_ = false;
  TOleDrag* lcOleDrag = nullptr;  // owned by the heading
  TOleDrop* lcOleDrop = nullptr;  // owned by the grid's viewport
};

// The editors of the grid: an edit box for the name and the alternative
// input, the kind selector, and the title combo box with its references.
class TKamokuCellDelegate : public QStyledItemDelegate {
 public:
  explicit TKamokuCellDelegate(TfrmKamoku* form) : QStyledItemDelegate(form), form_(form) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

 private:
  TfrmKamoku* form_;
};
