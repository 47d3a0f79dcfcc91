// The chart sheets of the .xlsx workbooks: the linkage workbook charts the
// cells of 月別売上集計表, the household book the figure sheet 月別収支 it
// writes; what the chart parts refer to is read from the .xlsx (unzip), and
// what those cells show, read back through LibreOffice (tests named
// "ReadBack", skipped where soffice is missing), are the chart window's
// figures of the same year.
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "charts/chart_build.h"
#include "support/workbook_read_back.h"
#include "workbook/aoiro_fixture.h"
#include "workbook/cre_qz_kakeibo.h"
#include "workbook/xlsx_month_charts.h"

namespace {

// Fixture with one year of vouchers: sales received in cash and purchases on credit. Cash also
// moves to the purse, and the purse pays for food. June has no vouchers, and November has extra
// miscellaneous income of 777.
class ChartXlsx : public AoiroFixture {
 protected:
  void SetUp() override {
    AoiroFixture::SetUp();
    AppendAccounts(S(u"財布\t\t事業主現金\t0\t1\t\t1\r\n"));
    // Income and spending in most months, none in June, a loss in March.
    for (int m = 1; m <= 12; ++m) {
      if (m == 6) continue;
      // March sales of 1000 set against its purchases of 20030 make the loss. The other months run
      // from 51000 in January to 62000 in December.
      const Money sales = m == 3 ? 1000 : 50000 + 1000 * m;
      AddVoucher(eds振替, m, 5, {{S(u"売上"), S(u"現金"), sales, S(u"売上"), sales}});
      AddVoucher(eds振替, m, 6, {{S(u"仕入"), S(u"仕入"), 20000 + 10 * m, S(u"買掛金"), 20000 + 10 * m}});
      AddVoucher(eds振替, m, 7, {{S(u"小遣い"), S(u"財布"), 30000, S(u"現金"), 30000}});
      AddVoucher(eds振替, m, 8, {{S(u"食費"), S(u"家計その他"), 4000 + m, S(u"財布"), 4000 + m}});
    }
    AddVoucher(eds振替, 11, 20, {{S(u"雑収入"), S(u"現金"), 777, S(u"雑収入"), 777}});
    Open();
  }

  // Ends with a slash because workbook names are appended directly.
  QString Out() const { return tmp_.filePath("out") + "/"; }

  QString WriteLinkage() {
    // Each writer starts its own command on a new TQZOutput that shares the fixture's work folder,
    // prompt, status and progress.
    TQZOutput output(XlsxSettings(), TemplateFolder(), work_, prompt_, status_, progress_);
    output.StartCommand();
    EXPECT_EQ(CreQZAOIRO(*book_, output, Run()), EQZRunResult::Done);
    return Out() + S(u"QZAOIRO連係.xlsx");
  }

  QString WriteHousehold() {
    TQZOutput output(XlsxSettings(), TemplateFolder(), work_, prompt_, status_, progress_);
    output.StartCommand();
    RKakeiboRun run;
    run.period = Run().period;
    // Two entries, the whole book and one named entry, so the household workbook gets a block of
    // figures and a chart sheet for each entry.
    run.entries = QStringList{KakeiboWholeBookEntry(), S(u"山田")};
    EXPECT_EQ(CreQZKakeibo(*book_, output, run), EQZRunResult::Done);
    return Out() + S(u"家計簿.xlsx");
  }

  RQZSettings XlsxSettings() const {
    RQZSettings s = Settings(EQZMode::Workbook);
    s.meFormat = EQZWorkbookFormat::Xlsx;
    // The fixed-folder option puts the workbooks in Out(), where Part and ReadBackSheets look for
    // them.
    s.miDirOpt = kXlDirFixed;
    s.msDirPath = Out();
    return s;
  }

  RChartData Chart(EChartKind kind, const QString& user = QString()) {
    RChartRequest r;
    r.kind = kind;
    r.year = 2025;
    r.user = user;
    RChartData data;
    NullProgress quiet;
    EXPECT_TRUE(BuildChart(*book_, r, RChartSettings{}, quiet, data));
    return data;
  }

  // A part of an .xlsx; empty where unzip is missing.
  static QString Part(const QString& xlsx, const QString& name) {
    QProcess p;
    // unzip -p writes the named member to standard output, which is read back as UTF-8 text.
    p.start("unzip", {"-p", xlsx, name});
    EXPECT_TRUE(p.waitForFinished());
    return QString::fromUtf8(p.readAllStandardOutput());
  }

  // The references (<c:f>) of a chart part, in order.
  static QStringList References(const QString& chart) {
    static const QRegularExpression f(QStringLiteral("<c:f>([^<]*)</c:f>"));
    QStringList out;
    // Apostrophes are escaped as &apos; in the XML. Restoring them lets the references compare
    // with the quoted sheet names.
    for (const auto& m : f.globalMatch(chart)) out << m.captured(1).replace("&apos;", "'");
    return out;
  }

