// The small book of the linkage workbook tests, made through tallyo-cli, and
// the read-back of a written workbook through LibreOffice (soffice) and the
// checker tools. Tests that read back call RequireReadBackTools first and
// return when IsSkipped() (a skip inside a helper does not end the test); their
// names contain "ReadBack" and they are skipped, saying why, where soffice or
// the tools are missing.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "cli/cli_runner.h"
#include "support/temp_dir.h"
#include "support/text_literal.h"

// The checker tools: TALLYO_SHARED_TOOLS_DIR when set, else beside the
// project.
inline QString ToolPath(const QString& name) {
  const QString dir = qEnvironmentVariable("TALLYO_SHARED_TOOLS_DIR");
  return dir.isEmpty() ? SharedToolPath(name) : dir + "/" + name;
}

// One CSV line of LibreOffice's export: fields split at commas outside
// double quotes.
inline QStringList CsvFields(const QString& line) {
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
inline QStringList Row(const TSheet& sheet, const QString& label) {
  for (const QStringList& r : sheet) {
    if (r.value(0) == label) return r;
  }
  ADD_FAILURE() << "no row " << label.toStdString();
  return {};
}
