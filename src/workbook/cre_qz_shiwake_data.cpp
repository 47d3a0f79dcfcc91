/*
 * Lays out the journal and the general ledger in memory for the writers. Build passes every
 * business voucher to AddVoucher. AddVoucher makes the voucher's journal rows, places them on
 * pages with carry rows and posts each account line to a ledger record, so that each journal row
 * and ledger row point to each other. The ledger is two side lists (standard form) or one list
 * (balance form). Finish must follow the last voucher. It adds the journal's last line and sorts
 * the records. It closes income and expense records into 損益, moves the result to the first capital
 * account and adds each record's closing and total rows. Last, it numbers pages across records and
 * builds the trial balance. Summaries are held as ids into texts_.
 */
#include "workbook/cre_qz_shiwake_data.h"

#include <QDate>
#include <algorithm>

#include "accounts/kamoku_kinds.h"
#include "accounts/kamoku_lst.h"
#include "book/book.h"
#include "core/dates.h"
#include "core/den_kind.h"
#include "core/sides.h"
#include "core/tallyo_error.h"
#include "core/ui_interfaces.h"
#include "vouchers/kari_jime.h"
#include "vouchers/tekiyo_no.h"
#include "workbook/qz_text.h"
#include "workbook/voucher_order.h"

namespace {

const QString kUnit = QStringLiteral("CreateQZSHIWAKEKANJYOFile");
const QString kZenkiKurikoshi = QStringLiteral("前期繰越");
const QString kShokuchi = QStringLiteral("諸口");
const QString kSoneki = QStringLiteral("損益");
const QString kJikiKuri = QStringLiteral("次期繰越");
const QString kNextPage = QStringLiteral("次ページへ");
const QString kPrevPage = QStringLiteral("前ページから");

// Fewer rows per page would leave no room between the two carry rows.
constexpr int kMinRowsPerPage = 4;
// The list order of a record whose name is not in the account list, placing it after every listed
// account of its kind.
constexpr int kUnlistedOrder = 1 << 30;

QString Paren(const QString& text) { return QLatin1Char('(') + text + QLatin1Char(')'); }

// Only the trimmed name is compared.
bool IsZenki(const QString& account) { return account.trimmed() == kZenkiKurikoshi; }

// The side of the larger total; the debit side when they are equal.
ESide LargerSide(const TwoSides<Money>& totals) {
  return totals.Credit() > totals.Debit() ? ESide::Credit : ESide::Debit;
}

// For example, a setting of 2 gives 4 rows per page.
int PageRows(int setting) { return std::max(setting, kMinRowsPerPage); }

}  // namespace

// The rank of a kind in the ledger's order: cash and deposits first, then other balance kinds,
// income and expense, household money kinds, and 損益 at 999. Any other kind sorts last at 99999.
int LedgerKindOrder(EKKind kind) {
  switch (kind) {
    case ekk現金: return 1;
    case ekk当座預金: return 2;
    case ekk普通預金: return 3;
    case ekk定期預金: return 4;
    case ekkその他の預金: return 5;
    case ekk受取手形: return 9;
    case ekk売掛金: return 10;
    case ekk未収金: return 11;
    case ekk有価証券: return 12;
    case ekk貸付金: return 13;
    case ekk前払金: return 14;
    case ekk事業主貸: return 18;
    case ekk支払手形: return 19;
    case ekk買掛金: return 20;
    case ekk未払金: return 21;
    case ekk借入金: return 22;
    case ekk前受金: return 23;
    case ekk預り金: return 24;
    case ekk貸倒引当金: return 27;
    case ekk事業主借: return 29;
    case ekkその他の資産: return 30;
    case ekk棚卸資産: return 35;
    case ekk資本金: return 49;
    case ekk売上: return 50;
    case ekk雑収入: return 51;
    case ekk家事消費: return 52;
    case ekk仕入: return 53;
    case ekk経費: return 54;
    case ekk貸倒引当金繰戻: return 55;
    case ekk貸倒引当金繰入: return 56;
    case ekk事業主現金: return 991;
    case ekk事業主預金: return 992;
    case ekk事業主負債: return 993;
    case ekk事業主元入金: return 995;
    case ekk損益: return 999;
    default: return 99999;
  }
}

