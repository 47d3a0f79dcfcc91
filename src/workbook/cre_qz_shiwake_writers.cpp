/*
 * Writes the journal, the general ledger in either form and the trial balance from a finished
 * TShiwakeLayout, and removes a sheet from a workbook. Each sheet writer is a TSWKSectioned:
 * Generate writes the template's header, then one section per layout row, filled by a TQZRowPlan
 * whose steps take an array of values in step order, then the footer. In file mode PostRW opens
 * the writer's own file, runs Generate and closes it; in workbook mode PostRW returns at once. The
 * ledger writers open a new page per account and pad its last page with spacer rows up to the
 * configured rows per page.
 */
#include "workbook/cre_qz_shiwake_writers.h"

#include "core/sides.h"
#include "core/tallyo_error.h"

namespace {

// The unit name carried by the ETallyoError thrown when the two sides of a standard-form account
// differ in length.
const QString kUnit = QStringLiteral("CreateQZSHIWAKEKANJYOFile");
const QString kDitto = QStringLiteral("ゝ");
const QString kDebitMark = QStringLiteral("借");
const QString kCreditMark = QStringLiteral("貸");
// Page numbers and days below this are formatted once per writer.
constexpr int kCachedNumbers = 4096;

using EReplace = TQZRowPlan::EReplace;
constexpr EReplace kFirst = EReplace::First;
constexpr EReplace kEvery = EReplace::Every;

// Sections of each writer, in template order.
enum EJournalSection { jsNor, jsTeki, jsSla, jsSBla, jsGuiNext, jsLast, jsCount };
enum EStandardSection {
  ssMidashi,
  ssNTop,
  ss通常,
  ssNBot,
  ss斜線,
  ss斜線内の空行,
  ssGuiNext,
  ssLast,
  ssSpcLin,
  ssCount
};
enum EBalanceSection { bsMidashi, bsNor, bsGuiNext, bsLast, bsSpcLin, bsCount };
enum ETrialSection { tsNor, tsNBot, tsCount };

// The style values of a row whose text is printed red or topped by a red rule.
struct RStyleTexts {
  QString css;
  QString workbook;
};
// Put on the first row of each voucher in the journal: the css text fills the file-mode style
// step, the workbook text the workbook border step.
const RStyleTexts kTopRule{QStringLiteral("border-top:.5pt solid red;"), QStringLiteral("tsl")};
// Put on the 次期繰越 closing rows of both ledger forms.
const RStyleTexts kRedText{QStringLiteral("color: red"), QStringLiteral("red")};

// A cell spanning 3 rows gets ss:MergeDown="2"; 0 or 1 rows give no attribute, so the cell spans
// only itself.
QString MergeDown(int rows) { return rows >= 2 ? QStringLiteral("ss:MergeDown=\"%1\"").arg(rows - 1) : QString(); }

// Used by the trial balance, where a zero total is left empty; the other writers leave only
// kNoAmount empty and print 0.
QString AmountOrEmpty(Money value) { return value == 0 ? QString() : AmountText(value); }

// The number of "<tr " after the first "<table " of a file-mode header.
int FileRowBase(const QString& header) {
  const qsizetype table = header.indexOf(QStringLiteral("<table "));
  if (table < 0) return 1;
  return 1 + static_cast<int>(header.mid(table).count(QStringLiteral("<tr ")));
}

}  // namespace

// --- the sectioned sheets ----------------------------------------------------

TSWKSectioned::TSWKSectioned(TQZOutput& output, const QString& psDName, const TShiwakeLayout& layout,
                             const RQZPeriod& period, int sections, const QString& fileName)
    : TQZSectioned(output, psDName, ShiwakeFamily(), sections), layout_(layout), period_(period), fileName_(fileName) {}

// 0 gives an empty cell, which leaves months, days and page cells blank. Negative values and
// values from 4096 up are formatted on each call; the rest come from a list filled on the first
// call, so Number(12) returns the stored "12".
QString TSWKSectioned::Number(int value) {
  if (value == 0) return QString();
  if (value < 0 || value >= kCachedNumbers) return QString::number(value);
  if (numbers_.empty()) {
    numbers_.reserve(kCachedNumbers);
    for (int i = static_cast<int>(numbers_.size()); i < kCachedNumbers; ++i) numbers_.push_back(QString::number(i));
  }
  return numbers_[static_cast<size_t>(value)];
}

