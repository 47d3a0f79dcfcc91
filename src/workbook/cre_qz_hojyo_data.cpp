/*
 * Lays out the rows of one subsidiary book per account. THojyoLayout walks each business voucher,
 * posts every detail line whose account belongs to a book account, and then finishes each
 * account's rows. Rows go through AppendHChoRow, which numbers pages from the row count, so page
 * and month carry rows must be inserted before a posting is appended. Running in and out totals
 * live in totals_ and the last posted month in lastMonth_, both indexed like accounts_. Bill
 * registers take a separate path that parses bill numbers from the summary and keeps one row per
 * bill.
 */
#include "workbook/cre_qz_hojyo_data.h"

#include <QDate>
#include <QRegularExpression>
#include <algorithm>

#include "accounts/kamoku_kinds.h"
#include "accounts/kamoku_lst.h"
#include "book/book.h"
#include "core/dates.h"
#include "core/sides.h"
#include "core/tallyo_error.h"
#include "core/ui_interfaces.h"
#include "vouchers/kari_jime.h"
#include "vouchers/tekiyo_no.h"
#include "workbook/qz_text.h"
#include "workbook/voucher_order.h"

namespace {

const QString kUnit = QStringLiteral("CreateHChoRefFile");
const QString kZenkiKurikoshi = QStringLiteral("前期繰越");
constexpr int kMinRowsPerPage = 4;

// The column totals of the rows of the last page.
std::array<Money, 2> PageTotals(const std::deque<RHChoRec>& rows) {
  // The walk runs back from the last row while Page stays the same. The "前ページから" row carries the
  // previous page's totals, so these are running totals, not the sums of one page alone.
  std::array<Money, 2> totals{0, 0};
  const int page = rows.empty() ? 0 : rows.back().Page;
  for (auto it = rows.rbegin(); it != rows.rend() && it->Page == page; ++it) {
    totals[hccIn] += it->amount[hccIn];
    totals[hccOut] += it->amount[hccOut];
  }
  return totals;
}

QString ErrorCode(EHojyoBook which) {
  switch (which) {
    case EHojyoBook::Cash: return QStringLiteral("022");
    case EHojyoBook::Deposit: return QStringLiteral("024");
    case EHojyoBook::Receivable:
    case EHojyoBook::Payable: return QStringLiteral("026");
    default: return QStringLiteral("028");
  }
}

std::vector<EKKind> KindsOf(EHojyoBook which) {
  switch (which) {
    case EHojyoBook::Cash: return {ekk現金};
    case EHojyoBook::Deposit: return {ekk当座預金, ekk定期預金, ekkその他の預金, ekk普通預金, ekk有価証券};
    case EHojyoBook::Receivable: return {ekk売掛金, ekk未収金};
    case EHojyoBook::Payable: return {ekk買掛金, ekk未払金, ekk貸倒引当金};
    case EHojyoBook::BillsReceivable: return {ekk受取手形};
    case EHojyoBook::BillsPayable: return {ekk支払手形};
  }
  return {};
}

}  // namespace

QStringList HojyoAccountsOffered(const TKamokuLst& accounts, EHojyoBook which) {
  const std::vector<EKKind> kinds = KindsOf(which);
  QStringList out;
  for (int i = 0; i < accounts.CountKamokuLst(); ++i) {
    const QString name = accounts.CurrentNameAt(i);
    if (name.isEmpty()) continue;
    if (std::find(kinds.begin(), kinds.end(), accounts.At(i).mr.meKKind) == kinds.end()) continue;
    // Cash offers every current cash account; the other books keep only accounts for which IsNFUse
    // holds.
    if (which != EHojyoBook::Cash && !accounts.IsNFUse(name)) continue;
    out << name;
  }
  return out;
}