TShiwakeLayout::TShiwakeLayout(const TKamokuLst& accounts, const RShiwakeParams& params)
    : accounts_(accounts), params_(params) {
  // Each string is read by toInt, which gives 0 for text that is not a number.
  closingMonth_ = params_.msKimatsu.toInt();
  closingDay_ = params_.msKmMatsuBi.toInt();
  params_.journalRows = PageRows(params_.journalRows);
  params_.standardRows = PageRows(params_.standardRows);
  params_.balanceRows = PageRows(params_.balanceRows);
}

TShiwakeLayout::~TShiwakeLayout() = default;

// Answers a new id every time, even for a repeated text; empty text is 0.
TTextId TShiwakeLayout::NewTextId(const QString& text) {
  if (text.isEmpty()) return 0;
  texts_.push_back(text);
  return static_cast<TTextId>(texts_.size() - 1);
}

// Interns the text: the same text always answers the same id.
TTextId TShiwakeLayout::TextId(const QString& text) {
  if (text.isEmpty()) return 0;
  const auto it = textIds_.constFind(text);
  if (it != textIds_.constEnd()) return it.value();
  const auto id = static_cast<TTextId>(texts_.size());
  texts_.push_back(text);
  textIds_.insert(text, id);
  return id;
}

// Names the ledger record an account posts to. An unlisted name keeps itself with kind EKK_BTM,
// and the kinds listed first keep their current names. Household money holders go to 事業主貸 on the
// debit side and 事業主借 on the credit side. Any other kind merges into one record per kind under the
// kind's display name; e.g. two 売掛金 accounts share the 売掛金 record.
QString TShiwakeLayout::LedgerKamoku(const QString& account, ESide side, EKKind* kind) const {
  const int at = accounts_.Find(account);
  if (at < 0) {
    if (kind) *kind = EKK_BTM;
    return account;
  }
  const EKKind k = accounts_.At(at).mr.meKKind;
  if (kind) *kind = k;
  switch (k) {
    case ekk経費:
    case ekk資本金:
    case ekk事業主元入金:
    case ekk損益:
    case EKK_BTM:  // 前期繰越: shown by its name
    case ekkその他の資産:
    case ekk貸付金:
    case ekk借入金:
    case ekk預り金:
    case ekk受取手形:
    case ekk支払手形: return accounts_.CurrentNameAt(at);
    case ekk事業主現金:
    case ekk事業主預金:
    case ekk事業主負債:
      // The kind reported becomes the 事業主貸/借 one, so the record sorts as that kind.
      if (kind) *kind = side == ESide::Debit ? ekk事業主貸 : ekk事業主借;
      return KKindDispName(side == ESide::Debit ? ekk事業主貸 : ekk事業主借);
    default: return KKindDispName(k);
  }
}

bool TShiwakeLayout::Build(TBook& book, IProgress& progress) {
  const bool all = ForEachBusinessVoucher(book, progress, kUnit, QStringLiteral("013"), [this](RIDDenpyo& e) {
    AddVoucher(e.mrDp, GetTekiyNoStr(params_.denSettings, e.msLI_SeiTeki.trimmed(), e.mrDp.msDenNo));
  });
  // False both when the voucher loop was stopped and when Esc arrives just after it.
  if (!all) return false;
  if (progress.CancelRequested()) return false;
  Finish();
  return true;
}

// Each journal row is stamped with the page it is placed on.
void TShiwakeLayout::AppendJournal(RShiwakeRec row) {
  row.Page = page_;
  cSwLst.push_back(std::move(row));
}

// Fills the page so its carry-to row lands on the page's last row. For example, with 10 rows per
// page on page 1 and 6 rows placed, row 6 becomes a slash line with RowCnt 3 and rows 7 and 8 are
// blank. Row 9 carries total_ forward, and row 10 opens page 2 with the same total.
void TShiwakeLayout::FillPageFoot() {
  const int s = params_.journalRows;
  const int last = page_ * s - 1;
  const int first = static_cast<int>(cSwLst.size());
  for (int r = first; r < last; ++r) {
    RShiwakeRec filler;
    filler.LineStat = r == first ? ewlSlashLin : ewlBlaLin;
    if (r == first) filler.RowCnt = last - first;
    AppendJournal(std::move(filler));
  }
  RShiwakeRec next;
  next.LineStat = ewlGuiNext;
  next.Teki[kDebitSide] = TextId(kNextPage);
  next.Kin[kDebitSide] = next.Kin[kCreditSide] = total_;
  AppendJournal(next);
  ++page_;
  RShiwakeRec prev = next;
  prev.LineStat = ewlGuiPrev;
  prev.Teki[kDebitSide] = TextId(kPrevPage);
  AppendJournal(std::move(prev));
}

