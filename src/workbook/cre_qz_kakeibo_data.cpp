/*
 * Builds the household book in memory from vouchers already split per entry. KakeiboVoucherLists
 * sorts the book's active vouchers into the entries' lists. TKakeiboLayout posts each household
 * voucher to the money-holder accounts, and each business voucher either to a holder or to a
 * counterpart book (a bank account, or 諸口等), adding page carries, month carries and wrapped
 * summaries as rows are appended. Finish closes every book with its carry and total rows and
 * derives the expense categories, which KakeiboColumns and KakeiboColumnOf map onto the template's
 * columns.
 */
#include "workbook/cre_qz_kakeibo_data.h"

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

const QString kUnit = QStringLiteral("CreateQZKakeiboFile");
const QString kZenkiKurikoshi = QStringLiteral("前期繰越");
// The constructor raises any smaller rowsPerPage to this value.
constexpr int kMinRowsPerPage = 4;
// What the template's summary column prints on one line, in half-width
// units: its 112 points as LibreOffice prints the summary font, less the
// cell's padding (measured on the printed page).
constexpr int kSummaryColumnWidth = 22;

bool IsHolderKind(EKKind kind) { return kind == ekk事業主現金 || kind == ekk事業主預金 || kind == ekk事業主負債; }

bool IsBankKind(EKKind kind) {
  return kind == ekk当座預金 || kind == ekk定期預金 || kind == ekkその他の預金 || kind == ekk普通預金 ||
         kind == ekk有価証券;
}

// Drops deleted vouchers and any kind outside the range eds入金 to eds振期末 in enum order.
bool IsActive(const RIDDenpyo& e) { return !e.mbDelFlg && e.mrDp.meDenSyu >= eds入金 && e.mrDp.meDenSyu <= eds振期末; }

}  // namespace

QString KakeiboWholeBookEntry() { return QStringLiteral("(総合)"); }
QString KakeiboSyokutiName() { return QStringLiteral("諸口等"); }
QString KakeiboSonotaName() { return QStringLiteral("家計その他"); }
QString TransferNote(const QString& other, bool outgoing) {
  return outgoing ? QStringLiteral("〔%1へ振替〕").arg(other) : QStringLiteral("〔%1から振替〕").arg(other);
}

std::vector<std::vector<RIDDenpyo*>> KakeiboVoucherLists(TBook& book, const QStringList& entries) {
  auto& list = book.Vouchers();
  // The last entry must be the new-input row; it is never read as a voucher, hence the i + 1
  // bound.
  if (list.empty() || !list.back()->msDLStat.has(sds新入力行)) throw ETallyoError(kUnit, QStringLiteral("028"));
  std::vector<std::vector<RIDDenpyo*>> out(entries.size());
  // With the whole-book entry first, list 0 takes every active voucher. Updater names are then
  // looked up from index 1, so (総合) itself never matches, and a voucher goes only to the first
  // entry naming its last updater.
  const bool whole = !entries.isEmpty() && entries.first() == KakeiboWholeBookEntry();
  for (size_t i = 0; i + 1 < list.size(); ++i) {
    RIDDenpyo* e = list[i].get();
    if (e->mbDelFlg) continue;
    book.EnsureRead(*e);
    if (!IsActive(*e)) continue;
    if (whole) out[0].push_back(e);
    const qsizetype user = entries.indexOf(e->mrDp.msUpdUName, whole ? 1 : 0);
    if (user >= 0) out[user].push_back(e);
  }
  for (auto& l : out) SortInBookOrder(l);
  return out;
}

TKakeiboLayout::TKakeiboLayout(const TKamokuLst& accounts, const KamokuAiteMap& aite, const RKakeiboParams& params)
    : kamoku_(accounts), aite_(aite), params_(params) {
  params_.rowsPerPage = std::max(params_.rowsPerPage, kMinRowsPerPage);
  for (int i = 0; i < accounts.CountKamokuLst(); ++i) {
    const QString name = accounts.CurrentNameAt(i);
    // Holders are the named accounts of the three owner kinds that are in use, in account-list
    // order.
    if (name.isEmpty() || !IsHolderKind(accounts.At(i).mr.meKKind)) continue;
    if (!accounts.IsNFUse(name) && !accounts.IsKUse(name)) continue;
    holders_.push_back(Record(name));
  }
}

