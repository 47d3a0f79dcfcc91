/*
 * Implements the current balance list: each line holds a caption, a stored expression of quoted
 * account names joined by signs, and an input cell. EvalDspZanExpLst resolves every line's terms
 * against the balance lists by name on each pass, sums the current balances (the provisional ones
 * in provisional-closing mode), and only then evaluates the input formulas through the evaluator
 * set from outside, so formulas see fresh balances. SetLine, SetInput and LoadText re-evaluate
 * after editing; DeleteLines does not. SaveText and LoadText carry the lines as CSV with each
 * input kept in its formula form.
 */
#include "balances/gen_zan_list.h"

#include <algorithm>

#include "accounts/kamoku_lst.h"
#include "balances/balance_lists.h"
#include "core/amount_text.h"
#include "core/numbers.h"
#include "core/text_util.h"

namespace {

// The formula part of an input cell: after "==" the text from its second
// "=" on, otherwise the text itself.
QString FormulaPart(const QString& text) {
  // Example: "1200==A+B" gives "=A+B", because mid(at + 1) drops only the first of the two "=";
  // "500" has no "==" and comes back unchanged.
  const int at = text.indexOf(QStringLiteral("=="));
  return at >= 0 ? text.mid(at + 1) : text;
}

bool IsFormula(const QString& text) { return FormulaPart(text).startsWith(QLatin1Char('=')); }

QString Quoted(const QString& name) {
  // Doubling inner quotes is the escape SplitTerms undoes: a"b is stored as "a""b".
  return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

}  // namespace

TGenZanList::TGenZanList(const TBalanceLists& balances) : lcBalances(balances) {}

// Each term is an optional sign, then a quoted name in which a doubled quote stands for one quote.
// Example: "\"現金\"-\"借入金\"" gives ("", 現金) and ("-", 借入金). A name whose closing quote is missing
// takes the rest of the text.
QVector<QPair<QString, QString>> TGenZanList::SplitTerms(const QString& stored) {
  QVector<QPair<QString, QString>> terms;
  int i = 0;
  const int n = stored.size();
  while (i < n) {
    QString op;
    while (i < n && stored[i].isSpace()) ++i;
    if (i < n && (stored[i] == QLatin1Char('+') || stored[i] == QLatin1Char('-'))) op = stored[i++];
    while (i < n && stored[i].isSpace()) ++i;
    if (i >= n || stored[i] != QLatin1Char('"')) break;  // not a term: the rest is ignored
    QString name;
    ++i;
    while (i < n) {
      if (stored[i] == QLatin1Char('"')) {
        if (i + 1 < n && stored[i + 1] == QLatin1Char('"')) {
          name += QLatin1Char('"');
          i += 2;
          continue;
        }
        ++i;
        break;
      }
      name += stored[i++];
    }
    terms.append({op, name});
  }
  return terms;
}

QString TGenZanList::ExpToDisplay(const QString& stored) {
  QString out;
  for (const auto& [op, name] : SplitTerms(stored)) {
    // The first term gets a sign only when it subtracts, and every later term always gets one, "+"
    // when stored without. Example: ("", A), ("-", B) gives "[A]-[B]".
    if (!out.isEmpty() || op == QLatin1String("-")) out += op.isEmpty() ? QStringLiteral("+") : op;
    out += QLatin1Char('[') + name + QLatin1Char(']');
  }
  return out;
}

// The reverse of ExpToDisplay: a name is the text up to the next "]", so a name cannot hold "]".
// Reading stops at the first piece that is not a bracketed name. Example: "+[A] [B]" gives
// "\"A\"+\"B\"".
QString TGenZanList::DisplayToExp(const QString& display) {
  QString out;
  int i = 0;
  const int n = display.size();
  while (i < n) {
    QString op;
    while (i < n && display[i].isSpace()) ++i;
    if (i < n && (display[i] == QLatin1Char('+') || display[i] == QLatin1Char('-'))) op = display[i++];
    while (i < n && display[i].isSpace()) ++i;
    if (i >= n || display[i] != QLatin1Char('[')) break;
    const int close = display.indexOf(QLatin1Char(']'), i + 1);
    if (close < 0) break;
    const QString name = display.mid(i + 1, close - i - 1);
    i = close + 1;
    // A leading "+" is dropped, and a later term without a sign gets "+", matching the form
    // SplitTerms reads.
    if (out.isEmpty() && op == QLatin1String("+")) op.clear();
    if (!out.isEmpty() && op.isEmpty()) op = QStringLiteral("+");
    out += op + Quoted(name);
  }
  return out;
}

// Replaces every line with one line per whole-book (user 0) row of an asset or liability account;
// rows of other classes get no line, and the inputs start empty.
void TGenZanList::MakeDspZanExpLst(const TKamokuLst& accounts) {
  lrLines.clear();
  for (const RZandakaAl& row : lcBalances.List(0)) {
    const EBalanceClass c = BalanceClassOf(accounts.GetKKind(row.mrZ.msSKamoku));
    if (c != EBalanceClass::Asset && c != EBalanceClass::Liability) continue;
    const QString name = accounts.SLS(row.mrZ.msSKamoku);
    RLine line;
    line.mrExp = {name, Quoted(name), QString()};
    lrLines.append(line);
  }
  EvalDspZanExpLst();
}

// Callers must pass a resolved, in-range term; EvalLine checks this before it calls here and
// RowPending.
const RZandaka& TGenZanList::Row(const RZanOpe& ope) const {
  const RZandakaAl& al = lcBalances.List(ope.miUser)[ope.miRow];
  return lcBalances.KariJimeMode() ? al.mrKariZ : al.mrZ;
}

bool TGenZanList::RowPending(const RZanOpe& ope) const {
  const RZandakaAl& al = lcBalances.List(ope.miUser)[ope.miRow];
  // Pending means the row's new or extended update counters are above zero, the provisional pair
  // in provisional-closing mode.
  return lcBalances.KariJimeMode() ? al.miKariNewUpdDen + al.miKariExtUpdDen > 0 : al.miNewUpdDen + al.miExtUpdDen > 0;
}

void TGenZanList::EvalLine(RLine& line) {
  line.mrOpes.clear();
  line.myZan = 0;
  line.mbZanPending = false;
  const QVector<QPair<QString, QString>> terms = SplitTerms(line.mrExp.ms加減式);
  // A line of one account captioned with that account shows the account's
  // current short name, also after the account was renamed.
  if (terms.size() == 1) {
    // Only the row is compared with the caption's row, not the user, so a term naming a user still
    // renames the caption.
    int user = 0;
    const int row = lcBalances.ScanZandakaUsrLst(terms[0].second, user);
    if (row >= 0 && lcBalances.ScanZandakaLst(line.mrExp.msCap) == row) {
      line.mrExp.msCap = lcBalances.List(0)[row].mrZ.msSKamoku;
    }
  }
  for (const auto& [op, name] : terms) {
    RZanOpe ope;
    ope.msOpe = op;
    ope.miRow = lcBalances.ScanZandakaUsrLst(name, ope.miUser);
    // A name without a balance row (or an unknown user) is skipped.
    if (ope.miRow < 0 || ope.miUser < 0 || ope.miRow >= lcBalances.List(ope.miUser).size()) continue;
    line.mrOpes.append(ope);
    const Money v = Row(ope).myGenZan;
    // Example: balances A 100 and B 30 with terms ("", A), ("-", B) give 70.
    line.myZan += op == QLatin1String("-") ? -v : v;
    line.mbZanPending = line.mbZanPending || RowPending(ope);
  }
}

// Only an input that starts with "=" is evaluated, and only when an evaluator is set. On failure
// the result part is dropped, leaving "=" and the formula, and msError keeps the error. On success
// the cell becomes result "==" expression, with a trailing "..." removed from the result. Example:
// "=A+B" evaluating to 1200 becomes "1200==A+B".
void TGenZanList::EvalInput(RLine& line) {
  line.msError.clear();
  line.mbInpUsedZan = false;
  const QString formula = FormulaPart(line.mrExp.ms入力式);
  if (!formula.startsWith(QLatin1Char('=')) || !lfEval) return;
  QString result, error;
  bool pending = false;
  if (!lfEval(formula.mid(1), result, pending, error)) {
    line.msError = error;
    line.mrExp.ms入力式 = formula;
    return;
  }
  if (result.endsWith(QStringLiteral("..."))) result.chop(3);
  line.mrExp.ms入力式 = result + QStringLiteral("==") + formula.mid(1);
  line.mbInpUsedZan = pending;
}

void TGenZanList::EvalDspZanExpLst() {
  // Balances first: an input formula may name any line's caption.
  for (RLine& line : lrLines) EvalLine(line);
  for (RLine& line : lrLines) EvalInput(line);
}

// Reads the values of the last evaluation without evaluating again; the first line with that
// caption wins.
bool TGenZanList::f現残科目値取得(const QString& ps現残科目名, Money& ryVal, bool& rbUpdateDen) const {
  for (const RLine& line : lrLines) {
    if (line.mrExp.msCap != ps現残科目名) continue;
    ryVal = line.myZan;
    rbUpdateDen = line.mbZanPending;
    return true;
  }
  return false;
}

void TGenZanList::SetLine(int row, const QString& caption, const QString& expression) {
  // Any row out of range appends a new line, not only -1.
  if (row < 0 || row >= Count()) {
    lrLines.append(RLine{});
    row = Count() - 1;
  }
  lrLines[row].mrExp.msCap = caption;
  lrLines[row].mrExp.ms加減式 = expression;
  EvalDspZanExpLst();
}

int TGenZanList::DeleteLines(QList<int> rows) {
  // Descending order without duplicates keeps each later index valid after an earlier removal;
  // indexes out of range are not counted.
  std::sort(rows.begin(), rows.end(), std::greater<int>());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  int gone = 0;
  for (int r : rows) {
    if (r < 0 || r >= Count()) continue;
    lrLines.remove(r);
    ++gone;
  }
  return gone;
}

QString TGenZanList::SetInput(int row, const QString& typed) {
  if (row < 0 || row >= Count()) return {};
  const RAmountText a = ReadAmountText(typed);
  QString input;
  switch (a.meKind) {
    // A refused text returns before the input is touched, so the old input stays; an empty text
    // clears it.
    case EAmountText::Refused: return a.msError;
    case EAmountText::Number: input = CurrToStr(a.myValue); break;
    case EAmountText::Expression: input = QLatin1Char('=') + a.msExpression; break;
    case EAmountText::Empty: break;
  }
  lrLines[row].mrExp.ms入力式 = input;
  EvalInput(lrLines[row]);
  return {};
}

Money TGenZanList::InputValue(int row) const {
  const QString& text = lrLines[row].mrExp.ms入力式;
  const int at = text.indexOf(QStringLiteral("=="));
  if (IsFormula(text) && at < 0) return 0;  // a formula that failed has no value
  // An evaluated formula's value is its result part, so "1200==A+B" gives 1200.
  return LenientStrToCurr(at >= 0 ? text.left(at) : text);
}

QString TGenZanList::CellText(int row, int col) const {
  const RLine& line = lrLines[row];
  switch (col) {
    case egzCap: return line.mrExp.msCap;
    case egzZan: return FormatMoneyGrid(line.myZan);
    case egzInp: {
      const QString& text = line.mrExp.ms入力式;
      if (text.isEmpty()) return {};
      const int at = text.indexOf(QStringLiteral("=="));
      if (at >= 0) return FormatMoneyGrid(LenientStrToCurr(text.left(at)));
      return IsFormula(text) ? text : FormatMoneyGrid(LenientStrToCurr(text));
    }
    // The difference is the balance less the input value, blank while the input is empty.
    case egzDiff: return line.mrExp.ms入力式.isEmpty() ? QString() : FormatMoneyGrid(line.myZan - InputValue(row));
  }
  return {};
}

bool TGenZanList::Pending(int row, int col) const {
  const RLine& line = lrLines[row];
  // Only the balance and input columns can be pending.
  if (col == egzZan) return line.mbZanPending;
  if (col == egzInp) return line.mbInpUsedZan;
  return false;
}

QString TGenZanList::SaveText() const {
  QString text;
  for (const RLine& line : lrLines) {
    // Storing only the formula part keeps evaluated results out of the text; LoadText evaluates
    // again.
    text += QuoteCsvText(line.mrExp.msCap) + QLatin1Char(',') + QuoteCsvText(line.mrExp.ms加減式) + QLatin1Char(',') +
            QuoteCsvText(FormulaPart(line.mrExp.ms入力式)) + QStringLiteral("\r\n");
  }
  return EscapeFieldText(text);
}

bool TGenZanList::LoadText(const QString& text) {
  // An empty text returns false and leaves the lines as they were; any other text replaces them.
  if (text.isEmpty()) return false;
  lrLines.clear();
  ForEachLine(UnescapeFieldText(text), [this](QStringView view) {
    QString rest = view.toString();
    if (rest.isEmpty()) return;
    RLine line;
    line.mrExp.msCap = SplitCsvField(rest, QLatin1Char(','));
    line.mrExp.ms加減式 = SplitCsvField(rest, QLatin1Char(','));
    line.mrExp.ms入力式 = SplitCsvField(rest, QLatin1Char(','));
    lrLines.append(line);
  });
  EvalDspZanExpLst();
  return !lrLines.isEmpty();
}

QString TGenZanList::ClipText(const QList<int>& rows) const {
  QString out;
  for (int r : rows) {
    QStringList cells;
    for (int c = 0; c < kGenZanCols; ++c) cells << FlattenField(CellText(r, c));
    out += cells.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
  }
  return out;
}

QString TGenZanList::ClipHtml(const QList<int>& rows) const {
  QString out;
  for (int r : rows) {
    out += QStringLiteral("<tr>");
    for (int c = 0; c < kGenZanCols; ++c) {
      // The caption column is left-aligned and every value column right-aligned.
      const QString align = c == egzCap ? QString() : QStringLiteral(" align=\"right\"");
      out +=
          QStringLiteral("<td") + align + QLatin1Char('>') + CellText(r, c).toHtmlEscaped() + QStringLiteral("</td>");
    }
    out += QStringLiteral("</tr>\r\n");
  }
  return out;
}