// A voucher that fits between the carry rows of one page moves whole to the
// next page when it does not fit on this one; a longer one starts a new page
// and continues over the following pages with carry rows, which carry the
// total of the vouchers before it.
void TShiwakeLayout::PlaceRows(std::vector<RShiwakeRec>& rows) {
  const int s = params_.journalRows;
  const int k = static_cast<int>(rows.size());
  const int n = static_cast<int>(cSwLst.size());
  // The group would reach the page's last row, which is kept for the carry. For example, with 10
  // rows per page, 6 placed and 4 new rows, 6 + 4 >= 10, so the page is footed first and the rows
  // start at row 11 on page 2.
  if (n + k >= page_ * s) FillPageFoot();
  for (RShiwakeRec& row : rows) {
    // A group longer than a page is broken here, at each page's last row.
    if (static_cast<int>(cSwLst.size()) == page_ * s - 1) FillPageFoot();
    AppendJournal(std::move(row));
  }
}

// Records are keyed by ledger text. The first account that creates a record fixes its kind and its
// position in the account list.
RSoukanKamokuInfRec& TShiwakeLayout::FindOrAdd(const QString& text, EKKind kind, const QString& name) {
  if (RSoukanKamokuInfRec* found = ledgerIndex_.value(text)) return *found;
  auto a = std::make_unique<RSoukanKamokuInfRec>();
  ledgerIndex_.insert(text, a.get());
  a->msCvKamoku = text;
  a->meKKind = kind;
  const int at = accounts_.Find(name);
  a->miListOrder = at < 0 ? kUnlistedOrder : at;
  cSkiLst.push_back(std::move(a));
  return *cSkiLst.back();
}

// The carry-to row sums every row of the list's last page. That page's carry-from row already
// holds the earlier pages' sum, so the amount is a running total. The carry-to row gets Page -1,
// so NumberPages leaves it as is. The carry-from row gets the page of its own position; e.g. with
// 10 rows it lands at row 10, on page 2.
void TShiwakeLayout::AppendSkjCarryRows(std::deque<RSoukanjyoRec>& list) {
  const int m = params_.standardRows;
  Money sum = 0;
  const int page = list.empty() ? 0 : list.back().Page;
  for (auto it = list.rbegin(); it != list.rend() && it->Page == page; ++it) sum += it->amount;
  RSoukanjyoRec next;
  next.LineStat = eslGuiNext;
  next.Teki = TextId(kNextPage);
  next.amount = sum;
  next.Page = -1;
  list.push_back(next);
  RSoukanjyoRec prev = next;
  prev.LineStat = eslGuiPrev;
  prev.Teki = TextId(kPrevPage);
  prev.Page = static_cast<int>(list.size()) / m + 1;
  list.push_back(std::move(prev));
}

RSoukanjyoRec& TShiwakeLayout::AppendSkj(RSoukanKamokuInfRec& a, ESide side, RSoukanjyoRec row) {
  auto& list = a.mcSkjLst[SideOrder(side)];
  const int m = params_.standardRows;
  const int n = static_cast<int>(list.size());
  // When the new row would fall on a page's last row (n = m-1, 2m-1, …), the carry pair comes
  // first. For example, with m = 10 and n = 9, the carries take rows 9 and 10 and the row goes to
  // row 11, on page 2.
  if ((n + 1) % m == 0) AppendSkjCarryRows(list);
  // The 1-based page of the row's 0-based position.
  row.Page = static_cast<int>(list.size()) / m + 1;
  list.push_back(std::move(row));
  return list.back();
}

