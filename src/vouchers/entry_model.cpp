// The entry window's form: grid columns, record mapping and committing.
#include "vouchers/entry_model.h"

#include <cstdlib>

#include "accounts/kamoku_load.h"
#include "core/dates.h"
#include "core/den_kind.h"
#include "core/money_range.h"
#include "core/numbers.h"
#include "core/sides.h"
#include "storage/den_file.h"

namespace {

// Whitespace-only text counts as no amount.
bool Has(const QString& amountText) { return !amountText.trimmed().isEmpty(); }
Money Amount(const QString& amountText) { return DenCellAmount(amountText); }
// Blank only when there is neither an account nor an amount, so a zero beside an account is still
// written out.
QString AmountText(const QString& account, Money amount) {
  return account.isEmpty() && amount == 0 ? QString() : CurrToStr(amount);
}

// The kinds a 収支対象 may have: the household cash-like accounts.
bool IsSsiKind(EKKind k) { return DenKind(eds家計).householdKinds.has(k); }

void CleanRow(RDenFormRow& row) {
  row.msTekiyo = OneLineCellText(row.msTekiyo);
  for (QString& k : row.msKamoku) k = OneLineCellText(k);
  for (QString& a : row.msKingaku) a = OneLineCellText(a);
}

// These row limits are shared by every form. SetDenGridRowLimits raises values below 1 to 1, e.g.
// 0 becomes 1.
int gDenLineLimit = MAX_DENLIN;
int gKakeiLineLimit = MAX_KAKEILIN;

}  // namespace

void SetDenGridRowLimits(int lines, int householdLines) {
  gDenLineLimit = std::max(lines, 1);
  gKakeiLineLimit = std::max(householdLines, 1);
}

// The household layout uses the household limit; every other layout uses the general one.
int DenGridRowLimit(EDenSyu format) {
  return DenKind(format).layout == EDenLayout::Household ? gKakeiLineLimit : gDenLineLimit;
}

// The first columnCount entries of the kind's column table, in display order.
QVector<EDenField> DenGridColumns(EDenSyu format) {
  const RDenKind& kind = DenKind(format);
  return QVector<EDenField>(kind.columns.begin(), kind.columns.begin() + kind.columnCount);
}

QStringList DenGridTitles(EDenSyu format) {
  const RDenKind& kind = DenKind(format);
  QStringList titles;
  for (std::size_t i = 0; i < kind.columnCount; ++i) titles << QString::fromUtf16(kind.titles[i]);
  return titles;
}

// −1 when the format has no column for the field.
int DenGridColumnOf(EDenSyu format, EDenField field) { return DenGridColumns(format).indexOf(field); }

// Any field other than the four account and amount fields maps to the summary.
QString& DenRowField(RDenFormRow& row, EDenField field) {
  switch (field) {
    case edf借方科目: return row.msKamoku.Debit();
    case edf貸方科目: return row.msKamoku.Credit();
    case edf借方金額: return row.msKingaku.Debit();
    case edf貸方金額: return row.msKingaku.Credit();
    default: return row.msTekiyo;
  }
}

// Returns a copy; the const_cast only reuses the mapping, and nothing is written.
QString DenRowField(const RDenFormRow& row, EDenField field) {
  return DenRowField(const_cast<RDenFormRow&>(row), field);
}

// Each tab, CR or LF becomes one space, so "a\r\nb" becomes "a  b" with two spaces.
QString OneLineCellText(const QString& text) {
  QString out = text;
  for (QChar& c : out) {
    if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
  }
  return out;
}

// Works on a copy, so the form itself is unchanged. Only edfmUnChecked makes the record unchecked.
RDenpyo DenFormRecord(const RDenForm& form, EDenFormMode mode) {
  RDenForm clean = form;
  clean.msDenNo = OneLineCellText(clean.msDenNo);
  clean.msUpdUName = OneLineCellText(clean.msUpdUName);
  clean.msKakeiSsiKam = OneLineCellText(clean.msKakeiSsiKam);
  for (RDenFormRow& row : clean.rows) CleanRow(row);
  return DenFormToDenpyo(clean, mode == edfmUnChecked);
}

