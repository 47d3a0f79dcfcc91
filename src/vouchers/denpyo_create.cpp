// Vouchers made by commands: from text, as a copy, as a red voucher and from
// pasted statement rows. Each turns the new-input row into the voucher.
#include "core/dates.h"
#include "core/den_kind.h"
#include "core/numbers.h"
#include "core/sides.h"
#include "storage/den_file.h"
#include "vouchers/denpyo_ops.h"

namespace {

// 31 December of the year of date.
TDateTime YearEnd(TDateTime date) { return EncodeDate(DecodeDate(date).year(), 12, 31); }

// Two ways to reverse. With adgtマイナス値 every nonzero amount on both sides of every line is negated
// and the kind stays. Any other type swaps each line's debit and credit, and a kind with a cash
// side first becomes eds振替.
void MakeReverse(RDenpyo& v, EAkaDenGenType type) {
  if (type == adgtマイナス値) {
    for (RDMeisai& m : v.mrMsi) {
      for (RKariKashi& side : m.mrK) {
        if (side.myKingaku != 0) side.myKingaku = -side.myKingaku;
      }
    }
    return;
  }
  // A reversed receipt or payment no longer has its cash on the fixed side.
  if (DenKind(v.meDenSyu).HasCashSide()) v.meDenSyu = eds振替;
  for (RDMeisai& m : v.mrMsi) std::swap(m.mrK.Debit(), m.mrK.Credit());
}

}  // namespace

// Parses the text and stamps it with the book's input user as both entry and update user,
// overwriting the text's own stamps. Without pbGetNewDenNo the number from the text stands. PutNew
// is told not to clear the edit marks.
PIDDenpyo TDenpyoOps::MakeNewDenpyo(const QString& psRDenpyo, bool pbGetNewDenNo, SDLStat psAddDLStat, bool pbKJMode) {
  if (book_.RefMode()) return nullptr;
  RDenpyo rec;
  TextToDenpyo(psRDenpyo, rec);
  SDLStat initial = psAddDLStat;
  initial.include(sds未登録);
  initial.exclude(sds新入力行);  // only the trailing row may carry it
  Stamp(rec, book_.InputUserName());
  // The range check comes before the new-input row is taken, so a refused voucher leaves the list
  // and the counter untouched.
  if (!BalancesStayInRange(nullptr, &rec, pbKJMode)) return nullptr;
  RIDDenpyo& e = TakeNewInputRow(QStringLiteral("0342"), initial);
  e.mbKariJime = pbKJMode;
  if (pbGetNewDenNo) rec.msDenNo = denNo_.GetNo();
  return PutNew(e, rec, false);
}

// The copy is dated today, or 31 December of this year for eds振期末, and always gets a new number.
// It is marked unchecked when the source is unchecked or invalid. It is itself never invalid,
// since TakeNewInputRow clears that flag, and never provisional-closing.
PIDDenpyo TDenpyoOps::MakeCopyDenpyo(PIDDenpyo src) {
  if (book_.RefMode() || !src || IsNewInputRow(*src)) return nullptr;
  book_.EnsureRead(*src);
  SDLStat initial{sds未登録};
  if (src->msDLStat.has(sds未チェック) || src->mbInvFlg) initial.include(sds未チェック);
  RDenpyo rec = src->mrDp;
  const TDateTime today = DateOf(AppNow());
  rec.mtToriBi = rec.meDenSyu == eds振期末 ? YearEnd(today) : today;
  // With the undated-copy setting the date becomes 0 and the copy is also marked unchecked.
  if (settings_.mbDenCpySpcToriBi) {
    rec.mtToriBi = 0;
    initial.include(sds未チェック);
  }
  Stamp(rec, book_.InputUserName());
  if (!BalancesStayInRange(nullptr, &rec, false)) return nullptr;
  RIDDenpyo& e = TakeNewInputRow(QStringLiteral("033"), initial);
  e.mbKariJime = false;
  rec.msDenNo = denNo_.GetNo();
  return PutNew(e, rec, true);
}

// The red voucher keeps the source's date (unless the undated setting clears it) and its
// provisional-closing flag, and gets reversed amounts. Its number is the red prefix followed by
// the source's number, e.g. prefix P and number 120 give P120, which IsAkaDen recognises.
PIDDenpyo TDenpyoOps::MakeAkaDenpyo(PIDDenpyo src) {
  // The reversal of a voucher that no longer counts would itself count.
  if (book_.RefMode() || !src || IsNewInputRow(*src) || src->mbDelFlg || src->mbInvFlg) return nullptr;
  book_.EnsureRead(*src);
  SDLStat initial{sds未登録};
  RDenpyo rec = src->mrDp;
  if (settings_.mbDenAkaCpySpcToriBi) {
    rec.mtToriBi = 0;
    initial.include(sds未チェック);
  }
  const bool kariJime = src->mbKariJime;
  const QString sourceNo = src->mrDp.msDenNo;
  Stamp(rec, book_.InputUserName());
  MakeReverse(rec, book_.Settings().meAkaDenGenType);
  // The check sees the reversed lines, the amounts actually booked.
  if (!BalancesStayInRange(nullptr, &rec, kariJime)) return nullptr;
  RIDDenpyo& e = TakeNewInputRow(QStringLiteral("032"), initial);
  e.mbKariJime = kariJime;
  rec.msDenNo = book_.Settings().msAkaDenPrefix + sourceNo;
  return PutNew(e, rec, true);
}