RSoukanZanRec& TShiwakeLayout::AppendSkz(RSoukanKamokuInfRec& a, RSoukanZanRec row) {
  auto& list = a.mcSkzLst;
  const int m = params_.balanceRows;
  const int n = static_cast<int>(list.size());
  // Same paging as AppendSkj, with the carry amounts summed separately for each side of the single
  // balance-form list.
  if ((n + 1) % m == 0) {
    TwoSides<Money> sum;
    const int page = list.empty() ? 0 : list.back().Page;
    for (auto it = list.rbegin(); it != list.rend() && it->Page == page; ++it) {
      for (ESide side : kBothSides) sum[side] += it->amount[SideOrder(side)];
    }
    RSoukanZanRec next;
    next.LineStat = eslGuiNext;
    next.Teki = TextId(kNextPage);
    for (ESide side : kBothSides) next.SetKin(side, sum[side]);
    next.Page = -1;
    list.push_back(next);
    RSoukanZanRec prev = next;
    prev.LineStat = eslGuiPrev;
    prev.Teki = TextId(kPrevPage);
    prev.Page = static_cast<int>(list.size()) / m + 1;
    list.push_back(std::move(prev));
  }
  row.Page = static_cast<int>(list.size()) / m + 1;
  list.push_back(std::move(row));
  return list.back();
}

