// The voucher search: its targets, the condition rows (RSchInf) with their
// stored one-line form, and the matching of a voucher list entry against up
// to four rows joined by AND. Matching reads only the entry's cached list
// columns; no voucher file is opened.
//
// Single-threaded; the condition objects belong to the rows that hold them.
#pragma once

#include <QString>
#include <QVector>
#include <array>
#include <functional>
#include <memory>

#include "core/types.h"
#include "vouchers/ope_cond.h"

class TKamokuLst;

// The search-only target codes after the list's column codes.
enum ESchTarget : int {
  estBlank = -1,
  estAll = 0,
  estKamoku = 11,
  estDebitKind = 12,
  estCreditKind = 13,
  estKind = 14,
  estImage = 15,
};

struct RTarget {
  int miID = estBlank;
  QString msName;
  EPtnType meType = eptStr;
  ECond meDefCond = ecdNone;
};

struct RSchInf {
  RTarget mrTarget;
  ECond meCond = ecdNone;
  QString msPattern;
  std::shared_ptr<TOpeCond> mcC_Cond = std::make_shared<TOpeCond>();
};

// The dialog has four rows; so has every condition set.
inline constexpr int kSchRows = 4;
using TSchInfSet = std::array<RSchInf, kSchRows>;

// The blank target (caption " ").
RTarget BlankTarget();
// The target of a code with its caption (the list's header for codes 3-8),
// type and preselected comparison; the blank target for an unknown code.
RTarget DenSchTarget(int id);
// The targets in dialog order, the blank one excluded: "(全て)", the
// account and kind targets, the list's column targets in the order of
// columnCodes, then the image-file target.
QVector<RTarget> DenSchTargets(const QVector<int>& columnCodes);
// A fresh set: row 1 "(全て)", the others blank, no comparison.
TSchInfSet DefaultSchInfSet();

// The stored form: per row the target id, the type ordinal, the pattern
// (comma-escaped) and the comparison ordinal, all joined by ",".
QString SchInfSetToText(const TSchInfSet& set);
// Reads groups of four fields; unknown targets become blank rows. Rows past
// the text stay blank.
TSchInfSet SchInfSetFromText(const QString& text);
// The same for another list's targets: targetOf gives the target of a code
// (the blank target for an unknown one).
TSchInfSet SchInfSetFromText(const QString& text, const std::function<RTarget(int)>& targetOf);

// Where a match lies: the target code and the account's position.
struct RFoundPlace {
  int miCol = 0;
  int miLine = -1;
};

// The matching both searches share (the voucher list's and the fixed-asset
// ledger's): does the entry meet every compiled row? A blank or uncompiled
// row, or one whose comparison takes neither numbers nor texts, holds. For a
// row of target id, numbers(id, cond, visit) calls visit(code, value, zero)
// and texts(id, visit) calls visit(code, line, text) on the entry's
// candidates in order, each answering true as soon as visit does. place
// (when given) gets where the last holding row matched: a number lies in no
// line (-1).
template <typename Numbers, typename Texts>
bool MatchEveryRow(const TSchInfSet& set, RFoundPlace* place, Numbers numbers, Texts texts) {
  RFoundPlace found{0, -1};
  for (const RSchInf& row : set) {
    const int id = row.mrTarget.miID;
    if (id == estBlank || !row.mcC_Cond) continue;
    const TOpeCond& c = *row.mcC_Cond;
    bool holds = false;
    if (c.HasNum()) {
      holds = numbers(id, c, [&](int code, double v, bool zero) {
        if (!c.TestNum(v, zero)) return false;
        found = {code, -1};
        return true;
      });
    } else if (c.HasStr()) {
      holds = texts(id, [&](int code, int line, const QString& v) {
        if (!c.TestStr(v)) return false;
        found = {code, line};
        return true;
      });
    } else {
      continue;
    }
    if (!holds) return false;
  }
  if (place) *place = found;
  return true;
}

// Compiles every row with the option set. Answers the messages of rows whose
// regular expression does not compile (those rows then never hold).
QStringList CompileSchInfSet(TSchInfSet& set, SE全半検 options);
// Does the entry meet every row? place (when given) gets where the last
// holding row matched.
bool MatchSchInf(const TSchInfSet& set, const RIDDenpyo& e, const TKamokuLst& accounts, RFoundPlace* place = nullptr);
// Some row's regular expression stopped at its step limit.
bool SchInfSetLimitHit(const TSchInfSet& set);
// The notice shown once a search gave up such an expression.
QString LimitHitMessage();

// A row as the user set it, checked before it is taken: an expression that
// does not compile, or a numeric comparison without a value (which would
// otherwise compare as zero). Empty when the row can be taken.
QString CheckSchInfRow(const RSchInf& row);