std::unique_ptr<RHChoKamokuInfRec> TKakeiboLayout::Record(const QString& account) const {
  auto a = std::make_unique<RHChoKamokuInfRec>();
  a->msSKamoku = kamoku_.SLS(account);
  a->meKKind = kamoku_.GetKKind(account);
  // The caption is split on ':' into store name, address and phone, and any missing part stays
  // empty.
  const QStringList cap = kamoku_.GetKamokuLstCap(account).split(QLatin1Char(':'));
  a->msTenmei = cap.value(0);
  a->msAddress = cap.value(1);
  a->msTel = cap.value(2);
  return a;
}

bool TKakeiboLayout::Build(TBook& book, const std::vector<RIDDenpyo*>& vouchers, IProgress& progress) {
  progress.Start(ersProcessinESC, static_cast<int>(vouchers.size()));
  int done = 0;
  for (RIDDenpyo* e : vouchers) {
    progress.Step(++done);
    // On cancel Finish is skipped, so no book gets its closing rows.
    if (progress.CancelRequested()) return false;
    if (!IsCreateTargetDen(book, *e)) continue;
    book.EnsureRead(*e);
    AddVoucher(e->mrDp);
  }
  Finish();
  return true;
}

void TKakeiboLayout::AddVoucher(const RDenpyo& v) {
  if (v.meDenSyu == eds家計) {
    Household(v);
  } else if (IsBusinessVoucher(v.meDenSyu)) {
    Business(v);
  }
}

RHChoKamokuInfRec* TKakeiboLayout::Holder(const QString& account) const {
  // A blank account has no holder; any other account is matched by its SLS name.
  if (account.trimmed().isEmpty()) return nullptr;
  const QString name = kamoku_.SLS(account);
  for (const auto& r : holders_) {
    if (r->msSKamoku == name) return r.get();
  }
  return nullptr;
}

QString TKakeiboLayout::Summary(const RDenpyo& v, int line, int side) const {
  const RDMeisai& m = v.mrMsi[line];
  const QString& other = m.mrK[SideAt(OtherSide(side))].msSKamoku;
  // When the counter account is the opening balance, the summary is plainly 前期繰越 instead of the
  // numbered summary text.
  if (other.trimmed() == kZenkiKurikoshi) return kZenkiKurikoshi;
  return GetSeiTekiNoStr(params_.denSettings, aite_, m.msTekiyo, v.msDenNo, v.meDenSyu, other);
}

RHChoRec& TKakeiboLayout::NewHolderRow(RHChoKamokuInfRec& r, const QDate& date) {
  const int month = date.month();
  // Month carries are added only when addJizengetsu is set and a posting month is already
  // recorded. For example, last month 4 and a new date in month 5 give 次月繰越 for 4 and 前月繰越 for 5,
  // before the page check and the new row.
  if (r.mwBrkTsuki != 0 && r.mwBrkTsuki != month && params_.addJizengetsu) {
    AddMonthCarryRows(r, params_.rowsPerPage, params_.msNenDo, r.mwBrkTsuki, month);
  }
  r.mwBrkTsuki = month;
  AddPageCarryRows(r, params_.rowsPerPage);
  RHChoRec row;
  row.Tsuki = QString::number(month);
  row.Hi = QString::number(date.day());
  return AppendHChoRow(r, params_.rowsPerPage, std::move(row));
}

