// tallyo-cli workbook --book household, and the program settings the
// workbook command lays its books out with. The read-back test needs
// LibreOffice (soffice) and the checker tools; its name contains
// "ReadBack" and it is skipped, saying why, where either is missing.
#include <QFile>
#include <QSysInfo>

#include "support/cli_book_fixture.h"

namespace {

class CliHouseholdBook : public CliBookFixture {
 protected:
  // A smaller book than the linkage workbook's: a purse, household
  // vouchers of two users and household items paid by the business.
  void SetUp() override {
    CliBookFixture::SetUp();
    AddAccountsOfTheirKind({u"普通預金"});
    Ok({"add-account", book_, S(u"財布"), "--kind", S(u"事業主現金")});
    Add(u"振", u"2025/01/01", {u"開業資金,普通預金,100000,元入金,100000"});
    Ok({"add", book_, "--user", S(u"佐藤"), "--kind", S(u"家"), "--date", "2025/04/01", "--line",
        S(u"小遣い,財布,20000,事業主借,20000")});
    Ok({"add", book_, "--user", S(u"佐藤"), "--kind", S(u"家"), "--date", "2025/04/03", "--line",
        S(u"夕食,食費,3000,財布,3000")});
    Add(u"家", u"2025/04/05", {u"電車,交通･通信,500,財布,500"});
    Add(u"出", u"2025/04/07", {u"米,食費,4000,現金,4000"});
    Add(u"振", u"2025/04/09", {u"電気代,住居･光熱,6000,普通預金,6000"});
    Add(u"入", u"2025/04/10", {u"売上,現金,1000,売上,1000"});
    Add(u"入", u"2025/05/10", {u"売上,現金,1000,売上,1000"});
    Add(u"入", u"2025/05/11", {u"売上,現金,1000,売上,1000"});
  }
  QString Settings(const QString& general, const QString& computer) {
    const QString path = tmp_.filePath("tallyo.INI");
    const QString text = "[GENERAL]\r\n" + general + "[" + QSysInfo::machineHostName() + "]\r\n" + computer;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    return path;
  }
};

// The first row of a sheet whose third cell (the summary) starts with text.
QStringList RowWith(const TSheet& sheet, const QString& text) {
  for (const QStringList& r : sheet) {
    if (r.value(2).startsWith(text)) return r;
  }
  ADD_FAILURE() << "no row " << text.toStdString();
  return {};
}

}  // namespace

TEST_F(CliHouseholdBook, ReadBackShowsTheCategoriesAndTheCounterpartBooksOfEachEntry) {
  RequireReadBackTools();
  if (IsSkipped()) return;
  const QHash<QString, TSheet> sheets =
      ReadBack(WriteCheckedWorkbook({"--book", "household", "--user", S(u"佐藤")}, S(u"家計簿.xml")));
  ASSERT_EQ(sheets.size(), 2);
  const TSheet& all = sheets.value(S(u"(総合)"));
  // The heading: month, day, summary, income, expenditure, balance, then
  // the categories spent on and 家計その他.
  const QStringList heading = RowWith(all, S(u"摘　要"));
  EXPECT_EQ(heading.mid(6, 4), (QStringList{S(u"食費"), S(u"住居･光熱"), S(u"交通･通信"), S(u"家計その他")}));
  struct Case {
    const char16_t* summary;
    const char16_t* income;
    const char16_t* expense;
    const char16_t* balance;
    int column;  // the category column holding the expense, -1 for none
  };
  const Case cases[] = {
      {u"小遣い", u"20000", u"", u"20000", -1}, {u"夕食", u"", u"3000", u"17000", 0},
      {u"電車", u"", u"500", u"16500", 2},      {u"米", u"", u"4000", u"", 0},  // 諸口等出納帳
      {u"電気代", u"", u"6000", u"", 1},                                        // 普通預金出納帳[普通預金]
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(S(c.summary).toStdString());
    const QStringList row = RowWith(all, S(c.summary));
    EXPECT_EQ(row.mid(3, 3), (QStringList{S(c.income), S(c.expense), S(c.balance)}));
    for (int col = 0; col < 6; ++col) EXPECT_EQ(row.value(6 + col), col == c.column ? S(c.expense) : "") << col;
  }
  QStringList titles;
  for (const QStringList& row : all) {
    if (row.value(0).contains(S(u"出納帳")) && !titles.contains(row.value(0))) titles << row.value(0);
  }
  // A new account's title string is its kind's placeholder caption.
  EXPECT_EQ(titles, (QStringList{S(u"現金出納帳[財布/(サイフ、人名等)]"), S(u"諸口等出納帳"),
                                 S(u"普通預金出納帳[普通預金/(店名、口座番号等)]")}));
  // 佐藤 changed only the two purse vouchers.
  const TSheet& sato = sheets.value(S(u"【佐藤】"));
  EXPECT_EQ(RowWith(sato, S(u"夕食")).value(5), "17000");
  for (const QStringList& row : sato) EXPECT_FALSE(row.value(2).startsWith(S(u"米")));
}

