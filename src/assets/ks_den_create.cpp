/*
 * Plans and creates the vouchers that bring the books in line with one year's fixed-asset ledger
 * lines. PlanKSDen compares each asset account's opening balance with its live items and turns
 * every ledger line of the year into a planned line. It matches each planned line against existing
 * counting vouchers by date, account and remark tag, and groups the unmatched ones into new
 * voucher records. CreateKSDen enters those records through a caller-supplied maker and undoes
 * them on failure. CreateKSDenExecute wraps both with the user's questions and selections, and
 * KSDenPreCheck uses the plan only to ask whether to go on.
 */
#include "assets/ks_den_create.h"

#include <algorithm>
#include <cmath>

#include "accounts/allocation_category.h"
#include "assets/ks_kinds.h"
#include "assets/ks_kisyu_den.h"
#include "assets/ks_list.h"
#include "assets/ks_list_row.h"
#include "assets/ks_meisai.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/sides.h"
#include "core/tallyo_error.h"

namespace {

const QString kUnit = QStringLiteral("frmMain");
const QString kTagOpen = QStringLiteral("《");
const QString kTagSep = QStringLiteral("::");
const QString kTagClose = QStringLiteral("》");
const QString kDepreciationAccount = QStringLiteral("減価償却費");
constexpr int kPurchaseWindowDays = 31;

bool IsDepreciationKind(int kind) { return kind == EKTSyokyaku || kind == EKTWarimashi; }

// The side the ledger line writes the asset account on.
ESide NaturalSide(const RKSCreDenS& p) {
  // A transfer with a negative amount is an outflow, so it sits on the credit side along with
  // depreciation and sales.
  const bool debit = p.meKTKnd == EKTKounyuu || (p.meKTKnd == EKTIdo && p.myGoKin >= 0);
  return debit ? ESide::Debit : ESide::Credit;
}

// The planned amount as it stands on the natural side.
Money NaturalAmount(const RKSCreDenS& p) { return p.meKTKnd == EKTIdo && p.myGoKin < 0 ? -p.myGoKin : p.myGoKin; }

struct RTag {
  bool found = false;
  EKTKnd kind = EKT_OTHER;
  QString name;
};

// This finds the first 《, then the first 》 and :: after it, and it holds only when :: comes before
// 》. The kind comes from the text between 《 and ::, and the name from the text between :: and 》.
// Anything else gives found false, and the remark is treated as untagged.
RTag ParseTag(const QString& remark) {
  const int open = remark.indexOf(kTagOpen);
  if (open < 0) return {};
  const int close = remark.indexOf(kTagClose, open + 1);
  const int sep = remark.indexOf(kTagSep, open + 1);
  if (close < 0 || sep < 0 || sep > close) return {};
  RTag t;
  t.found = true;
  t.kind = FindKTKndInStr(remark.mid(open + 1, sep - open - 1));
  t.name = remark.mid(sep + kTagSep.size(), close - sep - kTagSep.size());
  return t;
}

// Which column holds the amount depends on the kind. Sales negate the transfer column, and kinds
// with no voucher line give 0.
Money LineAmount(const RKMeisai& m, EKTKnd kind) {
  switch (kind) {
    case EKTKounyuu: return KSMoney(m.msySytKingaku);
    case EKTSyokyaku:
    case EKTWarimashi: return KSMoney(m.msySyokyakuGaku);
    case EKTBaikyaku: return -KSMoney(m.msyIdoKingaku);
    case EKTIdo: return KSMoney(m.msyIdoKingaku);
    default: return 0;
  }
}

// This reads row data from list 0 and takes the provisional-closing figure in KariJimeMode. An
// account without a balance row gives hasLine false and 0, and CheckOpening then skips it.
Money OpeningBalance(const TBook& book, const QString& account, bool& hasLine) {
  const TBalanceLists& b = book.Balances();
  const int row = b.ScanZandakaLst(account);
  hasLine = row >= 0;
  if (!hasLine) return 0;
  const RZandakaAl& z = b.List(0)[row];
  return book.KariJimeMode() ? z.mrKariZ.myKisyuZan : z.mrZ.myKisyuZan;
}

// Accounts are totalled over live items in first-seen order, so reports follow ledger order. A
// differing account is reported once, and all its live items are marked selected.
QVector<RKSOpeningMismatch> CheckOpening(TBook& book, int year) {
  QStringList order;
  QHash<QString, Money> sums;
  for (const auto& k : book.LedgerItems()) {
    if (!IsLiveDaicho(*k)) continue;
    const QString account = k->mrKs.msSKamSyurui;
    if (!sums.contains(account)) order << account;
    sums[account] += GetKSNendoMatsuGenKin(*k, year, true);
  }
  QVector<RKSOpeningMismatch> out;
  for (const QString& account : order) {
    bool hasLine = false;
    const Money opening = OpeningBalance(book, account, hasLine);
    if (!hasLine || opening == sums[account]) continue;
    out.push_back({account, opening, sums[account]});
    for (auto& k : book.LedgerItems()) {
      if (IsLiveDaicho(*k) && k->mrKs.msSKamSyurui == account) k->mbSelItem = true;
    }
  }
  return out;
}

// One planned line is made per ledger detail line of a recognised kind whose year is year. The
// item index is kept so the sort can fall back on ledger order.
QVector<RKSCreDenS> PlanLines(TBook& book, int year) {
  QVector<RKSCreDenS> out;
  const auto& items = book.LedgerItems();
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    const RKsis& k = *items[i];
    if (!IsLiveDaicho(k)) continue;
    for (const RKMeisai& m : k.mrKs.mrKMsi) {
      const EKTKnd kind = FindKTKndInStr(m.msTekiyo);
      if (kind == EKT_OTHER || KSLineYear(m) != year) continue;
      RKSCreDenS p;
      p.msSKamSyurui = k.mrKs.msSKamSyurui;
      p.msShisanMei = k.mrKs.msShisanMei;
      p.miShisanMeiI = i;
      p.mtTsukiHi = DateOf(m.mtTsukiHi);
      p.meKTKnd = kind;
      p.msTekiyo = KTKndToStr(kind);
      p.myGoKin = LineAmount(m, kind);
      if (IsDepreciationKind(kind)) {
        // A blank necessary-expense cell defaults to the whole amount, so AppendLines adds no
        // private-share line for it.
        p.myHitsuGaku = IsFilledCell(m.msyBkoHitsuyoGaku) ? KSMoney(m.msyBkoHitsuyoGaku) : p.myGoKin;
      }
      p.meSHKnd = StrToSHKnd(k.mrKs.msSyokayuHouhou);
      out.push_back(p);
    }
  }
  const TKamokuLst& accounts = book.Accounts();
  // The stable sort orders by date, then the account list's order, then ledger position, then
  // kind. GroupVouchers relies on this order, because it merges only neighbours.
  std::stable_sort(out.begin(), out.end(), [&](const RKSCreDenS& a, const RKSCreDenS& b) {
    if (a.mtTsukiHi != b.mtTsukiHi) return a.mtTsukiHi < b.mtTsukiHi;
    const int c = accounts.CmpOrdKamokuLst(a.msSKamSyurui, b.msSKamSyurui);
    if (c != 0) return c < 0;
    if (a.miShisanMeiI != b.miShisanMeiI) return a.miShisanMeiI < b.miShisanMeiI;
    return a.meKTKnd < b.meKTKnd;
  });
  return out;
}

