/*
 * Fills HTML-table or workbook templates for a family of statement sheets: an opening and closing
 * balance table, monthly sales, income and inventory breakdowns, expense and owner books, a
 * fixed-asset ledger, a bad-debt allowance sheet and a rent breakdown. Most writers are state
 * machines whose OnState is handed one template line (lsLin) at a time. A To… state is passed to
 * CopyThrough together with the next state. The next state gathers a section into a buffer with
 * Collect until kEndTag, replaces its placeholders from the data and writes the result. Workbook
 * mode takes row numbers from tag lines, while file mode counts them from the header's table rows.
 * The sectioned sheets build their output in Generate, writing one file per account or book in
 * file mode.
 */
#include "workbook/qz_aoiro_writers.h"

#include <QHash>
#include <QLocale>
#include <algorithm>

#include "accounts/kamoku_lst.h"
#include "assets/ks_kinds.h"
#include "assets/ks_list_row.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/sides.h"
#include "core/text_util.h"
#include "storage/den_no.h"

namespace {

// Each section gathered by Collect, or skipped by SkipTo, ends at the line holding this marker.
const QString kEndTag = QStringLiteral("<!--${EndTag}-->");
// Separates the per-month copies of a row that the monthly sheet writes in one call.
const QString kCrLf = QStringLiteral("\r\n");

// Row-number blocks and generated rows number from the row after the tag.
constexpr int kBlankLinesOwner = 5;

QString Amt(Money value) { return AmountText(value); }

// Shortest round-trip form with no trailing zeros: 2.5 gives "2.5" and 3.0 gives "3".
QString Quantity(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

// Rows of the header of an HTML table: the row base of file mode.
int HeaderRowBase(const QString& header) {
  // Only rows from the first "<table " onward count. A header whose table has three "<tr " rows
  // gives 4, the first entry row. A header with no table gives 1.
  const qsizetype table = header.indexOf(QStringLiteral("<table "));
  if (table < 0) return 1;
  return 1 + CountOccurrences(QStringLiteral("<tr "), header.mid(table));
}

// Only the first occurrence of each placeholder is replaced, so a template that repeats one gets
// the period only in the first place.
void FillPeriod(QString& s, const RQZPeriod& p) {
  ReplaceFirst(s, QStringLiteral("NenDo"), p.msNenDo);
  ReplaceFirst(s, QStringLiteral("Kisyu"), p.msKisyu);
  ReplaceFirst(s, QStringLiteral("Kimatsu"), p.msKimatsu);
}

}  // namespace

// --- 期首期末資産表 -----------------------------------------------------------

TAORW期首期末資産表::TAORW期首期末資産表(TQZOutput& output, const QString& psDName, const RAoiroData& data,
                                         const RQZPeriod& period)
    : TQZStateWriter(output, psDName, AoiroFamily()), d_(data), period_(period) {}

// Clears the section buffer, the row-number template lines and both counters before any line is
// handled.
EAssetsState TAORW期首期末資産表::FirstState() {
  sBuf.clear();
  cWksLst.clear();
  iRNoCt = iRNoBw = 0;
  return EAssetsState::ToAssets;
}

void TAORW期首期末資産表::FillAssets(QString& s) const {
  FillPeriod(s, period_);
  const auto& k = d_.raShisan;
  // The farm type changes which balances are merged into the "other deposits" and "receivables"
  // cells below.
  const bool farm = d_.meType == ekk農業所得用;
  auto pair = [&s](const QString& name, RKsKmRec r) {
    ReplaceFirst(s, QStringLiteral("Ks") + name, Amt(r.myKs));
    ReplaceFirst(s, QStringLiteral("Km") + name, Amt(r.myKm));
  };
  auto plus = [](RKsKmRec a, RKsKmRec b) { return RKsKmRec{a.myKs + b.myKs, a.myKm + b.myKm}; };
  pair(QStringLiteral("Genkin"), k[ekk現金]);
  pair(QStringLiteral("Teiki"), k[ekk定期預金]);
  pair(QStringLiteral("Touza"), k[ekk当座預金]);
  // Other deposits includes the current account for the farm type and the ordinary account
  // otherwise. Touza and FutuuYo are still filled separately with their own balances.
  pair(QStringLiteral("SonotaYo"), plus(k[ekkその他の預金], farm ? k[ekk当座預金] : k[ekk普通預金]));
  pair(QStringLiteral("FutuuYo"), k[ekk普通預金]);
  // Outside the farm type, receivables include accrued income. Misyuukin is still filled on its
  // own.
  pair(QStringLiteral("Urikake"), farm ? k[ekk売掛金] : plus(k[ekk売掛金], k[ekk未収金]));
  pair(QStringLiteral("Misyuukin"), k[ekk未収金]);
  pair(QStringLiteral("YuukaSyouken"), k[ekk有価証券]);
  pair(QStringLiteral("Kashitsukekin"), k[ekk貸付金]);
  pair(QStringLiteral("Maebaraikin"), k[ekk前払金]);
  pair(QStringLiteral("UketoriTegata"), k[ekk受取手形]);
}

void TAORW期首期末資産表::FillLiabilities(QString& s) const {
  FillPeriod(s, period_);
  const auto& k = d_.raShisan;
  auto pair = [&s](const QString& name, RKsKmRec r) {
    ReplaceFirst(s, QStringLiteral("Ks") + name, Amt(r.myKs));
    ReplaceFirst(s, QStringLiteral("Km") + name, Amt(r.myKm));
  };
  pair(QStringLiteral("ShiharaiTegata"), k[ekk支払手形]);
  pair(QStringLiteral("Kaikake"), k[ekk買掛金]);
  pair(QStringLiteral("Mibaraikin"), k[ekk未払金]);
  pair(QStringLiteral("Kariirekin"), k[ekk借入金]);
  pair(QStringLiteral("Maeukekin"), k[ekk前受金]);
  pair(QStringLiteral("Azukarikin"), k[ekk預り金]);
}

// The first template line is repeated once per other-asset name, numbered from iRNoCt upward. The
// remaining lines follow, offset by iRNoBw. Example: iRNoCt 10, iRNoBw 3 and two names give rows
// 10 and 11. The counter is then 12, so the next template lines get 15, 16 and so on.
void TAORW期首期末資産表::WriteLineBlock() {
  // With no template lines gathered, nothing is written, not even the per-name rows.
  if (cWksLst.isEmpty()) return;
  for (qsizetype i = 0; i < d_.csSonotaShisan.size(); ++i) {
    QString s = cWksLst.first();
    ReplaceEvery(s, QStringLiteral("SonotaShisanNm"), Esc(d_.csSonotaShisan[i]));
    ReplaceEvery(s, QStringLiteral("RNo"), QString::number(iRNoCt));
    Write(s);
    ++iRNoCt;
  }
  for (qsizetype j = 1; j < cWksLst.size(); ++j) {
    QString s = cWksLst[j];
    ReplaceEvery(s, QStringLiteral("RNo"), QString::number(iRNoCt + iRNoBw));
    Write(s);
    ++iRNoCt;
  }
}

// Sections come in a fixed order: assets, other assets, liabilities, then, in workbook mode only,
// a row-number block. Every line after that is copied as it is.
void TAORW期首期末資産表::OnState(EAssetsState& state) {
  using enum EAssetsState;
  switch (state) {
    case ToAssets: CopyThrough(state, lsStartTag, Assets); break;
    case Assets:
      // The whole section is filled with the opening (Ks) and closing (Km) figures and written
      // once.
      if (Collect(sBuf, kEndTag)) {
        FillAssets(sBuf);
        Write(sBuf);
        sBuf.clear();
        state = ToOtherAssets;
      }
      break;
    case ToOtherAssets: CopyThrough(state, lsStartTag, OtherAssets); break;
    case OtherAssets:
      if (Collect(sBuf, kEndTag)) {
        // One copy per name in csSonotaShisan, with amounts taken from raSonotaShisan at the same
        // index. The two lists must be parallel. With no names the section produces no output.
        for (qsizetype i = 0; i < d_.csSonotaShisan.size(); ++i) {
          QString s = sBuf;
          ReplaceEvery(s, QStringLiteral("SonotaShisanNm"), Esc(d_.csSonotaShisan[i]));
          ReplaceFirst(s, QStringLiteral("KsSonotaShisan"), Amt(d_.raSonotaShisan[i].myKs));
          ReplaceFirst(s, QStringLiteral("KmSonotaShisan"), Amt(d_.raSonotaShisan[i].myKm));
          Write(s);
        }
        sBuf.clear();
        state = ToLiabilities;
      }
      break;
    case ToLiabilities: CopyThrough(state, lsStartTag, Liabilities); break;
    case Liabilities:
      if (Collect(sBuf, kEndTag)) {
        FillLiabilities(sBuf);
        Write(sBuf);
        sBuf.clear();
        // File mode has no row-number block, so everything after the liabilities is copied
        // unchanged.
        state = WorkbookMode() ? ToRowNumbers : Rest;
      }
      break;
    case ToRowNumbers:
      // The tag line itself is not written. Its pair of numbers becomes the start row and the
      // offset for the template lines below the entries.
      if (LineHas(lsStartTag)) {
        const RTagRowNos nos = ParseTagRowNos(lsLin);
        iRNoCt = nos.first;
        iRNoBw = nos.second;
        state = RowNumbers;
      } else {
        Write(lsLin);
      }
      break;
    case RowNumbers:
      if (LineHas(kEndTag)) {
        WriteLineBlock();
        state = Rest;
      } else {
        // Lines up to the end tag are stored one by one, for WriteLineBlock to number.
        cWksLst << lsLin;
      }
      break;
    case Rest: Write(lsLin); break;
  }
}

// --- 月別売上集計表 -----------------------------------------------------------

TAORW月別売上集計表::TAORW月別売上集計表(TQZOutput& output, const QString& psDName, const RAoiroData& data,
                                         const RQZPeriod& period)
    : TQZStateWriter(output, psDName, AoiroFamily()), d_(data), period_(period) {}

// Handles one line per tagged section: only the line right after the start tag is filled, and the
// rest of the section is skipped up to kEndTag. The state then returns to ToSection, ready for the
// next tag.
void TAORW月別売上集計表::OnState(EMonthlyState& state) {
  static const QStringList kFields{QStringLiteral("GenUri"), QStringLiteral("KakeUri"), QStringLiteral("KajiSyo"),
                                   QStringLiteral("ZatSyu"), QStringLiteral("GenSii"),  QStringLiteral("KakeSii")};
  using enum EMonthlyState;
  switch (state) {
    case ToSection: CopyThrough(state, lsStartTag, Row); break;
    case Row: {
      QString s = lsLin;
      // A line carrying the year placeholder is written once with the year and is not repeated.
      if (s.contains(Placeholder(QStringLiteral("NenDo")))) {
        ReplaceFirst(s, QStringLiteral("NenDo"), period_.msNenDo);
        Write(s);
      } else {
        // The first field in kFields whose placeholder the line holds decides the column. Only
        // that one placeholder is replaced in each copy.
        const auto field =
            std::find_if(kFields.begin(), kFields.end(), [&s](const QString& f) { return s.contains(Placeholder(f)); });
        if (field == kFields.end()) {
          Write(s);
        } else {
          // The index into kFields selects from values below, so both lists must keep the same
          // order.
          const int which = static_cast<int>(field - kFields.begin());
          QStringList copies;
          for (const RTsukiRec& m : d_.rTsukiR) {
            // One copy of the line per month record, each carrying that month's figure for the
            // chosen field.
            const Money values[] = {m.GenUri, m.KakeUri, m.KajiSyo, m.ZatSyu, m.GenSii, m.KakeSii};
            QString copy = s;
            ReplaceFirst(copy, *field, Amt(values[which]));
            copies << copy;
          }
          Write(copies.join(kCrLf));
        }
      }
      // After its one line, any section moves on to skipping, whether the line was filled,
      // repeated or copied as it stood.
      state = SkipSection;
      break;
    }
    case SkipSection: SkipTo(state, kEndTag, ToSection); break;
  }
}

// --- 収入金額棚卸高内訳 -------------------------------------------------------

TAORW収入金額棚卸高内訳::TAORW収入金額棚卸高内訳(TQZOutput& output, const QString& psDName, const RAoiroData& data,
                                                 const RQZPeriod& period)
    : TQZStateWriter(output, psDName, AoiroFamily()), d_(data), period_(period) {}

// sLastKbn and the counter start empty. The income table's rows are therefore numbered from 0, and
// RNo is only filled from the second row on.
EBreakdownState TAORW収入金額棚卸高内訳::FirstState() {
  sBuf.clear();
  sBuNor.clear();
  sLastKbn.clear();
  iRNoCt = 0;
  return EBreakdownState::ToHeading;
}

// Writes one row per record of cSyuuTana from the row template sBuNor, plus a closing row from
// groupTotal after each run of equal Kbn. The closing row names the first and last items of the
// run. Example: Kbn A, A, B gives rows A1, A2, total(A), B1, total(B).
void TAORW収入金額棚卸高内訳::Generate(const QString& groupTotal) {
  const auto& rows = d_.cSyuuTana;
  QString previous;
  qsizetype groupFirst = 0;
  // The loop runs one step past the last record so that the final group's total is written at that
  // extra step.
  for (qsizetype i = 0; i <= rows.size(); ++i) {
    const bool end = i == rows.size();
    const QString group = end ? QString() : rows[i].Kbn;
    // A total is written when Kbn changes or the records end. No total follows a run whose Kbn is
    // empty, because previous stays empty through it.
    if ((end || group != previous) && !previous.isEmpty()) {
      QString s = groupTotal;
      ReplaceEvery(s, QStringLiteral("Kbn"), Esc(previous));
      ReplaceEvery(s, QStringLiteral("HinnNTop"), Esc(HinnNameKey(rows[groupFirst].HinnMei)));
      ReplaceEvery(s, QStringLiteral("HinnNBtm"), Esc(HinnNameKey(rows[i - 1].HinnMei)));
      // RNo is filled only while the counter is positive. Each written row, total rows included,
      // advances it.
      if (iRNoCt > 0) ReplaceEvery(s, QStringLiteral("RNo"), QString::number(iRNoCt));
      Write(s);
      ++iRNoCt;
    }
    if (end) break;
    // groupFirst marks where the current run began, so HinnNTop comes from that record and
    // HinnNBtm from the one before the change.
    if (i == 0 || group != previous) groupFirst = i;
    previous = group;
    const RSyuuTanaRec& r = rows[i];
    // The KiG columns carry the opening and closing amounts only for records whose Kbn equals
    // msProdLabel, and "0" for every other record.
    const bool product = r.Kbn == d_.msProdLabel;
    QString s = sBuNor;
    ReplaceEvery(s, QStringLiteral("Kbn"), Esc(r.Kbn));
    ReplaceFirst(s, QStringLiteral("HinnMei"), Esc(HinnShownName(r.HinnMei)));
    ReplaceEvery(s, QStringLiteral("HinnNN"), Esc(HinnNameKey(r.HinnMei)));
    ReplaceFirst(s, QStringLiteral("KisyuSu"), Quantity(r.Itm[stcKisyu].quantity));
    ReplaceFirst(s, QStringLiteral("HanbaiSu"), Quantity(r.Itm[stcHanbai].quantity));
    ReplaceFirst(s, QStringLiteral("KajiSu"), Quantity(r.Itm[stcKaji].quantity));
    ReplaceFirst(s, QStringLiteral("KimatsuSu"), Quantity(r.Itm[stcKimatsu].quantity));
    ReplaceFirst(s, QStringLiteral("KisyuKin"), Amt(r.Itm[stcKisyu].amount));
    ReplaceFirst(s, QStringLiteral("HanbaiKin"), Amt(r.Itm[stcHanbai].amount));
    ReplaceFirst(s, QStringLiteral("KajiKin"), Amt(r.Itm[stcKaji].amount));
    ReplaceFirst(s, QStringLiteral("KimatsuKin"), Amt(r.Itm[stcKimatsu].amount));
    ReplaceFirst(s, QStringLiteral("KisyuKiG"), product ? Amt(r.Itm[stcKisyu].amount) : QStringLiteral("0"));
    ReplaceFirst(s, QStringLiteral("KimatsuKiG"), product ? Amt(r.Itm[stcKimatsu].amount) : QStringLiteral("0"));
    if (iRNoCt > 0) ReplaceEvery(s, QStringLiteral("RNo"), QString::number(iRNoCt));
    Write(s);
    ++iRNoCt;
    sLastKbn = r.Kbn;
    Step();
  }
}

// The income table and the inventory table are both generated from the same cSyuuTana records.
// Each has a row template, a group-end template and an end section, and the end section gets the
// last Kbn written.
void TAORW収入金額棚卸高内訳::OnState(EBreakdownState& state) {
  using enum EBreakdownState;
  // A group's rows and the row ending it: the table is written there.
  const auto groupEnd = [this, &state](EBreakdownState next) {
    // sBuNor is cleared together with sBuf, so the inventory table's row template starts empty
    // rather than joining the income one.
    if (Collect(sBuf, kEndTag)) {
      Generate(sBuf);
      sBuf.clear();
      sBuNor.clear();
      state = next;
    }
  };
  switch (state) {
    case ToHeading: CopyThrough(state, lsStartTag, Heading); break;
    case Heading:
      if (Collect(sBuf, kEndTag)) {
        ReplaceFirst(sBuf, QStringLiteral("NenDo"), period_.msNenDo);
        Write(sBuf);
        sBuf.clear();
        state = ToIncomeRow;
      }
      break;
    case ToIncomeRow: CopyThrough(state, lsStartTag, IncomeRow); break;
    case IncomeRow:
      // The row template is only stored here. Rows are generated once the group-end section is
      // complete.
      if (Collect(sBuNor, kEndTag)) state = ToIncomeGroupEnd;
      break;
    case ToIncomeGroupEnd: CopyThrough(state, lsStartTag, IncomeGroupEnd); break;
    case IncomeGroupEnd: groupEnd(ToIncomeEnd); break;
    case ToIncomeEnd: CopyThrough(state, lsStartTag, IncomeEnd); break;
    case IncomeEnd:
      if (Collect(sBuf, kEndTag)) {
        // sLastKbn is the Kbn of the last generated record, or empty if cSyuuTana has no records.
        ReplaceEvery(sBuf, QStringLiteral("Kbn"), Esc(sLastKbn));
        Write(sBuf);
        sBuf.clear();
        state = ToInventoryTable;
      }
      break;
    case ToInventoryTable:
      if (LineHas(lsStartTag)) {
        // The tag line is not written. Numbering restarts at the tag's first number plus one, so
        // every inventory row gets an RNo.
        iRNoCt = ParseTagRowNos(lsLin).first + 1;
        state = InventoryRow;
      } else {
        Write(lsLin);
      }
      break;
    case InventoryRow:
      if (Collect(sBuNor, kEndTag)) state = ToInventoryGroupEnd;
      break;
    case ToInventoryGroupEnd: CopyThrough(state, lsStartTag, InventoryGroupEnd); break;
    case InventoryGroupEnd: groupEnd(ToInventoryEnd); break;
    case ToInventoryEnd: CopyThrough(state, lsStartTag, InventoryEnd); break;
    case InventoryEnd:
      if (Collect(sBuf, kEndTag)) {
        ReplaceEvery(sBuf, QStringLiteral("Kbn"), Esc(sLastKbn));
        // The end row takes the next number after the last generated row and then advances the
        // counter.
        if (iRNoCt > 0) ReplaceEvery(sBuf, QStringLiteral("RNo"), QString::number(iRNoCt));
        Write(sBuf);
        sBuf.clear();
        ++iRNoCt;
        state = Rest;
      }
      break;
    case Rest: Write(lsLin); break;
  }
}

// --- the sectioned sheets ----------------------------------------------------

TAORWSectioned::TAORWSectioned(TQZOutput& output, const QString& psDName, const RAoiroData& data,
                               const RQZPeriod& period, int sections)
    : TQZSectioned(output, psDName, AoiroFamily(), sections), d_(data), period_(period) {}

// In file mode the sheets are generated here, once the whole template has been read into its
// header, sections and footer. Neither argument is used.
void TAORWSectioned::PostRW(bool& rbErrBrk, QString& rsFName) {
  if (!WorkbookMode()) Generate();
}

// In file mode the text is only escaped. In workbook mode it becomes a legal worksheet name before
// escaping.
QString TAORWSectioned::SheetText(const QString& text) const {
  if (!WorkbookMode()) return Esc(text);
  // A worksheet name holds at most 31 characters and none of []:*?/\.
  QString name = text;
  for (QChar& c : name) {
    // Adding 0xFEE0 maps each forbidden ASCII sign to its full-width form: "A/B" becomes "A／B" and
    // "[x]" becomes "［x］". The name is then cut to 31 characters.
    if (QStringLiteral("[]:*?/\\").contains(c)) c = QChar(c.unicode() + 0xFEE0);
  }
  return Esc(name.left(31));
}

// --- 経費帳 -----------------------------------------------------------------------

TAORW経費帳::TAORW経費帳(TQZOutput& output, const QString& psDName, const RAoiroData& data, const RQZPeriod& period)
    : TAORWSectioned(output, psDName, data, period, 1) {}

// Writes one sheet per account in msExpenseAccounts: the header, one row per entry and the footer
// with totals. In file mode each sheet goes to its own file.
void TAORW経費帳::Generate() {
  const QString row = Section(0);
  // Workbook mode: the row numbers of the first entry row and of the
  // template's row below the entries.
  const int iRNoCt = FirstSectionRowNos().first;
  const int iRNoBm = FirstSectionRowNos().second;
  // File mode: the entries start on the row after the header's rows.
  const int firstRow = HeaderRowBase(sHedBuf);
  // vouchersOf holds one voucher list per expense account, at the same index as msExpenseAccounts.
  auto vouchersOf = d_.cKeihiLst.VouchersOf(d_.msExpenseAccounts);
  for (qsizetype i = 0; i < d_.msExpenseAccounts.size(); ++i) {
    const QString& name = d_.msExpenseAccounts[i];
    // File names are built from lsDName, the account name made fit for a file name, and ".XLS".
    if (!WorkbookMode()) OpenOutput(lsDName + SafeFileName(name) + QStringLiteral(".XLS"));
    QString head = sHedBuf;
    ReplaceFirst(head, QStringLiteral("NenDo"), period_.msNenDo);
    ReplaceEvery(head, QStringLiteral("KamokuMei"), SheetText(name));
    Write(head);
    int count = 0;
    d_.cKeihiLst.ForEach(vouchersOf[i], {name}, [&](const QString&, const RKeihiRec& e) {
      QString s = row;
      ReplaceFirst(s, QStringLiteral("Tsuki"), QString::number(e.Tsuki));
      ReplaceFirst(s, QStringLiteral("Hi"), QString::number(e.Hi));
      ReplaceFirst(s, QStringLiteral("TekiKamo"), Esc(e.TekiKamo));
      ReplaceFirst(s, QStringLiteral("TekiMemo"), Esc(e.TekiMemo));
      ReplaceFirst(s, QStringLiteral("Genkin"), Amt(e.Genkin));
      ReplaceFirst(s, QStringLiteral("Sonota"), Amt(e.Sonota));
      Write(s);
      ++count;
      Step();
    });
    // Swapping with an empty vector frees this account's voucher list once its rows are written.
    std::vector<const RIDDenpyo*>().swap(vouchersOf[i]);
    QString foot = sFotBuf;
    ReplaceEvery(foot, QStringLiteral("KamokuMei"), SheetText(name));
    if (WorkbookMode()) {
      // Example: first entry row 8, row below the entries 9 and 3 entries. Then j is 12, RNo
      // becomes 5 and RNo2 becomes 13.
      const int j = iRNoBm + count;
      ReplaceEvery(foot, QStringLiteral("RNo"), QString::number(j - iRNoCt + 1));
      ReplaceEvery(foot, QStringLiteral("RNo2"), QString::number(j + 1));
    } else {
      // The totals of the two amount columns (E and F) over the entry rows.
      const int lastRow = firstRow + count - 1;
      auto total = [&](QChar column) {
        // With no entries the range would run backwards (E4:E3), so the total is written as 0.
        // Otherwise, for example, firstRow 4 and 3 entries give =SUM(E4:E6).
        if (count == 0) return QStringLiteral("0");
        return QStringLiteral("=SUM(%1%2:%1%3)").arg(column).arg(firstRow).arg(lastRow);
      };
      ReplaceEvery(foot, QStringLiteral("GenkinKei"), total(QLatin1Char('E')));
      ReplaceEvery(foot, QStringLiteral("SonotaKei"), total(QLatin1Char('F')));
    }
    Write(foot);
    if (!WorkbookMode()) CloseOutput();
  }
}

// --- 事業主帳 ---------------------------------------------------------------------

namespace {

// Orders entries by month, then day, then voucher number, then voucher ID.
bool EntryLess(const RKeihiRec& a, const RKeihiRec& b) {
  if (a.Tsuki != b.Tsuki) return a.Tsuki < b.Tsuki;
  if (a.Hi != b.Hi) return a.Hi < b.Hi;
  if (a.msDenNo != b.msDenNo) {
    const auto na = PlainDenNo(a.msDenNo);
    const auto nb = PlainDenNo(b.msDenNo);
    // When both numbers read as plain numbers they compare by value, so "9" comes before "10".
    // Otherwise they compare as text, where "10" comes first.
    if (na && nb) return *na < *nb;
    return a.msDenNo < b.msDenNo;
  }
  return a.miDenID < b.miDenID;
}

}  // namespace

TAORW事業主帳::TAORW事業主帳(TQZOutput& output, const QString& psDName, const RAoiroData& data, const RQZPeriod& period)
    : TAORWSectioned(output, psDName, data, period, 4) {}

// Writes four books: the owner's borrowings, the owner's drawings, capital and sundry income. In
// file mode each book goes to its own file, and the entries of all vouchers are merged in date
// order.
void TAORW事業主帳::Generate() {
  const QStringList titles{QStringLiteral("事業主借"), QStringLiteral("事業主貸"), QStringLiteral("元入金"),
                           QStringLiteral("雑収入")};
  // The accounts each book lists, and the owner's cash, deposit and debt
  // accounts whose entries go to 事業主貸 or, turned round, to 事業主借.
  std::array<QStringList, 4> booksOf;
  QStringList split;
  QHash<QString, int> listIndex;
  const TKamokuLst& accounts = *d_.accounts;
  // listIndex keeps each name's first position in the account list. It orders entries inside a
  // voucher.
  for (int i = 0; i < accounts.CountKamokuLst(); ++i) {
    const QString name = accounts.CurrentNameAt(i);
    if (!listIndex.contains(name)) listIndex.insert(name, i);
    switch (accounts.At(i).mr.meKKind) {
      case ekk事業主借: booksOf[0] << name; break;
      case ekk事業主貸: booksOf[1] << name; break;
      case ekk資本金: booksOf[2] << name; break;
      case ekk雑収入: booksOf[3] << name; break;
      case ekk事業主現金:
      case ekk事業主預金:
      // Entries of these accounts are divided by sign between the first two books, below.
      case ekk事業主負債: split << name; break;
      default: break;
    }
  }
  // A book is written in date and voucher-number order; within a voucher
  // its entries stand in the order of their accounts in the account list.
  struct ROrderKey {
    int monthDay;  // month * 100 + day, 0 for no date
    const RIDDenpyo* voucher;
  };
  std::vector<ROrderKey> keys;
  keys.reserve(d_.cKeihiLst.Vouchers().size());
  for (const RIDDenpyo* v : d_.cKeihiLst.Vouchers()) {
    const QDate date = DecodeDate(v->mrDp.mtToriBi);
    // Example: a voucher dated March 5 gets 305. A voucher whose date does not decode gets 0 and
    // sorts before every dated one.
    keys.push_back({date.isValid() ? date.month() * 100 + date.day() : 0, v});
  }
  // The voucher number and ID are copied into two records so that vouchers of one day are ordered
  // as EntryLess orders entries. stable_sort keeps list order for full ties.
  std::stable_sort(keys.begin(), keys.end(), [](const ROrderKey& a, const ROrderKey& b) {
    if (a.monthDay != b.monthDay) return a.monthDay < b.monthDay;
    RKeihiRec x, y;
    x.msDenNo = a.voucher->mrDp.msDenNo;
    x.miDenID = a.voucher->miDenID;
    y.msDenNo = b.voucher->mrDp.msDenNo;
    y.miDenID = b.voucher->miDenID;
    return EntryLess(x, y);
  });
  std::vector<const RIDDenpyo*> order;
  order.reserve(keys.size());
  for (const ROrderKey& k : keys) order.push_back(k.voucher);
  // The keys are released once order holds the sorted vouchers.
  std::vector<ROrderKey>().swap(keys);
  const QString& nor = Section(0);
  const QString& blank = Section(1);
  const QString& bottom = Section(2);
  const QString& sum = Section(3);
  // Workbook mode: the row number of the first entry row.
  const int iRNoCt = FirstSectionRowNos().first;
  for (int b = 0; b < 4; ++b) {
    const QString& title = titles[b];
    if (!WorkbookMode()) OpenOutput(lsDName + title + QStringLiteral(".XLS"));
    // Workbook rows count from 0. File rows count from the first row after the header's table
    // rows.
    const int base = WorkbookMode() ? 0 : HeaderRowBase(sHedBuf);
    QString head = sHedBuf;
    ReplaceFirst(head, QStringLiteral("NenDo"), period_.msNenDo);
    ReplaceEvery(head, QStringLiteral("KamokuMei"), SheetText(title));
    Write(head);
    // CrLn takes the row itself and PvLn the row before it, for row-relative cells in the
    // templates.
    auto lineNos = [](QString& s, int row) {
      ReplaceEvery(s, QStringLiteral("CrLn"), QString::number(row));
      ReplaceEvery(s, QStringLiteral("PvLn"), QString::number(row - 1));
    };
    int r = 0;
    auto writeRow = [&](const RKeihiRec& e) {
      QString s = nor;
      const Money total = e.Genkin + e.Sonota;
      ReplaceFirst(s, QStringLiteral("Tsuki"), QString::number(e.Tsuki));
      ReplaceFirst(s, QStringLiteral("Hi"), QString::number(e.Hi));
      ReplaceFirst(s, QStringLiteral("TekiKamo"), Esc(e.TekiKamo));
      ReplaceFirst(s, QStringLiteral("TekiMemo"), Esc(e.TekiMemo));
      // A positive total goes to the paid-in column and anything else to the paid-back column.
      // Example: Genkin 3000 and Sonota −500 give 2500 paid in, and a total of −200 gives 200 paid
      // back.
      ReplaceFirst(s, QStringLiteral("KuriireGaku"), total > 0 ? Amt(total) : QString());
      ReplaceFirst(s, QStringLiteral("KurimodoshiGaku"), total > 0 ? QString() : Amt(-total));
      lineNos(s, base + r);
      Write(s);
      ++r;
      Step();
    };
    // The entries of one voucher, held until the next voucher begins.
    QVector<std::pair<int, RKeihiRec>> voucher;
    // Puts the held entries into account-list order, keeping their order within the same account,
    // writes them and empties the buffer.
    auto flush = [&] {
      std::stable_sort(voucher.begin(), voucher.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
      for (const auto& [at, e] : voucher) writeRow(e);
      voucher.clear();
    };
    // The owner cash, deposit and debt accounts are only read for the borrowings book (b = 0) and
    // the drawings book (b = 1).
    const bool splits = b < 2 && !split.isEmpty();
    const QStringList wanted = splits ? booksOf[b] + split : booksOf[b];
    d_.cKeihiLst.ForEach(order, wanted, [&](const QString& account, const RKeihiRec& given) {
      // Entries arrive voucher by voucher, so a new miDenID means the previous voucher is
      // complete.
      if (!voucher.isEmpty() && voucher.first().second.miDenID != given.miDenID) flush();
      RKeihiRec e = given;
      if (split.contains(account)) {
        const bool drawing = e.Genkin + e.Sonota > 0;
        // A positive entry belongs only to the drawings book (b = 1). Any other entry belongs only
        // to the borrowings book, with its signs turned. Example: +1000 goes to drawings as 1000,
        // and −1000 goes to borrowings as 1000.
        if (drawing != (b == 1)) return;
        if (!drawing) {
          e.Genkin = -e.Genkin;
          e.Sonota = -e.Sonota;
        }
      }
      // An account missing from listIndex would get 0 and sort first.
      voucher.push_back({listIndex.value(account), e});
    });
    flush();
    // Five blank rows follow the entries, then the bottom row, then the sum row. Example in
    // workbook mode with 3 entries: blanks on rows 3 to 7, bottom on 8, sum on 9, and RNo becomes
    // 9.
    int row = base + r;
    for (int k = 0; k < kBlankLinesOwner; ++k) {
      QString s = blank;
      lineNos(s, row + k);
      Write(s);
    }
    row += kBlankLinesOwner;
    QString s = bottom;
    lineNos(s, row);
    Write(s);
    row += 1;
    s = sum;
    lineNos(s, row);
    ReplaceEvery(s, QStringLiteral("KamokuMei"), SheetText(title));
    if (WorkbookMode()) ReplaceEvery(s, QStringLiteral("RNo"), QString::number(row));
    Write(s);
    QString foot = sFotBuf;
    // RNo2 is the sum row offset by the first entry row taken from the template's tag.
    if (WorkbookMode()) ReplaceEvery(foot, QStringLiteral("RNo2"), QString::number(iRNoCt + row));
    ReplaceEvery(foot, QStringLiteral("KamokuMei"), SheetText(title));
    Write(foot);
    if (!WorkbookMode()) CloseOutput();
  }
}

// --- 固定資産台帳 -----------------------------------------------------------------

namespace {

// The depreciation method of the row's method column ("定額", "旧定率",
// ...); -1 for any other text.
int MethodOf(const QString& text) {
  const int m = FindSHKndInStr(text);
  // Relies on the method kinds lying in one contiguous run from ESHTeigaku to ESHSyogaku.
  return m >= ESHTeigaku && m <= ESHSyogaku ? m : -1;
}

}  // namespace

// An entry is not printed if it is deleted or empty, if it is flagged and the rule hides flagged
// lines, if its row is short or if its method text is not known. Otherwise it is printed when the
// shown column (the expense for ESHSyogaku, the total otherwise) has text, or when the rule does
// not hide such lines.
bool IsKsPrinted(const RKsis& entry, const RKsPrintRule& rule) {
  if (entry.mbDelFlg || entry.mbEmptyFlg) return false;
  if (entry.mbInvFlg && rule.mbSpcInvLin) return false;
  const QStringList& row = entry.maTmpKL;
  if (row.size() < KLC_COUNT) return false;
  const int method = MethodOf(row[klcMethod]);
  if (method < 0) return false;
  const int shown = method == ESHSyogaku ? klcExpense : klcTotal;
  return !row[shown].isEmpty() || !rule.mbSpcSyoLin;
}

// order_ stores pointers into cWrkKList, so that list must outlive the writer and stay unchanged.
// printed_ keeps each entry's print flag at the same index.
TAORW固定資産台帳::TAORW固定資産台帳(TQZOutput& output, const QString& psDName, const std::vector<RKsis>& cWrkKList,
                                     const RKsPrintRule& rule, const RQZPeriod& period)
    : TQZStateWriter(output, psDName, AoiroFamily()), period_(period) {
  for (const RKsis& k : cWrkKList) {
    order_.push_back(&k);
    printed_.push_back(IsKsPrinted(k, rule));
  }
  // Packing moves the printed entries ahead of the others and keeps order within each part.
  // Example: flags F, T, F, T give entries 1, 3, 0, 2.
  if (rule.mbPack) {
    std::vector<const RKsis*> packed;
    std::vector<bool> flags;
    for (int pass = 0; pass < 2; ++pass) {
      for (size_t i = 0; i < order_.size(); ++i) {
        if (printed_[i] != (pass == 0)) continue;
        packed.push_back(order_[i]);
        flags.push_back(printed_[i]);
      }
    }
    order_ = std::move(packed);
    printed_ = std::move(flags);
  }
}

ELedgerState TAORW固定資産台帳::FirstState() {
  sBuf.clear();
  iRNoCt = 0;
  return ELedgerState::ToHeading;
}

// Fills one ledger row. GNo is the 1-based position. A row that is not printed still takes its
// place, with every column empty.
QString TAORW固定資産台帳::RowOf(const RKsis* entry, int position) const {
  QString s = sBuf;
  ReplaceEvery(s, QStringLiteral("GNo"), QString::number(position + 1));
  const bool shown = printed_[position];
  QStringList c = shown ? entry->maTmpKL : QStringList();
  while (c.size() < KLC_COUNT) c << QString();
  if (shown) {
    // The statement's figures are numbers to a spreadsheet: no grouping.
    for (int col :
         {klcQuantity, klcCost, klcGuarantee, klcBasis, klcOrdinary, klcExtra, klcTotal, klcExpense, klcBalance}) {
      c[col] = UngroupedNumber(c[col]);
    }
    // For flagged entries each non-empty figure is put in brackets, after the grouping is removed:
    // "1200" becomes "[1200]".
    if (entry->mbInvFlg) {
      for (int col : {klcOrdinary, klcExtra, klcTotal, klcExpense, klcBalance}) {
        if (!c[col].isEmpty()) c[col] = QLatin1Char('[') + c[col] + QLatin1Char(']');
      }
    }
    const int method = MethodOf(c[klcMethod]);
    // A lump-sum entry shows the method's own name in the name column, blanks for method and life,
    // "-/12" months and a third as its rate.
    if (method == ESHIkkatsu) {
      c[klcName] = SHKndToStr(method);
      c[klcMethod] = c[klcLife] = QStringLiteral(" ");
      c[klcMonths] = QStringLiteral("-/12");
      // The apostrophe keeps an HTML-table import from reading a date; a
      // workbook cell is typed String already and would print it.
      c[klcRate] = WorkbookMode() ? QStringLiteral("1/3") : QStringLiteral("'1/3");
    } else if (method == ESHSyogaku) {
      // Expensed at once: the cost stands in [ホ], [ト] and [リ] as on the
      // ledger list, so the 計 row adds up the same rows in every column.
      for (int col : {klcMethod, klcLife, klcRate, klcShare, klcBalance}) {
        c[col] = QStringLiteral(" ");
      }
      c[klcMonths] = QStringLiteral("-/12");
    }
  }
  QString share;
  if (shown && !c[klcShare].trimmed().isEmpty()) {
    // The share column is read as a percentage and written as a fraction: "80" gives 0.8. A blank
    // share is passed on as it stands.
    share = QString::number(LenientStrToInt(c[klcShare]) / 100.0, 'g', QLocale::FloatingPointShortest);
  } else if (shown) {
    share = c[klcShare];
  }
  ReplaceFirst(s, QStringLiteral("ShisanMei"), Esc(c[klcName]));
  ReplaceFirst(s, QStringLiteral("SYTSuryo"), c[klcQuantity]);
  ReplaceFirst(s, QStringLiteral("SyutokuBi"), c[klcAcquired]);
  ReplaceFirst(s, QStringLiteral("SYTKingaku"), c[klcCost]);
  ReplaceFirst(s, QStringLiteral("DHosyogaku"), c[klcGuarantee]);
  ReplaceFirst(s, QStringLiteral("DKisoKingaku"), c[klcBasis]);
  ReplaceFirst(s, QStringLiteral("SyokayuHouhou"), Esc(c[klcMethod]));
  ReplaceFirst(s, QStringLiteral("TaiyoNensu"), c[klcLife]);
  ReplaceFirst(s, QStringLiteral("DSyoritsuOrKai"), c[klcRate]);
  ReplaceFirst(s, QStringLiteral("DHonSyoKikan"), c[klcMonths]);
  ReplaceFirst(s, QStringLiteral("HonSyokyakuhi"), c[klcOrdinary]);
  ReplaceFirst(s, QStringLiteral("MashiSyokyakuhi"), c[klcExtra]);
  ReplaceFirst(s, QStringLiteral("DSyokyakuKei"), c[klcTotal]);
  ReplaceFirst(s, QStringLiteral("SenWariai"), share);
  ReplaceFirst(s, QStringLiteral("DHonSannyuGaku"), Esc(c[klcExpense]));
  ReplaceFirst(s, QStringLiteral("DMisyozandaka"), Esc(c[klcBalance]));
  ReplaceFirst(s, QStringLiteral("KTekiyo"), Esc(c[klcRemarks]));
  return s;
}

void TAORW固定資産台帳::WriteRows() {
  for (size_t i = 0; i < order_.size(); ++i) {
    Write(RowOf(order_[i], static_cast<int>(i)));
    Step();
  }
}

// The heading is filled with the year. The row section is written once per entry in order_. In
// every mode, a row-number block is then written once per entry. Later lines are copied unchanged.
void TAORW固定資産台帳::OnState(ELedgerState& state) {
  using enum ELedgerState;
  switch (state) {
    // The heading section is found by its own fixed tag rather than lsStartTag.
    case ToHeading: CopyThrough(state, QStringLiteral("<!--${StartTag} 見出し-->"), Heading); break;
    case Heading:
      if (Collect(sBuf, kEndTag)) {
        ReplaceFirst(sBuf, QStringLiteral("NenDo"), period_.msNenDo);
        Write(sBuf);
        sBuf.clear();
        state = ToRow;
      }
      break;
    case ToRow: CopyThrough(state, lsStartTag, Row); break;
    case Row:
      if (Collect(sBuf, kEndTag)) {
        WriteRows();
        sBuf.clear();
        state = ToRowNumbers;
      }
      break;
    case ToRowNumbers:
      if (LineHas(lsStartTag)) {
        // The tag line is not written. Entry i gets row number first + 1 + i.
        iRNoCt = ParseTagRowNos(lsLin).first + 1;
        state = RowNumbers;
      } else {
        Write(lsLin);
      }
      break;
    case RowNumbers:
      if (Collect(sBuf, kEndTag)) {
        for (size_t i = 0; i < order_.size(); ++i) {
          QString s = sBuf;
          ReplaceEvery(s, QStringLiteral("RNo"), QString::number(iRNoCt + static_cast<int>(i)));
          ReplaceEvery(s, QStringLiteral("GNo"), QString::number(i + 1));
          Write(s);
        }
        sBuf.clear();
        state = Rest;
      }
      break;
    case Rest: Write(lsLin); break;
  }
}

// --- 貸倒引当金計算表 ---------------------------------------------------------------

const RDenpyo* ScanKasHikDenLstNxtEx(const QVector<RDenpyo>& list, const QString& account, const TKamokuLst& accounts) {
  // A text names the account if it equals it, or if the account list finds it and that entry's
  // current name equals it.
  auto names = [&](const QString& text) {
    const int at = accounts.Find(text);
    return text == account || (at >= 0 && accounts.CurrentNameAt(at) == account);
  };
  // Returns the first voucher, in list order, whose first detail line has the account on either
  // the debit or the credit side. Vouchers without detail lines are skipped, and nullptr means
  // none matched. The result points into list.
  for (const RDenpyo& v : list) {
    if (v.mrMsi.isEmpty()) continue;
    const RDMeisai& m = v.mrMsi.first();
    if (names(m.mrK[ESide::Debit].msSKamoku) || names(m.mrK[ESide::Credit].msSKamoku)) return &v;
  }
  return nullptr;
}

// Reads an amount from a summary of the form "… <売掛金:100000 貸付金:20000>". It returns the text after
// the colon of the first item named name, read by LenientStrToCurr. Without both angle brackets,
// or without that item, it returns 0.
Money KasHikItemAmount(const QString& summary, const QString& name) {
  QString text = summary;
  // Ideographic spaces are turned into ASCII ones so that both separate items.
  text.replace(QChar(0x3000), QLatin1Char(' '));
  const qsizetype open = text.indexOf(QLatin1Char('<'));
  const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('>'), open + 1);
  if (close < 0) return 0;
  const QStringList items = text.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  for (const QString& item : items) {
    const qsizetype colon = item.indexOf(QLatin1Char(':'));
    // Only an ASCII colon with at least one character before it splits an item.
    if (colon > 0 && item.left(colon) == name) return LenientStrToCurr(item.mid(colon + 1));
  }
  return 0;
}

TAORW貸倒引当金計算表::TAORW貸倒引当金計算表(TQZOutput& output, const QString& psDName, const RAoiroData& data,
                                             const RQZPeriod& period, const TKamokuLst& accounts)
    : TQZStateWriter(output, psDName, AoiroFamily()), d_(data), period_(period), accounts_(accounts) {}

EOneSectionState TAORW貸倒引当金計算表::FirstState() { return EOneSectionState::ToSection; }

// Fills the opening allowance balance, the amounts written back and put in, and the four per-item
// amounts. All four are read from the summary of the put-in voucher.
void TAORW貸倒引当金計算表::Fill(QString& s) const {
  ReplaceFirst(s, QStringLiteral("NenDo"), period_.msNenDo);
  ReplaceFirst(s, QStringLiteral("KasHikKs"), Amt(d_.raShisan[ekk貸倒引当金].myKs));
  const RDenpyo* back = ScanKasHikDenLstNxtEx(d_.cKasWrk, QStringLiteral("貸倒引当金繰戻"), accounts_);
  const RDenpyo* in = ScanKasHikDenLstNxtEx(d_.cKasWrk, QStringLiteral("貸倒引当金繰入"), accounts_);
  // Both amounts come from the debit side of the voucher's first detail line. A missing voucher
  // gives "0".
  ReplaceFirst(s, QStringLiteral("KasHikModoshi"),
               back ? Amt(back->mrMsi.first().mrK[ESide::Debit].myKingaku) : QStringLiteral("0"));
  ReplaceFirst(s, QStringLiteral("KasHikKuriire"),
               in ? Amt(in->mrMsi.first().mrK[ESide::Debit].myKingaku) : QStringLiteral("0"));
  // Without a put-in voucher the summary is empty, so every item amount is 0.
  const QString summary = in ? in->mrMsi.first().msTekiyo : QString();
  ReplaceFirst(s, QStringLiteral("KasUrikake"), Amt(KasHikItemAmount(summary, QStringLiteral("売掛金"))));
  ReplaceFirst(s, QStringLiteral("KasUketoriTegata"), Amt(KasHikItemAmount(summary, QStringLiteral("受取手形"))));
  ReplaceFirst(s, QStringLiteral("KasMisyuukin"), Amt(KasHikItemAmount(summary, QStringLiteral("未収金"))));
  ReplaceFirst(s, QStringLiteral("KasKashitsukekin"), Amt(KasHikItemAmount(summary, QStringLiteral("貸付金"))));
}

void TAORW貸倒引当金計算表::OnState(EOneSectionState& state) {
  using enum EOneSectionState;
  switch (state) {
    case ToSection: CopyThrough(state, lsStartTag, Section); break;
    case Section:
      if (Collect(sBuf, kEndTag)) {
        Fill(sBuf);
        Write(sBuf);
        sBuf.clear();
        state = Rest;
      }
      break;
    case Rest: Write(lsLin); break;
  }
}

// --- 地代家賃の内訳 ------------------------------------------------------------------

const QString TAORWRentBreakdown::kSheet = QStringLiteral("地代家賃の内訳");
const QString TAORWRentBreakdown::kAccount = QStringLiteral("地代家賃");

TAORWRentBreakdown::TAORWRentBreakdown(TQZOutput& output, const QString& psDName, const RRentFigures& figures)
    : TQZStateWriter(output, psDName, AoiroFamily()), figures_(figures) {}

EOneSectionState TAORWRentBreakdown::FirstState() {
  sBuf.clear();
  return EOneSectionState::ToSection;
}

// Fills the paid and business rent figures into the one tagged section and passes every other line
// through CopyRaw.
void TAORWRentBreakdown::OnState(EOneSectionState& state) {
  using enum EOneSectionState;
  switch (state) {
    case ToSection: CopyRaw(state, lsStartTag, Section); break;
    case Section:
      if (Collect(sBuf, kEndTag)) {
        ReplaceFirst(sBuf, QStringLiteral("YachinShiharai"), Amt(figures_.paid));
        ReplaceFirst(sBuf, QStringLiteral("YachinKeihi"), Amt(figures_.business));
        Write(sBuf);
        sBuf.clear();
        state = Rest;
      }
      break;
    // Rest hands itself back as the next state, so every later line is passed on the same way.
    case Rest: CopyRaw(state, QString(), Rest); break;
  }
}