// Lays a record out in the grid of format, which may differ from the record's own kind. ssiKam,
// when given, is the household account to show.
RDenForm DenRecordForm(const RDenpyo& rec, EDenSyu format, const QString& ssiKam) {
  const RDenKind& kind = DenKind(format);
  RDenForm f;
  f.meDenSyu = format;
  f.mtToriBi = rec.mtToriBi;
  f.msDenNo = rec.msDenNo;
  f.msUpdUName = rec.msUpdUName;
  for (const RDMeisai& m : rec.mrMsi) {
    RDenFormRow row;
    row.msTekiyo = m.msTekiyo;
    switch (kind.layout) {
      case EDenLayout::Cash: {
        const ESide side = kind.EntrySide();
        const RKariKashi& k = m.mrK[side];
        // A line with nothing on the entry side and no summary gives no row. FitDenGridRows pads
        // the grid afterwards.
        if (k.msSKamoku.isEmpty() && k.myKingaku == 0 && m.msTekiyo.isEmpty()) continue;
        row.msKamoku[side] = k.msSKamoku;
        row.msKingaku[side] = AmountText(k.msSKamoku, k.myKingaku);
        break;
      }
      case EDenLayout::Household: {
        // The first line that yields a household account fixes it: the argument, or else that
        // line's debit account.
        if (f.msKakeiSsiKam.isEmpty()) f.msKakeiSsiKam = ssiKam.isEmpty() ? m.mrK.Debit().msSKamoku : ssiKam;
        const RKariKashi& k = m.mrK.Credit();
        row.msKamoku[kHouseholdAccountSide] = k.msSKamoku;
        // A negative credit amount is shown as positive in the column opposite the income column.
        if (k.myKingaku < 0)
          row.msKingaku[Other(kHouseholdIncomeSide)] = CurrToStr(-k.myKingaku);
        else
          row.msKingaku[kHouseholdIncomeSide] = AmountText(k.msSKamoku, k.myKingaku);
        break;
      }
      case EDenLayout::Journal: {
        // Household expenditures read as debit 科目 / credit 収支対象.
        const bool flip = DenKind(rec.meDenSyu).layout == EDenLayout::Household && m.mrK.Debit().myKingaku < 0;
        for (ESide side : kBothSides) {
          const RKariKashi& k = m.mrK[flip ? Other(side) : side];
          const Money amount = flip ? -k.myKingaku : k.myKingaku;
          row.msKamoku[side] = k.msSKamoku;
          row.msKingaku[side] = AmountText(k.msSKamoku, amount);
        }
        break;
      }
    }
    f.rows << row;
  }
  FitDenGridRows(f);
  return f;
}

// The size becomes max(limit, last row with content + 1). Short grids are padded, and trailing
// empty rows beyond the limit go, but rows with content never do. E.g. limit 10 and content up to
// index 11 of 14 rows give 12 rows.
void FitDenGridRows(RDenForm& form) {
  const int limit = DenGridRowLimit(form.meDenSyu);
  int last = -1;
  for (int i = 0; i < form.rows.size(); ++i) {
    if (form.rows[i].HasContent()) last = i;
  }
  form.rows.resize(std::max(limit, last + 1));
}

RDenTotals DenFormTotals(const RDenForm& form) {
  RDenTotals t;
  auto add = [&t](Money& sum, const QString& text) {
    // mbOutOfRange records that some addition was refused by AddMoney.
    if (!AddMoney(sum, Amount(text))) t.mbOutOfRange = true;
  };
  const RDenKind& kind = DenKind(form.meDenSyu);
  for (const RDenFormRow& row : form.rows) {
    if (kind.HasCashSide()) {
      // Both totals are the entry side's: the cash side balances it.
      add(t.myKari, row.msKingaku[kind.EntrySide()]);
      t.myKashi = t.myKari;
    } else {
      add(t.myKari, row.msKingaku.Debit());
      add(t.myKashi, row.msKingaku.Credit());
    }
  }
  return t;
}