void TKakeiboLayout::WrapSummary(RHChoKamokuInfRec& a, bool noBalance) {
  // Only the last row is split. Each further piece becomes a gslTekiyoCont row preceded by its own
  // page-carry check, so a long summary can cross a page. noBalance is passed on for the
  // counterpart books.
  QStringList parts = SplitToWidth(a.mcHCho.back().Tekiyo, kSummaryColumnWidth);
  if (parts.size() <= 1) return;
  a.mcHCho.back().Tekiyo = parts.takeFirst();
  for (QString& part : parts) {
    AddPageCarryRows(a, params_.rowsPerPage, noBalance);
    RHChoRec row;
    row.LineStat = gslTekiyoCont;
    row.Tekiyo = std::move(part);
    AppendHChoRow(a, params_.rowsPerPage, std::move(row));
  }
}

bool TKakeiboLayout::IsHolder(const QString& account) const {
  return kamoku_.IsVldKamoku(account) && IsHolderKind(kamoku_.GetKKind(account));
}

void TKakeiboLayout::Post(RHChoKamokuInfRec& a, RHChoRec& row, const QString& counter, Money amount) const {
  // A holder as counter makes the row a transfer: it is marked with the other holder and the
  // direction, and it stays out of the category columns.
  if (IsHolder(counter)) {
    row.transfer = true;
    row.Tekiyo += TransferNote(kamoku_.SLS(counter), amount < 0);
  }
  // A negative amount is spending, shown positive in the out column; zero or positive is income.
  // Only spending rows that are not transfers record a category: the counter's SLS name, or its
  // trimmed text. For example, balance 1000 and amount -300 give out 300 and balance 700.
  if (amount < 0) {
    row.Kin[hccOut] = AmountText(-amount);
    row.amount[hccOut] = -amount;
    a.myKsKei += -amount;
    if (!row.transfer) row.msSKamoku = kamoku_.IsVldKamoku(counter) ? kamoku_.SLS(counter) : counter.trimmed();
  } else {
    row.Kin[hccIn] = AmountText(amount);
    row.amount[hccIn] = amount;
    a.myKrKei += amount;
  }
  a.myZandaka += amount;
  row.ZanKin = AmountText(a.myZandaka);
}

void TKakeiboLayout::Household(const RDenpyo& v) {
  const QDate date = DecodeDate(v.mtToriBi);
  // Every line, holder and side is checked, so a line with the same holder on both sides yields
  // two rows. Credit-side amounts are posted as negative.
  for (int line = 0; line < v.mrMsi.size(); ++line) {
    const RDMeisai& m = v.mrMsi[line];
    for (const auto& r : holders_) {
      for (int side = 0; side < 2; ++side) {
        if (m.mrK[SideAt(side)].msSKamoku.trimmed().isEmpty() ||
            kamoku_.SLS(m.mrK[SideAt(side)].msSKamoku) != r->msSKamoku)
          continue;
        RHChoRec& row = NewHolderRow(*r, date);
        row.Tekiyo = Summary(v, line, side);
        const Money amount = m.mrK[SideAt(side)].myKingaku;
        Post(*r, row, m.mrK[SideAt(OtherSide(side))].msSKamoku, side == kCreditSide ? -amount : amount);
        WrapSummary(*r, false);
      }
    }
  }
}

int TKakeiboLayout::AccountsOnSide(const RDenpyo& v, int side) const {
  // A side that the voucher kind fills with cash counts as one account even though no line names
  // it.
  if (DenKind(v.meDenSyu).IsCashSide(SideAt(side))) return 1;
  return static_cast<int>(std::count_if(v.mrMsi.begin(), v.mrMsi.end(), [side](const RDMeisai& m) {
    return !m.mrK[SideAt(side)].msSKamoku.trimmed().isEmpty();
  }));
}

