// tallyo-cli workbook on a small book. The read-back tests need LibreOffice
// (soffice) and the checker tools; their names contain "ReadBack" and they
// are skipped, saying why, where either is missing.
#include <gtest/gtest.h>

#include <QDir>
#include <QSysInfo>

#include "support/linkage_book_fixture.h"
#include "support/temp_dir.h"

// In file mode each written file's path is printed on its own line of standard output. Every
// printed path must exist, and standard error must stay empty; the expected count works out to 28.
TEST_F(CliWorkbook, PrintsEveryFileWritten) {
  const CliResult r = RunCli({"workbook", book_, "--book", "aoiro", "--year", "2025", "--out", out_, "--file-mode"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QStringList files = r.lines();
  EXPECT_EQ(files.size(), 7 - 2 + 19 + 4);  // 19 expense accounts, 4 owner's books
  for (const QString& f : files) EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
  // An expense book is named after its account with an .XLS extension and placed in the --out
  // folder.
  EXPECT_TRUE(files.contains(QDir(out_).filePath(S(u"消耗品費.XLS"))));
  EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

// The new asset has no 2025 depreciation recorded, so the run prints its question on standard
// error but still exits 0. Standard output then holds only the single default workbook.
TEST_F(CliWorkbook, TheQuestionsBeforeOutputGoToStandardErrorAndAreAnsweredGoOn) {
  Ok({"asset-add", book_, "--account", S(u"工具器具備品"), "--name", S(u"机"), "--acquired", "2025/10/01", "--life",
      "5", "--method", S(u"定額法"), "--cost", "300000"});
  const CliResult r = RunCli({"workbook", book_, "--book", "aoiro", "--year", "2025", "--out", out_});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains(S(u"固定資産台帳 2025年度分の減価償却費が記録されていません。"))) << r.err.toStdString();
  EXPECT_EQ(r.lines(), QStringList{QDir(out_).filePath(S(u"QZAOIRO連係.xlsx"))});
}

// Each case names options, a settings line and the files expected, in order. The last case shows
// --format xlsx winning over XLFILE_FORMAT=1, and XLXML_2003=0 alone giving the three separate
// files.
TEST_F(CliWorkbook, TheFormatIsTheOptionElseTheSettingsElseXlsx) {
  struct Case {
    QStringList options;
    QString settings;  // the settings file's computer section lines
    QStringList written;
  };
  const QString xml2003 = S(u"仕訳帳総勘定元帳.xml");
  const QString xlsx = S(u"仕訳帳総勘定元帳.xlsx");
  const QStringList files{S(u"仕訳帳.XLS"), S(u"総勘定元帳.XLS"), S(u"合計残高試算表.XLS")};
  const Case cases[] = {
      {{}, "", {xlsx}},
      {{"--format", "xml"}, "", {xml2003}},
      {{"--format", "files"}, "", files},
      {{"--file-mode"}, "", files},
      {{}, "XLFILE_FORMAT=1", {xml2003}},
      {{}, "XLXML_2003=0", files},
      {{"--format", "xlsx"}, "XLFILE_FORMAT=1", {xlsx}},
  };
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.join(' ').toStdString() + " / " + c.settings.toStdString());
    // ++run is used here, before the settings name reads run, so each case's folder and settings
    // file share a number. Separate folders also stop one case's files from satisfying another
    // case's existence checks.
    const QString out = tmp_.filePath("format" + QString::number(++run));
    const QString ini = tmp_.filePath("format" + QString::number(run) + ".INI");
    // The settings file has a GENERAL section, then a section named after this machine's host name
    // that holds the case's line, with CRLF line ends.
    WriteAll(ini, ("[GENERAL]\r\n[" + QSysInfo::machineHostName() + "]\r\n" + c.settings + "\r\n").toUtf8());
    const CliResult r =
        RunCli(QStringList{"workbook", book_, "--book", "journal", "--year", "2025", "--out", out, "--settings", ini} +
               c.options);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QStringList expected;
    for (const QString& f : c.written) expected << QDir(out).filePath(f);
    // The printed paths must match the table in order as well as in content.
    EXPECT_EQ(r.lines(), expected);
    for (const QString& f : expected) EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
  }
  // An unknown format is refused with exit 2. --format together with --file-mode is refused too,
  // even though each alone can give the same files.
  EXPECT_EQ(RunCli({"workbook", book_, "--book", "journal", "--year", "2025", "--format", "ods"}).exitCode, 2);
  EXPECT_EQ(
      RunCli({"workbook", book_, "--book", "journal", "--year", "2025", "--format", "xml", "--file-mode"}).exitCode, 2);
}

