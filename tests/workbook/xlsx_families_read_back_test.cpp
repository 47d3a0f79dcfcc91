// Every family of workbooks written as .xlsx shows, read back through
// LibreOffice, the same cells as the same books written as XML Spreadsheet
// 2003: every sheet, every row, every cell as displayed (figures, formats
// and the statement sheets' computed formulas). The tests need soffice and
// the checker tools; their names contain "ReadBack" and they are skipped,
// saying why, where either is missing.
#include <QDir>
#include <random>

#include "support/workbook_read_back.h"
#include "workbook/aoiro_fixture.h"
#include "workbook/cre_qz_hojyo.h"
#include "workbook/cre_qz_kakeibo.h"
#include "workbook/cre_qz_shiwake.h"
#include "workbook/xlsx_month_charts.h"

namespace {

constexpr int kVouchers = 150;

struct RPair {
  const char16_t* debit;
  const char16_t* credit;
};
const RPair kPairs[] = {
    {u"現金", u"売上"},           {u"売掛金", u"売上"},       {u"普通預金", u"売掛金"}, {u"仕入", u"現金"},
    {u"消耗品費", u"現金"},       {u"通信費", u"普通預金"},   {u"家計その他", u"現金"}, {u"普通預金", u"事業主借"},
    {u"水道光熱費", u"普通預金"}, {u"現金", u"雑収入"},       {u"仕入", u"買掛金"},     {u"買掛金", u"普通預金"},
    {u"事業主貸", u"普通預金"},   {u"地代家賃", u"普通預金"},
};

enum class EFamily { Linkage, JournalStandard, JournalBalance, Subsidiary, Household };

class XlsxFamiliesReadBack : public AoiroFixture {
 protected:
  void SetUp() override {
    AoiroFixture::SetUp();
    AppendAccounts(S(u"財布\t\t事業主現金\t0\t1\t\t1\r\n"));
    AddVoucher(eds振替, 1, 1,
               {{S(u"開始"), S(u"現金"), 900000, S(u"前期繰越"), 900000},
                {S(u"開始"), S(u"普通預金"), 2000000, S(u"前期繰越"), 2000000},
                {S(u"開始"), S(u"前期繰越"), 2900000, S(u"元入金"), 2900000}});
    std::mt19937 rng(31);
    for (int i = 0; i < kVouchers; ++i) {
      const RPair& p = kPairs[rng() % std::size(kPairs)];
      const Money yen = 100 + static_cast<Money>(rng() % 90000);
      AddVoucher(eds振替, 1 + i * 12 / kVouchers, 1 + static_cast<int>(rng() % 28),
                 {{S(u"取引 & <明細> ") + QString::number(i), S(p.debit), yen, S(p.credit), yen}});
    }
    for (int m = 1; m <= 12; ++m) {
      RDenpyo v = Voucher(eds家計, m, QString::number(900 + m), S(u"食費"), S(u"財布"), 1000 + 37 * m,
                          S(u"夕食 ") + QString::number(m));
      v.mtToriBi = v.mtEntDate = v.mtUpdDateTime = EncodeDate(2025, m, 10);
      WriteVoucherFile(v, QStringLiteral("$%1,V%1.DEN").arg(900 + m));
    }
    Open();
  }