void TShiwakeLayout::AddVoucher(const RDenpyo& v, const QString& summary) {
  const QDate date = DecodeDate(v.mtToriBi);
  const int month = date.month();
  const auto tsuki = static_cast<qint8>(month);
  const auto hi = static_cast<qint8>(date.day());
  // The accounts of each side, in line order.
  std::array<QStringList, 2> names;
  std::array<QVector<Money>, 2> amounts;
  for (const RDMeisai& m : v.mrMsi) {
    for (int side = 0; side < 2; ++side) {
      if (m.mrK[SideAt(side)].msSKamoku.trimmed().isEmpty()) continue;
      names[side] << m.mrK[SideAt(side)].msSKamoku;
      amounts[side] << m.mrK[SideAt(side)].myKingaku;
    }
  }
  Money voucherTotal = 0;
  for (const RDMeisai& m : v.mrMsi) voucherTotal += m.mrK[ESide::Debit].myKingaku;
  // 入金 and 出金 have one account on their cash side: the first line's.
  auto single = [&](int side) {
    if (v.mrMsi.isEmpty()) return;
    names[side] = QStringList{v.mrMsi[0].mrK[SideAt(side)].msSKamoku};
    amounts[side] = QVector<Money>{voucherTotal};
  };
  if (const RDenKind& kind = DenKind(v.meDenSyu); kind.HasCashSide())
    single(static_cast<int>(SideOrder(kind.cashSide)));
  const int d = static_cast<int>(names[kDebitSide].size());
  const int c = static_cast<int>(names[kCreditSide].size());

  std::vector<RShiwakeRec> rows(1);
  rows[0].LineStat = ewlDenTop;
  rows[0].Hi = hi;
  rows[0].Tsuki = tsuki;
  std::array<std::vector<int>, 2> postingRows;
  Money added = 0;
  // A single debit account sits in parentheses on the top row. Its amount counts toward the
  // journal total only when it is not 前期繰越. Otherwise the top row reads 諸口 and each debit account
  // gets its own row, with the full voucher total added.
  if (d == 1) {
    RShiwakeRec& r = rows[0];
    r.Teki[kDebitSide] = TextId(Paren(names[kDebitSide][0]));
    r.posting = true;
    if (!IsZenki(names[kDebitSide][0])) {
      r.Kin[kDebitSide] = voucherTotal;
      added = voucherTotal;
    }
    postingRows[kDebitSide].push_back(0);
  } else {
    added = voucherTotal;
    rows[0].Teki[kDebitSide] = TextId(kShokuchi);
    for (int i = 0; i < d; ++i) {
      RShiwakeRec r;
      r.Teki[kDebitSide] = TextId(Paren(names[kDebitSide][i]));
      r.Kin[kDebitSide] = amounts[kDebitSide][i];
      r.posting = true;
      postingRows[kDebitSide].push_back(static_cast<int>(rows.size()));
      rows.push_back(std::move(r));
    }
  }
  if (c == 1) {
    int at = 0;
    // Below a single debit account (or none), the credit account takes a row of its own. Under a
    // 諸口 top row it shares the top row.
    if (d <= 1) {
      at = static_cast<int>(rows.size());
      rows.emplace_back();
    }
    RShiwakeRec& r = rows[at];
    r.Teki[kCreditSide] = TextId(Paren(names[kCreditSide][0]));
    r.posting = true;
    if (!IsZenki(names[kCreditSide][0])) r.Kin[kCreditSide] = voucherTotal;
    postingRows[kCreditSide].push_back(at);
  } else {
    rows[0].Teki[kCreditSide] = TextId(kShokuchi);
    for (int i = 0; i < c; ++i) {
      RShiwakeRec r;
      r.Teki[kCreditSide] = TextId(Paren(names[kCreditSide][i]));
      r.Kin[kCreditSide] = amounts[kCreditSide][i];
      r.posting = true;
      postingRows[kCreditSide].push_back(static_cast<int>(rows.size()));
      rows.push_back(std::move(r));
    }
  }
  RShiwakeRec tekiyo;
  tekiyo.LineStat = ewlTekiyo;
  tekiyo.Teki[kDebitSide] = NewTextId(summary);  // hardly ever repeated: not looked up
  rows.push_back(std::move(tekiyo));

  const int first = static_cast<int>(cSwLst.size());
  const int pageBefore = page_;
  PlaceRows(rows);
  // The rows were moved into the journal; find the voucher's first row.
  int top = first;
  while (cSwLst[top].LineStat != ewlDenTop) ++top;
  RShiwakeRec& topRow = cSwLst[top];
  // Counts as first of page when it is the journal's first row, follows a carry-from row, or when
  // placing this voucher began a new page.
  const bool firstOfPage = top == 0 || page_ != pageBefore || cSwLst[top - 1].LineStat == ewlGuiPrev;
  // The month shows when it changes or at a page start; e.g. a second April voucher on the same
  // page shows no month.
  topRow.Tsuki = (month != lastMonth_ || firstOfPage) ? tsuki : qint8(0);
  lastMonth_ = month;
  // Added only after placing, so the carry rows made while placing this voucher carry the total of
  // the vouchers before it.
  total_ += added;

  // Journal rows by their position in the voucher, now in the journal.
  std::vector<RShiwakeRec*> placed;
  for (int i = top; i < static_cast<int>(cSwLst.size()); ++i) {
    const auto kind = cSwLst[i].LineStat;
    // Keeps only the voucher's own rows, dropping carries and fillers, so the positions in
    // postingRows find the same rows again.
    if (kind == ewlDenTop || kind == ewlNormal || kind == ewlTekiyo) placed.push_back(&cSwLst[i]);
  }
  for (int side = 0; side < 2; ++side) {
    const int other = OtherSide(side);
    // Each posting row's summary names the other side's ledger account when that side has exactly
    // one, else 諸口.
    const TTextId counter = TextId(names[other].size() == 1 ? LedgerKamoku(names[other][0], SideAt(other)) : kShokuchi);
    for (size_t i = 0; i < postingRows[side].size(); ++i) {
      RShiwakeRec* jr = placed[postingRows[side][i]];
      const QString& name = names[side][static_cast<int>(i)];
      // 前期繰越 lines are not posted: the journal row shows kDittoPage and takes no ledger page.
      if (IsZenki(name)) {
        jr->MotoCyo = kDittoPage;
        jr->posting = false;
        continue;
      }
      EKKind kind = EKK_BTM;
      const QString text = LedgerKamoku(name, SideAt(side), &kind);
      RSoukanKamokuInfRec& a = FindOrAdd(text, kind, name);
      const Money amount = amounts[side][static_cast<int>(i)];
      if (params_.form == ELedgerForm::Standard) {
        RSoukanjyoRec r;
        r.month = tsuki;
        r.Hi = hi;
        r.Teki = counter;
        r.amount = amount;
        r.RelPSw = jr;
        jr->RelPSkj = &AppendSkj(a, SideAt(side), std::move(r));
      } else {
        RSoukanZanRec r;
        r.month = tsuki;
        r.Hi = hi;
        r.Teki = counter;
        r.SetKin(SideAt(side), amount);
        r.RelPSw = jr;
        jr->RelPSkz = &AppendSkz(a, std::move(r));
      }
    }
  }
}

// Every account that carries no balance into the next year closes into 損益:
// the income and expense kinds (貸倒引当金繰入 and 繰戻 among them), and the
// household kinds, whose postings stand for the owner's drawings and
// contributions. 損益 itself and unlisted names keep theirs.
bool TShiwakeLayout::IsClosedIntoProfit(EKKind kind) const {
  // For example, 売上 (a kind KKindIsZandaka answers false for) closes, a balance kind like 現金 does
  // not, and the household kinds always close.
  if (kind == ekk損益 || kind == EKK_BTM) return false;
  return TKamokuLst::IsKakeiKamoku(kind) || !KKindIsZandaka(kind);
}

