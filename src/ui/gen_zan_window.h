// 現在残高一覧グリッド: the current balance list window (TfrmSubGenZanList).
// It draws TGenZanList in a four-column grid (caption, balance, input,
// difference), takes the typed inputs, and carries the line commands: add
// or change a line (TfrmAddGenZanExp), delete the selected lines, reset to
// the default lines, copy as text and HTML, and the difference memo panel.
// It is the calculator's source for "[caption]" names.
//
// GUI thread only. Created once by the main window and kept for the run;
// owns its list model; the balances belong to the book.
#pragma once

#include <memory>

#include "balances/gen_zan_list.h"
#include "calc/parser.h"
#include "core/ui_interfaces.h"
#include "ui/sub_form.h"

class QLabel;
class QLineEdit;
class QTableWidget;
class QTableWidgetItem;
class TAppSettings;
class TClipHTML;
class TOleDrag;
class TBalanceLists;
class TKamokuLst;

class TfrmSubGenZanList : public TTallyoSubForm, public ICalcBalanceSource {
  Q_OBJECT

 public:
  TfrmSubGenZanList(const TBalanceLists& balances, const TKamokuLst& accounts, IStatus& status, IPrompt& prompt,
                    QWidget* parent = nullptr);

  void GetDefWinPos(int& top, int& left, int& width, int& height) const override;
  RWinStat DefWinStat() const override { return kGenZanListDefault.mrPlacement; }

  TGenZanList& Model() { return lcList; }
  QTableWidget* Grid() const { return dgGenZan; }
  TOleDrag* OleDrag() const { return lcOleDrag; }
  QWidget* MemoPanel() const { return pnlMemo; }

  // The calculator that evaluates the inputs (it also gets this window as
  // its "[caption]" source), and the settings file (DSPZANEXP and the memo).
  void UseCalculator(ClsParser& parser);
  void SetAppSettings(TAppSettings* settings);
  // After the book was loaded: the stored lines, or the default ones.
  void AfterBookLoaded();

  // ICalcBalanceSource: the balance of the first line with the caption.
  bool FindBalance(const QString& caption, Money& amount) override;

  // --- commands -------------------------------------------------------------------
  // Opens the line dialog empty (row -1) or with the row; stores on OK.
  bool AddDspGenZan(int piRow);
  // Deletes the selected lines after asking; answers how many went.
  int DelDspGenZan();
  void ResetDspZan();
  // The selected lines (all when none) onto the clipboard as text and as
  // an HTML table; answers how many went. Without a clipboard given, the
  // desktop's.
  QList<int> CopyRows() const;
  int GenZandakaTxtClipCopy(TClipHTML& clip);
  int GenZandakaTxtClipCopy();
  bool OnOffMemoCalc(bool on);
  // Balances changed: every line again.
  void ReCalc();
  // While the work folder is to be cleared at the next start the lines
  // cannot be changed.
  void SetLocked(bool locked) { lbLocked = locked; }

  void SaveIniDspZanExp();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Refill();
  // Widths of the number columns: their texts, as far as the titles leave
  // room; again whenever the grid's width changes.
  void FitColumns();
  void CellChanged(QTableWidgetItem* item);
  QList<int> SelectedRows() const;
  void EvalMemo();
  // The memo's texts, kept on one line, into the settings (MEMOCALC_*).
  void SaveMemo();
  // The calculator's time limit for this window's cells (SMEMO_UNI_INTERVAL).
  qint64 MemoInterval() const;
  // Evaluates with this window's time limit; the calculator's own limit is
  // put back afterwards.
  bool Evaluate(const QString& expression, Money& money, QString& error);

  TGenZanList lcList;
  const TKamokuLst& lcAccounts;
  IStatus& lcStatus;
  IPrompt& lcPrompt;
  ClsParser* lcParser = nullptr;
  TAppSettings* lcSettings = nullptr;
  QTableWidget* dgGenZan = nullptr;
  TOleDrag* lcOleDrag = nullptr;  // owned by the grid's viewport
  QWidget* pnlMemo = nullptr;
  QLineEdit* edtMemoCap = nullptr;
  QLineEdit* edtMemoInp = nullptr;
  QLabel* lblMemoVal = nullptr;
  bool lbFilling = false;
  bool lbLocked = false;
  bool lbPendingUsed = false;  // a "[caption]" named by the running evaluation had pending changes
};
