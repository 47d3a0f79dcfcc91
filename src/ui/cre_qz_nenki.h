// 出力年度 (TfrmCreQZNenki): the modal dialog every workbook command shows
// before it writes: the year and the first and last month of the output,
// the file format (.xlsx, XML Spreadsheet 2003 or one file per sheet; the
// settings' choice, which the main window keeps when changed here), and
// for some books a list of accounts or items to tick. The main window
// creates it once and keeps it. User-interface thread only.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

class TfrmCreQZNenki : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmCreQZNenki(QWidget* parent = nullptr);

  QString NenDo() const;
  void SetNenDo(const QString& text);
  QString Kisyu() const;
  void SetKisyu(const QString& text);
  QString Kimatsu() const;
  void SetKimatsu(const QString& text);
  // The format: kXlFormatXlsx, kXlFormatXml or kXlFormatFiles.
  int FileFormat() const;
  void SetFileFormat(int format);

  // The selection list: writing row i grows the list to i + 1 rows and
  // shows the panel; a new row is ticked.
  QString Lst(int row) const;
  void SetLst(int row, const QString& name);
  bool LstVal(int row) const;
  void SetLstVal(int row, bool ticked);
  int LstCnt() const;
  // Empties the list, hides the panel, heading "出力科目".
  void ClearLst();
  void SetHeading(const QString& text);
  QString Heading() const;

  // 決算書情報(&I)...: shown while an action is set (the linkage workbook),
  // which the button runs; null hides it.
  void SetInfoAction(std::function<void()> action);
  QPushButton* InfoButton() const { return btnInfo; }

  // 開始(&S): with a list, at least one row must be ticked.
  void StartClicked();
  void SelectAll();

  QLineEdit* NenDoBox() const { return txtNenDo; }
  QLineEdit* KisyuBox() const { return txtKisyu; }
  QLineEdit* KimatsuBox() const { return txtKimatsu; }
  QComboBox* FormatBox() const { return cmbFormat; }
  QTableWidget* Grid() const { return dgSelKamoku; }
  QPushButton* StartButton() const { return btnStart; }
  QPushButton* CancelButton() const { return btnCancel; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowPanel(bool shown);
  void Toggle(int row);

  QLineEdit* txtNenDo;
  QLineEdit* txtKisyu;
  QLineEdit* txtKimatsu;
  QComboBox* cmbFormat;
  QWidget* pnlSel;
  QLabel* lblHeading;
  QPushButton* btnSelAll;
  QTableWidget* dgSelKamoku;
  QPushButton* btnInfo;
  std::function<void()> infoAction_;
  QPushButton* btnStart;
  QPushButton* btnCancel;
  bool lbLstVal = false;
};