TEST_F(CliHouseholdBook, FileModeWritesTheWholeBookAndEachUserToTheirOwnFile) {
  const CliResult r = Ok(
      {"workbook", book_, "--book", "household", "--year", "2025", "--out", out_, "--file-mode", "--user", S(u"佐藤")});
  EXPECT_EQ(r.lines(),
            (QStringList{QDir(out_).filePath(S(u"家計簿.XLS")), QDir(out_).filePath(S(u"[佐藤]家計簿.XLS"))}));
}

TEST_F(CliHouseholdBook, TheBooksFollowTheProgramSettingsAndTheOptionsOverrideThem) {
  struct Case {
    QString book;
    QString general, computer;
    QStringList options;
    QString file;
    QString expected;  // a text the file holds
    bool holds;
  };
  const Case cases[] = {
      {"cash",
       "",
       "MAX_GENSUILINPERPAGE=4\r\nXLLIN_ADD_JIZENGETSU=0\r\n",
       {},
       S(u"現金出納帳.XLS"),
       S(u"次ページへ"),
       true},
      {"cash",
       "",
       "MAX_GENSUILINPERPAGE=60\r\nXLLIN_ADD_JIZENGETSU=0\r\n",
       {},
       S(u"現金出納帳.XLS"),
       S(u"次ページへ"),
       false},
      {"cash",
       "",
       "MAX_GENSUILINPERPAGE=60\r\nXLLIN_ADD_JIZENGETSU=0\r\n",
       {"--rows-per-page", "4"},
       S(u"現金出納帳.XLS"),
       S(u"次ページへ"),
       true},
      {"cash", "", "XLLIN_ADD_JIZENGETSU=1\r\n", {}, S(u"現金出納帳.XLS"), S(u"次月繰越"), true},
      {"cash", "", "XLLIN_ADD_JIZENGETSU=1\r\n", {"--month-carry", "off"}, S(u"現金出納帳.XLS"), S(u"次月繰越"), false},
      {"household", "", "MAX_KAKEILINPERPAGE=4\r\n", {}, S(u"家計簿.XLS"), S(u"次ページへ"), true},
      {"ledger", "MOTOCYO_KIND=1\r\n", "", {}, S(u"総勘定元帳(残高式).XLS"), S(u"普通預金"), true},
      {"ledger", "MOTOCYO_KIND=1\r\n", "", {"--ledger-form", "standard"}, S(u"総勘定元帳.XLS"), S(u"普通預金"), true},
  };
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE((c.book + " " + c.computer + c.general + c.options.join(' ')).toStdString());
    const QString out = tmp_.filePath(QStringLiteral("settings%1").arg(++run));
    Ok(QStringList{"workbook", book_, "--book", c.book, "--year", "2025", "--out", out, "--file-mode", "--settings",
                   Settings(c.general, c.computer)} +
       c.options);
    const QString path = QDir(out).filePath(c.file);
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(QString::fromUtf8(ReadAll(path)).contains(c.expected), c.holds);
  }
}

TEST_F(CliHouseholdBook, ASettingsFileThatIsNotThereIsRefused) {
  const CliResult r = RunCli(
      {"workbook", book_, "--book", "cash", "--year", "2025", "--out", out_, "--settings", tmp_.filePath("none.INI")});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(r.err.contains("none.INI"));
}