// Recomputes what a record's rows show from its rows: the months shown, the totals for each side
// and, in balance form, the running balance.
void TShiwakeLayout::Recompute(RSoukanKamokuInfRec& a) {
  // The month shows on the first row of a month and of a page.
  auto months = [](auto& list) {
    qint8 kept = 0;
    for (auto& r : list) {
      // A month shows when it differs from the previous posting row's or follows a carry-from row;
      // e.g. 4/3, 4/9, 5/2 show 4, blank, 5.
      if (r.LineStat == eslGuiPrev) kept = 0;
      if (r.LineStat != eslNormal && r.LineStat != eslJikiKuri) continue;
      r.Tsuki = r.month == kept ? qint8(0) : r.month;
      kept = r.month;
    }
  };
  if (params_.form == ELedgerForm::Standard) {
    for (ESide side : kBothSides) {
      auto& list = a.mcSkjLst[SideOrder(side)];
      months(list);
      Money sum = 0;
      for (const auto& r : list) {
        // Only plain rows count, so closing rows to 損益 are included and 次期繰越 rows are not.
        if (r.LineStat == eslNormal) sum += r.amount;
      }
      a.Gokei[side] = sum;
    }
    return;
  }
  months(a.mcSkzLst);
  a.Gokei = {};
  Money balance = 0;
  auto& list = a.mcSkzLst;
  for (size_t i = 0; i < list.size(); ++i) {
    RSoukanZanRec& r = list[i];
    if (r.LineStat == eslGuiNext || r.LineStat == eslGuiPrev) {
      // Carry rows show the balance so far; zero counts as the debit side.
      r.SyakuTai = balance >= 0 ? estDebit : estCredit;
      r.ZanKin = balance;
      continue;
    }
    if (r.LineStat != eslNormal) continue;
    for (ESide side : kBothSides) a.Gokei[side] += r.amount[SideOrder(side)];
    balance += r.amount[kDebitSide] - r.amount[kCreditSide];
    // The balance shows on the last row of a posting date.
    size_t j = i + 1;
    while (j < list.size() && list[j].LineStat != eslNormal) ++j;
    // Carry rows between two same-date postings do not split the date. For example, 4/3 debit 1000
    // then 4/3 credit 300 gives no balance on the first row and 700 debit on the second.
    const bool lastOfDate = j >= list.size() || list[j].month != r.month || list[j].Hi != r.Hi;
    r.SyakuTai = lastOfDate ? (balance >= 0 ? estDebit : estCredit) : estNone;
    r.ZanKin = lastOfDate ? balance : kNoAmount;
  }
}

void TShiwakeLayout::Finish() {
  std::vector<RShiwakeRec> last(1);
  last[0].LineStat = ewlLastLin;
  last[0].Kin[kDebitSide] = last[0].Kin[kCreditSide] = total_;
  // The last line carries the total and is placed like any row, so it may foot the page first.
  PlaceRows(last);
  Close();
  const bool standard = params_.form == ELedgerForm::Standard;
  for (auto& a : cSkiLst) {
    // In balance form 損益 gets no closing rows and no pages.
    if (!standard && a.get() == profit_) continue;
    CloseRows(*a, a.get() != profit_ && IsClosedIntoProfit(a->meKKind));
  }
  // Pages are numbered only after every row exists; the trial balance needs the final totals and
  // first pages.
  NumberPages();
  MakeTrial();
}

