/*
 * Computes and books the year-end private share of expense accounts that have business shares.
 * PlanAllocation makes one row per listed account that has accepted shares or is named by a mark
 * on a voucher. For each row it sums the account's postings of the year, each with the share in
 * effect on its day, and gathers the run's own marked vouchers and the red vouchers that cancel
 * them; it changes no voucher. ApplyAllocation handles each row that is not in step. It edits or
 * deletes the single live voucher when that voucher may still change; otherwise it reverses every
 * live voucher with a red voucher and makes a new one. RunAllocation wraps both: it checks for
 * reference mode, a lock held elsewhere, unread voucher files and an unreadable table, and it
 * calls save only when something changed.
 */
#include "vouchers/allocation_run.h"

#include <QHash>
#include <QSet>

#include "accounts/allocation_category.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/sides.h"
#include "core/tallyo_error.h"
#include "storage/book_lock.h"
#include "storage/den_file.h"
#include "storage/dir_search.h"
#include "vouchers/kari_jime.h"

namespace {

// TaggedAccount and AllocationTag must use the same pair, or a rerun would not find its own
// vouchers.
const QString kTagOpen = QStringLiteral("《家事按分::");
const QString kTagClose = QStringLiteral("》");
// Refused by name in AllocationRefusal.
const QString kDepreciation = QStringLiteral("減価償却費");
// 31 December: the date of the run's voucher and the end of the range SharesText covers.
constexpr int kClosingMonth = 12;
constexpr int kClosingDay = 31;

// The expense account a summary's mark names; empty when it has none.
QString TaggedAccount(const QString& remark) {
  const int open = remark.indexOf(kTagOpen);
  if (open < 0) return QString();
  const int from = open + kTagOpen.size();
  const int close = remark.indexOf(kTagClose, from);
  return close < 0 ? QString() : remark.mid(from, close - from);
}

// A zero date counts as no date, so an undated voucher is never in any year.
bool InYear(TDateTime day, int year) { return day != 0 && DecodeDate(day).year() == year; }

// A posting of the year to an account with the share in effect on its day.
struct RPosting {
  Money amount = 0;  // debit positive, credit negative
  Money share = -1;  // business share; -1: none set (wholly business)
};

// Σ amount × (100 % − share) in units of 1/(kWholeShare) money units,
// rounded down to whole yen once.
Money PrivateShare(const QVector<RPosting>& postings) {
  // Summed in 128 bits, so the products and their total cannot overflow Money before the single
  // division.
  __int128 sum = 0;
  for (const RPosting& p : postings) {
    // A posting with no share set is wholly business and adds nothing.
    if (p.share < 0) continue;
    sum += static_cast<__int128>(p.amount) * (kWholeShare - p.share);
  }
  // A net credit gives no private share.
  if (sum <= 0) return 0;
  // For example, a debit of 10,000 yen with a 70 % business share contributes amount × 30 % of
  // kWholeShare. Dividing by kWholeShare × kMoneyScale truncates that to 3,000, and 3,000 ×
  // kMoneyScale is returned.
  const __int128 yen = static_cast<__int128>(kWholeShare) * kMoneyScale;
  return static_cast<Money>(sum / yen) * kMoneyScale;
}

// Lists the share in force on 1 January, if there is one. It then lists each change dated after 1
// January and on or before 31 December, in a.shares order, as "month/dayから" followed by the
// percentage.
QString SharesText(const RAccountAllocation& a, int year) {
  const TDateTime first = EncodeDate(year, 1, 1);
  const TDateTime last = EncodeDate(year, kClosingMonth, kClosingDay);
  QStringList parts;
  const Money atStart = BusinessShareOn(a, first);
  if (atStart >= 0) parts << SharePercentText(atStart);
  for (const RBusinessShare& s : a.shares) {
    if (s.mtFrom <= first || s.mtFrom > last) continue;
    const QDate d = DecodeDate(s.mtFrom);
    parts << QStringLiteral("%1/%2から").arg(d.month()).arg(d.day()) + SharePercentText(s.myPercent);
  }
  return parts.join(QStringLiteral(" "));
}

struct ROwnVouchers {
  QVector<PIDDenpyo> originals;  // dated in the year, not red
  QVector<PIDDenpyo> reds;       // red vouchers of those
};

// What the run's vouchers book: the net private share per household account.
QHash<QString, Money> BookedOf(const TKamokuLst& accounts, const QString& account, const ROwnVouchers& own) {
  QHash<QString, Money> booked;
  auto add = [&](PIDDenpyo e) {
    for (const RDMeisai& m : e->mrDp.mrMsi) {
      if (accounts.SLS(TaggedAccount(m.msTekiyo)) != account) continue;
      const RKariKashi& debit = m.mrK.Debit();
      const RKariKashi& credit = m.mrK.Credit();
      if (accounts.SLS(credit.msSKamoku) == account) booked[accounts.SLS(debit.msSKamoku)] += credit.myKingaku;
      if (accounts.SLS(debit.msSKamoku) == account) booked[accounts.SLS(credit.msSKamoku)] -= debit.myKingaku;
    }
  };
  for (PIDDenpyo e : own.originals) add(e);
  for (PIDDenpyo e : own.reds) add(e);
  return booked;
}

// In step only when every booked counter-account is 0, except the category, which must equal
// wanted. When nothing is booked, it is in step only if wanted is 0. For example, {category: 3000}
// with wanted 3000 is in step, {category: 3000, other: 0} still is, and {category: 3000, other:
// 500} is not.
bool InStep(const QHash<QString, Money>& booked, const QString& category, Money wanted) {
  for (auto it = booked.begin(); it != booked.end(); ++it) {
    if (it.value() != (it.key() == category ? wanted : 0)) return false;
  }
  return booked.contains(category) || wanted == 0;
}

// ApplyAllocation requires the last voucher in the list to be the new-input row.
bool ListEndsInNewInputRow(const TBook& book) {
  const auto& list = book.Vouchers();
  return !list.empty() && list.back()->msDLStat.has(sds新入力行);
}

// Voucher files of the folder the book has not read: another user saved.
QStringList UnknownVoucherFiles(TBook& book) {
  QSet<QString> known;
  for (const auto& e : book.Vouchers()) {
    // Names are compared upper-cased, so a difference only in case does not make a file unknown.
    // Set-aside vouchers count as known too.
    if (!e->msFName.isEmpty()) known.insert(e->msFName.toUpper());
  }
  for (const auto& e : book.SetAside()) {
    if (!e->msFName.isEmpty()) known.insert(e->msFName.toUpper());
  }
  QStringList unknown;
  for (const QString& name : FindFiles(book.Folders().msDenpyoDir, QStringLiteral("*.DEN"))) {
    if (!known.contains(name.toUpper())) unknown << name;
  }
  return unknown;
}

}  // namespace