// Expands a grid row into a two-sided line for the cut buffer. A cash row gains kCashAccount with
// the same amount on the cash side only when it has an amount. A household row becomes an
// expenditure when its spending column is filled, else an income.
RDMeiCB DenRowToCB(const RDenForm& form, int r) {
  const RDenFormRow& row = form.rows[r];
  RDMeiCB cb;
  cb.msTekiyo = row.msTekiyo;
  const RDenKind& kind = DenKind(form.meDenSyu);
  switch (kind.layout) {
    case EDenLayout::Cash: {
      const ESide side = kind.EntrySide();
      cb.msKamoku[side] = row.msKamoku[side];
      cb.msKingaku[side] = row.msKingaku[side];
      if (Has(row.msKingaku[side])) {
        cb.msKamoku[kind.cashSide] = kCashAccount;
        cb.msKingaku[kind.cashSide] = row.msKingaku[side];
      }
      break;
    }
    case EDenLayout::Household: {
      const QString& account = row.msKamoku[kHouseholdAccountSide];
      const QString& spend = row.msKingaku[Other(kHouseholdIncomeSide)];
      if (Has(spend)) {  // an expenditure: debit 科目, credit 収支対象
        cb.msKamoku = {account, form.msKakeiSsiKam};
        cb.msKingaku = {spend, spend};
      } else {
        const QString& income = row.msKingaku[kHouseholdIncomeSide];
        cb.msKamoku = {form.msKakeiSsiKam, account};
        cb.msKingaku = {income, income};
      }
      break;
    }
    case EDenLayout::Journal:
      cb.msKamoku = row.msKamoku;
      cb.msKingaku = row.msKingaku;
      break;
  }
  return cb;
}

// The reverse of DenRowToCB. The grid grows to hold row r, and that row is replaced whole.
void DenCBToRow(RDenForm& form, int r, const RDMeiCB& cb, const TKamokuLst& accounts) {
  if (r >= form.rows.size()) form.rows.resize(r + 1);
  RDenFormRow row;
  row.msTekiyo = cb.msTekiyo;
  const RDenKind& kind = DenKind(form.meDenSyu);
  switch (kind.layout) {
    case EDenLayout::Cash: {
      const ESide side = kind.EntrySide();
      // The side that is not the cash.
      const ESide from = cb.msKamoku[side] == kCashAccount ? Other(side) : side;
      row.msKamoku[side] = cb.msKamoku[from];
      row.msKingaku[side] = cb.msKingaku[from];
      break;
    }
    case EDenLayout::Household: {
      // An income line has the 収支対象 on its debit side, an expenditure
      // on its credit side.
      const bool income = cb.msKamoku.Debit().isEmpty() || IsSsiKind(accounts.GetKKind(cb.msKamoku.Debit())) ||
                          !IsSsiKind(accounts.GetKKind(cb.msKamoku.Credit()));
      const ESide ssi = income ? ESide::Debit : ESide::Credit;
      // A pasted line carrying a household account replaces the form's household account.
      if (!cb.msKamoku[ssi].isEmpty()) form.msKakeiSsiKam = cb.msKamoku[ssi];
      row.msKamoku[kHouseholdAccountSide] = cb.msKamoku[Other(ssi)];
      row.msKingaku[income ? kHouseholdIncomeSide : Other(kHouseholdIncomeSide)] = cb.msKingaku[Other(ssi)];
      break;
    }
    case EDenLayout::Journal:
      row.msKamoku = cb.msKamoku;
      row.msKingaku = cb.msKingaku;
      break;
  }
  form.rows[r] = row;
}

// The buffer then holds only this row. Unless copyOnly, the row is removed and an empty one
// appended, so the later rows move up.
void TDenLineEdit::CutRow(RDenForm& form, int row, bool copyOnly) {
  if (row < 0 || row >= form.rows.size()) return;
  lrCutLinBuf = {DenRowToCB(form, row)};
  if (copyOnly) return;
  form.rows.removeAt(row);
  form.rows.append(RDenFormRow{});
  FitDenGridRows(form);
}

// row may equal the row count, to append. A trailing empty row beyond the limit is dropped; a
// filled last row is kept, so the grid grows rather than losing content.
void TDenLineEdit::InsertRow(RDenForm& form, int row) {
  if (row < 0 || row > form.rows.size()) return;
  form.rows.insert(row, RDenFormRow{});
  if (!form.rows.back().HasContent() && form.rows.size() > DenGridRowLimit(form.meDenSyu)) form.rows.removeLast();
}