// Unlike Number, 0 is written as "0", since the row-span cell must hold a number.
QString TSWKSectioned::Count(int value) {
  static const QString kZero = QStringLiteral("0");
  return value == 0 ? kZero : Number(value);
}

// Only the kNoAmount marker gives an empty cell; an amount of 0 is formatted.
QString TSWKSectioned::Amount(Money value) const { return value == kNoAmount ? QString() : AmountText(value); }

// kDittoPage prints "ゝ"; kNoPage is 0 and so prints empty through Number.
QString TSWKSectioned::PageRef(int page) { return page == kDittoPage ? kDitto : Number(page); }

// The values array must hold one entry for each step of the plan, in the plan's step order.
void TSWKSectioned::WriteRow(const TQZRowPlan& plan, const QString* values) {
  plan.AppendTo(BeginRow(), values, RowValues());
  EndRow();
}

// The file name is the destination folder followed by the writer's own file name; rbErrBrk is left
// as it is.
void TSWKSectioned::PostRW(bool& rbErrBrk, QString& rsFName) {
  if (WorkbookMode()) return;
  rsFName = lsDName + fileName_;
  OpenOutput(rsFName);
  Generate();
  CloseOutput();
}

// --- 仕訳帳 -----------------------------------------------------------------------

TSWKRW仕訳帳::TSWKRW仕訳帳(TQZOutput& output, const QString& psDName, const TShiwakeLayout& layout,
                           const RQZPeriod& period)
    : TSWKSectioned(output, psDName, layout, period, jsCount, QStringLiteral("仕訳帳.XLS")) {}

void TSWKRW仕訳帳::Generate() {
  QString head = sHedBuf;
  ReplaceEvery(head, QStringLiteral("NenDo"), period_.msNenDo);
  // Counting starts before the heading, so RowsWritten just after it is the heading's row count.
  StartPageCount();
  Write(head);
  // The carry row to the next page ends with that page's heading, as many
  // rows as the sheet's own heading.
  const int headingRows = RowsWritten();
  const bool book = WorkbookMode();
  // These ten steps take v[0] to v[9]; in workbook mode the two added steps take v[10] and v[11].
  std::vector<TQZRowPlan::RStep> steps{{"Tsuki"},   {"Hi"},           {"KrKamo"}, {"KsKamo"},
                                       {"MotoCyo"}, {"KrKin"},        {"KsKin"},  {"TekiStyle", kEvery},
                                       {"RowSpan"}, {"NenDo", kEvery}};
  // The carry row may repeat the page heading, year included.
  if (book) steps.insert(steps.end(), {{"CMergeDown"}, {"TBorder", kEvery}});
  std::vector<TQZRowPlan> plans;
  // Every section gets the same steps, so one value array serves each kind of row.
  for (int i = 0; i < jsCount; ++i) plans.emplace_back(Section(i), steps);
  QString v[12];
  // The year never changes, so it is set once for every row.
  v[9] = period_.msNenDo;
  for (const RShiwakeRec& r : layout_.Journal()) {
    // ewlNormal, ewlDenTop and ewlGuiPrev rows all use the normal section; the first row of a
    // voucher differs only by its top rule.
    int section = jsNor;
    switch (r.LineStat) {
      case ewlTekiyo: section = jsTeki; break;
      case ewlSlashLin: section = jsSla; break;
      case ewlBlaLin: section = jsSBla; break;
      case ewlGuiNext: section = jsGuiNext; break;
      case ewlLastLin: section = jsLast; break;
      default: break;
    }
    const bool top = r.LineStat == ewlDenTop;
    v[0] = Number(r.Tsuki);
    v[1] = Number(r.Hi);
    v[2] = Escaped(r.Teki.Debit());
    v[3] = Escaped(r.Teki.Credit());
    v[4] = PageRef(r.MotoCyo);
    v[5] = Amount(r.Kin.Debit());
    v[6] = Amount(r.Kin.Credit());
    v[7] = top ? kTopRule.css : QString();
    v[8] = Count(r.RowCnt);
    if (book) {
      // A row spanning RowCnt rows merges that many cells down; see MergeDown.
      v[10] = MergeDown(r.RowCnt);
      v[11] = top ? kTopRule.workbook : QString();
    }
    WriteRow(plans[static_cast<size_t>(section)], v);
    // The carry row ends with the next page's heading, so the break is set that many rows back:
    // after 60 rows with a 4-row heading, the break falls at row 56 and the heading opens the new
    // page.
    if (section == jsGuiNext) BreakPageAt(RowsWritten() - headingRows);
    Step();
  }
  // In workbook mode the page breaks recorded with BreakPageAt are put into the footer.
  Write(book ? WithPageBreaks(sFotBuf) : sFotBuf);
}

