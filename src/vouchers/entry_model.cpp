// The entry window's form: grid columns, record mapping and committing.
#include "vouchers/entry_model.h"

#include <cstdlib>

#include "accounts/kamoku_load.h"
#include "core/dates.h"
#include "core/money_range.h"
#include "core/numbers.h"
#include "core/sides.h"
#include "storage/den_file.h"

namespace {

bool Has(const QString& amountText) { return !amountText.trimmed().isEmpty(); }
Money Amount(const QString& amountText) { return DenCellAmount(amountText); }
QString AmountText(const QString& account, Money amount) {
  return account.isEmpty() && amount == 0 ? QString() : CurrToStr(amount);
}

// The kinds a 収支対象 may have: the household cash-like accounts.
bool IsSsiKind(EKKind k) {
  return k == ekk事業主現金 || k == ekk事業主預金 || k == ekk事業主負債 || k == ekk事業主元入金;
}

void CleanRow(RDenFormRow& row) {
  row.msTekiyo = OneLineCellText(row.msTekiyo);
  for (QString& k : row.msKamoku) k = OneLineCellText(k);
  for (QString& a : row.msKingaku) a = OneLineCellText(a);
}

int gDenLineLimit = MAX_DENLIN;
int gKakeiLineLimit = MAX_KAKEILIN;

}  // namespace

void SetDenGridRowLimits(int lines, int householdLines) {
  gDenLineLimit = std::max(lines, 1);
  gKakeiLineLimit = std::max(householdLines, 1);
}

int DenGridRowLimit(EDenSyu format) { return format == eds家計 ? gKakeiLineLimit : gDenLineLimit; }

QVector<EDenField> DenGridColumns(EDenSyu format) {
  switch (format) {
    case eds入金: return {edf貸方科目, edf摘要, edf貸方金額};
    case eds出金: return {edf借方科目, edf摘要, edf借方金額};
    case eds家計: return {edf摘要, edf貸方科目, edf借方金額, edf貸方金額};
    case eds振替:
    case eds振期末: return {edf借方金額, edf借方科目, edf摘要, edf貸方科目, edf貸方金額};
    default: return {};
  }
}

QStringList DenGridTitles(EDenSyu format) {
  switch (format) {
    case eds入金:
    case eds出金: return {QStringLiteral("科目"), QStringLiteral("摘要"), QStringLiteral("金額")};
    case eds家計:
      return {QStringLiteral("摘要"), QStringLiteral("科目"), QStringLiteral("収入"), QStringLiteral("支出")};
    case eds振替:
    case eds振期末:
      return {QStringLiteral("金額"), QStringLiteral("借方科目"), QStringLiteral("摘要"), QStringLiteral("貸方科目"),
              QStringLiteral("金額")};
    default: return {};
  }
}

int DenGridColumnOf(EDenSyu format, EDenField field) { return DenGridColumns(format).indexOf(field); }

QString& DenRowField(RDenFormRow& row, EDenField field) {
  switch (field) {
    case edf借方科目: return row.msKamoku[0];
    case edf貸方科目: return row.msKamoku[1];
    case edf借方金額: return row.msKingaku[0];
    case edf貸方金額: return row.msKingaku[1];
    default: return row.msTekiyo;
  }
}

QString DenRowField(const RDenFormRow& row, EDenField field) {
  return DenRowField(const_cast<RDenFormRow&>(row), field);
}

QString OneLineCellText(const QString& text) {
  QString out = text;
  for (QChar& c : out) {
    if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
  }
  return out;
}

RDenpyo DenFormRecord(const RDenForm& form, EDenFormMode mode) {
  RDenForm clean = form;
  clean.msDenNo = OneLineCellText(clean.msDenNo);
  clean.msUpdUName = OneLineCellText(clean.msUpdUName);
  clean.msKakeiSsiKam = OneLineCellText(clean.msKakeiSsiKam);
  for (RDenFormRow& row : clean.rows) CleanRow(row);
  return DenFormToDenpyo(clean, mode == edfmUnChecked);
}

