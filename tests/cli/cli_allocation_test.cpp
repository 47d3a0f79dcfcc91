// tallyo-cli allocation and allocate: the business shares kept with the
// book, the year-end run that books the private shares, and what the
// balances, the statement and the household book make of them. The
// read-back test needs LibreOffice (soffice) and the checker tools; its
// name contains "ReadBack" and it is skipped, saying why, where either is
// missing.
#include <QProcess>

#include "support/cli_book_fixture.h"

namespace {

std::unique_ptr<QProcess> StartCli(const QStringList& args) {
  auto p = std::make_unique<QProcess>();
  p->start(QStringLiteral(TALLYO_CLI_PATH), args);
  EXPECT_TRUE(p->waitForStarted());
  return p;
}

// A year of rent (100,000 a month), electricity (8,333) and phone (7,777)
// paid in cash, with the business shares 60 %, 40 % and 70 %.
class CliAllocation : public CliBookFixture {
 protected:
  void SetUp() override {
    CliBookFixture::SetUp();
    Add(u"振", u"2025/01/01", {u"開業資金,現金,2000000,元入金,2000000"});
    for (int month = 1; month <= 12; ++month) {
      const QString date = QStringLiteral("2025/%1/25").arg(month, 2, 10, QLatin1Char('0'));
      AddText(u"出", date,
              {S(u"家賃,地代家賃,100000,,100000"), S(u"電気代,水道光熱費,8333,,8333"), S(u"電話代,通信費,7777,,7777")});
    }
    Share(u"地代家賃", "60");
    Share(u"水道光熱費", "40");
    Share(u"通信費", "70");
  }
  void Share(const char16_t* account, const QString& percent, const QString& from = QString()) {
    QStringList args{"allocation", book_, "--account", S(account), "--share", percent};
    if (!from.isEmpty()) args << "--from" << from;
    Ok(args);
  }
  // allocate's rows: account -> {shares, total, private, business, booked, household account, state}.
  QHash<QString, QStringList> Rows(const CliResult& r) {
    QHash<QString, QStringList> rows;
    for (const QString& line : r.lines()) {
      const QStringList f = line.split('\t');
      if (f.size() == 8) rows.insert(f[0], f.mid(1));
    }
    return rows;
  }
  int Check() { return RunCli({"allocate", book_, "--year", "2025", "--check"}).exitCode; }
  int VoucherCount() { return static_cast<int>(Ok({"list", book_}).lines().size()); }
};

// The cells of the row below the first row holding key.
QStringList RowBelow(const TSheet& sheet, const QString& key) {
  for (qsizetype i = 0; i + 1 < sheet.size(); ++i) {
    if (sheet[i].contains(key)) return sheet[i + 1];
  }
  ADD_FAILURE() << "no heading " << key.toStdString();
  return {};
}

QString Figure(const TSheet& sheet, const QString& key) {
  for (const QStringList& r : sheet) {
    const qsizetype at = r.indexOf(key);
    if (at >= 0) return r.value(at + 2);
  }
  ADD_FAILURE() << "no line " << key.toStdString();
  return {};
}

}  // namespace

TEST_F(CliAllocation, SharesAreKeptWithTheBookListedAndRefusedForAccountsThatCannotHaveThem) {
  Share(u"地代家賃", "50", "2025/07/01");
  Ok({"allocation", book_, "--account", S(u"通信費"), "--category", S(u"家計その他")});
  const QStringList list = Ok({"allocation", book_, "--list"}).lines();
  EXPECT_EQ(list, (QStringList{S(u"地代家賃\t\t60%\t住居･光熱"), S(u"地代家賃\t2025/07/01\t50%\t住居･光熱"),
                               S(u"水道光熱費\t\t40%\t住居･光熱"), S(u"通信費\t\t70%\t家計その他")}));
  EXPECT_TRUE(QFile::exists(book_ + S(u"/$KAJIANBUN.DAT")));
  const struct {
    QStringList args;
    const char16_t* says;
  } refused[] = {
      {{"--account", S(u"減価償却費"), "--share", "80"}, u"固定資産台帳"},
      {{"--account", S(u"現金"), "--share", "80"}, u"経費の科目ではありません"},
      {{"--account", S(u"ない科目"), "--share", "80"}, u"科目がありません"},
      {{"--account", S(u"地代家賃"), "--share", "120"}, u"0から100"},
      {{"--account", S(u"地代家賃"), "--category", S(u"現金")}, u"事業主貸"},
      {{"--account", S(u"消耗品費"), "--remove"}, u"ありません"},
  };
  for (const auto& r : refused) {
    const CliResult result = RunCli(QStringList{"allocation", book_} + r.args);
    EXPECT_EQ(result.exitCode, 2) << r.args.join(' ').toStdString();
    EXPECT_TRUE(result.err.contains(S(r.says))) << result.err.toStdString();
  }
  EXPECT_EQ(Ok({"allocation", book_, "--list"}).lines(), list);
  Ok({"allocation", book_, "--account", S(u"地代家賃"), "--remove", "--from", "2025/07/01"});
  EXPECT_EQ(Ok({"allocation", book_, "--list"}).lines().size(), 3);
}