// The same text TaggedAccount looks for, so a voucher built by AllocationVoucher is found again by
// the next plan.
QString AllocationTag(const QString& account) { return kTagOpen + account + kTagClose; }

// Also true for a plan with no rows.
bool RAllocationPlan::InStep() const {
  for (const RAllocationRow& r : rows) {
    if (!r.mbInStep) return false;
  }
  return true;
}

// Checks that the account is listed, then that it is not 減価償却費 by its SLS name, then that its kind
// is 経費; the first failure's text is returned.
QString AllocationRefusal(TBook& book, const QString& account) {
  const TKamokuLst& accounts = book.Accounts();
  if (!accounts.IsVldKamoku(account)) return QStringLiteral("科目がありません: ") + account;
  if (accounts.SLS(account) == kDepreciation) {
    return QStringLiteral("減価償却費の家事分は固定資産台帳の事業専用割合で資産ごとに設定します。");
  }
  if (accounts.GetKKind(account) != ekk経費) return QStringLiteral("経費の科目ではありません: ") + account;
  return QString();
}

RAllocationPlan PlanAllocation(TBook& book, const RAllocations& table, int year) {
  RAllocationPlan plan;
  plan.miYear = year;
  plan.mtClosing = EncodeDate(year, kClosingMonth, kClosingDay);
  const TKamokuLst& accounts = book.Accounts();

  // The accounts with shares, by current name, in account-list order.
  QHash<QString, const RAccountAllocation*> byAccount;
  for (const RAccountAllocation& a : table.accounts) {
    // An account with no shares has nothing to allocate and is not checked.
    if (a.shares.isEmpty()) continue;
    const QString refusal = AllocationRefusal(book, a.msAccount);
    if (!refusal.isEmpty()) {
      plan.problems << refusal;
      continue;
    }
    // Keyed through SLS, the same mapping used for rows and voucher lines, so the lookups agree.
    byAccount.insert(accounts.SLS(a.msAccount), &a);
  }
  // The accounts the run's vouchers of the year name: a share removed
  // since still has its vouchers brought back to nothing.
  QSet<QString> tagged;
  for (auto& entry : book.Vouchers()) {
    RIDDenpyo& e = *entry;
    // A mark on a voucher of any year adds its account, as long as the voucher passes
    // IsCreateTargetDen and lacks mbLI_KisyuFlg.
    if (!IsCreateTargetDen(book, e) || e.mbLI_KisyuFlg) continue;
    // The lines must be loaded before their summaries are read.
    book.EnsureRead(e);
    for (const RDMeisai& m : e.mrDp.mrMsi) {
      const QString account = TaggedAccount(m.msTekiyo);
      if (!account.isEmpty()) tagged.insert(accounts.SLS(account));
    }
  }
  QVector<RAllocationRow> rows;
  QHash<QString, int> rowOf;
  // Walking the account list gives the rows the list's order. An account that is neither in
  // byAccount nor tagged gets no row.
  for (int i = 0; i < accounts.CountKamokuLst(); ++i) {
    const QString name = accounts.CurrentNameAt(i);
    const RAccountAllocation* a = byAccount.value(name);
    if (!a && !tagged.contains(name)) continue;
    RAllocationRow row;
    row.msAccount = name;
    row.msCategory = AllocationCategoryOf(table, accounts, name);
    // A tagged account whose shares are gone keeps an empty msShares. Its postings get share -1,
    // so its private share is 0 and its vouchers are brought back to nothing.
    if (a) row.msShares = SharesText(*a, year);
    rowOf.insert(name, static_cast<int>(rows.size()));
    rows << row;
  }

  // One pass over the vouchers: the postings, and the run's own vouchers.
  QVector<QVector<RPosting>> postings(rows.size());
  QVector<ROwnVouchers> own(rows.size());
  QHash<QString, PIDDenpyo> originalByNo;
  QVector<PIDDenpyo> maybeReds;
  const QString redPrefix = book.Settings().msAkaDenPrefix;
  for (auto& entry : book.Vouchers()) {
    RIDDenpyo& e = *entry;
    if (!IsCreateTargetDen(book, e) || e.mbLI_KisyuFlg) continue;
    const RDenpyo& v = e.mrDp;
    // A voucher is red when its number starts with the prefix; with an empty prefix, no voucher is
    // red.
    const bool red = !redPrefix.isEmpty() && v.msDenNo.startsWith(redPrefix);
    bool ownVoucher = false;
    for (const RDMeisai& m : v.mrMsi) {
      const QString marked = TaggedAccount(m.msTekiyo);
      // A marked line belongs to the run and stays out of the totals, so the run's own voucher
      // does not change the base it is computed from.
      if (!marked.isEmpty() && rowOf.contains(accounts.SLS(marked))) {
        ownVoucher = true;
        continue;
      }
      // Unmarked lines count only within the year, but a voucher outside the year can still be one
      // of the run's own.
      if (!InYear(v.mtToriBi, year)) continue;
      for (ESide side : kBothSides) {
        const RKariKashi& s = m.mrK[side];
        const auto at = rowOf.constFind(accounts.SLS(s.msSKamoku));
        if (s.msSKamoku.isEmpty() || at == rowOf.constEnd()) continue;
        // Debits add and credits subtract; for example, a 5,000 credit lowers the total by 5,000.
        const Money amount = side == ESide::Debit ? s.myKingaku : -s.myKingaku;
        const RAccountAllocation* a = byAccount.value(rows[*at].msAccount);
        // Uses the share in effect on the voucher's date; an account with no shares gets -1,
        // meaning wholly business.
        postings[*at] << RPosting{amount, a ? BusinessShareOn(*a, DateOf(v.mtToriBi)) : -1};
      }
    }
    if (!ownVoucher) continue;
    // Red vouchers of any year are kept for matching; originals are kept only when dated in the
    // year.
    if (red) {
      maybeReds << &e;
    } else if (InYear(v.mtToriBi, year)) {
      // Indexed by number so that a red voucher can find the voucher it cancels.
      originalByNo.insert(v.msDenNo, &e);
      for (const RDMeisai& m : v.mrMsi) {
        const auto at = rowOf.constFind(accounts.SLS(TaggedAccount(m.msTekiyo)));
        // The back() check keeps a voucher with several marked lines for one row from being listed
        // twice.
        if (at != rowOf.constEnd() && (own[*at].originals.isEmpty() || own[*at].originals.back() != &e))
          own[*at].originals << &e;
      }
    }
  }
  // A red voucher counts with the original it cancels (by its number).
  QSet<PIDDenpyo> cancelled;
  for (PIDDenpyo red : maybeReds) {
    // A red voucher's number is the prefix plus its original's number; for example, with prefix A,
    // A0123 cancels 0123. A red voucher whose original is not an own voucher of the year is
    // ignored.
    const PIDDenpyo original = originalByNo.value(red->mrDp.msDenNo.mid(redPrefix.size()));
    if (!original) continue;
    cancelled.insert(original);
    for (int i = 0; i < rows.size(); ++i) {
      // The red voucher joins every row whose originals include the voucher it cancels.
      if (own[i].originals.contains(original)) own[i].reds << red;
    }
  }

  for (int i = 0; i < rows.size(); ++i) {
    RAllocationRow& row = rows[i];
    for (const RPosting& p : postings[i]) row.myTotal += p.amount;
    row.myPrivate = PrivateShare(postings[i]);
    // Business is what is left of the total, so private plus business equals the total even after
    // rounding down.
    row.myBusiness = row.myTotal - row.myPrivate;
    // myBooked is the net over all counter-accounts, while InStep also requires that amount to sit
    // on the category.
    const QHash<QString, Money> booked = BookedOf(accounts, row.msAccount, own[i]);
    for (Money m : booked) row.myBooked += m;
    row.mbInStep = InStep(booked, row.msCategory, row.myPrivate);
    row.mbHasRed = !own[i].reds.isEmpty();
    for (PIDDenpyo e : own[i].originals) {
      // Only originals not cancelled are live, and only those can be edited or reversed.
      if (!cancelled.contains(e)) row.live << e;
    }
  }
  plan.rows = rows;
  return plan;
}