// Clears, without removing, every row from row through the last row with content, and puts them in
// the buffer. Nothing happens when row lies past that last row, as on an empty form.
void TDenLineEdit::CutToEnd(RDenForm& form, int row) {
  int last = -1;
  for (int i = 0; i < form.rows.size(); ++i) {
    if (form.rows[i].HasContent()) last = i;
  }
  if (row < 0 || row > last) return;
  lrCutLinBuf.clear();
  for (int i = row; i <= last; ++i) {
    lrCutLinBuf << DenRowToCB(form, i);
    form.rows[i] = RDenFormRow{};
  }
}

void TDenLineEdit::CutClear(RDenForm& form, int row) {
  if (row < 0 || row >= form.rows.size()) return;
  lrCutLinBuf = {DenRowToCB(form, row)};
  form.rows[row] = RDenFormRow{};
}

// Pastes the whole buffer from row on, growing the grid as needed. The buffer is kept, so the same
// lines can be pasted again.
void TDenLineEdit::Paste(RDenForm& form, int row, const TKamokuLst& accounts) {
  if (row < 0) return;
  for (int i = 0; i < lrCutLinBuf.size(); ++i) DenCBToRow(form, row + i, lrCutLinBuf[i], accounts);
  FitDenGridRows(form);
}

void TDenLineEdit::CopyAmount(RDenForm& form, int row, ESide side, bool balance) {
  if (row < 0 || row >= form.rows.size()) return;
  RDenFormRow& r = form.rows[row];
  const RDenKind& kind = DenKind(form.meDenSyu);
  // Household rows just exchange their two amount columns; side and balance do not matter.
  if (kind.layout == EDenLayout::Household) {
    std::swap(r.msKingaku.Debit(), r.msKingaku.Credit());
    return;
  }
  // A voucher of no known kind has no grid to copy in.
  if (kind.layout != EDenLayout::Journal || kind.kind == EDS_BTM) return;
  if (balance) {
    const RDenTotals t = DenFormTotals(form);
    const Money own = side == ESide::Debit ? t.myKari : t.myKashi;
    const Money other = side == ESide::Debit ? t.myKashi : t.myKari;
    // The balancing amount: other − (own − this cell), left alone when a
    // total or the amount is out of the money range.
    Money rest = own;
    // E.g. a debit total of 1000 including this cell's 300 and a credit total of 1500 give rest
    // 700 and amount 800, after which the debits also total 1500.
    Money amount = other;
    if (t.mbOutOfRange || !AddMoney(rest, -Amount(r.msKingaku[side])) || !AddMoney(amount, -rest)) return;
    r.msKingaku[side] = CurrToStr(amount);
    return;
  }
  // The filled side wins.
  const ESide from = Has(r.msKingaku[side]) ? side : Other(side);
  r.msKingaku[Other(from)] = r.msKingaku[from];
}

// Cash rows turn every amount into its absolute value, household rows swap their amount columns,
// and journal rows swap both accounts and amounts.
void TDenLineEdit::Reverse(RDenForm& form) {
  const EDenLayout layout = DenKind(form.meDenSyu).layout;
  for (RDenFormRow& r : form.rows) {
    switch (layout) {
      case EDenLayout::Cash:
        for (QString& a : r.msKingaku) {
          if (Has(a)) a = CurrToStr(std::llabs(Amount(a)));
        }
        break;
      case EDenLayout::Household: std::swap(r.msKingaku.Debit(), r.msKingaku.Credit()); break;
      case EDenLayout::Journal:
        std::swap(r.msKamoku.Debit(), r.msKamoku.Credit());
        std::swap(r.msKingaku.Debit(), r.msKingaku.Credit());
        break;
    }
  }
}

TDenEntryModel::TDenEntryModel(TDenpyoOps& ops, TIniDenNo& denNo, IPrompt& prompt)
    : ops_(ops), denNo_(denNo), prompt_(prompt) {}

EKKType TDenEntryModel::KKType() const { return ops_.Book().Settings().meKKType; }

