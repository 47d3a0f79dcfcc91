/*
 * Computes page 1 of the statement and the tables of pages 2 and 3 from RAoiroData. StatementLines
 * sums the monthly records for sales, household use, miscellaneous income and purchases. It sums
 * the stock rows for opening and closing stock and the expense book per account, and appends each
 * line through TLines, so a line's number is its position. The wage and payee tables walk the
 * expense book's vouchers through PaidLines, which finds each line's payee with PayeeOf and
 * carries a voucher's withholding; the lines are then grouped by payee in order of first
 * appearance. CropRows reads only the product label's stock rows.
 */
#include "workbook/statement_figures.h"

#include <QHash>
#include <QSet>
#include <algorithm>

#include "accounts/kamoku_lst.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/sides.h"
#include "core/text_util.h"
#include "workbook/qz_aoiro_writers.h"

namespace {

// Kept out of the blank expense lines because it gets its own line after the income part.
const QString kFamilyWages = QStringLiteral("専従者給与");
// A wage line whose summary contains this word counts as a bonus in PersonRows and is left out of
// the month count.
const QString kBonusWord = QStringLiteral("賞与");
// The number of blank expense lines on each form. BlankLineAccounts cuts its list to this count,
// and StatementLines always adds this many lines, leaving the caption empty when the list is
// shorter.
constexpr int kGeneralBlanks = 6;
constexpr int kFarmBlanks = 5;
// Amounts are fixed-point in kMoneyScale units, so one man-yen is 10000 scale units.
// SpecialDeduction multiplies the deduction class by this value.
constexpr Money kManYen = 10000 * kMoneyScale;  // 1万円

// The printed expense lines of each form, in order, by account name.
const QStringList& GeneralExpenseLines() {
  // The order here is the order of the numbered expense lines, which on the general form start at
  // ⑧.
  static const QStringList names{"租税公課",   "荷造運賃",   "水道光熱費", "旅費交通費", "通信費",     "広告宣伝費",
                                 "接待交際費", "損害保険料", "修繕費",     "消耗品費",   "減価償却費", "福利厚生費",
                                 "給料賃金",   "外注工賃",   "利子割引料", "地代家賃",   "貸倒金"};
  return names;
}
const QStringList& FarmExpenseLines() {
  static const QStringList names{"租税公課",   "種苗費",         "素畜費", "肥料費",     "飼料費",       "農具費",
                                 "農薬衛生費", "諸材料費",       "修繕費", "動力光熱費", "作業用衣料費", "農業共済掛金",
                                 "減価償却費", "荷造運賃手数料", "雇人費", "利子割引料", "地代・賃借料", "土地改良費"};
  return names;
}
const QString kMisc = QStringLiteral("雑費");

// Circled numbers ① … ㊿.
QString Circled(int n) {
  // Each range maps onto a run of consecutive circled-number code points. 5 gives U+2460+4, which
  // is ⑤; 21 starts the second run at U+3251 (㉑); 36 starts the third at U+32B1 (㊱). Anything
  // outside 1 to 50 falls back to plain digits, so 51 reads "51".
  if (n >= 1 && n <= 20) return QChar(0x2460 + n - 1);
  if (n >= 21 && n <= 35) return QChar(0x3251 + n - 21);
  if (n >= 36 && n <= 50) return QChar(0x32B1 + n - 36);
  return QString::number(n);
}

struct RYearSums {
  Money sales = 0;      // 売上 (cash and credit)
  Money household = 0;  // 家事消費
  Money misc = 0;       // 雑収入
  Money purchases = 0;  // 仕入 (cash and credit)
};
// Sums the year's monthly records. Cash and credit are added together for both sales and
// purchases.
RYearSums YearSums(const RAoiroData& data) {
  RYearSums s;
  for (const RTsukiRec& m : data.rTsukiR) {
    s.sales += m.GenUri + m.KakeUri;
    s.household += m.KajiSyo;
    s.misc += m.ZatSyu;
    s.purchases += m.GenSii + m.KakeSii;
  }
  return s;
}

// Opening and closing stock: of the products (the product label's rows) or
// of everything else (the expense accounts' stock rows).
RKsKmRec Stock(const RAoiroData& data, bool products) {
  RKsKmRec s;
  for (const RSyuuTanaRec& r : data.cSyuuTana) {
    // A row counts as a product exactly when its Kbn equals the product label, so the two calls
    // split the stock rows between them with no overlap.
    if ((r.Kbn == data.msProdLabel) != products) continue;
    s.myKs += r.Itm[stcKisyu].amount;
    s.myKm += r.Itm[stcKimatsu].amount;
  }
  return s;
}

// The allowance reversed and put in for the year: the first-line debit of
// the year's 貸倒引当金繰戻 and 貸倒引当金繰入 vouchers.
Money AllowanceVoucher(const RAoiroData& data, const QString& account) {
  if (!data.accounts) return 0;
  // With no account list the name cannot be resolved, so the line counts 0. When no voucher of
  // that account is found, the amount is also 0.
  const RDenpyo* d = ScanKasHikDenLstNxtEx(data.cKasWrk, account, *data.accounts);
  return d ? d->mrMsi.first().mrK[ESide::Debit].myKingaku : 0;
}

Money SpecialDeduction(int deductionClass, Money income) {
  // Only the three known classes give a deduction; 0 and anything else give none. The result is
  // the class in man-yen, capped by the income and never below 0. Class 65 with income 480,000 yen
  // gives 480,000; with 900,000 it gives 650,000; with a loss it gives 0.
  if (deductionClass != 65 && deductionClass != 55 && deductionClass != 10) return 0;
  return std::max<Money>(0, std::min<Money>(deductionClass * kManYen, income));
}

// Adds the lines of one form to out, numbering from `first`.
class TLines {
 public:
  explicit TLines(QVector<RStatementLine>& out) : out_(out) {}
  Money Add(const QString& name, Money amount) {
    // The number comes from the vector's current size, so the lines of either branch and of the
    // shared tail are numbered one after another. Returning the amount lets a caller add the line
    // to a running sum in the same expression.
    out_.append({Circled(static_cast<int>(out_.size()) + 1), name, amount});
    return amount;
  }