RDenpyo AllocationVoucher(const RAllocationPlan& plan, const RAllocationRow& row) {
  RDenpyo v;
  v.meDenSyu = eds振期末;
  v.mtToriBi = plan.mtClosing;
  RDMeisai m;
  // The summary starts with the mark so the next plan finds it. Debit and credit carry the same
  // private amount.
  m.msTekiyo = AllocationTag(row.msAccount) + QStringLiteral(" 家事分 (事業割合 ") + row.msShares + QLatin1Char(')');
  m.mrK.Debit() = {row.msCategory, row.myPrivate};
  m.mrK.Credit() = {row.msAccount, row.myPrivate};
  v.mrMsi = {m};
  return v;
}

RAllocationResult ApplyAllocation(TDenpyoOps& ops, const RAllocationPlan& plan) {
  TBook& book = ops.Book();
  // Raised before any change is made.
  if (!ListEndsInNewInputRow(book)) throw ETallyoError(QStringLiteral("frmMain"), QStringLiteral("043"));
  RAllocationResult r;
  r.plan = plan;
  for (const RAllocationRow& row : plan.rows) {
    // Rows already in step are left alone, so a rerun with nothing changed makes no voucher.
    if (row.mbInStep) continue;
    const RDenpyo wanted = AllocationVoucher(plan, row);
    // The one voucher of the year that may still change is changed.
    if (row.live.size() == 1 && !row.mbHasRed && book.IsCanDeleteDenpyo(*row.live.front())) {
      PIDDenpyo e = row.live.front();
      // When the private share is 0, the voucher is deleted instead of rewritten.
      if (row.myPrivate == 0) {
        if (ops.SetDelDenpyo(e)) ++r.miChanged;
        r.touched << e;
        continue;
      }
      RDenpyo text = wanted;
      // The new text keeps the old number and is entered under the old id, so the voucher is
      // replaced where it stands.
      text.msDenNo = e->mrDp.msDenNo;
      TDenID id = e->miDenID;
      if (ops.EntDenpyo(id, DenpyoToText(text), {})) ++r.miChanged;
      r.touched << e;
      continue;
    }
    // Fixed vouchers are cancelled by their red vouchers, kept on their day.
    const RDenpyoOpsSettings settings = ops.Settings();
    RDenpyoOpsSettings dated = settings;
    // With mbDenAkaCpySpcToriBi off, each red voucher keeps its original's date; the caller's
    // settings are restored after the loop.
    dated.mbDenAkaCpySpcToriBi = false;
    ops.SetSettings(dated);
    for (PIDDenpyo e : row.live) {
      if (const PIDDenpyo red = ops.MakeAkaDenpyo(e)) {
        // Removing sds未チェック makes the red voucher entered instead of waiting for a check.
        red->msDLStat.exclude(sds未チェック);
        ++r.miReversed;
        r.touched << red;
      }
    }
    ops.SetSettings(settings);
    // When the private share is 0, the reversal alone is enough.
    if (row.myPrivate == 0) continue;
    // The new voucher is entered with an empty status, in the book's current KariJimeMode.
    if (const PIDDenpyo made = ops.MakeNewDenpyo(DenpyoToText(wanted), true, SDLStat{}, book.KariJimeMode())) {
      ++r.miMade;
      r.touched << made;
    }
  }
  // The counters show which operations succeeded.
  r.mbOk = true;
  return r;
}