RDenForm DenRecordForm(const RDenpyo& rec, EDenSyu format, const QString& ssiKam) {
  RDenForm f;
  f.meDenSyu = format;
  f.mtToriBi = rec.mtToriBi;
  f.msDenNo = rec.msDenNo;
  f.msUpdUName = rec.msUpdUName;
  for (const RDMeisai& m : rec.mrMsi) {
    RDenFormRow row;
    row.msTekiyo = m.msTekiyo;
    switch (format) {
      case eds入金:
      case eds出金: {
        const int side = format == eds入金 ? 1 : 0;
        const RKariKashi& k = m.mrK[side];
        if (k.msSKamoku.isEmpty() && k.myKingaku == 0 && m.msTekiyo.isEmpty()) continue;
        row.msKamoku[side] = k.msSKamoku;
        row.msKingaku[side] = AmountText(k.msSKamoku, k.myKingaku);
        break;
      }
      case eds家計: {
        if (f.msKakeiSsiKam.isEmpty()) f.msKakeiSsiKam = ssiKam.isEmpty() ? m.mrK[kDebitSide].msSKamoku : ssiKam;
        const RKariKashi& k = m.mrK[kCreditSide];
        row.msKamoku[1] = k.msSKamoku;
        if (k.myKingaku < 0)
          row.msKingaku[1] = CurrToStr(-k.myKingaku);
        else
          row.msKingaku[0] = AmountText(k.msSKamoku, k.myKingaku);
        break;
      }
      default: {
        // Household expenditures read as debit 科目 / credit 収支対象.
        const bool flip = rec.meDenSyu == eds家計 && m.mrK[kDebitSide].myKingaku < 0;
        for (int side = 0; side < 2; ++side) {
          const RKariKashi& k = m.mrK[flip ? 1 - side : side];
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
    if (!AddMoney(sum, Amount(text))) t.mbOutOfRange = true;
  };
  for (const RDenFormRow& row : form.rows) {
    switch (form.meDenSyu) {
      case eds入金:
        add(t.myKari, row.msKingaku[1]);
        t.myKashi = t.myKari;
        break;
      case eds出金:
        add(t.myKari, row.msKingaku[0]);
        t.myKashi = t.myKari;
        break;
      default:
        add(t.myKari, row.msKingaku[0]);
        add(t.myKashi, row.msKingaku[1]);
        break;
    }
  }
  return t;
}

RDMeiCB DenRowToCB(const RDenForm& form, int r) {
  const RDenFormRow& row = form.rows[r];
  RDMeiCB cb;
  cb.msTekiyo = row.msTekiyo;
  switch (form.meDenSyu) {
    case eds入金:
    case eds出金: {
      const int side = form.meDenSyu == eds入金 ? 1 : 0;
      cb.msKamoku[side] = row.msKamoku[side];
      cb.msKingaku[side] = row.msKingaku[side];
      if (Has(row.msKingaku[side])) {
        cb.msKamoku[1 - side] = kCashAccount;
        cb.msKingaku[1 - side] = row.msKingaku[side];
      }
      break;
    }
    case eds家計:
      if (Has(row.msKingaku[1])) {  // an expenditure: debit 科目, credit 収支対象
        cb.msKamoku = {row.msKamoku[1], form.msKakeiSsiKam};
        cb.msKingaku = {row.msKingaku[1], row.msKingaku[1]};
      } else {
        cb.msKamoku = {form.msKakeiSsiKam, row.msKamoku[1]};
        cb.msKingaku = {row.msKingaku[0], row.msKingaku[0]};
      }
      break;
    default:
      cb.msKamoku = row.msKamoku;
      cb.msKingaku = row.msKingaku;
      break;
  }
  return cb;
}

void DenCBToRow(RDenForm& form, int r, const RDMeiCB& cb, const TKamokuLst& accounts) {
  if (r >= form.rows.size()) form.rows.resize(r + 1);
  RDenFormRow row;
  row.msTekiyo = cb.msTekiyo;
  switch (form.meDenSyu) {
    case eds入金:
    case eds出金: {
      const int side = form.meDenSyu == eds入金 ? 1 : 0;
      // The side that is not the cash.
      const int from = cb.msKamoku[side] == kCashAccount ? 1 - side : side;
      row.msKamoku[side] = cb.msKamoku[from];
      row.msKingaku[side] = cb.msKingaku[from];
      break;
    }
    case eds家計: {
      const bool income = cb.msKamoku[0].isEmpty() || IsSsiKind(accounts.GetKKind(cb.msKamoku[0])) ||
                          !IsSsiKind(accounts.GetKKind(cb.msKamoku[1]));
      const int ssi = income ? 0 : 1;
      if (!cb.msKamoku[ssi].isEmpty()) form.msKakeiSsiKam = cb.msKamoku[ssi];
      row.msKamoku[1] = cb.msKamoku[1 - ssi];
      row.msKingaku[income ? 0 : 1] = cb.msKingaku[1 - ssi];
      break;
    }
    default:
      row.msKamoku = cb.msKamoku;
      row.msKingaku = cb.msKingaku;
      break;
  }
  form.rows[r] = row;
}

void TDenLineEdit::CutRow(RDenForm& form, int row, bool copyOnly) {
  if (row < 0 || row >= form.rows.size()) return;
  lrCutLinBuf = {DenRowToCB(form, row)};
  if (copyOnly) return;
  form.rows.removeAt(row);
  form.rows.append(RDenFormRow{});
  FitDenGridRows(form);
}

void TDenLineEdit::InsertRow(RDenForm& form, int row) {
  if (row < 0 || row > form.rows.size()) return;
  form.rows.insert(row, RDenFormRow{});
  if (!form.rows.back().HasContent() && form.rows.size() > DenGridRowLimit(form.meDenSyu)) form.rows.removeLast();
}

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

void TDenLineEdit::Paste(RDenForm& form, int row, const TKamokuLst& accounts) {
  if (row < 0) return;
  for (int i = 0; i < lrCutLinBuf.size(); ++i) DenCBToRow(form, row + i, lrCutLinBuf[i], accounts);
  FitDenGridRows(form);
}

void TDenLineEdit::CopyAmount(RDenForm& form, int row, int side, bool balance) {
  if (row < 0 || row >= form.rows.size()) return;
  RDenFormRow& r = form.rows[row];
  if (form.meDenSyu == eds家計) {
    std::swap(r.msKingaku[0], r.msKingaku[1]);
    return;
  }
  if (form.meDenSyu != eds振替 && form.meDenSyu != eds振期末) return;
  if (balance) {
    const RDenTotals t = DenFormTotals(form);
    const Money own = side == 0 ? t.myKari : t.myKashi;
    const Money other = side == 0 ? t.myKashi : t.myKari;
    // The balancing amount: other − (own − this cell), left alone when a
    // total or the amount is out of the money range.
    Money rest = own;
    Money amount = other;
    if (t.mbOutOfRange || !AddMoney(rest, -Amount(r.msKingaku[side])) || !AddMoney(amount, -rest)) return;
    r.msKingaku[side] = CurrToStr(amount);
    return;
  }
  // The filled side wins.
  const int from = Has(r.msKingaku[side]) ? side : 1 - side;
  r.msKingaku[1 - from] = r.msKingaku[from];
}

void TDenLineEdit::Reverse(RDenForm& form) {
  for (RDenFormRow& r : form.rows) {
    switch (form.meDenSyu) {
      case eds入金:
      case eds出金:
        for (QString& a : r.msKingaku) {
          if (Has(a)) a = CurrToStr(std::llabs(Amount(a)));
        }
        break;
      case eds家計: std::swap(r.msKingaku[0], r.msKingaku[1]); break;
      default:
        std::swap(r.msKamoku[0], r.msKamoku[1]);
        std::swap(r.msKingaku[0], r.msKingaku[1]);
        break;
    }
  }
}

TDenEntryModel::TDenEntryModel(TDenpyoOps& ops, TIniDenNo& denNo, IPrompt& prompt)
    : ops_(ops), denNo_(denNo), prompt_(prompt) {}

EKKType TDenEntryModel::KKType() const { return ops_.Book().Settings().meKKType; }

void TDenEntryModel::ChangeFormat(EDenSyu format) {
  if (leDenSyu != EDS_BTM) {
    const QString ssi = lrForm.msKakeiSsiKam;
    RDenpyo rec = DenFormRecord(lrForm, edfmSwitch);
    rec.meDenSyu = leDenSyu;
    lrForm = DenRecordForm(rec, format, ssi);
    // A form with no amount still keeps its household account.
    if (format == eds家計 && lrForm.msKakeiSsiKam.isEmpty()) lrForm.msKakeiSsiKam = ssi;
  } else {
    lrForm.meDenSyu = format;
    FitDenGridRows(lrForm);
  }
  leDenSyu = format;
}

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

RDenCheck TDenEntryModel::Check(const TDenCheckLocate& locate) {
  if (lbInvFlg) {
    RDenCheck ok;
    ok.mbOk = true;
    return ok;
  }
  return CheckDenForm(lrForm, ops_.Book().Accounts(), KKType(), prompt_, true, locate);
}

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
  if (split) extra = SplitByCash(rec, lbGenBunParRen);
  SEntDenpyoOpt opt;
  if (lbInvFlg) opt.include(eedInvFlg);
  if (unchecked) opt.include(eedUnChk);
  TDenID id = liCurrDenID;
  out.mpEntry = ops_.EntDenpyo(id, DenpyoToText(rec), opt);
  if (!out.mpEntry) return out;
  if (split) out.mpSplit = ops_.MakeNewDenpyo(DenpyoToText(extra), false, {}, out.mpEntry->mbKariJime);
  denNo_.FlushNo();
  liCurrDenID = id;
  lbModifyData = false;
  out.mbDone = true;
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

bool KindIn(EKKind k, std::initializer_list<EKKind> kinds) {
  for (EKKind x : kinds) {
    if (x == k) return true;
  }
  return false;
}

bool OfferedKind(EDenSyu format, EDenField field, EKKind k) {
  const bool debit = field == edf借方科目;
  switch (format) {
    case eds入金:
      return KindIn(
          k, {ekk売上,     ekk当座預金,   ekk定期預金,   ekkその他の預金, ekk売掛金,       ekk事業主借, ekk雑収入,
              ekk家事消費, ekk事業主現金, ekk事業主預金, ekk普通預金,     ekkその他の資産, ekk未収金,   ekk貸付金,
              ekk借入金,   ekk前受金,     ekk預り金,     ekk受取手形,     ekk支払手形,     ekk有価証券});
    case eds出金:
      return KindIn(
          k, {ekk仕入,       ekk経費,       ekk当座預金, ekk定期預金,     ekkその他の預金, ekk買掛金,    ekk事業主貸,
              ekk事業主現金, ekk事業主預金, ekk普通預金, ekkその他の資産, ekk未払金,       ekk貸付金,    ekk借入金,
              ekk前払金,     ekk預り金,     ekk受取手形, ekk支払手形,     ekk有価証券,     ekk事業主負債});
    case eds振替:
      if (KindIn(k, {ekk事業主元入金, ekk損益, ekk棚卸資産}) || k >= ekk貸倒引当金繰戻) return false;
      return debit ? !KindIn(k, {ekk売上, ekk事業主借, ekk雑収入, ekk家事消費})
                   : !KindIn(k, {ekk仕入, ekk経費, ekk事業主貸});
    case eds振期末:
      return KindIn(k, {ekk仕入, ekk経費, ekk事業主貸, ekk事業主借, ekkその他の資産, ekk棚卸資産, ekk貸倒引当金,
                        debit ? ekk貸倒引当金繰入 : ekk貸倒引当金繰戻});
    case eds家計:
      if (KindIn(k, {ekk事業主現金, ekk事業主預金, ekk事業主負債, ekk事業主元入金})) return true;
      return field != edf収支対象 && KindIn(k, {ekk事業主貸, ekk事業主借});
    default: return false;
  }
}

}  // namespace

QStringList DenKamokuChoices(const TKamokuLst& accounts, EDenSyu format, EDenField field) {
  QStringList out;
  for (int i = 0; i < accounts.CountKamokuLst(); ++i) {
    const RMKamoku& mr = accounts.At(i).mr;
    const bool listed = format == eds家計 ? mr.mbKUse : mr.mbNFUse;
    const QString name = accounts.CurrentNameAt(i);
    if (listed && !name.isEmpty() && OfferedKind(format, field, mr.meKKind)) out << name;
  }
  return out;
}

QString DenKamokuOfInput(const TKamokuLst& accounts, const QStringList& choices, const QString& text) {
  if (choices.contains(text)) return text;
  if (text.isEmpty()) return {};
  for (const QString& name : choices) {
    if (accounts.GetDaiInp(name) == text) return name;
  }
  return {};
}

QString DenAiteName(const RDenForm& form, const TKamokuLst& accounts, const QHash<QString, QString>& aite) {
  if (form.meDenSyu != eds入金 && form.meDenSyu != eds出金) return {};
  const int side = form.meDenSyu == eds入金 ? 1 : 0;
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