// The vouchers that may carry ledger lines: counting, not opening vouchers,
// with a line on an account of the other-assets kind; in date order.
QVector<PIDDenpyo> Candidates(TBook& book) {
  QVector<PIDDenpyo> out;
  const TKamokuLst& accounts = book.Accounts();
  for (auto& e : book.Vouchers()) {
    // New-input, deleted, invalid and opening vouchers are left out. Each remaining voucher passes
    // through EnsureRead before its lines are inspected.
    if (e->msDLStat.has(sds新入力行) || e->mbDelFlg || e->mbInvFlg || e->mbLI_KisyuFlg) continue;
    book.EnsureRead(*e);
    bool asset = false;
    for (const RDMeisai& m : e->mrDp.mrMsi) {
      for (const RKariKashi& s : m.mrK)
        asset = asset || (!s.msSKamoku.isEmpty() && accounts.GetKKind(s.msSKamoku) == ekkその他の資産);
    }
    if (asset) out.push_back(e.get());
  }
  std::stable_sort(out.begin(), out.end(),
                   [](PIDDenpyo a, PIDDenpyo b) { return a->mrDp.mtToriBi < b->mrDp.mtToriBi; });
  return out;
}

// first is the earliest non-reversal voucher in date order. PlanKSDen reports it when the amounts
// disagree.
struct RMatch {
  int vouchers = 0;  // vouchers counted minus reversals
  Money sum = 0;     // on the natural side
  PIDDenpyo first = nullptr;
};