// --- 総勘定元帳 (標準式) ----------------------------------------------------------

TSWKRW総勘定標準式::TSWKRW総勘定標準式(TQZOutput& output, const QString& psDName, const TShiwakeLayout& layout,
                                       const RQZPeriod& period)
    : TSWKSectioned(output, psDName, layout, period, ssCount, QStringLiteral("総勘定元帳.XLS")) {}

// The account name is escaped before it replaces the placeholder.
QString TSWKRW総勘定標準式::Heading(const RSoukanKamokuInfRec& a) const {
  QString s = Section(ssMidashi);
  ReplaceEvery(s, QStringLiteral("NenDo"), period_.msNenDo);
  ReplaceEvery(s, QStringLiteral("Kamoku"), Esc(a.msCvKamoku));
  return s;
}

// Appends one side's cells of a T-account row to an open row: the debit half gets the "kr" prefix
// and, in workbook mode, an index of column 2. Diagonal rows write only their span, blank rows
// only their placeholders and column indexes (6 for debit, 12 for credit), and other rows their
// full cells.
void TSWKRW総勘定標準式::AppendHalf(QByteArray& out, const RSoukanjyoRec& r, ESide side) {
  const bool debit = side == ESide::Debit;
  const bool book = WorkbookMode();
  QString v[9];
  v[0] = debit ? QStringLiteral("kr") : QStringLiteral("ks");
  const QString optIndex = debit ? QStringLiteral("ss:Index=\"2\"") : QString();
  if (r.LineStat == eslSlashLin) {
    v[1] = Count(r.RowCnt);
    if (book) {
      v[2] = optIndex;
      v[3] = MergeDown(r.RowCnt);
    }
    slash_.AppendTo(out, v, RowValues());
  } else if (r.LineStat == eslBlaLin) {
    if (book) {
      v[1] = optIndex;
      v[2] = debit ? QStringLiteral("ss:Index=\"6\"") : QStringLiteral("ss:Index=\"12\"");
    }
    blank_.AppendTo(out, v, RowValues());
  } else {
    const bool red = r.LineStat == eslJikiKuri;
    // Without the workbook's index step the values move up by one.
    QString* w = book ? v + 2 : v + 1;
    if (book) v[1] = optIndex;
    w[0] = Number(r.Tsuki);
    w[1] = Number(r.Hi);
    w[2] = Escaped(r.Teki);
    w[3] = PageRef(r.ShiCyo);
    // Blank and diagonal rows have no amount, so their cell stays empty.
    w[4] = r.HasKin() ? AmountText(r.amount) : QString();
    w[5] = red ? kRedText.css : QString();
    if (book) w[6] = red ? kRedText.workbook : QString();
    normal_.AppendTo(out, v, RowValues());
  }
}

