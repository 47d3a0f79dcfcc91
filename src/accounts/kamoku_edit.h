// The edit model of the account settings window: a copy of the account
// list, one row per account in list order, with every edit the window
// offers and the checks of acceptance. Nothing reaches the account list
// until UpdateLst. Questions about names already used in vouchers are put
// through the injected prompt at the moment of the edit; "in use" is
// answered by the injected function (the open book's vouchers and ledger
// items). GUI-free, so the window, tallyo-cli and the tests share it.
#pragma once

#include <QHash>
#include <QString>
#include <QVector>
#include <functional>

#include "accounts/kamoku_lst.h"
#include "core/ui_interfaces.h"

// What a row remembers of the account as it stood when the row was made.
struct RRowInf {
  RAKamoku mrAEsc;              // the names asked about; attribute and type set handed back
  bool mbModUpd = false;        // updated by the last dropped table
  bool mbModAdd = false;        // added by the last dropped table
  EKKind meAgreKKnd = EKK_BTM;  // the kind the user already agreed to change to
};

// One row of the grid: the cells as edited, and the row's memory.
struct RKamokuEditRow {
  QString msSAKamoku;  // history text, names joined by ">>"
  QString msDaiInp;
  EKKind meKKind = ekk経費;
  bool mbNFUse = true;
  bool mbKUse = true;
  QString msCap;
  RRowInf mrInf;
};

// The first failing check of acceptance: the row whose name cell is at
// fault and the message for it.
struct RKamokuCheckFailure {
  int miRow = -1;
  QString msMessage;
  bool failed() const { return miRow >= 0; }
};

class TKamokuEdit {
 public:
  using UseSKamFn = std::function<bool(const QString& name)>;

  TKamokuEdit(IPrompt& prompt, UseSKamFn useSKam);

  // The kinds a user account may be given, in the selector's order.
  static const QVector<EKKind>& SelectableKinds();
  static bool IsReservedName(const QString& name);

  // --- filling and handing back -------------------------------------------
  void AssingLst(const TKamokuLst& list);
  void UpdateLst(TKamokuLst& list) const;
  QVector<RAKamoku> Accounts() const;

  int RowCount() const { return static_cast<int>(rows_.size()); }
  const RKamokuEditRow& Row(int row) const { return rows_.at(row); }
  // A name or kind was touched, rows were removed or reordered, former
  // names dropped or the account type switched since the last fill.
  bool ModifySKamoku() const { return modified_; }
  EKKType KKType() const { return kkType_; }
  void SetKKType(EKKType type) { kkType_ = type; }
  bool InitMode() const { return initMode_; }
  void SetInitMode(bool on) { initMode_ = on; }
  // Row whose history shares a name with text; -1 when none.
  int FindRow(const QString& text) const;
  // Every name an account had when the rows were filled (its former names
  // included) -> the account's name now, for the accounts whose name
  // changed; settings that remember accounts by name follow them with it.
  QHash<QString, QString> Renames() const;

  // --- what may be edited ---------------------------------------------------
  bool IsUserRow(int row) const;
  bool CanEditName(int row) const { return IsUserRow(row); }
  bool CanEditDaiInp(int row) const { return rows_.at(row).meKKind != EKK_BTM; }
  bool CanEditKind(int row) const { return IsUserRow(row); }
  bool CanEditNFUse(int row) const { return rows_.at(row).meKKind != EKK_BTM; }
  bool CanEditKUse(int row) const;
  bool CanEditCap(int row) const;

  // --- edits ----------------------------------------------------------------
  // Inserts a row below current (at 0 when there are none) and returns its
  // position. copy: the current row's copy named current name + "-コピ-".
  int AddLin(int current, bool copy);
  // Deletes a user row after its questions; true when it went (or, the only
  // row, was emptied). A row that may not go answers "指定行は削除出来ません。".
  bool DelLin(int row);
  // The name editor was left with text. False when the question about a
  // used name was cancelled: the editor stays open, the cell unchanged.
  bool EditName(int row, const QString& text);
  // The kind selector was left with kind (EKK_BTM: nothing chosen). False
  // when the change was refused: the row keeps its kind.
  bool ChangeKind(int row, EKKind kind);
  void SetDaiInp(int row, const QString& text);
  void SetNFUse(int row, bool on);
  void SetKUse(int row, bool on);
  void SetCap(int row, const QString& text);
  void MoveRow(int from, int to);
  // The marks of the last dropped table: every row's are cleared before a
  // drop, then the rows it updated or added are marked.
  void ClearDropMarks();
  void MarkDropped(int row, bool added);
  // Drops the former names of one row or of every row after confirmation;
  // returns the number of rows changed (0 when declined or none had any).
  int DelKyuKam(int row);
  int DelAllKyuKam();
  static QString KyuKamDroppedStatus(int rows);
  // Switches the account type between 一般用 and 農業所得用, rebuilding the
  // built-in rows. First-run mode asks first (false when declined, nothing
  // changed); the rows become the new type's table followed by the rows the
  // user added. Otherwise the old type's own expense rows are dropped only
  // after a question.
  bool ChgKKType();
  // The switch button's caption: designed with "$" standing for the other
  // type's name.
  QString ChgKKTypeCaption(const QString& designed) const;

  // --- acceptance -----------------------------------------------------------
  // Trims every name text, then runs the checks in order; the first failure
  // or none.
  RKamokuCheckFailure Check();
  // The message for one trimmed name text, or empty when it passes the
  // checks of a single row.
  static QString CheckNameText(const QString& text);

 private:
  bool AnyInUse(const QStringList& names) const;
  QStringList InUse(const QStringList& names) const;
  int DropFormerNames(const QVector<int>& rows);
  RKamokuEditRow RowFromAccount(const RAKamoku& account) const;

  IPrompt& prompt_;
  UseSKamFn useSKam_;
  QVector<RKamokuEditRow> rows_;
  EKKType kkType_ = ekk一般用;
  bool initMode_ = false;
  bool modified_ = false;
};