RHChoKamokuInfRec* TKakeiboLayout::CounterpartFor(const QString& other) {
  QString name = KakeiboSyokutiName();
  EKKind kind = kKakeiboSyokutiKind;
  // An empty counter goes to 諸口等. Invalid accounts, holder accounts and bank kinds not in use get
  // no book (nullptr), and every other valid kind also goes to 諸口等.
  if (!other.isEmpty()) {
    if (!kamoku_.IsVldKamoku(other)) return nullptr;
    const EKKind k = kamoku_.GetKKind(other);
    if (IsHolderKind(k)) return nullptr;
    if (IsBankKind(k)) {
      if (!kamoku_.IsNFUse(other)) return nullptr;
      name = kamoku_.SLS(other);
      kind = k;
    }
  }
  const bool syokuti = kind == kKakeiboSyokutiKind;
  // The 諸口等 flag is compared along with the name, so a bank book and the 諸口等 book never share an
  // entry.
  for (const auto& r : counterparts_) {
    if (r->msSKamoku == name && (r->meKKind == kKakeiboSyokutiKind) == syokuti) return r.get();
  }
  if (syokuti) {
    auto r = std::make_unique<RHChoKamokuInfRec>();
    r->msSKamoku = name;
    r->meKKind = kKakeiboSyokutiKind;
    counterparts_.push_back(std::move(r));
  } else {
    counterparts_.push_back(Record(other));
  }
  return counterparts_.back().get();
}

void TKakeiboLayout::Business(const RDenpyo& v) {
  const QDate date = DecodeDate(v.mtToriBi);
  const std::array<int, 2> counts{AccountsOnSide(v, kDebitSide), AccountsOnSide(v, kCreditSide)};
  for (int side = 0; side < 2; ++side) {
    const int other = OtherSide(side);
    for (int line = 0; line < v.mrMsi.size(); ++line) {
      const RDMeisai& m = v.mrMsi[line];
      const QString& a = m.mrK[SideAt(side)].msSKamoku;
      if (a.trimmed().isEmpty() || !kamoku_.IsVldKamoku(a)) continue;
      const EKKind kind = kamoku_.GetKKind(a);
      // Only household kinds are posted, and 家事消費 only when incUriKaji is set.
      if (!TKamokuLst::IsKakeiKamoku(kind) && !(kind == ekk家事消費 && params_.incUriKaji)) continue;
      const Money amount = m.mrK[SideAt(side)].myKingaku;
      if (RHChoKamokuInfRec* r = Holder(a)) {
        RHChoRec& row = NewHolderRow(*r, date);
        row.Tekiyo = Summary(v, line, side);
        // When the other side has exactly one account, that account is the counter; otherwise
        // 家計その他 is used.
        const QString counter = counts[other] == 1 ? m.mrK[SideAt(other)].msSKamoku : KakeiboSonotaName();
        Post(*r, row, counter, side == kCreditSide ? -amount : amount);
        WrapSummary(*r, false);
        continue;
      }
      // The counterpart is taken from the first line's other side, and only when that side holds
      // one account; otherwise c is empty and the row goes to 諸口等.
      const QString c =
          counts[other] == 1 && !v.mrMsi.isEmpty() ? v.mrMsi[0].mrK[SideAt(other)].msSKamoku.trimmed() : QString();
      RHChoKamokuInfRec* book = CounterpartFor(c);
      if (!book) continue;
      // Unlike holder rows, this row is built and posted before it is appended, and its balance
      // text is cleared, so counterpart books show no running balance.
      AddPageCarryRows(*book, params_.rowsPerPage, true);
      RHChoRec row;
      row.Tsuki = QString::number(date.month());
      row.Hi = QString::number(date.day());
      row.Tekiyo = Summary(v, line, side);
      const bool cIsKaji = !c.isEmpty() && kamoku_.GetKKind(c) == ekk家事消費;
      // Debit-side amounts are negated, except against a 家事消費 counterpart, where the credit-side
      // amounts are.
      const bool negate = cIsKaji ? side == kCreditSide : side == kDebitSide;
      Post(*book, row, a, negate ? -amount : amount);
      row.ZanKin.clear();
      AppendHChoRow(*book, params_.rowsPerPage, std::move(row));
      WrapSummary(*book, true);
    }
  }
}