TEST_F(CliAllocation, AShareChangingInTheYearCountsFromItsDayOn) {
  Share(u"地代家賃", "50", "2025/07/01");
  const QHash<QString, QStringList> rows = Rows(Ok({"allocate", book_, "--year", "2025"}));
  EXPECT_EQ(rows.value(S(u"地代家賃")).mid(0, 4), (QStringList{S(u"60% 7/1から50%"), "1200000", "540000", "660000"}));
}

TEST_F(CliAllocation, TheRunBooksThePrivateSharesOnceAndAfterAChangeBringsThemInStep) {
  EXPECT_EQ(Check(), 3);
  const CliResult run = Ok({"allocate", book_, "--year", "2025", "--save"});
  const QHash<QString, QStringList> rows = Rows(run);
  EXPECT_EQ(rows.value(S(u"地代家賃")),
            (QStringList{"60%", "1200000", "480000", "720000", "480000", S(u"住居･光熱"), S(u"計上済")}));
  EXPECT_EQ(rows.value(S(u"水道光熱費")).mid(1, 4), (QStringList{"99996", "59997", "39999", "59997"}));
  EXPECT_EQ(rows.value(S(u"通信費")).mid(1, 5), (QStringList{"93324", "27997", "65327", "27997", S(u"交通･通信")}));
  EXPECT_TRUE(run.lines().contains(S(u"家事按分: 3件の伝票を追加")));
  EXPECT_EQ(Check(), 0);
  EXPECT_EQ(VoucherCount(), 13 + 3);

  // The trial balance: each expense keeps its business share, the
  // household accounts take the private shares.
  const QHash<QString, QStringList> trial = TrialText();
  EXPECT_EQ(trial.value(S(u"地代家賃")).value(2), "720000");
  EXPECT_EQ(trial.value(S(u"水道光熱費")).value(2), "39999");
  EXPECT_EQ(trial.value(S(u"通信費")).value(2), "65327");
  EXPECT_EQ(trial.value(S(u"事業主貸")).value(2), "567994");
  EXPECT_EQ(trial.value(S(u"合計")).value(2), "0");

  // A rerun books nothing; a later voucher puts the book out of step, and
  // the run cancels its saved voucher and books the new share.
  EXPECT_TRUE(Ok({"allocate", book_, "--year", "2025", "--save"}).lines().contains(S(u"家事按分: 伝票は計上済みです")));
  EXPECT_EQ(VoucherCount(), 16);
  Add(u"出", u"2025/12/26", {u"追加の家賃,地代家賃,10000,,10000"});
  EXPECT_EQ(Check(), 3);
  EXPECT_TRUE(Ok({"allocate", book_, "--year", "2025", "--save"})
                  .lines()
                  .contains(S(u"家事按分: 1件の伝票を追加、1件の赤伝票を作成")));
  EXPECT_EQ(Check(), 0);
  EXPECT_EQ(VoucherCount(), 17 + 2);
  EXPECT_EQ(TrialText().value(S(u"地代家賃")).value(2), "726000");
}

TEST_F(CliAllocation, ReadBackOfTheHouseholdBookAndStatementFollowTheRun) {
  RequireReadBackTools();
  if (IsSkipped()) return;
  Ok({"allocate", book_, "--year", "2025", "--save"});
  // The household book: the private shares are spending of their household
  // accounts in the book of the business's postings (諸口等出納帳).
  const QHash<QString, TSheet> household = ReadBack(WriteCheckedWorkbook({"--book", "household"}, S(u"家計簿.xml")));
  const TSheet all = household.value(S(u"家計簿"));
  QStringList heading;
  for (const QStringList& r : all) {
    if (r.value(2).startsWith(S(u"摘　要"))) heading = r;
  }
  const int housing = static_cast<int>(heading.indexOf(S(u"住居･光熱")));
  const int transport = static_cast<int>(heading.indexOf(S(u"交通･通信")));
  ASSERT_GT(housing, 5);
  ASSERT_GT(transport, 5);
  QHash<QString, qint64> spent;  // household account -> what the run's rows spend on it
  for (const QStringList& r : all) {
    if (!r.value(2).contains(S(u"《家事按分::"))) continue;
    spent[S(u"住居･光熱")] += r.value(housing).toLongLong();
    spent[S(u"交通･通信")] += r.value(transport).toLongLong();
  }
  EXPECT_EQ(spent.value(S(u"住居･光熱")), 480000 + 59997);
  EXPECT_EQ(spent.value(S(u"交通･通信")), 27997);

  // The statement after a change the run corrected with a red voucher.
  Add(u"出", u"2025/12/26", {u"追加の家賃,地代家賃,10000,,10000"});
  Ok({"allocate", book_, "--year", "2025", "--save"});
  const QHash<QString, TSheet> aoiro = ReadBack(WriteCheckedWorkbook({"--book", "aoiro"}, S(u"QZAOIRO連係.xml")));
  const TSheet& pl = aoiro.value(S(u"損益計算書"));
  EXPECT_EQ(Figure(pl, S(u"㉓")), "726000");
  EXPECT_EQ(Figure(pl, S(u"⑩")), "39999");
  EXPECT_EQ(Figure(pl, S(u"⑫")), "65327");
  // 本年中の賃借料 and 必要経費算入額 of 地代家賃の内訳: the rent paid and its
  // business share.
  const QStringList rent = RowBelow(aoiro.value(S(u"減価償却費の計算")), S(u"本年中の賃借料・権利金等"));
  EXPECT_EQ(rent.value(10), "1210000");
  EXPECT_EQ(rent.value(14), "726000");
}

