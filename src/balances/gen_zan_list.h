// The current balance list (現在残高一覧) without its window: user-defined
// lines, each the signed sum of account balances (RZanExp), next to a value
// the user types and their difference; the lines' balances are named in
// calculator expressions by caption. The stored one-line form DSPZANEXP, the
// display form of the expressions and the text/HTML table of a copy.
//
// Single-threaded (the GUI thread). Keeps a reference to the book's
// balances; the terms are resolved again at every evaluation, so that rows
// added to the balance lists never leave a term pointing at a moved row.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

#include "core/types.h"

class TBalanceLists;
class TKamokuLst;

struct RZanExp {
  QString msCap;
  QString ms加減式;  // "\"現金\"+\"普通預金\"-\"借入金\"" (a term may be "name:user")
  QString ms入力式;  // a number, or "=" and an expression; evaluated: result "==" formula
};

// One evaluated term: the balance row (user, row) and its operator.
struct RZanOpe {
  int miUser = 0;
  int miRow = -1;
  QString msOpe;  // empty or "+" adds, "-" subtracts
};

// The grid columns.
enum EGenZanCol : int { egzCap = 0, egzZan = 1, egzInp = 2, egzDiff = 3 };
inline constexpr int kGenZanCols = 4;

class TGenZanList {
 public:
  // Evaluates a calculator expression (the text after "="): false with an
  // error text when it fails; usedBalances tells whether it named a line.
  using TEvaluator =
      std::function<bool(const QString& expression, QString& result, bool& usedBalances, QString& error)>;

  explicit TGenZanList(const TBalanceLists& balances);
  void SetEvaluator(TEvaluator evaluator) { lfEval = std::move(evaluator); }
  const TBalanceLists& Balances() const { return lcBalances; }

  int Count() const { return static_cast<int>(lrLines.size()); }
  const RZanExp& Line(int row) const { return lrLines[row].mrExp; }

  // One line per asset or liability balance row: caption the short name,
  // expression that account alone.
  void MakeDspZanExpLst(const TKamokuLst& accounts);
  // Terms resolved again, balances summed, formula inputs evaluated.
  void EvalDspZanExpLst();
  // After balances changed: balances again and every formula input.
  void ReCalc() { EvalDspZanExpLst(); }

  // The balance of the first line captioned name; pending: some of its
  // balances have voucher changes not yet saved. False when none.
  bool f現残科目値取得(const QString& ps現残科目名, Money& ryVal, bool& rbUpdateDen) const;

  // Sets (row >= 0) or appends (row -1) a line's caption and expression.
  void SetLine(int row, const QString& caption, const QString& expression);
  // Deletes the rows; answers how many went.
  int DeleteLines(QList<int> rows);
  // The user typed into the input column (ReadAmountText): a number is kept
  // as its canonical text, an expression, with or without the leading "=",
  // is evaluated. A text that is neither leaves the input as it was and is
  // answered with the problem; empty when the input was taken.
  QString SetInput(int row, const QString& typed);

  // What the grid shows.
  QString CellText(int row, int col) const;
  Money Balance(int row) const { return lrLines[row].myZan; }
  Money InputValue(int row) const;
  // The cell's value depends on balances with pending voucher changes.
  bool Pending(int row, int col) const;
  // The last error of a row's input formula (empty when it evaluated).
  QString InputError(int row) const { return lrLines[row].msError; }

  // DSPZANEXP: the lines as CSV in one escaped line, and back (false when
  // the text held no line).
  QString SaveText() const;
  bool LoadText(const QString& text);

  // The text (TAB-separated lines) and the HTML table rows ("<tr>" each,
  // values right-aligned) of the rows.
  QString ClipText(const QList<int>& rows) const;
  QString ClipHtml(const QList<int>& rows) const;

  // "[現金]+[普通預金]-[借入金]" and the stored form, both ways.
  static QString ExpToDisplay(const QString& stored);
  static QString DisplayToExp(const QString& display);
  // The terms of a stored expression: (operator, name) in order.
  static QVector<QPair<QString, QString>> SplitTerms(const QString& stored);

 private:
  struct RLine {
    RZanExp mrExp;
    QVector<RZanOpe> mrOpes;
    Money myZan = 0;
    bool mbZanPending = false;
    bool mbInpUsedZan = false;
    QString msError;
  };
  void EvalLine(RLine& line);
  void EvalInput(RLine& line);
  const RZandaka& Row(const RZanOpe& ope) const;
  bool RowPending(const RZanOpe& ope) const;

  const TBalanceLists& lcBalances;
  TEvaluator lfEval;
  QVector<RLine> lrLines;
};