  // The amounts of cells as LibreOffice shows them ("12,345", "-4,000").
  static QVector<Money> Amounts(const QStringList& cells) {
    QVector<Money> out;
    // Thousands separators are removed before the text is converted. A blank cell converts to 0.
    for (QString c : cells) out << static_cast<Money>(c.remove(',').toLongLong()) * kMoneyScale;
    return out;
  }

  static QStringList Months() {
    QStringList out;
    for (int m = 1; m <= 12; ++m) out << QString::number(m) + S(u"月");
    return out;
  }
};

TEST_F(ChartXlsx, EachWorkbookCarriesChartSheetsWhoseSeriesReferToTheMonthlyFigures) {
  if (QStandardPaths::findExecutable("unzip").isEmpty()) GTEST_SKIP() << "unzip is not installed";
  const QString linkage = WriteLinkage();
  EXPECT_FALSE(Part(linkage, "xl/chartsheets/sheet1.xml").isEmpty());
  EXPECT_TRUE(Part(linkage, "xl/workbook.xml").contains(S(u"name=\"月別売上グラフ\"")));
  const QString sales = S(u"'月別売上集計表'!");
  // Each of the two series refers in turn to its name cell, to the month headings in row 2 and to
  // its values. The values are in row 8 for the income total and row 12 for purchases.
  EXPECT_EQ(References(Part(linkage, "xl/charts/chart1.xml")),
            (QStringList{sales + "$A$8", sales + "$B$2:$M$2", sales + "$B$8:$M$8", sales + "$A$12", sales + "$B$2:$M$2",
                         sales + "$B$12:$M$12"}));

  const QString household = WriteHousehold();
  const QString book = Part(household, "xl/workbook.xml");
  for (const QString& sheet : {S(u"月別収支"), S(u"グラフ(総合)"), S(u"グラフ【山田】")}) {
    EXPECT_TRUE(book.contains("name=\"" + sheet + "\"")) << sheet.toStdString();
  }
  // The second entry's rows follow the first one's three.
  const QString figures = S(u"'月別収支'!");
  // The categories here are the month headings in row 1, columns C to N, of the figure sheet.
  EXPECT_EQ(References(Part(household, "xl/charts/chart2.xml")),
            (QStringList{figures + "$B$5", figures + "$C$1:$N$1", figures + "$C$5:$N$5", figures + "$B$6",
                         figures + "$C$1:$N$1", figures + "$C$6:$N$6"}));
}

TEST_F(ChartXlsx, ReadBackOfTheChartedCellsShowsTheChartWindowsFigures) {
  RequireReadBackTools();
  // Stops the test body when RequireReadBackTools marked the test skipped.
  if (IsSkipped()) return;
  const RChartData monthly = Chart(EChartKind::Monthly);
  const QHash<QString, TSheet> linkage = ReadBackSheets(WriteLinkage(), tmp_.filePath("csv-linkage"));
  const TSheet sales = linkage.value(S(u"月別売上集計表"));
  ASSERT_GE(sales.size(), 12);
  // Index 1 is sheet row 2, where the month headings are in columns B to M, as the chart
  // references expect.
  EXPECT_EQ(sales[1].mid(1, 12), Months());
  EXPECT_EQ(sales[7].value(0), S(u"収入 合計"));
  EXPECT_EQ(Amounts(sales[7].mid(1, 12)), monthly.Series(S(u"収入"))->values);
  EXPECT_EQ(sales[11].value(0), S(u"仕入 計"));
  EXPECT_EQ(Amounts(sales[11].mid(1, 12)), monthly.Series(S(u"仕入"))->values);

  const QHash<QString, TSheet> household = ReadBackSheets(WriteHousehold(), tmp_.filePath("csv-household"));
  const TSheet figures = household.value(S(u"月別収支"));
  // One heading row, plus three rows (income, spending, balance) for each of the two entries.
  ASSERT_EQ(figures.size(), 7);
  EXPECT_EQ(figures[0].mid(2, 12), Months());
  int row = 1;
  for (const QString& entry : {QString(), S(u"山田")}) {
    SCOPED_TRACE(entry.toStdString());
    const RChartData chart = Chart(EChartKind::Household, entry);
    for (const QString& kind : {S(u"収入"), S(u"支出"), S(u"収支")}) {
      // row starts at 1 and is shared across both entries, so the second entry reads rows 4 to 6.
      const QStringList cells = figures[row++];
      EXPECT_EQ(cells.value(1), kind);
      const QVector<Money> values = chart.Series(kind)->values;
      EXPECT_EQ(Amounts(cells.mid(2, 12)), values) << kind.toStdString();
      // Index 14 is column O, the row's total, compared with the total of the series.
      EXPECT_EQ(Amounts({cells.value(14)}).value(0), SeriesTotal(*chart.Series(kind))) << kind.toStdString();
    }
  }
}

}  // namespace