TEST_F(CliAllocation, TwoRunsAtOnceBookThePrivateSharesOnce) {
  auto first = StartCli({"allocate", book_, "--year", "2025", "--save"});
  auto second = StartCli({"allocate", book_, "--year", "2025", "--save"});
  for (QProcess* p : {first.get(), second.get()}) {
    ASSERT_TRUE(p->waitForFinished(120000));
    EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
  }
  EXPECT_EQ(VoucherCount(), 13 + 3);
  EXPECT_EQ(Check(), 0);
}

// Depreciation of a car used 70 % for business: a new book debits the
// private 30 % to the household account chosen for 減価償却費, so the
// voucher is complete and saved; with the setting off (a book made before
// it) the line is left blank for the user.
TEST_F(CliAllocation, ANewBookDebitsThePrivateShareOfDepreciationToAHouseholdAccount) {
  Ok({"asset-add", book_, "--account", S(u"車両運搬具"), "--name", S(u"軽自動車"), "--acquired", "2025/01/05", "--life",
      "4", "--method", S(u"定額法"), "--cost", "1000000", "--share", "70"});
  Ok({"depreciate", book_, "--name", S(u"軽自動車"), "--through", "2025"});
  Ok({"allocation", book_, "--account", S(u"減価償却費"), "--category", S(u"交通･通信")});
  const auto depreciationLines = [&] {
    QStringList lines;
    for (const QString& l : Ok({"asset-vouchers", book_, "--year", "2025"}).lines())
      if (l.contains(S(u"《本年分減価償却費::軽自動車》"))) lines << l.trimmed();
    return lines;
  };
  EXPECT_EQ(depreciationLines(), (QStringList{S(u"《本年分減価償却費::軽自動車》,減価償却費,175000,車両運搬具,175000"),
                                              S(u"《本年分減価償却費::軽自動車》,交通･通信,75000,車両運搬具,75000")}));
  Ok({"allocation", book_, "--depreciation", "off"});
  EXPECT_EQ(depreciationLines().value(1), S(u"《本年分減価償却費::軽自動車》,,75000,車両運搬具,75000"));
  Ok({"allocation", book_, "--depreciation", "on"});
  // Saved: the depreciation voucher (the purchase, with its blank credit,
  // stays for the user).
  EXPECT_EQ(Ok({"asset-vouchers", book_, "--year", "2025", "--save"}).lines().last(), S(u"1件の伝票を追加"));
  const CliResult check = RunCli({"asset-vouchers", book_, "--year", "2025", "--check"});
  EXPECT_EQ(check.lines().size(), 1);
  EXPECT_TRUE(check.out.contains(S(u"新規購入"))) << check.out.toStdString();
}

// The shares are the book's: the carry-forward takes them into the new year,
// and the archive keeps them.
TEST_F(CliAllocation, TheCarryForwardTakesTheSharesIntoTheNewYear) {
  const QStringList shares = Ok({"allocation", book_, "--list"}).lines();
  ASSERT_EQ(shares.size(), 3);
  const QString work = tmp_.filePath("work");
  const QString archive = tmp_.filePath("archive");
  Ok({"rebuild", book_, "--work", work});
  Ok({"carry-forward", book_, "--work", work, "--archive", archive, "--year", S(u"令和7")});
  EXPECT_EQ(Ok({"allocation", book_, "--list"}).lines(), shares);
  EXPECT_TRUE(QFile::exists(archive + S(u"/$KAJIANBUN.DAT")));
}