 private:
  QVector<RStatementLine>& out_;
};

QString CurrentName(const TKamokuLst* accounts, const QString& name) {
  if (!accounts) return name;
  const int at = accounts->Find(name);
  // A name the list does not know is kept as given.
  return at < 0 ? name : accounts->CurrentNameAt(at);
}

bool IsDeposit(const TKamokuLst& accounts, const QString& name) {
  return accounts.Find(name) >= 0 && accounts.GetKKind(name) == ekk預り金;
}

int MonthOf(TDateTime day) {
  const QDate d = DecodeDate(day);
  // An invalid date gives month 0, which PersonRows leaves out of its month count.
  return d.isValid() ? d.month() : 0;
}

// One line of an expense account: who, when, how much (negative on the
// credit side), what was withheld in its voucher, and its summary.
struct RPaidLine {
  QString payee;
  int month = 0;
  Money amount = 0;
  Money withheld = 0;
  QString summary;
};

// The lines of the accounts (current names) in voucher order; a voucher's
// withholding (預り金 credited) goes to its first line of the accounts.
QVector<RPaidLine> PaidLines(const RAoiroData& data, const QStringList& names) {
  QVector<RPaidLine> out;
  if (!data.accounts) return out;
  const TKamokuLst& accounts = *data.accounts;
  std::vector<const RIDDenpyo*> vouchers;
  // A voucher that touches several of the accounts appears in several lists. Sorting by address
  // and then std::unique keep one copy of each.
  for (const auto& list : data.cKeihiLst.VouchersOf(names)) vouchers.insert(vouchers.end(), list.begin(), list.end());
  std::sort(vouchers.begin(), vouchers.end());
  vouchers.erase(std::unique(vouchers.begin(), vouchers.end()), vouchers.end());
  // Back into voucher order (the source's own).
  std::vector<const RIDDenpyo*> ordered;
  for (const RIDDenpyo* v : data.cKeihiLst.Vouchers()) {
    // Walking the source's own list and keeping the vouchers found by binary search restores
    // voucher order, which the sort by address lost.
    if (std::binary_search(vouchers.begin(), vouchers.end(), v)) ordered.push_back(v);
  }
  for (const RIDDenpyo* v : ordered) {
    const RDenpyo& d = v->mrDp;
    Money withheld = 0;
    for (const RDMeisai& m : d.mrMsi) {
      // Every credit to a deposit account in the voucher counts as withheld, not only the credits
      // beside the matched lines.
      if (IsDeposit(accounts, m.mrK[ESide::Credit].msSKamoku)) withheld += m.mrK[ESide::Credit].myKingaku;
    }
    bool first = true;
    for (const RDMeisai& m : d.mrMsi) {
      // Both sides of each detail line are checked. A credit to one of the accounts becomes a
      // negative amount, so a refund lowers the totals. Zero amounts are skipped.
      for (int side : {kDebitSide, kCreditSide}) {
        const QString name = CurrentName(&accounts, m.mrK[SideAt(side)].msSKamoku);
        if (!names.contains(name) || m.mrK[SideAt(side)].myKingaku == 0) continue;
        RPaidLine line;
        line.payee = PayeeOf(m.msTekiyo, name, accounts);
        line.month = MonthOf(d.mtToriBi);
        line.amount = side == kDebitSide ? m.mrK[SideAt(side)].myKingaku : -m.mrK[SideAt(side)].myKingaku;
        line.summary = m.msTekiyo;
        // Only the first matched line of a voucher carries its withholding, so a voucher with two
        // wage lines adds its tax only once.
        if (first) line.withheld = withheld;
        first = false;
        out.append(line);
      }
    }
  }
  return out;
}

QString Unnamed() { return QStringLiteral("(氏名未入力)"); }

}  // namespace