// With an empty templates folder the message names the missing template's full path, and nothing
// reaches standard output.
TEST_F(CliWorkbook, AMissingTemplateGivesItsMessageAndExitTwo) {
  QTemporaryDir empty;
  const CliResult r =
      RunCli({"workbook", book_, "--book", "aoiro", "--year", "2025", "--out", out_, "--templates", empty.path()});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(
      r.err.contains(S(u"テンプレートファイルが見つかりません:") + QDir(empty.path()).filePath(S(u"$QZAOIRO連係.xml"))))
      << r.err.toStdString();
  EXPECT_TRUE(r.out.isEmpty());
  EXPECT_EQ(RunCli({"workbook", book_, "--book", "kakeibo", "--year", "2025"}).exitCode, 2);
}

TEST_F(CliWorkbook, ReadBackOfTheLinkageWorkbookGivesTheBooksFigures) {
  // A skip recorded inside a helper only returns from that helper, so the test must return itself
  // once IsSkipped reports it.
  RequireReadBackTools();
  if (IsSkipped()) return;
  const QHash<QString, TSheet> book = ReadBack(WriteCheckedWorkbook({"--book", "aoiro"}, S(u"QZAOIRO連係.xml")));
  const QHash<QString, QStringList> bal = Balances();
  const TSheet& assets = book.value(S(u"期首期末資産表"));
  // mid(1) drops the row's label cell. The その他の預金 row is compared with the 普通預金 balances.
  EXPECT_EQ(Row(assets, S(u"現金")).mid(1), bal.value(S(u"現金")));
  EXPECT_EQ(Row(assets, S(u"その他の預金")).mid(1), bal.value(S(u"普通預金")));
  EXPECT_EQ(Row(assets, S(u"売掛金")).mid(1), bal.value(S(u"売掛金")));
  EXPECT_EQ(Row(assets, S(u"買掛金")).mid(1), bal.value(S(u"買掛金")));
  EXPECT_EQ(Row(assets, S(u"工具器具備品")).mid(1), bal.value(S(u"工具器具備品")));
  EXPECT_EQ(Row(assets, S(u"機械装置")).mid(1), bal.value(S(u"機械装置")));

  const TSheet& months = book.value(S(u"月別売上集計表"));
  // The lambda builds twelve "0" strings and fills the given 1-based months: {2, "120000"} sets
  // index 1.
  auto month = [](std::initializer_list<std::pair<int, const char*>> set) {
    QStringList m(12, "0");
    for (auto [i, v] : set) m[i - 1] = v;
    return m;
  };
  EXPECT_EQ(Row(months, S(u"現金売上")).mid(1, 12), month({{1, "50000"}}));
  EXPECT_EQ(Row(months, S(u"掛売上")).mid(1, 12), month({{2, "120000"}, {9, "200000"}}));
  EXPECT_EQ(Row(months, S(u"雑収入")).mid(1, 12), month({{8, "15"}}));
  EXPECT_EQ(Row(months, S(u"現金仕入")).mid(1, 12), month({{3, "50000"}}));
  EXPECT_EQ(Row(months, S(u"掛仕入")).mid(1, 12), month({{4, "80000"}}));

  // Each expense account's sheet: its entries, cash and other columns.
  EXPECT_EQ(Row(book.value(S(u"消耗品費")), "4").mid(1), (QStringList{"10", S(u"現金"), S(u"文具"), "3000", "0"}));
  EXPECT_EQ(Row(book.value(S(u"通信費")), "4").mid(1), (QStringList{"10", S(u"現金"), S(u"切手"), "2000", "0"}));
  // This entry was paid from 普通預金, so its 8800 is in the other column and cash shows 0, the
  // reverse of the 現金 entries above.
  EXPECT_EQ(Row(book.value(S(u"水道光熱費")), "5").mid(1),
            (QStringList{"31", S(u"普通預金"), S(u"電気代"), "0", "8800"}));
  // mid(4, 2) picks the cash and other columns, the same ones that sit at indexes 3 and 4 after
  // mid(1).
  EXPECT_EQ(Row(book.value(S(u"事業主貸")), "6").mid(4, 2), (QStringList{"30000", ""}));
  EXPECT_EQ(Row(book.value(S(u"事業主借")), "7").mid(4, 2), (QStringList{"20000", ""}));
  EXPECT_EQ(Row(book.value(S(u"雑収入")), "8").mid(4, 2), (QStringList{"15", ""}));

  // The depreciation statement as the ledger computes it.
  EXPECT_EQ(SheetStatementRows(book.value(S(u"固定資産台帳"))), AssetStatementRows());

  const TSheet& allowance = book.value(S(u"貸倒引当金計算表"));
  EXPECT_EQ(Row(allowance, S(u"本年の繰入額")).value(1), "11000");
  EXPECT_EQ(Row(allowance, S(u"売掛金")).value(1), "200000");
}