void TSWKRW総勘定標準式::Generate() {
  const bool book = WorkbookMode();
  // Each half is written as the section with its replacements, its line
  // breaks left off so that the halves join into one row.
  top_ = TQZRowPlan(Section(ssNTop), {}, true);
  bottom_ = TQZRowPlan(Section(ssNBot), {});
  if (book) {
    slash_ = TQZRowPlan(Section(ss斜線), {{"kk", kEvery}, {"RowSpan"}, {"COptIndex"}, {"CMergeDown"}}, true);
    blank_ = TQZRowPlan(Section(ss斜線内の空行), {{"kk", kEvery}, {"COptIndex"}, {"CDwnIndex"}}, true);
    normal_ = TQZRowPlan(Section(ss通常),
                         {{"kk", kEvery},
                          {"COptIndex"},
                          {"Tsuki"},
                          {"Hi"},
                          {"Kamo"},
                          {"ShiCyo"},
                          {"Kin"},
                          {"TekiStyle", kEvery},
                          {"FColor", kEvery}},
                         true);
  } else {
    slash_ = TQZRowPlan(Section(ss斜線), {{"kk", kEvery}, {"RowSpan"}}, true);
    blank_ = TQZRowPlan(Section(ss斜線内の空行), {{"kk", kEvery}}, true);
    normal_ =
        TQZRowPlan(Section(ss通常),
                   {{"kk", kEvery}, {"Tsuki"}, {"Hi"}, {"Kamo"}, {"ShiCyo"}, {"Kin"}, {"TekiStyle", kEvery}}, true);
  }
  // The carry row shows both sides' page totals and the debit row's text.
  next_ = TQZRowPlan(Section(ssGuiNext), {{"KrKin"}, {"KsKin"}, {"Kamo", kEvery}});
  last_ = TQZRowPlan(Section(ssLast), {{"KrKin"}, {"KsKin"}});
  StartPageCount();
  Write(sHedBuf);
  const int pageRows = layout_.Params().standardRows;
  // Reused by the carry and total rows: v[0] and v[1] for the amounts, v[2] for the carry text.
  QString v[3];
  for (const auto& a : layout_.Ledger()) {
    const auto& debit = a->mcSkjLst.Debit();
    const auto& credit = a->mcSkjLst.Credit();
    // Debit and credit rows are written in pairs by position, so both lists must be the same
    // length.
    if (debit.size() != credit.size()) throw ETallyoError(kUnit, QStringLiteral("019"));
    // Each account opens on a new page under its own heading.
    BreakPage();
    Write(Heading(*a));
    int written = 0;
    for (size_t i = 0; i < debit.size(); ++i) {
      const RSoukanjyoRec& r0 = debit[i];
      const RSoukanjyoRec& r1 = credit[i];
      // The debit row decides the row's kind; after the carry row a new page opens with the
      // heading again and the page's row count restarts.
      if (r0.LineStat == eslGuiNext) {
        v[0] = r0.HasKin() ? AmountText(r0.amount) : QString();
        v[1] = r1.HasKin() ? AmountText(r1.amount) : QString();
        v[2] = Escaped(r0.Teki);
        WriteRow(next_, v);
        BreakPage();
        Write(Heading(*a));
        written = 0;
        continue;
      }
      if (r0.LineStat == eslLastLin) {
        v[0] = r0.HasKin() ? AmountText(r0.amount) : QString();
        v[1] = r1.HasKin() ? AmountText(r1.amount) : QString();
        WriteRow(last_, v);
      } else {
        // Top section, debit half, credit half and bottom section are joined into one sheet row.
        QByteArray& out = BeginRow();
        top_.AppendTo(out, nullptr);
        AppendHalf(out, r0, ESide::Debit);
        AppendHalf(out, r1, ESide::Credit);
        bottom_.AppendTo(out, nullptr);
        EndRow();
      }
      ++written;
    }
    // Fills the account's last page with spacer rows up to the rows per page; a page already full
    // gets none.
    for (int i = written; i < pageRows; ++i) Write(Section(ssSpcLin));
    Step();
  }
  Write(book ? WithPageBreaks(sFotBuf) : sFotBuf);
}

// --- 総勘定元帳 (残高式) ----------------------------------------------------------

TSWKRW総勘定残高式::TSWKRW総勘定残高式(TQZOutput& output, const QString& psDName, const TShiwakeLayout& layout,
                                       const RQZPeriod& period)
    : TSWKSectioned(output, psDName, layout, period, bsCount, QStringLiteral("総勘定元帳(残高式).XLS")) {}

QString TSWKRW総勘定残高式::Heading(const RSoukanKamokuInfRec& a) const {
  QString s = Section(bsMidashi);
  ReplaceEvery(s, QStringLiteral("NenDo"), period_.msNenDo);
  ReplaceEvery(s, QStringLiteral("Kamoku"), Esc(a.msCvKamoku));
  return s;
}