QString HojyoBookTitle(EHojyoBook which) {
  switch (which) {
    case EHojyoBook::Cash: return QStringLiteral("現金出納帳");
    case EHojyoBook::Deposit: return QStringLiteral("預金出納帳");
    case EHojyoBook::Receivable: return QStringLiteral("売掛帳");
    case EHojyoBook::Payable: return QStringLiteral("買掛帳");
    case EHojyoBook::BillsReceivable: return QStringLiteral("受取手形記入帳");
    case EHojyoBook::BillsPayable: return QStringLiteral("支払手形記入帳");
  }
  return {};
}

RHChoRec& AppendHChoRow(RHChoKamokuInfRec& a, int rowsPerPage, RHChoRec row) {
  // Next-page and blank rows keep the Page they came with, and every other row gets size /
  // rowsPerPage + 1. With 4 rows per page, positions 0 to 3 get page 1 and position 4 gets page 2.
  if (row.LineStat != gslGuiNext && row.LineStat != gslBlaLin) {
    row.Page = static_cast<int>(a.mcHCho.size()) / rowsPerPage + 1;
  }
  a.mcHCho.push_back(std::move(row));
  return a.mcHCho.back();
}

void AddPageCarryRows(RHChoKamokuInfRec& a, int rowsPerPage, bool noBalance) {
  auto& rows = a.mcHCho;
  const int m = rowsPerPage;
  // This fires only when one slot is left on the page. With 4 rows per page and 3 rows so far,
  // "次ページへ" fills slot 4 and "前ページから" opens page 2 with the same totals.
  if ((static_cast<int>(rows.size()) + 1) % m != 0) return;
  const std::array<Money, 2> t = PageTotals(rows);
  RHChoRec next;
  next.LineStat = gslGuiNext;
  next.Tekiyo = QStringLiteral("次ページへ");
  next.amount = t;
  next.Kin = {AmountText(t[hccIn]), AmountText(t[hccOut])};
  if (!noBalance) next.ZanKin = AmountText(t[hccIn] - t[hccOut]);
  AppendHChoRow(a, rowsPerPage, next);
  RHChoRec prev = next;
  prev.LineStat = gslGuiPrev;
  prev.Tekiyo = QStringLiteral("前ページから");
  AppendHChoRow(a, rowsPerPage, std::move(prev));
}

void AddMonthCarryRows(RHChoKamokuInfRec& a, int rowsPerPage, const QString& nendo, int previous, int next) {
  auto& rows = a.mcHCho;
  // p is taken before any carry rows are added, so it holds the running totals up to the last
  // posting.
  const std::array<Money, 2> p = PageTotals(rows);
  AddPageCarryRows(a, rowsPerPage);
  RHChoRec out;
  out.LineStat = gslJigetsuKuri;
  out.Tsuki = QString::number(previous);
  out.Hi = MonthEndDayText(nendo, out.Tsuki);
  out.Tekiyo = QStringLiteral("次月繰越");
  // The difference goes on the smaller side so both columns sum to x. In 500 and out 300 put 200
  // in the out column, and the total row shows 500 twice.
  const bool moreIn = p[hccIn] > p[hccOut];
  const Money x = moreIn ? p[hccIn] : p[hccOut];
  out.Kin[moreIn ? hccOut : hccIn] = AmountText(moreIn ? p[hccIn] - p[hccOut] : p[hccOut] - p[hccIn]);
  AppendHChoRow(a, rowsPerPage, std::move(out));
  RHChoRec sum;
  sum.LineStat = gslKugiriKei;
  sum.Kin = {AmountText(x), AmountText(x)};
  AppendHChoRow(a, rowsPerPage, std::move(sum));
  // Blank rows pad to the page end, so "前月繰越" always opens a new page, carrying p as its amounts.
  while (rows.size() % rowsPerPage != 0) {
    RHChoRec blank;
    blank.LineStat = gslBlaLin;
    AppendHChoRow(a, rowsPerPage, std::move(blank));
  }
  RHChoRec in;
  in.LineStat = gslZengetsuKuri;
  in.Tsuki = QString::number(next);
  in.Hi = QStringLiteral("1");
  in.Tekiyo = QStringLiteral("前月繰越");
  in.amount = p;
  in.Kin = {AmountText(p[hccIn]), AmountText(p[hccOut])};
  in.ZanKin = AmountText(p[hccIn] - p[hccOut]);
  AppendHChoRow(a, rowsPerPage, std::move(in));
}