TEST_F(CliWorkbook, ReadBackOfTheFileModeGivesTheSameFigures) {
  RequireReadBackTools();
  if (IsSkipped()) return;
  const CliResult r = RunCli({"workbook", book_, "--book", "aoiro", "--year", "2025", "--out", out_, "--file-mode"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const TSheet months = ReadBack(QDir(out_).filePath(S(u"月別売上集計表.XLS"))).value(S(u"月別売上集計表"));
  // Column 0 is the label, so value(9) is September, the month holding the 200000 credit sale.
  EXPECT_EQ(Row(months, S(u"掛売上")).value(9), "200000");
  const TSheet owner = ReadBack(QDir(out_).filePath(S(u"事業主借.XLS"))).value(S(u"事業主借"));
  EXPECT_EQ(Row(owner, "7").value(4), "20000");
  // The account has only this one entry, so the total row equals it.
  EXPECT_EQ(Row(owner, S(u"事業主借 合計")).value(4), "20000");
}

TEST_F(CliWorkbook, ReadBackOfTheFileModeExpenseBookEndsInItsTotals) {
  RequireReadBackTools();
  if (IsSkipped()) return;
  // Together with the existing 3000 cash entry, these give three entries: cash 3000 + 450 = 3450,
  // and other 1200.
  Add(u"振", u"2025/11/20", {u"コピー用紙,消耗品費,1200,普通預金,1200"});
  Add(u"出", u"2025/12/01", {u"封筒,消耗品費,450,現金,450"});
  const CliResult r = RunCli({"workbook", book_, "--book", "aoiro", "--year", "2025", "--out", out_, "--file-mode"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const TSheet book = ReadBack(QDir(out_).filePath(S(u"消耗品費.XLS"))).value(S(u"消耗品費"));
  qint64 cash = 0, other = 0;
  int entries = 0;
  for (const QStringList& row : book) {
    bool month = false;
    // Only rows whose first cell reads as an integer count as entries. Headers and the total row
    // fail the parse and are skipped.
    row.value(0).toInt(&month);
    if (!month) continue;
    cash += row.value(4).toLongLong();
    other += row.value(5).toLongLong();
    ++entries;
  }
  EXPECT_EQ(entries, 3);
  const QStringList totals = Row(book, S(u"消耗品費 合計"));
  EXPECT_EQ(totals.value(4), QString::number(cash));
  EXPECT_EQ(totals.value(5), QString::number(other));
  EXPECT_EQ(totals.mid(4, 2), (QStringList{"3450", "1200"}));
}

TEST_F(CliWorkbook, ASmallAssetShowsItsCostInTheSameColumnsOnTheStatementAsOnTheLedgerList) {
  RequireReadBackTools();
  if (IsSkipped()) return;
  Ok({"asset-add", book_, "--account", S(u"工具器具備品"), "--name", S(u"棚"), "--acquired", "2025/05/01", "--method",
      S(u"少額減価償却資産"), "--cost", "250000"});
  Ok({"depreciate", book_, "--name", S(u"棚"), "--through", "2025"});
  QStringList listed;
  for (const QString& line : Ok({"assets", book_, "--year", "2025"}).lines()) {
    // The tabs on both sides match the name as a whole field. Removing commas turns "250,000" into
    // "250000" so it can be compared with the sheet.
    if (line.contains(S(u"\t棚\t"))) listed = line.split('\t').replaceInStrings(",", "");
  }
  ASSERT_EQ(listed.size(), 18);

  const TSheet sheet =
      ReadBack(WriteCheckedWorkbook({"--book", "aoiro"}, S(u"QZAOIRO連係.xml"))).value(S(u"固定資産台帳"));
  const QStringList row = Row(sheet, "3");
  const QStringList total = Row(sheet, S(u"計"));
  // [ホ] ordinary, [ト] total and [リ] expense: filled on both, and the
  // sheet's 計 adds the small asset into every one of them.
  for (const int column : {11, 13, 15}) {
    // trimmed drops any surrounding spaces from the read-back cell before the comparison.
    EXPECT_EQ(row.value(column).trimmed(), listed.value(column)) << column;
    EXPECT_EQ(row.value(column).trimmed(), "250000") << column;
  }
  // The small asset is the same 250000 in all three columns, so the sheet's 計 must agree across
  // them.
  EXPECT_EQ(total.value(11), total.value(13));
  EXPECT_EQ(total.value(13), total.value(15));
}