// Only the first pasted row is used. With kind EDS_BTM the kind follows the account (eds家計 for a
// household account, else eds振替), and the account goes on the debit side for income, the credit
// side for expenditure. With a given kind both accounts are filled and the amount comes from the
// income column. Both sides get the same amount.
PIDDenpyo TDenpyoOps::MakeNewDenpy1Mei(const RDenpyNMei& r) {
  if (book_.RefMode() || r.mars.isEmpty()) return nullptr;
  const RDenpyMeiTSS& row = r.mars.first();
  RDenpyo rec;
  RDMeisai line;
  line.msTekiyo = row.msTekiyo;
  Money amount = 0;
  if (r.meDenSyu == EDS_BTM) {
    rec.meDenSyu = book_.Accounts().IsKakeiKamoku(r.msSKamoku) ? eds家計 : eds振替;
    // Any income text makes the row income, whatever the expenditure column holds.
    const bool income = !row.msSyuunyuu.isEmpty();
    amount = LenientStrToCurr(income ? row.msSyuunyuu : row.msShisyutsu);
    line.mrK[income ? ESide::Debit : ESide::Credit].msSKamoku = r.msSKamoku;
  } else {
    rec.meDenSyu = r.meDenSyu;
    line.mrK.Debit().msSKamoku = r.msSKamoku;
    line.mrK.Credit().msSKamoku = r.msSKamokSc;
    amount = LenientStrToCurr(row.msSyuunyuu);
  }
  line.mrK.Debit().myKingaku = line.mrK.Credit().myKingaku = amount;
  rec.mrMsi = {line};
  rec.mtToriBi = r.mtToriBi;

  Stamp(rec, r.msUName.isEmpty() ? book_.InputUserName() : r.msUName);
  if (!BalancesStayInRange(nullptr, &rec, false)) return nullptr;
  RIDDenpyo& e = TakeNewInputRow(QStringLiteral("034"), SDLStat{sds未登録, sds未チェック});
  e.mbKariJime = false;
  rec.msDenNo = denNo_.GetNo();
  return PutNew(e, rec, true);
}

// One line per pasted row, each filling only one side: income on the credit side, expenditure on
// the debit, both with r.msSKamoku. With merge the lines replace those of an existing deletable
// voucher, whose date, number and stamps are kept.
PIDDenpyo TDenpyoOps::MakeNewDenpyNMei(const RDenpyNMei& r, PIDDenpyo merge) {
  if (book_.RefMode()) return nullptr;
  if (merge && (IsNewInputRow(*merge) || merge->mbDelFlg || !book_.IsCanDeleteDenpyo(*merge))) return nullptr;

  RDenpyo rec;
  RDMeisai oldFirst;
  if (merge) {
    rec = merge->mrDp;
    if (!rec.mrMsi.isEmpty()) oldFirst = rec.mrMsi.first();
  }
  rec.meDenSyu = book_.Accounts().IsKakeiKamoku(r.msSKamoku) ? eds家計 : eds振替;
  rec.mrMsi.clear();
  for (const RDenpyMeiTSS& row : r.mars) {
    RDMeisai line;
    line.msTekiyo = row.msTekiyo;
    const bool income = !row.msSyuunyuu.isEmpty();
    RKariKashi& side = line.mrK[income ? ESide::Credit : ESide::Debit];
    side.msSKamoku = r.msSKamoku;
    side.myKingaku = LenientStrToCurr(income ? row.msSyuunyuu : row.msShisyutsu);
    rec.mrMsi.push_back(line);
  }
  // The first new line gets the old first line's summary as a prefix (joined by a space) and the
  // old line's whole credit side, replacing any credit set above.
  if (merge && !rec.mrMsi.isEmpty()) {
    RDMeisai& first = rec.mrMsi.first();
    first.msTekiyo = oldFirst.msTekiyo + QLatin1Char(' ') + first.msTekiyo;
    first.mrK.Credit() = oldFirst.mrK.Credit();
  }

  if (!merge) {
    rec.mtToriBi = r.mtToriBi;
    Stamp(rec, r.msUName.isEmpty() ? book_.InputUserName() : r.msUName);
  }
  // For an invalid merge target neither its removal nor the new lines are checked, as it counts in
  // no balance. It stays invalid, so AddLines below adds nothing either.
  const bool counts = !merge || !merge->mbInvFlg;
  if (!BalancesStayInRange(merge, counts ? &rec : nullptr, merge && merge->mbKariJime)) return nullptr;
  if (merge) {
    // The old lines must be subtracted before mrDp is replaced. Subtracting afterwards would take
    // out the new lines and leave the old ones in the balances.
    SubLines(*merge);
    merge->msDLStat.include(sds未登録);
    merge->msDLStat.include(sds未チェック);
  }
  RIDDenpyo* e = merge;
  if (!merge) {
    e = &TakeNewInputRow(QStringLiteral("0341"), SDLStat{sds未登録, sds未チェック});
    e->mbKariJime = false;
    rec.msDenNo = denNo_.GetNo();
  }
  e->mrDp = rec;
  AddLines(*e);
  book_.RefreshListColumns(*e);
  if (!merge) AppendNewInputRow(true);
  book_.SetModified();
  return e;
}

// The last steps of every new voucher: the record goes into the entry, its
// lines into the balances, and a new-input row follows it.
PIDDenpyo TDenpyoOps::PutNew(RIDDenpyo& e, const RDenpyo& rec, bool markEdit) {
  e.mrDp = rec;
  AddLines(e);
  book_.RefreshListColumns(e);
  // markEdit true clears every 編集中 mark before the fresh new-input row is ensured.
  AppendNewInputRow(markEdit);
  book_.SetModified();
  return &e;
}