RMatch Match(const RKSCreDenS& p, const QVector<PIDDenpyo>& candidates, const TKamokuLst& accounts,
             EAkaDenGenType redStyle) {
  RMatch r;
  const QString account = accounts.SLS(p.msSKamSyurui);
  const ESide natural = NaturalSide(p);
  for (PIDDenpyo e : candidates) {
    const RDenpyo& v = e->mrDp;
    const double days = DateOf(v.mtToriBi) - p.mtTsukiHi;
    // A purchase matches vouchers fewer than 31 days away on either side; for example, 30 days
    // matches and 31 does not. Every other kind needs the same day.
    const bool dateOk = p.meKTKnd == EKTKounyuu ? std::abs(days) < kPurchaseWindowDays : days == 0;
    if (!dateOk) continue;
    bool any = false;
    bool reversal = false;
    Money sum = 0;
    for (const RDMeisai& m : v.mrMsi) {
      const RTag tag = ParseTag(m.msTekiyo);
      for (ESide side : kBothSides) {
        const RKariKashi& s = m.mrK[side];
        if (s.msSKamoku.isEmpty() || accounts.SLS(s.msSKamoku) != account) continue;
        // A tagged side must name the same kind and asset. An untagged side counts only for a
        // purchase of exactly the natural amount, so untagged vouchers never match depreciation,
        // sales or transfers.
        const bool tagged = tag.found && tag.kind == p.meKTKnd && tag.name == p.msShisanMei;
        const bool untaggedPurchase = !tag.found && p.meKTKnd == EKTKounyuu && s.myKingaku == NaturalAmount(p);
        if (!tagged && !untaggedPurchase) continue;
        any = true;
        // Sides opposite the natural one subtract, so a voucher's sum is its net effect on the
        // natural side.
        const Money onNatural = side == natural ? s.myKingaku : -s.myKingaku;
        // Reversals follow the red-voucher setting: with side swapping, any side away from the
        // natural one counts; otherwise, any negative amount counts. One such side makes the whole
        // voucher a reversal.
        reversal = reversal || (redStyle == adgt逆仕訳 ? side != natural : s.myKingaku < 0);
        sum += onNatural;
      }
    }
    if (!any) continue;
    // For example, an original voucher (+1) and its red voucher (−1) give 0, which is unmatched. A
    // later replacement brings the count back to 1.
    r.vouchers += reversal ? -1 : 1;
    r.sum += sum;
    if (!r.first && !reversal) r.first = e;
  }
  return r;
}

RDMeisai VoucherLine(const QString& tag, const QString& debit, const QString& credit, Money amount) {
  RDMeisai m;
  m.msTekiyo = tag;
  m.mrK.Debit() = {debit, amount};
  m.mrK.Credit() = {credit, amount};
  return m;
}

// privateAccount: the debit account of a depreciation line's private share
// (empty: left blank for the user).
void AppendLines(QVector<RDMeisai>& lines, const RKSCreDenS& p, const QString& privateAccount) {
  const QString tag = KSDenTag(p.meKTKnd, p.msShisanMei);
  const QString& asset = p.msSKamSyurui;
  switch (p.meKTKnd) {
    // A purchase debits the asset and leaves the credit account blank for the user; a sale mirrors
    // this.
    case EKTKounyuu: lines << VoucherLine(tag, asset, QString(), p.myGoKin); break;
    case EKTSyokyaku:
    case EKTWarimashi:
      // Depreciation splits into the necessary expense, debited to depreciation, and any rest of
      // myGoKin, debited to privateAccount, with both crediting the asset. For example, an amount
      // of 100000 with a necessary expense of 60000 gives lines of 60000 and 40000.
      lines << VoucherLine(tag, kDepreciationAccount, asset, p.myHitsuGaku);
      if (p.myHitsuGaku != p.myGoKin) lines << VoucherLine(tag, privateAccount, asset, p.myGoKin - p.myHitsuGaku);
      break;
    case EKTBaikyaku: lines << VoucherLine(tag, QString(), asset, p.myGoKin); break;
    case EKTIdo:
      // The transfer's sign decides the asset's side, and the amount is always written positive.
      if (p.myGoKin >= 0) {
        lines << VoucherLine(tag, asset, QString(), p.myGoKin);
      } else {
        lines << VoucherLine(tag, QString(), asset, -p.myGoKin);
      }
      break;
    default: break;
  }
}