void TShiwakeLayout::Close() {
  // Sorted by kind rank, then by account-list position; records equal in both keep their creation
  // order.
  std::stable_sort(cSkiLst.begin(), cSkiLst.end(), [](const auto& a, const auto& b) {
    const int ka = LedgerKindOrder(a->meKKind);
    const int kb = LedgerKindOrder(b->meKKind);
    if (ka != kb) return ka < kb;
    return a->miListOrder < b->miListOrder;
  });
  // 損益 is appended after sorting, so it comes last.
  auto profit = std::make_unique<RSoukanKamokuInfRec>();
  profit->msCvKamoku = kSoneki;
  profit->meKKind = ekk損益;
  profit->miListOrder = kUnlistedOrder;
  profit_ = profit.get();
  cSkiLst.push_back(std::move(profit));
  const bool standard = params_.form == ELedgerForm::Standard;
  auto closingRow = [this](const QString& teki, Money amount) {
    RSoukanjyoRec r;
    r.month = static_cast<qint8>(closingMonth_);
    r.Hi = static_cast<qint8>(closingDay_);
    r.Teki = TextId(teki);
    r.ShiCyo = kDittoPage;
    r.amount = amount;
    return r;
  };
  Money net = 0;
  for (auto& a : cSkiLst) {
    if (a.get() == profit_) continue;
    Recompute(*a);
    // The year's result goes to the first capital account only, so that
    // with several the trial balance still balances.
    if (a->meKKind == ekk資本金 && !capital_) capital_ = a.get();
    if (!IsClosedIntoProfit(a->meKKind)) continue;
    const ESide large = LargerSide(a->Gokei);
    const Money d = a->Gokei[large] - a->Gokei[Other(large)];
    // Net is positive when income exceeds costs. For example, 売上 with credit 500000 adds 500000
    // and 経費 with debit 200000 subtracts 200000, giving 300000. In standard form 損益 gets each
    // account's difference on that account's larger side.
    net += large == ESide::Credit ? d : -d;
    if (standard) AppendSkj(*profit_, large, closingRow(a->msCvKamoku, d));
  }
  // Continuing the example, net 300000 gives the capital account a credit row "損益" of 300000 and
  // 損益 a debit row of 300000 naming that account. Without a 資本金 account, or with net 0, nothing is
  // moved.
  if (capital_ && net != 0) {
    const ESide side = net > 0 ? ESide::Credit : ESide::Debit;
    const Money amount = net > 0 ? net : -net;
    capitalSide_ = side;
    capitalTransfer_ = amount;
    if (standard) {
      AppendSkj(*capital_, side, closingRow(kSoneki, amount));
      AppendSkj(*profit_, Other(side), closingRow(capital_->msCvKamoku, amount));
    } else {
      const RSoukanjyoRec s = closingRow(kSoneki, amount);
      RSoukanZanRec r;
      r.month = s.month;
      r.Hi = s.Hi;
      r.Teki = s.Teki;
      r.ShiCyo = kDittoPage;
      r.SetKin(side, amount);
      AppendSkz(*capital_, std::move(r));
    }
    Recompute(*capital_);
  }
  Recompute(*profit_);
}