// With a current format, the form is read as a record of the old kind and laid out again in the
// new format, so lines move between layouts. Without one, only the kind changes and the rows are
// fitted.
void TDenEntryModel::ChangeFormat(EDenSyu format) {
  if (leDenSyu != EDS_BTM) {
    const QString ssi = lrForm.msKakeiSsiKam;
    RDenpyo rec = DenFormRecord(lrForm, edfmSwitch);
    // The old kind is needed because DenRecordForm flips household lines only when the record's
    // kind is household.
    rec.meDenSyu = leDenSyu;
    lrForm = DenRecordForm(rec, format, ssi);
    // A form with no amount still keeps its household account.
    if (DenKind(format).layout == EDenLayout::Household && lrForm.msKakeiSsiKam.isEmpty()) lrForm.msKakeiSsiKam = ssi;
  } else {
    lrForm.meDenSyu = format;
    FitDenGridRows(lrForm);
  }
  leDenSyu = format;
}

// Keeps the current format, or 出金 when there is none. A number is reserved with KeepNo unless
// noNumber is set or the book is in reference mode. Identifier −1 marks new input.
void TDenEntryModel::NewInput(TDateTime today, const QString& user, bool noNumber) {
  const EDenSyu format = leDenSyu == EDS_BTM ? eds出金 : leDenSyu;
  lrForm = RDenForm{};
  lrForm.meDenSyu = format;
  lrForm.mtToriBi = today;
  lrForm.msUpdUName = user;
  if (!noNumber && !ops_.Book().RefMode()) lrForm.msDenNo = denNo_.KeepNo();
  FitDenGridRows(lrForm);
  leDenSyu = format;
  liCurrDenID = -1;
  lbNewInpStat = true;
  ltEntDate = DateOf(AppNow());
  lbInvFlg = false;
  lbModifyData = false;
}

// A missing update user is filled in only for an editable voucher. The form takes the record's own
// kind.
void TDenEntryModel::ShowVoucher(TDenID id, const QString& text, const QString& user, bool editable, bool invalid) {
  RDenpyo rec;
  TextToDenpyo(text, rec);
  if (rec.msUpdUName.isEmpty() && editable) rec.msUpdUName = user;
  leDenSyu = rec.meDenSyu;
  lrForm = DenRecordForm(rec, rec.meDenSyu);
  liCurrDenID = id;
  ltEntDate = rec.mtEntDate;
  lbNewInpStat = false;
  lbInvFlg = invalid;
  lbModifyData = false;
}

// An invalid voucher always passes.
RDenCheck TDenEntryModel::Check(const TDenCheckLocate& locate) {
  if (lbInvFlg) {
    RDenCheck ok;
    ok.mbOk = true;
    return ok;
  }
  return CheckDenForm(lrForm, ops_.Book().Accounts(), KKType(), prompt_, true, locate);
}