// Neighbouring planned lines with the same date, kind and account (compared by SLS) share one
// voucher. Depreciation vouchers get eds振期末 and all others eds振替.
QVector<RDenpyo> GroupVouchers(const QVector<RKSCreDenS>& unmatched, const TKamokuLst& accounts,
                               const QString& privateAccount) {
  QVector<RDenpyo> out;
  const RKSCreDenS* prev = nullptr;
  for (const RKSCreDenS& p : unmatched) {
    const bool same = prev && prev->mtTsukiHi == p.mtTsukiHi && prev->meKTKnd == p.meKTKnd &&
                      accounts.SLS(prev->msSKamSyurui) == accounts.SLS(p.msSKamSyurui);
    if (!same) {
      RDenpyo v;
      v.meDenSyu = IsDepreciationKind(p.meKTKnd) ? eds振期末 : eds振替;
      v.mtToriBi = p.mtTsukiHi;
      out << v;
    }
    // out.last() always exists here, because the first line finds prev null and opens a voucher.
    AppendLines(out.last().mrMsi, p, privateAccount);
    prev = &p;
  }
  return out;
}

bool ListEndsInNewInputRow(const TBook& book) {
  const auto& list = book.Vouchers();
  return !list.empty() && list.back()->msDLStat.has(sds新入力行);
}

}  // namespace

QString KSPrivateShareAccount(TBook& book) {
  // With the setting off the account is empty, so AppendLines leaves the private-share debit
  // blank.
  if (!book.Settings().mbKsKajiKashi) return QString();
  // An unreadable share table only loses its choice of account: the
  // default household account of depreciation is taken.
  RAllocations table;
  ReadAllocationFile(book.Folders().msDenpyoDir, table);
  return AllocationCategoryOf(table, book.Accounts(), kDepreciationAccount);
}

QString KSDenTag(int kind, const QString& name) { return kTagOpen + KTKndToStr(kind) + kTagSep + name + kTagClose; }

RKSDenPlan PlanKSDen(TBook& book, int year) {
  RKSDenPlan plan;
  plan.miYear = year;
  plan.opening = CheckOpening(book, year);
  plan.lines = PlanLines(book, year);
  const QVector<PIDDenpyo> candidates = Candidates(book);
  const TKamokuLst& accounts = book.Accounts();
  QVector<RKSCreDenS>& unmatched = plan.unmatched;
  // A line is unmatched when its counted vouchers net to zero or less, as after a lone red
  // voucher.
  for (RKSCreDenS& p : plan.lines) {
    const RMatch m = Match(p, candidates, accounts, book.Settings().meAkaDenGenType);
    if (m.vouchers <= 0 || !m.first) {
      unmatched << p;
      continue;
    }
    // myWarnKin holds the found sum in the ledger's sign, so a negative transfer shows as
    // negative, like myGoKin.
    p.myWarnKin = p.meKTKnd == EKTIdo && p.myGoKin < 0 ? -m.sum : m.sum;
    // 少額 lines are never compared by amount. For other lines the first non-reversal voucher is
    // reported when the net sum differs; for example, a ledger amount of 50000 against vouchers of
    // 50000 and 10000 gives 60000, which is reported.
    if (p.meSHKnd != ESHSyogaku && m.sum != NaturalAmount(p)) {
      p.msLI_DenNo = m.first->mrDp.msDenNo;
      plan.disagreeing << p;
      plan.disagreeingDen << m.first;
    }
  }
  // Only unmatched lines become vouchers; disagreeing ones are reported and left as they are.
  plan.toCreate = GroupVouchers(unmatched, accounts, KSPrivateShareAccount(book));
  return plan;
}

QString KSOpeningMismatchQuestion(const RKSOpeningMismatch& m) {
  return QStringLiteral("科目「") + m.msSKamSyurui +
         QStringLiteral("」の期首残高が台帳項目の合計と一致しません。\r\n") + QStringLiteral("(期首残高: ") +
         FormatMoneyInt(m.myKisyuZan) + QStringLiteral(") 処理を継続しますか?");
}

QString KSDisagreementReport(const RKSDenPlan& plan) {
  if (plan.disagreeing.isEmpty()) return QString();
  QString text = QStringLiteral("台帳と金額の一致しない伝票が存在します。\r\n");
  for (const RKSCreDenS& p : plan.disagreeing) {
    const QDate d = DecodeDate(p.mtTsukiHi);
    text += QStringLiteral("\r\n｢伝票No.") + p.msLI_DenNo + QStringLiteral(", ") +
            QStringLiteral("%1/%2").arg(d.month()).arg(d.day()) + QStringLiteral(", ") + p.msSKamSyurui +
            QStringLiteral(", ") + p.msShisanMei + QStringLiteral(", ") + p.msTekiyo + QStringLiteral("｣");
  }
  return text;
}