Money ExpenseTotal(const RAoiroData& data, const QString& account) {
  Money total = 0;
  data.cKeihiLst.ForEach({account}, [&](const QString&, const RKeihiRec& e) { total += e.Genkin + e.Sonota; });
  return total;
}

QStringList BlankLineAccounts(const RAoiroData& data, bool farm) {
  const QStringList& printed = farm ? FarmExpenseLines() : GeneralExpenseLines();
  QStringList used;
  QStringList unused;
  for (const QString& name : data.msExpenseAccounts) {
    // Printed lines, 雑費 (which has its own line after the blanks) and 専従者給与 never take a blank
    // line.
    if (printed.contains(name) || name == kMisc || name == kFamilyWages) continue;
    (ExpenseTotal(data, name) != 0 ? used : unused) << name;
  }
  // Accounts with a nonzero total come before those without, and each group keeps account-list
  // order. Accounts beyond the first 6 or 5 are dropped.
  return (used + unused).mid(0, farm ? kFarmBlanks : kGeneralBlanks);
}

QVector<RStatementLine> StatementLines(const RAoiroData& data, const TStatementInfo& info, bool farm) {
  QVector<RStatementLine> out;
  TLines l(out);
  const RYearSums y = YearSums(data);
  const RKsKmRec products = Stock(data, true);
  const QStringList blanks = BlankLineAccounts(data, farm);
  const int blankCount = farm ? kFarmBlanks : kGeneralBlanks;
  Money expenses = 0;
  auto expenseLines = [&](const QStringList& names) {
    for (const QString& name : names) expenses += l.Add(name, ExpenseTotal(data, name));
  };
  auto blankLines = [&] {
    for (int i = 0; i < blankCount; ++i) {
      // value(i) gives an empty caption past the end of the list, and such a line gets amount 0.
      const QString name = blanks.value(i);
      expenses += l.Add(name, name.isEmpty() ? 0 : ExpenseTotal(data, name));
    }
    expenses += l.Add(kMisc, ExpenseTotal(data, kMisc));
  };
  Money net = 0;  // 差引金額
  if (farm) {
    const Money sales = l.Add(QStringLiteral("販売金額"), y.sales);
    const Money household = l.Add(QStringLiteral("家事消費・事業消費金額"), y.household);
    const Money misc = l.Add(QStringLiteral("雑収入"), y.misc);
    const Money subtotal = l.Add(QStringLiteral("小計"), sales + household + misc);
    l.Add(QStringLiteral("農産物の棚卸高(期首)"), products.myKs);
    l.Add(QStringLiteral("農産物の棚卸高(期末)"), products.myKm);
    // Income is the subtotal corrected by the product stock. Sales 1,000,000, household use
    // 50,000, opening 200,000 and closing 300,000 give 1,050,000 − 200,000 + 300,000 = 1,150,000.
    const Money income = l.Add(QStringLiteral("収入金額 計"), subtotal - products.myKs + products.myKm);
    expenseLines(FarmExpenseLines());
    blankLines();
    l.Add(QStringLiteral("小計"), expenses);
    const RKsKmRec other = Stock(data, false);
    l.Add(QStringLiteral("農産物以外の棚卸高(期首)"), other.myKs);
    l.Add(QStringLiteral("農産物以外の棚卸高(期末)"), other.myKm);
    l.Add(QStringLiteral("経費から差し引く果樹牛馬等の育成費用"), 0);
    // Stock other than products corrects the expenses in the same way. Expenses 400,000, opening
    // 30,000 and closing 10,000 give 420,000.
    const Money cost = l.Add(QStringLiteral("経費 計"), expenses + other.myKs - other.myKm);
    net = l.Add(QStringLiteral("差引金額"), income - cost);
  } else {
    const Money revenue = l.Add(QStringLiteral("売上(収入)金額"), y.sales + y.household + y.misc);
    l.Add(QStringLiteral("期首商品(製品)棚卸高"), products.myKs);
    l.Add(QStringLiteral("仕入金額(製品製造原価)"), y.purchases);
    const Money subtotal = l.Add(QStringLiteral("小計"), products.myKs + y.purchases);
    l.Add(QStringLiteral("期末商品(製品)棚卸高"), products.myKm);
    // Cost of sales is opening stock plus purchases minus closing stock. The gross amount on the
    // next line is revenue minus that cost.
    const Money cogs = l.Add(QStringLiteral("差引原価"), subtotal - products.myKm);
    const Money gross = l.Add(QStringLiteral("差引金額"), revenue - cogs);
    expenseLines(GeneralExpenseLines());
    blankLines();
    l.Add(QStringLiteral("計"), expenses);
    net = l.Add(QStringLiteral("差引金額"), gross - expenses);
  }
  const Money back =
      l.Add(QStringLiteral("貸倒引当金(繰戻額)"), AllowanceVoucher(data, QStringLiteral("貸倒引当金繰戻")));
  // On the general form these two zero lines are ㉟ and ㊱. They keep the numbering in step with the
  // form even though the book holds no value for them.
  l.Add(QString(), 0);
  l.Add(QString(), 0);
  const Money backTotal = l.Add(QStringLiteral("繰戻額等 計"), back);
  const Money family = l.Add(kFamilyWages, ExpenseTotal(data, kFamilyWages));
  const Money in =
      l.Add(QStringLiteral("貸倒引当金(繰入額)"), AllowanceVoucher(data, QStringLiteral("貸倒引当金繰入")));
  l.Add(QString(), 0);
  l.Add(QString(), 0);
  // Family wages are added to the allowance put in; the two zero lines before this one (㊵ and ㊶ on
  // the general form) add nothing.
  const Money inTotal = l.Add(QStringLiteral("繰入額等 計"), family + in);
  // Income before the special deduction adds what was reversed and subtracts what was put in. The
  // deduction on the next line is then capped by this amount.
  const Money before = l.Add(QStringLiteral("青色申告特別控除前の所得金額"), net + backTotal - inTotal);
  const Money deduction = l.Add(QStringLiteral("青色申告特別控除額"), SpecialDeduction(info.DeductionClass(), before));
  l.Add(QStringLiteral("所得金額"), before - deduction);
  return out;
}