// A month is blanked when it equals the last month shown, so months 4, 4, 5 read "4", "", "5".
// Continuation rows neither show the month nor reset it. Rows of other kinds always show their
// month and reset it, and with normalOnly the "次月繰越" rows count as other kinds.
void ThinMonths(RHChoKamokuInfRec& a, bool normalOnly) {
  QString shown;
  for (RHChoRec& r : a.mcHCho) {
    if (r.LineStat == gslTekiyoCont) continue;
    const bool thinned = r.LineStat == gslNormal || (!normalOnly && r.LineStat == gslJigetsuKuri);
    if (thinned && r.Tsuki == shown) {
      r.Tsuki.clear();
    } else {
      shown = r.Tsuki;
    }
  }
}

THojyoLayout::THojyoLayout(const TKamokuLst& accounts, const KamokuAiteMap& aite, EHojyoBook which,
                           const QStringList& chosen, const RHojyoParams& params)
    : kamoku_(accounts), aite_(aite), which_(which), params_(params) {
  params_.rowsPerPage = std::max(params_.rowsPerPage, kMinRowsPerPage);
  // The cash book has one account named after the book, which Belongs matches against every cash
  // account; the other books get one entry per chosen account.
  const QStringList names = which == EHojyoBook::Cash ? QStringList{HojyoBookTitle(which)} : chosen;
  for (const QString& name : names) {
    auto a = std::make_unique<RHChoKamokuInfRec>();
    a->msSKamoku = name;
    a->meKKind = which == EHojyoBook::Cash ? ekk現金 : accounts.GetKKind(name);
    if (which != EHojyoBook::Cash) {
      // The caption splits on ':' into msTenmei, msAddress and msTel in that order; missing parts
      // come out empty.
      const QStringList cap = accounts.GetKamokuLstCap(name).split(QLatin1Char(':'));
      a->msTenmei = cap.value(0);
      a->msAddress = cap.value(1);
      a->msTel = cap.value(2);
    }
    accounts_.push_back(std::move(a));
  }
  // Both stay parallel to accounts_; a lastMonth_ of 0 means nothing has been posted yet.
  lastMonth_.assign(accounts_.size(), 0);
  totals_.assign(accounts_.size(), {0, 0});
}

bool THojyoLayout::Build(TBook& book, IProgress& progress) {
  // A false from the walk means Esc, and the accounts are then left without thinning or closing
  // rows.
  if (!ForEachBusinessVoucher(book, progress, kUnit, ErrorCode(which_), [this](RIDDenpyo& e) { Voucher(e.mrDp); })) {
    return false;
  }
  for (auto& a : accounts_) {
    if (IsBills()) {
      ThinMonths(*a, true);
    } else {
      Close(*a);
    }
  }
  return true;
}

bool THojyoLayout::Belongs(const RHChoKamokuInfRec& a, const QString& account) const {
  // A blank account never belongs. Non-cash books match on equal SLS values rather than on the
  // names.
  if (account.trimmed().isEmpty()) return false;
  if (which_ == EHojyoBook::Cash) return kamoku_.IsVldKamoku(account) && kamoku_.GetKKind(account) == ekk現金;
  return kamoku_.SLS(account) == kamoku_.SLS(a.msSKamoku);
}