QString KSCreateQuestion(int year) {
  return QStringLiteral("固定資産台帳 ") + QString::number(year) +
         QStringLiteral("年度分内容を元に伝票を作成しますか?");
}

QString KSMissingDepreciationQuestion(int year) {
  return QStringLiteral("固定資産台帳 ") + QString::number(year) +
         QStringLiteral("年度分の減価償却費が記録されていません。\r\n処理を続行しますか?");
}

QString KSMissingVoucherQuestion(int year) {
  return QStringLiteral("固定資産台帳 ") + QString::number(year) +
         QStringLiteral("年度分内容が伝票に反映されていません。\r\n処理を続行しますか?");
}

QVector<PIDDenpyo> CreateKSDen(TBook& book, const RKSDenPlan& plan, const KSDenMaker& maker,
                               const std::function<void(PIDDenpyo)>& undo) {
  // This check comes before the loop, so a wrong list end leaves nothing made.
  if (!ListEndsInNewInputRow(book)) throw ETallyoError(kUnit, QStringLiteral("043"));
  QVector<PIDDenpyo> made;
  for (const RDenpyo& v : plan.toCreate) {
    const PIDDenpyo e = maker(v);
    if (!e) {
      // The vouchers made so far are undone newest first before the error is thrown, so none of
      // the batch survives.
      for (auto it = made.rbegin(); it != made.rend(); ++it) undo(*it);
      throw ETallyoError(kUnit, QStringLiteral("044"));
    }
    made << e;
  }
  return made;
}

RKSDenRunResult CreateKSDenExecute(TBook& book, int year, bool checkOnly, IPrompt& prompt, IStatus& status,
                                   const KSDenMaker& maker, const std::function<void(PIDDenpyo)>& undo) {
  RKSDenRunResult r;
  // Declining the question returns mbOk false with an empty plan; check-only skips the question.
  if (!checkOnly && prompt.ShowMessage(KSCreateQuestion(year), mb::YesNo) != idYes) return r;
  r.plan = PlanKSDen(book, year);
  if (checkOnly) {
    // Check-only answers true only when nothing would be created. Opening mismatches do not affect
    // the answer.
    r.mbOk = r.plan.toCreate.isEmpty();
    return r;
  }
  for (const RKSOpeningMismatch& m : r.plan.opening) {
    // The first declined account ends the run before any voucher is made, and its latest opening
    // voucher is selected.
    if (prompt.ShowMessage(KSOpeningMismatchQuestion(m), mb::YesNo) != idYes) {
      SelKisyuDenLatest(book, m.msSKamSyurui);
      status.ShowStatus(QStringLiteral("処理中断!"), EStatusStyle::Normal);
      return r;
    }
  }
  r.created = CreateKSDen(book, r.plan, maker, undo);
  // The selection is cleared on every voucher first. Then the disagreeing vouchers are selected,
  // or the new ones when nothing disagrees.
  for (auto& e : book.Vouchers()) e->mbSelItem = false;
  if (!r.plan.disagreeing.isEmpty()) {
    for (PIDDenpyo e : r.plan.disagreeingDen) e->mbSelItem = true;
    prompt.ShowMessage(KSDisagreementReport(r.plan), mb::OK | mb::IconWarning);
  } else {
    for (PIDDenpyo e : r.created) e->mbSelItem = true;
  }
  status.ShowStatus(QString::number(r.created.size()) + QStringLiteral("件の伝票を追加"), EStatusStyle::Normal);
  r.mbOk = true;
  return r;
}

bool KSDenPreCheck(TBook& book, int year, int decFract, IPrompt& prompt, IStatus& status) {
  // The list rows for year are filled before either check.
  for (auto& k : book.LedgerItems()) SetKsisListRow(*k, year, decFract);
  QString question;
  // Missing depreciation takes precedence. The plan is built only when depreciation is complete,
  // and only its unmatched list is consulted.
  if (!ChkKLGenkaSyokyaku(book.LedgerItems(), year)) {
    question = KSMissingDepreciationQuestion(year);
  } else if (!PlanKSDen(book, year).unmatched.isEmpty()) {
    question = KSMissingVoucherQuestion(year);
  }
  // With no question to ask, or on Yes, the caller goes on.
  if (question.isEmpty() || prompt.ShowMessage(question, mb::YesNo) == idYes) return true;
  status.ShowStatus(QStringLiteral("処理中断"), EStatusStyle::Normal);
  return false;
}