void TKakeiboLayout::Close(RHChoKamokuInfRec& a, bool holder) {
  // Months repeating the row above are blanked, 次月繰越 rows included.
  ThinMonths(a, false);
  RHChoRec total;
  total.LineStat = gslLastLin;
  if (holder) {
    AddPageCarryRows(a, params_.rowsPerPage);
    RHChoRec closing;
    closing.LineStat = gslJikiKuri;
    closing.Tsuki = params_.msKimatsu;
    closing.Hi = params_.msKmMatsuBi;
    closing.Tekiyo = QStringLiteral("次期繰越");
    // The 次期繰越 amount goes into the column with the smaller total, so both totals come to the
    // larger one. For example, income 5000 and spending 3000 put 2000 in the out column, and the
    // total row shows 5000 twice. With equal totals, a zero goes into the in column.
    const bool surplus = a.myKsKei < a.myKrKei;
    closing.Kin[surplus ? 1 : 0] = AmountText(surplus ? a.myKrKei - a.myKsKei : a.myKsKei - a.myKrKei);
    AppendHChoRow(a, params_.rowsPerPage, std::move(closing));
    const Money x = surplus ? a.myKrKei : a.myKsKei;
    total.Kin = {AmountText(x), AmountText(x)};
  } else {
    // Counterpart books close with their own income and spending totals and no carry row.
    total.Kin = {AmountText(a.myKrKei), AmountText(a.myKsKei)};
  }
  AppendHChoRow(a, params_.rowsPerPage, std::move(total));
}

void TKakeiboLayout::Finish() {
  for (auto& a : holders_) Close(*a, true);
  for (auto& a : counterparts_) Close(*a, false);
  categories_.clear();
  const QString sonota = KakeiboSonotaName();
  bool sonotaListed = false;
  // Categories are the 事業主貸 accounts, in account-list order, that some row used. 家計その他 is appended
  // last if the list does not have it.
  for (int i = 0; i < kamoku_.CountKamokuLst(); ++i) {
    const QString name = kamoku_.CurrentNameAt(i);
    if (name.isEmpty() || kamoku_.At(i).mr.meKKind != ekk事業主貸) continue;
    const bool used = name == sonota || UsedAsCategory(name);
    if (!used) continue;
    categories_ << name;
    sonotaListed = sonotaListed || name == sonota;
  }
  if (!sonotaListed) categories_ << sonota;
}

bool TKakeiboLayout::UsedAsCategory(const QString& name) const {
  for (const auto* list : {&holders_, &counterparts_}) {
    for (const auto& a : *list) {
      for (const RHChoRec& r : a->mcHCho) {
        if (r.msSKamoku == name) return true;
      }
    }
  }
  return false;
}

QString TKakeiboLayout::Title(const RHChoKamokuInfRec& a) const {
  // The 諸口等 book has a fixed title, and holder kinds drop 事業主 from the kind name.
  if (a.meKKind == kKakeiboSyokutiKind) return KakeiboSyokutiName() + QStringLiteral("出納帳");
  QString name = a.msSKamoku;
  if (!a.msTenmei.isEmpty()) name += QLatin1Char('/') + a.msTenmei;
  QString kind = KKindDispName(a.meKKind);
  if (IsHolderKind(a.meKKind)) kind.remove(QStringLiteral("事業主"));
  return kind + QStringLiteral("出納帳[") + name + QLatin1Char(']');
}

QStringList KakeiboColumns(const QStringList& categories, int places) {
  if (places <= 0) return {};
  if (categories.size() <= places) return categories;
  QStringList columns = categories.mid(0, places);
  // For example, categories A, B, C, D with 3 places give A, B, 家計その他; when 家計その他 is already among
  // the first places, nothing is replaced.
  if (!columns.contains(KakeiboSonotaName())) columns[places - 1] = KakeiboSonotaName();
  return columns;
}

int KakeiboColumnOf(const QStringList& columns, const RHChoRec& row) {
  // Transfers have no column. A category that is not a column, an empty one included, falls into
  // 家計その他's column, or -1 when that is not a column either.
  if (row.transfer) return -1;
  const qsizetype at = columns.indexOf(row.msSKamoku);
  return static_cast<int>(at >= 0 ? at : columns.indexOf(KakeiboSonotaName()));
}