void THojyoLayout::Voucher(const RDenpyo& v) {
  for (auto& a : accounts_) {
    // The side loop is outer, so for one account every line of the first side is handled before
    // any line of the second; a line with the account on both sides is posted twice.
    for (int side = 0; side < 2; ++side) {
      for (int line = 0; line < v.mrMsi.size(); ++line) {
        if (!Belongs(*a, v.mrMsi[line].mrK[SideAt(side)].msSKamoku)) continue;
        if (IsBills()) {
          Bill(*a, v, line, side);
        } else {
          Post(*a, v, line, side);
        }
      }
    }
  }
}

size_t THojyoLayout::IndexOf(const RHChoKamokuInfRec& a) const {
  for (size_t i = 0; i < accounts_.size(); ++i) {
    if (accounts_[i].get() == &a) return i;
  }
  // Every caller passes an element of accounts_, so the pointer always matches before the loop
  // ends.
  return 0;
}

// Payable increases on the credit side and every other book on the debit side; Post puts the
// increasing side in the in column.
int THojyoLayout::IncreaseSide() const { return which_ == EHojyoBook::Payable ? kCreditSide : kDebitSide; }

RHChoRec& THojyoLayout::Append(RHChoKamokuInfRec& a, RHChoRec row) {
  return AppendHChoRow(a, params_.rowsPerPage, std::move(row));
}

void THojyoLayout::Post(RHChoKamokuInfRec& a, const RDenpyo& v, int line, int side) {
  const size_t index = IndexOf(a);
  const QDate date = DecodeDate(v.mtToriBi);
  const int month = date.month();
  // Month carry rows need the option and an earlier posting in a different month, so an account's
  // first posting never gets them.
  if (lastMonth_[index] != 0 && month != lastMonth_[index] && params_.addJizengetsu) {
    AddMonthCarryRows(a, params_.rowsPerPage, params_.msNenDo, lastMonth_[index], month);
  }
  lastMonth_[index] = month;
  // The check runs before the row is appended, so a posting never takes the last slot of a page.
  AddPageCarryRows(a, params_.rowsPerPage);
  const RDMeisai& m = v.mrMsi[line];
  const QString& other = m.mrK[SideAt(OtherSide(side))].msSKamoku;
  RHChoRec row;
  row.Tsuki = QString::number(month);
  row.Hi = QString::number(date.day());
  // An opposite account of 前期繰越 shows only that word, without the number or name decoration.
  row.Tekiyo = other.trimmed() == kZenkiKurikoshi
                   ? kZenkiKurikoshi
                   : GetSeiTekiNoStr(params_.denSettings, aite_, m.msTekiyo, v.msDenNo, v.meDenSyu, other);
  row.msSKamoku = m.mrK[SideAt(side)].msSKamoku;
  const EHChoColumn column = side == IncreaseSide() ? hccIn : hccOut;
  const Money amount = m.mrK[SideAt(side)].myKingaku;
  auto& totals = totals_[index];
  totals[column] += amount;
  row.amount[column] = amount;
  row.Kin[column] = AmountText(amount);
  // The balance runs across all postings of the account: in 1000 and then out 1500 gives -500,
  // which a deposit book marks 貸.
  const Money balance = totals[hccIn] - totals[hccOut];
  row.ZanKin = AmountText(balance);
  if (which_ == EHojyoBook::Deposit) row.SyakuTai = balance < 0 ? QStringLiteral("貸") : QStringLiteral("借");
  Append(a, std::move(row));
  ++postings_;
}