void TSWKRW総勘定残高式::Generate() {
  const bool book = WorkbookMode();
  std::vector<TQZRowPlan::RStep> steps{{"Tsuki"}, {"Hi"},       {"Kamo"},    {"ShiCyo"},           {"KrKin"},
                                       {"KsKin"}, {"ShakuTai"}, {"Zandaka"}, {"TekiStyle", kEvery}};
  if (book) steps.push_back({"FColor", kEvery});
  const TQZRowPlan normal(Section(bsNor), steps);
  const TQZRowPlan next(Section(bsGuiNext), {{"KrKin"}, {"KsKin"}, {"Kamo", kEvery}, {"Zandaka"}});
  const TQZRowPlan last(Section(bsLast), {{"KrKin"}, {"KsKin"}});
  StartPageCount();
  Write(sHedBuf);
  const int pageRows = layout_.Params().balanceRows;
  QString v[10];
  // An amount cell is filled only when its side's bit in kinShown is set.
  const auto kin = [](const RSoukanZanRec& r, ESide side) {
    return r.HasKin(side) ? AmountText(r.amount[side]) : QString();
  };
  for (const auto& a : layout_.Ledger()) {
    // The 損益 account has no balance-form ledger.
    if (a.get() == layout_.Profit()) continue;
    BreakPage();
    Write(Heading(*a));
    int written = 0;
    for (const RSoukanZanRec& r : a->mcSkzLst) {
      switch (r.LineStat) {
        case eslNormal:
        case eslGuiPrev:
        // Ordinary, carried-in and closing rows share the normal section; only the closing row is
        // red.
        case eslJikiKuri: {
          const bool red = r.LineStat == eslJikiKuri;
          v[0] = Number(r.Tsuki);
          v[1] = Number(r.Hi);
          v[2] = Escaped(r.Teki);
          v[3] = PageRef(r.ShiCyo);
          v[4] = kin(r, ESide::Debit);
          v[5] = kin(r, ESide::Credit);
          // The mark shows the balance's side; a row with no side mark leaves the cell empty.
          v[6] = r.SyakuTai == estDebit ? kDebitMark : r.SyakuTai == estCredit ? kCreditMark : QString();
          v[7] = Amount(r.ZanKin);
          v[8] = red ? kRedText.css : QString();
          if (book) v[9] = red ? kRedText.workbook : QString();
          WriteRow(normal, v);
          break;
        }
        case eslGuiNext:
          v[0] = kin(r, ESide::Debit);
          v[1] = kin(r, ESide::Credit);
          v[2] = Escaped(r.Teki);
          v[3] = Amount(r.ZanKin);
          WriteRow(next, v);
          BreakPage();
          Write(Heading(*a));
          written = 0;
          // Skips the count below, so the carry row does not count toward the new page's rows.
          continue;
        case eslLastLin:
          v[0] = kin(r, ESide::Debit);
          v[1] = kin(r, ESide::Credit);
          WriteRow(last, v);
          break;
        // Diagonal and blank rows have no section of their own in this form and become spacer
        // rows.
        default: Write(Section(bsSpcLin)); break;
      }
      ++written;
    }
    for (int i = written; i < pageRows; ++i) Write(Section(bsSpcLin));
    Step();
  }
  Write(book ? WithPageBreaks(sFotBuf) : sFotBuf);
}

// --- 合計残高試算表 -----------------------------------------------------------

TSWKRW合計残高試算表::TSWKRW合計残高試算表(TQZOutput& output, const QString& psDName, const TShiwakeLayout& layout,
                                           const RQZPeriod& period)
    : TSWKSectioned(output, psDName, layout, period, tsCount, QStringLiteral("合計残高試算表.XLS")) {}