  // Writes a family in a format into a folder of its own and answers the
  // workbook written.
  QString Write(EFamily family, EQZWorkbookFormat format) {
    const QString tag = QStringLiteral("%1-%2").arg(static_cast<int>(family)).arg(static_cast<int>(format));
    const QString out = tmp_.filePath("out" + tag) + "/";
    TQZOutput output(FixedWorkbookSettings(format, out), TemplateFolder(), work_, prompt_, status_, progress_);
    output.StartCommand();
    QString name;
    EQZRunResult result = EQZRunResult::Failed;
    switch (family) {
      case EFamily::Linkage:
        name = S(u"QZAOIRO連係");
        result = CreQZAOIRO(*book_, output, Run());
        break;
      case EFamily::JournalStandard:
      case EFamily::JournalBalance:
        name = S(u"仕訳帳総勘定元帳");
        result =
            CreQZSHIWAKE(*book_, output,
                         JournalRun(family == EFamily::JournalStandard ? ELedgerForm::Standard : ELedgerForm::Balance));
        break;
      case EFamily::Subsidiary: {
        name = S(u"補助帳簿");
        RHojyoRun run;
        run.period = Run().period;
        result = CreQZHojyoBooks(*book_, output, run,
                                 {EHojyoBook::Cash, EHojyoBook::Deposit, EHojyoBook::Receivable, EHojyoBook::Payable,
                                  EHojyoBook::BillsReceivable, EHojyoBook::BillsPayable});
        break;
      }
      case EFamily::Household: {
        name = S(u"家計簿");
        RKakeiboRun run;
        run.period = Run().period;
        run.entries = QStringList{KakeiboWholeBookEntry()};
        result = CreQZKakeibo(*book_, output, run);
        break;
      }
    }
    EXPECT_EQ(result, EQZRunResult::Done);
    const QString file = out + name + (format == EQZWorkbookFormat::Xlsx ? ".xlsx" : ".xml");
    EXPECT_EQ(output.CreateQZFLst().value(0), file);
    // Nothing but the workbook is left in the folder.
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(file).fileName()});
    return file;
  }

  QHash<QString, TSheet> ReadBack(const QString& file) {
    return ReadBackSheets(file, tmp_.filePath("csv-" + QFileInfo(file).fileName()));
  }

  // A row without its empty cells at the end: an XML cell holding an empty
  // text counts in LibreOffice's export, the same empty cell of an .xlsx
  // does not.
  static QStringList Trimmed(QStringList row) {
    while (!row.isEmpty() && row.last().isEmpty()) row.removeLast();
    return row;
  }

  // A sheet without its empty rows at the end, for the same reason.
  static TSheet Trimmed(TSheet sheet) {
    while (!sheet.isEmpty() && Trimmed(sheet.last()).isEmpty()) sheet.removeLast();
    return sheet;
  }

  // The two read-backs hold the same sheets with the same cells; the
  // sheets named in skipped are left out. The .xlsx has its chart sheets
  // and their figures besides (chart_xlsx_test.cpp).
  void ExpectSameCells(EFamily family, const QStringList& skipped = {}) {
    const QHash<QString, TSheet> xml = ReadBack(Write(family, EQZWorkbookFormat::Xml2003));
    QHash<QString, TSheet> xlsx = ReadBack(Write(family, EQZWorkbookFormat::Xlsx));
    xlsx.removeIf([](QHash<QString, TSheet>::iterator sheet) {
      const QString& name = sheet.key();
      return name == MonthlySalesChartName() || name == HouseholdFigureSheetName() || name.startsWith(S(u"グラフ"));
    });
    QStringList names = xml.keys();
    names.sort();
    // A workbook of one sheet reads back under the file's name.
    if (names.size() == 1 && xlsx.size() == 1) xlsx = {{names.front(), xlsx.begin().value()}};
    QStringList xlsxNames = xlsx.keys();
    xlsxNames.sort();
    ASSERT_EQ(xlsxNames, names);
    int compared = 0;
    for (const QString& name : names) {
      if (skipped.contains(name)) continue;
      const TSheet a = Trimmed(xml.value(name));
      const TSheet b = Trimmed(xlsx.value(name));
      EXPECT_EQ(b.size(), a.size()) << name.toStdString();
      int differences = 0;
      for (int r = 0; r < std::min(a.size(), b.size()); ++r) {
        const QStringList x = Trimmed(a[r]);
        const QStringList y = Trimmed(b[r]);
        for (int c = 0; c < std::max(x.size(), y.size()); ++c) {
          ++compared;
          if (x.value(c) == y.value(c) || ++differences > 5) continue;
          ADD_FAILURE() << name.toStdString() << " row " << r + 1 << " column " << c + 1 << ": XML \""
                        << x.value(c).toStdString() << "\", .xlsx \"" << y.value(c).toStdString() << "\"";
        }
      }
    }
    EXPECT_GT(compared, 100);
  }
};

TEST_F(XlsxFamiliesReadBack, ReadBackOfEachPagedBookAsXlsxShowsTheCellsOfTheXmlWorkbook) {
  RequireReadBackTools();
  if (IsSkipped()) return;
  for (EFamily family : {EFamily::JournalStandard, EFamily::JournalBalance, EFamily::Subsidiary, EFamily::Household}) {
    SCOPED_TRACE(static_cast<int>(family));
    ExpectSameCells(family);
  }
}

TEST_F(XlsxFamiliesReadBack, ReadBackOfTheLinkageWorkbookAsXlsxShowsTheCellsOfTheXmlWorkbook) {
  RequireReadBackTools();
  if (IsSkipped()) return;
  // A statement page that finds its figures with INDIRECT and a reference
  // text in LibreOffice's own form ("$'sheet'.A1") computes only from the
  // XML workbook: an .xlsx reads reference texts in Excel's form. While
  // the template has such formulas, the statement pages are left out.
  const QString linkage = QString::fromUtf8(ReadAll(TemplateFolder() + S(u"$QZAOIRO連係.xml")));
  const bool calcOnlyReferences = linkage.contains("INDIRECT(") && linkage.contains("&#x27;.");
  const QStringList statement{S(u"損益計算書"), S(u"月別売上"), S(u"減価償却費の計算"), S(u"貸借対照表")};
  ExpectSameCells(EFamily::Linkage, calcOnlyReferences ? statement : QStringList{});
}

}  // namespace