void TShiwakeLayout::CloseRows(RSoukanKamokuInfRec& a, bool toProfit) {
  const ESide large = LargerSide(a.Gokei);
  const ESide small = Other(large);
  // The closing row on the smaller side makes the sides equal. For example, debit 800 and credit
  // 300 give 500 on the credit side and total rows of 800.
  const Money diff = a.Gokei[large] - a.Gokei[small];
  const bool standard = params_.form == ELedgerForm::Standard;
  const TTextId teki = TextId(toProfit ? kSoneki : kJikiKuri);
  const ESoukanjyoRecLineStat kind = toProfit ? eslNormal : eslJikiKuri;
  const auto month = [this](auto& r) {
    r.month = static_cast<qint8>(closingMonth_);
    r.Tsuki = static_cast<qint8>(closingMonth_);
    r.Hi = static_cast<qint8>(closingDay_);
    r.ShiCyo = kDittoPage;
  };
  // In balance form a closing row and a last line with the larger total on both sides are added.
  if (!standard) {
    RSoukanZanRec r;
    month(r);
    r.Teki = teki;
    r.LineStat = kind;
    r.SetKin(small, diff);
    AppendSkz(a, std::move(r));
    RSoukanZanRec total;
    total.LineStat = eslLastLin;
    for (ESide side : kBothSides) total.SetKin(side, a.Gokei[large]);
    AppendSkz(a, std::move(total));
    return;
  }
  // 損益 gets no closing row of its own.
  if (&a != profit_) {
    RSoukanjyoRec r;
    month(r);
    r.Teki = teki;
    r.LineStat = kind;
    r.amount = diff;
    AppendSkj(a, small, std::move(r));
  }
  const int m = params_.standardRows;
  auto& debits = a.mcSkjLst[kDebitSide];
  auto& credits = a.mcSkjLst[kCreditSide];
  // The shorter side is padded to the longer side's length, taking carry rows where the longer
  // side has them. For example, with m = 10, 12 debit rows and 5 credit rows, credits get blanks
  // at 5–8, carries at 9–10 and a blank at 11.
  while (debits.size() != credits.size()) {
    const bool debitShorter = debits.size() < credits.size();
    auto& shorter = debitShorter ? debits : credits;
    const auto& longer = debitShorter ? credits : debits;
    const size_t i = shorter.size();
    if (longer[i].LineStat == eslGuiNext) {
      AppendSkjCarryRows(shorter);
    } else {
      RSoukanjyoRec blank;
      blank.LineStat = eslBlaLin;
      blank.Page = static_cast<int>(i) / m + 1;
      shorter.push_back(std::move(blank));
    }
  }
  for (size_t i = 0; i < debits.size(); ++i) {
    // A pair of rows on different pages stops the layout with error 016.
    if (debits[i].Page != credits[i].Page) throw ETallyoError(kUnit, QStringLiteral("016"));
  }
  // Both lists have equal length here, so any carry rows these appends add fall on both sides
  // alike.
  for (ESide side : kBothSides) {
    RSoukanjyoRec total;
    total.LineStat = eslLastLin;
    total.amount = a.Gokei[large];
    AppendSkj(a, side, std::move(total));
  }
  if (debits.size() != credits.size()) throw ETallyoError(kUnit, QStringLiteral("015"));
  // Each run of blank rows becomes one slash line whose RowCnt is the run's length; e.g. 3 blanks
  // give a slash line with RowCnt 3 followed by 2 blanks.
  for (auto& list : a.mcSkjLst) {
    for (size_t i = 0; i < list.size();) {
      if (list[i].LineStat != eslBlaLin) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < list.size() && list[j].LineStat == eslBlaLin) ++j;
      list[i].LineStat = eslSlashLin;
      list[i].RowCnt = static_cast<int>(j - i);
      i = j;
    }
  }
}

// Numbers ledger pages across records in order, each record starting on a new page. Row pages are
// shifted by the pages before the record, and carry-to rows keep Page -1. Each ledger row gets its
// journal row's page, and each posting journal row gets its ledger row's page.
void TShiwakeLayout::NumberPages() {
  const bool standard = params_.form == ELedgerForm::Standard;
  const int m = standard ? params_.standardRows : params_.balanceRows;
  int offset = 0;
  for (auto& a : cSkiLst) {
    if (!standard && a.get() == profit_) continue;
    a->miFirstPage = offset + 1;
    auto shift = [offset](auto& list) {
      for (auto& r : list) {
        if (r.Page > 0) r.Page += offset;
        if (r.RelPSw) r.ShiCyo = r.RelPSw->Page;
      }
    };
    size_t rows = 0;
    if (standard) {
      for (auto& list : a->mcSkjLst) shift(list);
      rows = a->mcSkjLst[kDebitSide].size();
    } else {
      shift(a->mcSkzLst);
      rows = a->mcSkzLst.size();
    }
    // A record of r rows takes (r-1)/m+1 pages; e.g. 23 rows at m = 10 take 3 pages, and an empty
    // record still takes one.
    offset += rows == 0 ? 1 : static_cast<int>((rows - 1) / m + 1);
  }
  for (RShiwakeRec& r : cSwLst) {
    if (!r.posting) continue;
    const int page = r.RelPSkj ? r.RelPSkj->Page : r.RelPSkz ? r.RelPSkz->Page : 0;
    // A posting with no ledger page shows kDittoPage.
    r.MotoCyo = page > 0 ? page : kDittoPage;
  }
}

// One trial row per record except 損益, from its totals and first page. For example, a capital
// credit total of 1,300,000 that includes a 300,000 transfer shows 1,000,000.
void TShiwakeLayout::MakeTrial() {
  trial_.clear();
  for (const auto& a : cSkiLst) {
    if (a.get() == profit_) continue;
    RTrialRow row{a->msCvKamoku, a->meKKind, a->Gokei.Debit(), a->Gokei.Credit(), a->miFirstPage};
    // The capital account's totals leave out the year's result moved in.
    if (a.get() == capital_ && capitalSide_) {
      (*capitalSide_ == ESide::Debit ? row.debit : row.credit) -= capitalTransfer_;
    }
    trial_.push_back(std::move(row));
  }
}
