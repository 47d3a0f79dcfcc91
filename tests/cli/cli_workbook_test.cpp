// tallyo-cli workbook on a small book. The read-back tests need LibreOffice
// (soffice) and the checker tools; their names contain "ReadBack" and they
// are skipped, saying why, where either is missing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "cli/cli_runner.h"
#include "support/temp_dir.h"
#include "support/text_literal.h"

namespace {

// The checker tools: TALLYO_SHARED_TOOLS_DIR when set, else beside the
// project.
QString ToolPath(const QString& name) {
  const QString dir = qEnvironmentVariable("TALLYO_SHARED_TOOLS_DIR");
  return dir.isEmpty() ? SharedToolPath(name) : dir + "/" + name;
}

// One CSV line of LibreOffice's export: fields split at commas outside
// double quotes.
QStringList CsvFields(const QString& line) {
  QStringList fields;
  QString field;
  bool quoted = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      field += c;
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields << field;
      field.clear();
    } else {
      field += c;
    }
  }
  fields << field;
  return fields;
}

using TSheet = QVector<QStringList>;

class CliWorkbook : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    book_ = tmp_.filePath("book");
    out_ = tmp_.filePath("out");
    Ok({"new-book", book_});
    for (const char16_t* account : {u"売掛金", u"買掛金", u"普通預金"}) {
      Ok({"add-account", book_, S(account), "--kind", S(account)});
    }
    Add(u"振", u"2025/01/01", {u"開業資金,現金,500000,元入金,500000"});
    Add(u"振", u"2025/01/01", {u"開業資金,普通預金,1000000,元入金,1000000"});
    Add(u"入", u"2025/01/15", {u"{りんご:100} 現金売上,現金,50000,売上,50000"});
    Add(u"振", u"2025/02/10", {u"{りんご:200} 掛売上,売掛金,120000,売上,120000"});
    Add(u"振", u"2025/03/05", {u"掛入金,普通預金,120000,売掛金,120000"});
    Add(u"出", u"2025/03/20", {u"仕入,仕入,50000,現金,50000"});
    Add(u"振", u"2025/04/02", {u"掛仕入,仕入,80000,買掛金,80000"});
    Add(u"出", u"2025/04/10", {u"文具,消耗品費,3000,現金,3000", u"切手,通信費,2000,現金,2000"});
    Add(u"振", u"2025/05/31", {u"電気代,水道光熱費,8800,普通預金,8800"});
    Add(u"出", u"2025/06/30", {u"生活費,家計その他,30000,現金,30000"});
    Add(u"入", u"2025/07/01", {u"追加資金,現金,20000,事業主借,20000"});
    Add(u"振", u"2025/08/08", {u"利息,普通預金,15,雑収入,15"});
    Add(u"振", u"2025/09/30", {u"売掛,売掛金,200000,売上,200000"});
    Ok({"asset-add", book_, "--account", S(u"工具器具備品"), "--name", S(u"パソコン"), "--acquired", "2025/04/01",
        "--life", "4", "--method", S(u"定額法"), "--cost", "240000"});
    Ok({"asset-add", book_, "--account", S(u"機械装置"), "--name", S(u"包装機"), "--acquired", "2025/07/01", "--life",
        "5", "--method", S(u"定率法"), "--cost", "1000000"});
    Add(u"振", u"2025/04/01", {u"パソコン,工具器具備品,240000,普通預金,240000"});
    Add(u"振", u"2025/07/01", {u"包装機,機械装置,1000000,普通預金,1000000"});
    Ok({"depreciate", book_, "--name", S(u"パソコン"), "--through", "2025"});
    Ok({"depreciate", book_, "--name", S(u"包装機"), "--through", "2025"});
    RunCli({"asset-vouchers", book_, "--year", "2025", "--save"});
    Ok({"allowance", book_, "--year", "2025", "--rate", "5.5", "--save"});
  }

  CliResult Ok(const QStringList& args) {
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.exitCode, 0) << args.join(' ').toStdString() << "\n" << r.err.toStdString();
    return r;
  }
  void Add(const char16_t* kind, const char16_t* date, std::initializer_list<const char16_t*> lines) {
    QStringList args{"add", book_, "--kind", S(kind), "--date", S(date)};
    for (const char16_t* l : lines) args << "--line" << S(l);
    Ok(args);
  }
  // The book's own figures: account -> {opening, closing}.
  QHash<QString, QStringList> Balances() {
    QHash<QString, QStringList> rows;
    for (const QString& line : Ok({"balances", book_}).lines()) {
      const QStringList f = line.split('\t');
      rows.insert(f.value(0), f.mid(1));
    }
    return rows;
  }
  // Reads a written file back through LibreOffice: sheet name -> rows.
  QHash<QString, TSheet> ReadBack(const QString& file) {
    QHash<QString, TSheet> sheets;
    const QString csv = tmp_.filePath("csv-" + QFileInfo(file).completeBaseName());
    QProcess p;
    p.start(ToolPath("xmlss-to-csv"), {file, csv});
    EXPECT_TRUE(p.waitForFinished(180000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString base = QFileInfo(file).completeBaseName();
    const QFileInfoList csvs = QDir(csv).entryInfoList({"*.csv"}, QDir::Files);
    for (const QFileInfo& f : csvs) {
      // An HTML table is one sheet, named after its file here.
      const QString name = csvs.size() == 1 ? base : f.completeBaseName().mid(base.size() + 1);
      TSheet rows;
      for (const QString& line : QString::fromUtf8(ReadAll(f.filePath())).split('\n', Qt::SkipEmptyParts)) {
        rows << CsvFields(QString(line).remove('\r'));
      }
      sheets.insert(name, rows);
    }
    return sheets;
  }
  void RequireReadBackTools() {
    if (QStandardPaths::findExecutable("soffice").isEmpty()) {
      GTEST_SKIP() << "soffice is not installed (script/bootstrap installs libreoffice-calc-nogui)";
    }
    if (!QFileInfo::exists(ToolPath("xmlss-check"))) {
      GTEST_SKIP() << "the checker tools are missing: " << ToolPath("xmlss-check").toStdString()
                   << " (set TALLYO_SHARED_TOOLS_DIR)";
    }
  }

  QTemporaryDir tmp_;
  QString book_, out_;
};

// The row of a sheet whose first cell is label.
QStringList Row(const TSheet& sheet, const QString& label) {
  for (const QStringList& r : sheet) {
    if (r.value(0) == label) return r;
  }
  ADD_FAILURE() << "no row " << label.toStdString();
  return {};
}

}  // namespace

