// The voucher entry window without its widgets: the grid columns of the
// five formats, turning a voucher record into the form and back, the line
// buffer and line shortcuts, number reservation and committing through the
// voucher operations.
#pragma once

#include <QString>
#include <QVector>

#include "core/sides.h"
#include "storage/den_no.h"
#include "vouchers/den_check.h"
#include "vouchers/denpyo_ops.h"

// The line limits of the grids ("MAX_DENLIN", "MAX_KAKEILIN"): their
// defaults, and the limits in force, which the program sets from its
// settings at start and after every change of them (a value below 1 is
// taken as 1).
constexpr int MAX_DENLIN = 10;
constexpr int MAX_KAKEILIN = 100;
void SetDenGridRowLimits(int lines, int householdLines);
int DenGridRowLimit(EDenSyu format);

// The grid columns of a format, left to right, as fields of RDenFormRow.
QVector<EDenField> DenGridColumns(EDenSyu format);
// The titles of the format's grid columns, left to right (the 振替 formats
// have two columns titled 金額).
QStringList DenGridTitles(EDenSyu format);
// The column of a field in the format's grid; −1 when the grid has none.
int DenGridColumnOf(EDenSyu format, EDenField field);
// The text of a row behind a grid field.
QString& DenRowField(RDenFormRow& row, EDenField field);
QString DenRowField(const RDenFormRow& row, EDenField field);

// Cells hold one line of text: a TAB, CR or LF typed or pasted into a
// summary, account or number would split the voucher file's line or field,
// so each becomes a space.
QString OneLineCellText(const QString& text);

// How a form is turned into a record.
enum EDenFormMode {
  edfmCommit,     // an ordinary commit: rows with an amount
  edfmUnChecked,  // waiting for check: every row up to the last with content
  edfmSwitch,     // a format switch: as a commit
};
RDenpyo DenFormRecord(const RDenForm& form, EDenFormMode mode);
// The form of a record in a format. ssiKam: the 家計 収支対象 remembered
// for the record (empty: the first line's debit account).
RDenForm DenRecordForm(const RDenpyo& record, EDenSyu format, const QString& ssiKam = {});
// The rows the grid of the format shows for a form: the line limit, or more
// for a voucher with more lines.
void FitDenGridRows(RDenForm& form);

// Totals of the grid: debit and credit (入金/出金: the amount column in
// both, 家計: income and expenditure).
struct RDenTotals {
  Money myKari = 0;
  Money myKashi = 0;
  bool mbOutOfRange = false;  // a total left the money range; it holds the sum up to there
};
RDenTotals DenFormTotals(const RDenForm& form);

// A line of the line buffer, in journal form, so that lines cut in one
// format paste into another.
struct RDMeiCB {
  QString msTekiyo;
  TwoSides<QString> msKamoku;
  TwoSides<QString> msKingaku;
  bool operator==(const RDMeiCB&) const = default;
};
RDMeiCB DenRowToCB(const RDenForm& form, int row);
void DenCBToRow(RDenForm& form, int row, const RDMeiCB& line, const TKamokuLst& accounts);

// The line shortcuts of the grids.
class TDenLineEdit {
 public:
  // Ctrl+D: cut the row into the buffer and close the gap (copy only when
  // the form may not change).
  void CutRow(RDenForm& form, int row, bool copyOnly = false);
  // Ctrl+I: insert an empty row at the cursor.
  void InsertRow(RDenForm& form, int row);
  // Ctrl+K: cut the rows from the cursor to the last row with content.
  void CutToEnd(RDenForm& form, int row);
  // Ctrl+T: cut the row and leave it empty.
  void CutClear(RDenForm& form, int row);
  // Ctrl+Y: paste the buffer from the row down, overwriting.
  void Paste(RDenForm& form, int row, const TKamokuLst& accounts);
  // Ctrl+R: 振替 copies the amount to the other side (balance: the amount
  // that makes the voucher balance); 家計 moves it between 収入 and 支出.
  void CopyAmount(RDenForm& form, int row, ESide side, bool balance);
  // Ctrl+Shift+U: reverse the voucher.
  void Reverse(RDenForm& form);
  const QVector<RDMeiCB>& Buffer() const { return lrCutLinBuf; }

 private:
  QVector<RDMeiCB> lrCutLinBuf;
};

// The outcome of a commit.
struct RDenCommit {
  bool mbDone = false;
  RDenCheck mrCheck;
  PIDDenpyo mpEntry = nullptr;
  PIDDenpyo mpSplit = nullptr;  // the extra voucher of a cash split
  QString msStatus;             // status text
  bool mbStrong = false;        // shown emphasised
};

// The state of the entry window that is not a widget.
class TDenEntryModel {
 public:
  TDenEntryModel(TDenpyoOps& ops, TIniDenNo& denNo, IPrompt& prompt);

  RDenForm& Form() { return lrForm; }
  const RDenForm& Form() const { return lrForm; }
  EDenSyu Format() const { return leDenSyu; }
  TDenID CurrDenID() const { return liCurrDenID; }
  bool NewInpStat() const { return lbNewInpStat; }
  bool InvFlg() const { return lbInvFlg; }
  // The entry date of the voucher shown (today for new input).
  TDateTime EntDate() const { return ltEntDate; }
  bool Modified() const { return lbModifyData; }
  void SetModified(bool on = true) { lbModifyData = on; }
  TDenLineEdit& Lines() { return lcLines; }
  // "GEN_BUN_PAR_REN": numbers of a cash split "(1)" and "(2)".
  void SetGenBunParRen(bool on) { lbGenBunParRen = on; }
  EKKType KKType() const;

  // Switches the format, carrying the rows with an amount over.
  void ChangeFormat(EDenSyu format);
  // New input: today's date (0 keeps none), the user, a reserved number
  // unless noNumber.
  void NewInput(TDateTime today, const QString& user, bool noNumber = false);
  // A stored voucher in its own format.
  void ShowVoucher(TDenID id, const QString& voucherText, const QString& user, bool editable, bool invalid);

  // Validates (unless invalid or unchecked) and commits. locate is told the
  // cell of a failing check before its message is shown.
  RDenCommit Commit(bool unchecked = false, bool checkOnly = false, const TDenCheckLocate& locate = {});
  // Check-only validation of the form.
  RDenCheck Check(const TDenCheckLocate& locate = {});

 private:
  TDenpyoOps& ops_;
  TIniDenNo& denNo_;
  IPrompt& prompt_;
  RDenForm lrForm;
  EDenSyu leDenSyu = EDS_BTM;
  TDenID liCurrDenID = -1;
  bool lbNewInpStat = false;
  bool lbInvFlg = false;
  bool lbModifyData = false;
  bool lbGenBunParRen = true;
  TDateTime ltEntDate = 0;
  TDenLineEdit lcLines;
};

// The accounts a drop-down of the format offers for a field, in list order:
// the voucher list flag (家計: the household flag), then the kinds of the
// field. edf収支対象 is the 家計 header field.
QStringList DenKamokuChoices(const TKamokuLst& accounts, EDenSyu format, EDenField field);
// The choice a typed text stands for: the text itself when it is a choice,
// else the first choice whose alternative input value equals it exactly;
// empty when none.
QString DenKamokuOfInput(const TKamokuLst& accounts, const QStringList& choices, const QString& text);
// The payer or payee of a 入金/出金 form: the counterparty name of the
// rows' accounts, "(諸 口)" when they differ, empty when none has one.
QString DenAiteName(const RDenForm& form, const TKamokuLst& accounts, const QHash<QString, QString>& aite);