QString PayeeOf(const QString& summary, const QString& account, const TKamokuLst& accounts) {
  QStringList params;
  QString rest;
  GetBracketParams(QLatin1Char('{'), summary, QStringLiteral(":"), 1, params, rest);
  // The first parameter of the summary's "{…}" group wins over the account's caption. The caption
  // counts only when that parameter is empty or missing.
  const QString tagged = params.value(0).trimmed();
  if (!tagged.isEmpty()) return tagged;
  if (accounts.Find(account) < 0) return {};
  const QString cap = accounts.GetKamokuLstCap(account).section(QLatin1Char(':'), 0, 0).trimmed();
  // A caption whose first field starts with "(" stands for no payee, so it gives "" rather than
  // that text.
  return cap.startsWith(QLatin1Char('(')) ? QString() : cap;
}

QVector<RPersonRow> PersonRows(const RAoiroData& data, const QString& account, const TStatementInfo& info) {
  QVector<RPersonRow> rows;
  QHash<QString, qsizetype> at;
  QHash<QString, QSet<int>> months;
  for (const RPaidLine& line : PaidLines(data, {account})) {
    // All lines without a payee are gathered under one row named by Unnamed().
    const QString name = line.payee.isEmpty() ? Unnamed() : line.payee;
    if (!at.contains(name)) {
      // at maps each name to its row index. Rows thus keep the order of first payment, and later
      // lines add to the same row.
      at.insert(name, rows.size());
      RPersonRow r;
      r.name = name;
      r.relation = info.Of(QStringLiteral("続柄"), name);
      r.age = info.Of(QStringLiteral("年齢"), name);
      rows.append(r);
    }
    RPersonRow& r = rows[at.value(name)];
    const bool bonus = line.summary.contains(kBonusWord);
    (bonus ? r.bonus : r.pay) += line.amount;
    r.tax += line.withheld;
    // Months are the distinct calendar months of positive, non-bonus lines. Pay twice in January
    // and once in March, plus a bonus in December, gives 2.
    if (!bonus && line.amount > 0 && line.month > 0) months[name].insert(line.month);
  }
  for (RPersonRow& r : rows) {
    bool ok = false;
    const int given = info.Of(QStringLiteral("従事月数"), r.name).toInt(&ok);
    // A 従事月数 entry that parses as an integer overrides the count. An unset entry is "", which
    // fails to parse, so the counted months are used.
    r.months = ok ? given : static_cast<int>(months.value(r.name).size());
  }
  return rows;
}