TEST_F(CliWorkbook, PrintsEveryFileWritten) {
  const CliResult r = RunCli({"workbook", book_, "--book", "aoiro", "--year", "2025", "--out", out_, "--file-mode"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QStringList files = r.lines();
  EXPECT_EQ(files.size(), 7 - 2 + 19 + 4);  // 19 expense accounts, 4 owner's books
  for (const QString& f : files) EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
  EXPECT_TRUE(files.contains(QDir(out_).filePath(S(u"消耗品費.XLS"))));
  EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

TEST_F(CliWorkbook, TheQuestionsBeforeOutputGoToStandardErrorAndAreAnsweredGoOn) {
  Ok({"asset-add", book_, "--account", S(u"工具器具備品"), "--name", S(u"机"), "--acquired", "2025/10/01", "--life",
      "5", "--method", S(u"定額法"), "--cost", "300000"});
  const CliResult r = RunCli({"workbook", book_, "--book", "aoiro", "--year", "2025", "--out", out_});
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains(S(u"固定資産台帳 2025年度分の減価償却費が記録されていません。"))) << r.err.toStdString();
  EXPECT_EQ(r.lines(), QStringList{QDir(out_).filePath(S(u"QZAOIRO連係.xml"))});
}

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
  RequireReadBackTools();
  const CliResult r = RunCli({"workbook", book_, "--book", "aoiro", "--year", "2025", "--out", out_});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QString file = QDir(out_).filePath(S(u"QZAOIRO連係.xml"));
  ASSERT_EQ(r.lines(), QStringList{file});
  QProcess check;
  check.start(ToolPath("xmlss-check"), {file});
  ASSERT_TRUE(check.waitForFinished(60000));
  EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();

  const QHash<QString, TSheet> book = ReadBack(file);
  const QHash<QString, QStringList> bal = Balances();
  const TSheet& assets = book.value(S(u"期首期末資産表"));
  EXPECT_EQ(Row(assets, S(u"現金")).mid(1), bal.value(S(u"現金")));
  EXPECT_EQ(Row(assets, S(u"その他の預金")).mid(1), bal.value(S(u"普通預金")));
  EXPECT_EQ(Row(assets, S(u"売掛金")).mid(1), bal.value(S(u"売掛金")));
  EXPECT_EQ(Row(assets, S(u"買掛金")).mid(1), bal.value(S(u"買掛金")));
  EXPECT_EQ(Row(assets, S(u"工具器具備品")).mid(1), bal.value(S(u"工具器具備品")));
  EXPECT_EQ(Row(assets, S(u"機械装置")).mid(1), bal.value(S(u"機械装置")));

  const TSheet& months = book.value(S(u"月別売上集計表"));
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
  EXPECT_EQ(Row(book.value(S(u"水道光熱費")), "5").mid(1),
            (QStringList{"31", S(u"普通預金"), S(u"電気代"), "0", "8800"}));
  EXPECT_EQ(Row(book.value(S(u"事業主貸")), "6").mid(4, 2), (QStringList{"30000", ""}));
  EXPECT_EQ(Row(book.value(S(u"事業主借")), "7").mid(4, 2), (QStringList{"20000", ""}));
  EXPECT_EQ(Row(book.value(S(u"雑収入")), "8").mid(4, 2), (QStringList{"15", ""}));

  // The depreciation statement as the ledger computes it.
  const TSheet& ledger = book.value(S(u"固定資産台帳"));
  QStringList expected;
  for (const QString& line : Ok({"assets", book_, "--year", "2025"}).lines().mid(1, 2)) {
    QStringList f = line.split('\t');
    f.replaceInStrings(",", "");
    expected << f.mid(1, 16).join('|');
  }
  QStringList got;
  for (const char* no : {"1", "2"}) {
    QStringList f = Row(ledger, no).mid(1, 16);
    f[13].remove('%');  // the share is shown as a percentage there
    got << f.join('|');
  }
  EXPECT_EQ(got, expected);

  const TSheet& allowance = book.value(S(u"貸倒引当金計算表"));
  EXPECT_EQ(Row(allowance, S(u"本年の繰入額")).value(1), "11000");
  EXPECT_EQ(Row(allowance, S(u"売掛金")).value(1), "200000");
}

TEST_F(CliWorkbook, ReadBackOfTheFileModeGivesTheSameFigures) {
  RequireReadBackTools();
  const CliResult r = RunCli({"workbook", book_, "--book", "aoiro", "--year", "2025", "--out", out_, "--file-mode"});
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const TSheet months = ReadBack(QDir(out_).filePath(S(u"月別売上集計表.XLS"))).value(S(u"月別売上集計表"));
  EXPECT_EQ(Row(months, S(u"掛売上")).value(9), "200000");
  const TSheet owner = ReadBack(QDir(out_).filePath(S(u"事業主借.XLS"))).value(S(u"事業主借"));
  EXPECT_EQ(Row(owner, "7").value(4), "20000");
  EXPECT_EQ(Row(owner, S(u"事業主借 合計")).value(4), "20000");
}