void TSWKRW合計残高試算表::Generate() {
  QString head = sHedBuf;
  ReplaceEvery(head, QStringLiteral("NenDo"), period_.msNenDo);
  // The heading shows the closing month and its last day.
  ReplaceEvery(head, QStringLiteral("Tsuki"), period_.msKimatsu);
  ReplaceEvery(head, QStringLiteral("Hi"), period_.msKmMatsuBi);
  Write(head);
  // Workbook rows are numbered from 0; file rows from the header's row base.
  const int base = WorkbookMode() ? 0 : FileRowBase(sHedBuf);
  const auto number = [](const QString& text) {
    return text.isEmpty() ? QString() : QStringLiteral("<Data ss:Type=\"Number\">") + text + QStringLiteral("</Data>");
  };
  TwoSides<Money> totals;    // of the accounts' totals
  TwoSides<Money> balances;  // of their balances
  int i = 0;
  for (const RTrialRow& t : layout_.Trial()) {
    // Positive means a debit balance, negative a credit one: debit 500 against credit 200 gives a
    // debit balance of 300; debit 100 against credit 400 gives a credit balance of 300.
    const Money balance = t.debit - t.credit;
    const QString debit = AmountOrEmpty(t.debit);
    const QString credit = AmountOrEmpty(t.credit);
    const QString debitBalance = balance > 0 ? AmountText(balance) : QString();
    const QString creditBalance = balance < 0 ? AmountText(-balance) : QString();
    totals.Debit() += t.debit;
    totals.Credit() += t.credit;
    // Each account adds its balance to one side only, so the balance columns total separately from
    // the sum columns.
    balances.Debit() += balance > 0 ? balance : 0;
    balances.Credit() += balance < 0 ? -balance : 0;
    QString s = Section(tsNor);
    ReplaceFirst(s, QStringLiteral("KrKin"), debit);
    ReplaceFirst(s, QStringLiteral("KsKin"), credit);
    ReplaceFirst(s, QStringLiteral("KrZan"), debitBalance);
    ReplaceFirst(s, QStringLiteral("KsZan"), creditBalance);
    ReplaceFirst(s, QStringLiteral("MotoCyo"), QString::number(t.page));
    ReplaceFirst(s, QStringLiteral("Kamo"), Esc(t.account));
    // Every CrLn placeholder gets the row's own number, base plus its position.
    ReplaceEvery(s, QStringLiteral("CrLn"), QString::number(base + i));
    if (WorkbookMode()) {
      // Workbook cells also take a typed number; an empty cell stays empty.
      ReplaceFirst(s, QStringLiteral("KrKin_TVal"), number(debit));
      ReplaceFirst(s, QStringLiteral("KsKin_TVal"), number(credit));
      ReplaceFirst(s, QStringLiteral("KrZan_TVal"), number(debitBalance));
      ReplaceFirst(s, QStringLiteral("KsZan_TVal"), number(creditBalance));
      ReplaceFirst(s, QStringLiteral("MotoCyo_Typ"), QStringLiteral("Number"));
    }
    Write(s);
    Step();
    ++i;
  }
  QString bottom = Section(tsNBot);
  // The total row's number counts the ledger's accounts, not the trial rows written.
  ReplaceEvery(bottom, QStringLiteral("CrLn"), QString::number(base + static_cast<int>(layout_.Ledger().size())));
  // The totals are always formatted, zero included, unlike the account rows.
  ReplaceFirst(bottom, QStringLiteral("KrKin"), AmountText(totals.Debit()));
  ReplaceFirst(bottom, QStringLiteral("KsKin"), AmountText(totals.Credit()));
  ReplaceFirst(bottom, QStringLiteral("KrZan"), AmountText(balances.Debit()));
  ReplaceFirst(bottom, QStringLiteral("KsZan"), AmountText(balances.Credit()));
  Write(bottom);
  Write(sFotBuf);
}

// --- sheet removal -----------------------------------------------------------

TSWKRWシート削除::TSWKRWシート削除(TQZOutput& output, const QString& psDName)
    : TQZStateWriter(output, psDName, ShiwakeFamily()) {}

// Copies the input up to the start tag, then skips it up to the end tag, then copies the rest; the
// last state keeps itself, so the copy runs to the end of the input.
void TSWKRWシート削除::OnState(ESheetRemovalState& state) {
  using enum ESheetRemovalState;
  switch (state) {
    case ToSheet: CopyRaw(state, lsStartTag, InSheet); break;
    case InSheet: SkipRaw(state, lsEndTag, AfterSheet); break;
    case AfterSheet: CopyRaw(state, QString(), AfterSheet); break;
  }
}