QVector<RPayeeRow> PayeeRows(const RAoiroData& data, const QStringList& accounts, const TStatementInfo& info) {
  QVector<RPayeeRow> rows;
  QHash<QString, qsizetype> at;
  QStringList current;
  for (const QString& a : accounts) current << CurrentName(data.accounts, a);
  for (const RPaidLine& line : PaidLines(data, current)) {
    const QString name = line.payee.isEmpty() ? QStringLiteral("(支払先未入力)") : line.payee;
    if (!at.contains(name)) {
      at.insert(name, rows.size());
      RPayeeRow r;
      const QString address = info.Of(QStringLiteral("住所"), name);
      // When an address is set, it is joined to the name with a full-width space. The lookups of
      // 物件 and 借入金 still use the bare payee name.
      r.name = address.isEmpty() ? name : address + QStringLiteral("　") + name;
      r.property = info.Of(QStringLiteral("物件"), name);
      r.loan = LenientStrToCurr(info.Of(QStringLiteral("借入金"), name));
      rows.append(r);
    }
    RPayeeRow& r = rows[at.value(name)];
    r.amount += line.amount;
    // The year's total and its business part receive the same sum here.
    r.expense += line.amount;
    r.tax += line.withheld;
  }
  return rows;
}

QVector<RCropRow> CropRows(const RAoiroData& data, const TStatementInfo& info) {
  QVector<RCropRow> rows;
  for (const RSyuuTanaRec& p : data.cSyuuTana) {
    if (p.Kbn != data.msProdLabel) continue;
    RCropRow r;
    r.name = HinnShownName(p.HinnMei);
    r.area = info.Of(QStringLiteral("作付面積"), r.name);
    r.opening = p.Itm[stcKisyu].quantity;
    r.sold = -p.Itm[stcHanbai].quantity;
    r.consumed = -p.Itm[stcKaji].quantity;
    r.closing = p.Itm[stcKimatsu].quantity;
    // Harvest closes the balance opening + harvest = sold + consumed + closing. Opening 100, sold
    // 300, consumed 20 and closing 50 give a harvest of 270.
    r.harvest = r.sold + r.consumed + r.closing - r.opening;
    r.amount = p.Itm[stcHanbai].amount;
    // A product row is dropped only when all four quantities and the four amounts read here are
    // zero. Harvest needs no check, since it is then 0 as well.
    const bool empty = r.opening == 0 && r.sold == 0 && r.consumed == 0 && r.closing == 0 && r.amount == 0 &&
                       p.Itm[stcKaji].amount == 0 && p.Itm[stcKisyu].amount == 0 && p.Itm[stcKimatsu].amount == 0;
    if (!empty) rows.append(r);
  }
  return rows;
}
