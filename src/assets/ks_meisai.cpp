/*
 * Lets the detail lines of one ledger item be edited as a grid and keeps their derived cells up to
 * date. The free accessors map grid columns to the text fields of a line. TKSMeisaiGrid changes
 * the item's lines in place. RecalcKSMeisaiLin runs its steps in a fixed order: quantity, amount,
 * sale, running amounts, expense. How far down the running amounts go depends on RecalcLinesBelow.
 * An ordinary line's expense also refreshes the extra line of the same year, whose share copies
 * the ordinary line's.
 */
#include "assets/ks_meisai.h"

#include "assets/ks_round.h"
#include "core/dates.h"
#include "core/numbers.h"

namespace {

// The date column and anything out of range have no text field and give null.
QString* CellPtr(RKMeisai& m, EKSCol col) {
  switch (col) {
    case kscTekiyo: return &m.msTekiyo;
    case kscSytSuryo: return &m.msySytSuryo;
    case kscSytTanka: return &m.msySytTanka;
    case kscSytKingaku: return &m.msySytKingaku;
    case kscSyokyakuGaku: return &m.msySyokyakuGaku;
    case kscRitsu: return &m.msdSyoRitsuOrKai;
    case kscIdoSuryo: return &m.msyIdoSuryo;
    case kscIdoKingaku: return &m.msyIdoKingaku;
    case kscGenSuryo: return &m.msyGenSuryo;
    case kscGenKingaku: return &m.msyGenKingaku;
    case kscSenWariai: return &m.msiBkoSenWariai;
    case kscHitsuyoGaku: return &m.msyBkoHitsuyoGaku;
    case kscSonota: return &m.msBkoSonota;
    default: return nullptr;
  }
}

}  // namespace

QString& KSCell(RKMeisai& line, EKSCol col) {
  QString* cell = CellPtr(line, col);
  // Q_ASSERT checks this only in debug builds.
  Q_ASSERT(cell);
  return *cell;
}

// Reuses the mutable overload; the result is returned as const, so nothing is written through it.
const QString& KSCell(const RKMeisai& line, EKSCol col) { return KSCell(const_cast<RKMeisai&>(line), col); }

// A cell holding only blanks counts as empty.
bool IsFilledCell(const QString& cell) { return !cell.trimmed().isEmpty(); }

Money KSMoney(const QString& cell) { return LenientStrToCurr(cell); }

bool IsEmptyKSLine(const RKMeisai& line) { return line.mtTsukiHi == 0 || !IsFilledCell(line.msTekiyo); }

int KSLineYear(const RKMeisai& line) {
  const QDate d = DecodeDate(line.mtTsukiHi);
  return d.isValid() ? d.year() : 0;
}

int TKSMeisaiGrid::Method() const { return StrToSHKnd(item_.msSyokayuHouhou); }

EKTKnd TKSMeisaiGrid::Kind(int row) const { return FindKTKndInStr(Line(row).msTekiyo); }

// The row itself is excluded. Lines without a date all have year 0 and match each other.
int TKSMeisaiGrid::FindSameYearLin(int row, EKTKnd kind) const {
  const int year = KSLineYear(Line(row));
  for (int r = 0; r < RowCount(); ++r) {
    if (r != row && Kind(r) == kind && KSLineYear(Line(r)) == year) return r;
  }
  return -1;
}

// Lines with no kind are skipped; with nothing above, the line starts from 0.
Money TKSMeisaiGrid::GetPrevGenKingaku(int row) const {
  for (int r = row - 1; r >= 0; --r) {
    if (Kind(r) != EKT_OTHER) return KSMoney(Line(r).msyGenKingaku);
  }
  return 0;
}

void TKSMeisaiGrid::SetMoney(int row, EKSCol col, Money value) { KSCell(Line(row), col) = CurrToStr(value); }