void THojyoLayout::Bill(RHChoKamokuInfRec& a, const RDenpyo& v, int line, int side) {
  const RDMeisai& m = v.mrMsi[line];
  const QString& other = m.mrK[SideAt(OtherSide(side))].msSKamoku;
  // Lines against 前期繰越 make no bill rows.
  if (other.trimmed() == kZenkiKurikoshi) return;
  const QDate date = DecodeDate(v.mtToriBi);
  // Groups "<" number [":" due date] ">"; the text up to the next group
  // describes the bill.
  static const QRegularExpression group(QStringLiteral("<([^:<>]*)(?::([^<>]*))?>"));
  const QString summary = m.msTekiyo;
  // For example, "<A12:5/31>sale <A13>" gives A12, due 5/31 and described by "sale ", and A13 with
  // no due date and empty text.
  auto it = group.globalMatch(summary);
  while (it.hasNext()) {
    const QRegularExpressionMatch g = it.next();
    const QString number = g.captured(1).trimmed();
    const qsizetype restFrom = g.capturedEnd(0);
    const qsizetype nextGroup = summary.indexOf(QLatin1Char('<'), restFrom);
    const QString rest = summary.mid(restFrom, nextGroup < 0 ? -1 : nextGroup - restFrom);
    // A group with a blank number is skipped, though its '<' still ends the text of the group
    // before it.
    if (number.isEmpty()) continue;
    const QString text = GetSeiTekiNoStr(params_.denSettings, aite_, rest, v.msDenNo, v.meDenSyu, other);
    auto found = std::find_if(a.mcHCho.begin(), a.mcHCho.end(), [&](const RHChoRec& r) { return r.TeBan == number; });
    // A number already listed in this account's rows is not added again; this voucher's date and
    // text go into that row's TM fields instead.
    if (found != a.mcHCho.end()) {
      found->TMTsuki = QString::number(date.month());
      found->TMHi = QString::number(date.day());
      found->TMTeki = text;
      continue;
    }
    RHChoRec row;
    // A row that starts a page is marked gslPageTop, which ThinMonths with normalOnly never
    // blanks, so each page shows its month.
    row.LineStat = a.mcHCho.size() % params_.rowsPerPage == 0 ? gslPageTop : gslNormal;
    row.TeBan = number;
    row.Tsuki = QString::number(date.month());
    row.Hi = QString::number(date.day());
    const QString due = g.captured(2).trimmed();
    if (!due.isEmpty()) {
      // The due text is parsed with the voucher's year as the second argument; an invalid result
      // leaves the due columns empty.
      const QDate d = DecodeDate(ParseUserDate(due, QString::number(date.year())));
      if (d.isValid()) {
        row.MKTsuki = QString::number(d.month());
        row.MKHi = QString::number(d.day());
      }
    }
    row.Tekiyo = text;
    Money amount = m.mrK[SideAt(side)].myKingaku;
    // In the payable register, when the opposite account shares the register account's SLS value,
    // the amount comes from the opposite side.
    if (which_ == EHojyoBook::BillsPayable && kamoku_.SLS(other) == kamoku_.SLS(a.msSKamoku)) {
      amount = m.mrK[SideAt(OtherSide(side))].myKingaku;
    }
    row.amount[hccIn] = amount;  // a bill register has one amount column
    row.Kin[hccIn] = AmountText(amount);
    row.msSKamoku = m.mrK[SideAt(side)].msSKamoku;
    Append(a, std::move(row));
    ++postings_;
  }
}

void THojyoLayout::Close(RHChoKamokuInfRec& a) {
  // Thinning runs before the closing rows are added, so their months are never blanked.
  ThinMonths(a, false);
  AddPageCarryRows(a, params_.rowsPerPage);
  const size_t index = IndexOf(a);
  const Money in = totals_[index][hccIn];
  const Money out = totals_[index][hccOut];
  RHChoRec closing;
  closing.LineStat = gslJikiKuri;
  closing.Tsuki = params_.msKimatsu;
  closing.Hi = params_.msKmMatsuBi;
  closing.Tekiyo = QStringLiteral("次期繰越");
  const Money grand = in > out ? in : out;
  // The difference goes on the smaller column so both columns equal grand. In 800 and out 300 put
  // 500 in the out column, and the last line shows 800 twice.
  closing.Kin[in > out ? hccOut : hccIn] = AmountText(in > out ? in - out : out - in);
  Append(a, std::move(closing));
  RHChoRec total;
  total.LineStat = gslLastLin;
  total.Kin = {AmountText(grand), AmountText(grand)};
  Append(a, std::move(total));
}