// The checks run in this order: reference mode, a lock held elsewhere, unread voucher files, then
// an unreadable table. Each one returns mbOk false with its message before anything changes.
RAllocationResult RunAllocation(TDenpyoOps& ops, int year, std::chrono::milliseconds lockWait,
                                const std::function<bool()>& save) {
  TBook& book = ops.Book();
  RAllocationResult r;
  if (book.RefMode()) {
    r.msMessage = QStringLiteral("参照モードでは変更出来ません。");
    return r;
  }
  const QString dir = book.Folders().msDenpyoDir;
  // Held until the function returns, so save runs under the lock.
  const TBookLock lock(dir, lockWait);
  if (!lock.Locked() && lock.HeldElsewhere()) {
    r.msMessage = lock.Refusal();
    return r;
  }
  // Checked before planning, since vouchers that exist only on disk would be missing from the
  // plan.
  const QStringList unknown = UnknownVoucherFiles(book);
  if (!unknown.isEmpty()) {
    r.msMessage = QStringLiteral("他のユーザーが保存した伝票があります(") + unknown.first() +
                  QStringLiteral(" など)。\r\n作業ファイルを再構築してから実行してください。");
    return r;
  }
  RAllocations table;
  QString error;
  if (!ReadAllocationFile(dir, table, &error)) {
    r.msMessage = error;
    return r;
  }
  // r is replaced as a whole, so ApplyAllocation's mbOk true carries through.
  r = ApplyAllocation(ops, PlanAllocation(book, table, year));
  // save runs only when at least one voucher was made, changed or reversed. If save fails, the
  // in-memory changes stay and mbOk becomes false.
  if (r.Count() > 0 && !save()) {
    r.mbOk = false;
    r.msMessage = QStringLiteral("保存に失敗しました。");
  }
  return r;
}

QString AllocationRunStatus(const RAllocationResult& r) {
  // For example, 2 made and 1 reversed gives the 追加 part, then the 赤伝票 part, joined by 、.
  if (r.Count() == 0) return QStringLiteral("家事按分: 伝票は計上済みです");
  QStringList parts;
  if (r.miMade > 0) parts << QString::number(r.miMade) + QStringLiteral("件の伝票を追加");
  if (r.miChanged > 0) parts << QString::number(r.miChanged) + QStringLiteral("件の伝票を変更");
  if (r.miReversed > 0) parts << QString::number(r.miReversed) + QStringLiteral("件の赤伝票を作成");
  return QStringLiteral("家事按分: ") + parts.join(QStringLiteral("、"));
}