void TKSMeisaiGrid::RecalcKSMeisaiLin(int row, int steps) {
  RKMeisai& m = Line(row);
  if ((steps & rsQuantity) && IsFilledCell(m.msySytSuryo)) m.msyGenSuryo = m.msySytSuryo;
  if ((steps & rsAmount) && IsFilledCell(m.msySytSuryo) && IsFilledCell(m.msySytTanka)) {
    // Quantity and unit price both carry kMoneyScale, so their product, taken in WideInt, is kept
    // as an exact amount over kMoneyScale before rounding. Example: 3 × 1,000 gives 3,000.
    const RExactAmount amount{WideInt(KSMoney(m.msySytSuryo)) * KSMoney(m.msySytTanka), kMoneyScale};
    SetMoney(row, kscSytKingaku, RoundByDecFract(amount, edfNone));
  }
  if ((steps & rsSale) && Kind(row) == EKTBaikyaku) SetMoney(row, kscIdoKingaku, -GetPrevGenKingaku(row));
  // When RecalcLinesBelow says no, only this line's own current amount is recomputed.
  if (steps & rsRunning) RecalcGenKingaku(row, !RecalcLinesBelow(row));
  if ((steps & rsExpense) && IsFilledCell(m.msySyokyakuGaku)) {
    RecalcExpense(row);
    if (Kind(row) == EKTSyokyaku) {
      const int extra = FindSameYearLin(row, EKTWarimashi);
      if (extra >= 0 && IsFilledCell(Line(extra).msySyokyakuGaku)) RecalcExpense(extra);
    }
  }
}

bool TKSMeisaiGrid::RecalcLinesBelow(int row) const {
  bool anyBelow = false;
  // Lines below with no kind are not counted. With no kinded line below, no question is asked.
  for (int r = row + 1; r < RowCount() && !anyBelow; ++r) anyBelow = Kind(r) != EKT_OTHER;
  if (!anyBelow) return true;
  switch (runningRecalc_) {
    case rrNever: return false;
    // rrAsk without a callback counts as no.
    case rrAsk: return askRunning_ && askRunning_();
    case rrAutomatic: return true;
  }
  return true;
}

// The share depends on the kind. A blank share on an ordinary line is filled with the item's
// default share, or 100 for 少額. An extra line copies the same-year ordinary line's share, or uses
// 100 without one. Other kinds use 100 and leave the share cell alone. Example: 50,000 at 80 gives
// 40,000 before rounding.
void TKSMeisaiGrid::RecalcExpense(int row) {
  RKMeisai& m = Line(row);
  int share = kFullShare;
  if (Kind(row) == EKTSyokyaku) {
    if (!IsFilledCell(m.msiBkoSenWariai)) {
      m.msiBkoSenWariai = QString::number(Method() == ESHSyogaku ? kFullShare : item_.miDefSenWariai);
    }
    share = LenientStrToInt(m.msiBkoSenWariai);
  } else if (Kind(row) == EKTWarimashi) {
    const int main = FindSameYearLin(row, EKTSyokyaku);
    m.msiBkoSenWariai = main >= 0 ? Line(main).msiBkoSenWariai : QString::number(kFullShare);
    share = LenientStrToInt(m.msiBkoSenWariai);
  }
  const RExactAmount expense = Scaled(KSMoney(m.msySyokyakuGaku), share, kFullShare);
  SetMoney(row, kscHitsuyoGaku, RoundByDecFract(expense, decFract_));
}

// Lines are handled top down, so each one reads the already updated line above. A blank amount
// cell leaves its line unchanged.
void TKSMeisaiGrid::RecalcGenKingaku(int row, bool thisLineOnly) {
  const int last = thisLineOnly ? row : RowCount() - 1;
  for (int r = row; r <= last; ++r) {
    RKMeisai& m = Line(r);
    switch (Kind(r)) {
      case EKTKounyuu:
        if (!IsFilledCell(m.msySytKingaku)) break;
        // 少額 purchases add to the running amount, so several purchases build up: 100,000 plus
        // 50,000 gives 150,000. Other methods restart at the purchase amount.
        SetMoney(r, kscGenKingaku, (Method() == ESHSyogaku ? GetPrevGenKingaku(r) : 0) + KSMoney(m.msySytKingaku));
        break;
      case EKTSyokyaku:
      case EKTWarimashi:
        if (IsFilledCell(m.msySyokyakuGaku))
          SetMoney(r, kscGenKingaku, GetPrevGenKingaku(r) - KSMoney(m.msySyokyakuGaku));
        break;
      case EKTIdo:
        if (IsFilledCell(m.msyIdoKingaku)) SetMoney(r, kscGenKingaku, GetPrevGenKingaku(r) + KSMoney(m.msyIdoKingaku));
        break;
      case EKTBaikyaku:
        // A sale moves the whole previous amount out and leaves 0.
        SetMoney(r, kscIdoKingaku, -GetPrevGenKingaku(r));
        SetMoney(r, kscGenKingaku, 0);
        break;
      case EKT_OTHER: break;
    }
  }
}