// Existing read-only vouchers are refused. A normal commit runs the full checks, and checkOnly
// stops after them. An invalid or unchecked commit checks only that the totals lie in range.
RDenCommit TDenEntryModel::Commit(bool unchecked, bool checkOnly, const TDenCheckLocate& locate) {
  RDenCommit out;
  if (liCurrDenID != -1 && ops_.IsReadOnlyDenpyo(liCurrDenID)) {
    prompt_.ShowMessage(QStringLiteral("伝票は読み取り専用です。書き込みは出来ません。"), mb::IconWarning);
    return out;
  }
  out.mrCheck.mbOk = true;
  if (!lbInvFlg && !unchecked) {
    out.mrCheck = CheckDenForm(lrForm, ops_.Book().Accounts(), KKType(), prompt_, checkOnly, locate);
    if (!out.mrCheck.mbOk || checkOnly) return out;
  } else if (const RDenCheck range = CheckDenTotals(lrForm, ops_.Book().Accounts(), prompt_, locate); !range.mbOk) {
    // Without the checks, a total out of range is still never entered.
    out.mrCheck = range;
    return out;
  }
  RDenpyo rec = DenFormRecord(lrForm, unchecked ? edfmUnChecked : edfmCommit);
  rec.meDenSyu = leDenSyu;
  const bool split = out.mrCheck.mbCashSplit;
  RDenpyo extra;
  // SplitByCash gives extra. It is committed after the main voucher as a second new voucher, with
  // the main voucher's provisional-closing flag and the number its own text carries.
  if (split) extra = SplitByCash(rec, lbGenBunParRen);
  SEntDenpyoOpt opt;
  if (lbInvFlg) opt.include(eedInvFlg);
  if (unchecked) opt.include(eedUnChk);
  TDenID id = liCurrDenID;
  // opt never asks for a new number, so the number comes from the form, such as the one NewInput
  // reserved.
  out.mpEntry = ops_.EntDenpyo(id, DenpyoToText(rec), opt);
  // On refusal the counter is not flushed and the form stays marked modified.
  if (!out.mpEntry) return out;
  if (split) out.mpSplit = ops_.MakeNewDenpyo(DenpyoToText(extra), false, {}, out.mpEntry->mbKariJime);
  denNo_.FlushNo();
  // EntDenpyo wrote the new identifier into id, so later commits edit the same voucher.
  liCurrDenID = id;
  lbModifyData = false;
  out.mbDone = true;
  // The status message follows a priority: invalid, unchecked, split, the check's tip, then the
  // plain message. Invalid and split messages are shown strongly.
  if (lbInvFlg) {
    out.msStatus = QStringLiteral("1件を追加変更(追加変更した伝票は無効伝票です)");
    out.mbStrong = true;
  } else if (unchecked) {
    out.msStatus = QStringLiteral("1件(未チェック)を追加変更");
  } else if (split) {
    out.msStatus = QStringLiteral("伝票を現金科目で分割しました");
    out.mbStrong = true;
  } else if (!out.mrCheck.msTip.isEmpty()) {
    out.msStatus = out.mrCheck.msTip;
  } else {
    out.msStatus = QStringLiteral("1件を追加変更");
  }
  return out;
}

namespace {

// The account kinds a field of the format offers (core/den_kind.h).
bool OfferedKind(EDenSyu format, EDenField field, EKKind k) { return DenKind(format).OfferedKinds(field).has(k); }

}  // namespace

// Household layouts list accounts with mbKUse, the others those with mbNFUse. Nameless accounts
// and kinds the field does not offer are left out, and the order follows the account list.
QStringList DenKamokuChoices(const TKamokuLst& accounts, EDenSyu format, EDenField field) {
  QStringList out;
  for (int i = 0; i < accounts.CountKamokuLst(); ++i) {
    const RMKamoku& mr = accounts.At(i).mr;
    const bool listed = DenKind(format).layout == EDenLayout::Household ? mr.mbKUse : mr.mbNFUse;
    const QString name = accounts.CurrentNameAt(i);
    if (listed && !name.isEmpty() && OfferedKind(format, field, mr.meKKind)) out << name;
  }
  return out;
}

// An exact choice wins; otherwise the first choice whose GetDaiInp equals the text is used. Empty
// or unmatched text gives an empty string.
QString DenKamokuOfInput(const TKamokuLst& accounts, const QStringList& choices, const QString& text) {
  if (choices.contains(text)) return text;
  if (text.isEmpty()) return {};
  for (const QString& name : choices) {
    if (accounts.GetDaiInp(name) == text) return name;
  }
  return {};
}

// Only cash kinds have a counterparty name. Rows without an entry-side account or a mapped name
// are skipped. One name throughout gives that name, two different names give "(諸 口)", and none
// gives an empty string.
QString DenAiteName(const RDenForm& form, const TKamokuLst& accounts, const QHash<QString, QString>& aite) {
  const RDenKind& kind = DenKind(form.meDenSyu);
  if (!kind.HasCashSide()) return {};
  const ESide side = kind.EntrySide();
  QString found;
  for (const RDenFormRow& row : form.rows) {
    const QString& name = row.msKamoku[side];
    if (name.trimmed().isEmpty()) continue;
    const QString a = aite.value(KamokuAiteKey(form.meDenSyu, accounts.SLS(name)));
    if (a.isEmpty()) continue;
    if (!found.isEmpty() && found != a) return QStringLiteral("(諸 口)");
    found = a;
  }
  return found;
}
