// tallyo-cli chart: the figures of every chart of a generated year against
// the generated postings summed by month, category, user and day, and the
// images it draws.
#include <QFile>
#include <QMap>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <functional>

#include "core/numbers.h"
#include "support/cli_book_fixture.h"
#include "support/generated_year.h"

namespace {

// kYear is both the year generated and the --year given to chart, and postings outside it are left
// out of every sum.
constexpr int kYear = 2025;
constexpr int kVouchers = 400;
using K = EGeneratedKind;

class CliChart : public CliBookFixture {
 protected:
  // The receivable and payable accounts and a purse account of the 事業主現金 kind are added first.
  // Then the generated year is written, and year_ is kept so each test sums its expected figures
  // from the same postings chart reads.
  void SetUp() override {
    CliBookFixture::SetUp();
    AddAccountsOfTheirKind({u"売掛金", u"買掛金"});
    Ok({"add-account", book_, PurseName(), "--kind", S(u"事業主現金")});
    year_ = GenerateYear(kYear, kVouchers, 7);
    WriteGeneratedYear(book_, year_);
  }

  // The CSV lines of a chart, each split into its fields (quotes removed).
  QVector<QStringList> Csv(const QStringList& options) {
    // Fields are split on commas with no quoting rules and their quotes are removed, so amounts
    // are parsed bare.
    const CliResult r = Ok(QStringList{"chart", book_, "--year", QString::number(kYear), "--csv"} + options);
    QVector<QStringList> rows;
    for (const QString& line : r.lines()) {
      QStringList fields = line.split(',');
      for (QString& f : fields) f.remove('"');
      rows << fields;
    }
    return rows;
  }

  // The sum of the amounts of the postings of the year that match.
  Money Sum(const std::function<bool(const RGeneratedPosting&)>& match) const {
    // Only postings dated in kYear count, whatever the matcher says.
    Money total = 0;
    for (const RGeneratedPosting& p : year_) {
      if (p.date.year() == kYear && match(p)) total += p.amount;
    }
    return total;
  }
  static auto InMonth(int month, std::initializer_list<K> kinds, const QString& user = {}) {
    // The kinds are copied into a vector because the array behind an initializer_list ends with
    // the call, while the returned lambda outlives it. An empty user matches every user.
    return [month, kinds = std::vector<K>(kinds), user](const RGeneratedPosting& p) {
      return p.date.month() == month && std::find(kinds.begin(), kinds.end(), p.kind) != kinds.end() &&
             (user.isEmpty() || p.user == user);
    };
  }

  std::vector<RGeneratedPosting> year_;
};

// The amount fields of a row as money.
QVector<Money> Amounts(const QStringList& row, int from, int count) {
  QVector<Money> out;
  for (int i = from; i < from + count; ++i) {
    Money m = 0;
    // A field that does not parse fails the test. value() gives an empty string past the end of
    // the row.
    EXPECT_TRUE(TryStrToCurr(row.value(i), m)) << row.value(i).toStdString();
    out << m;
  }
  return out;
}

}  // namespace

TEST_F(CliChart, MonthlyFiguresAreThePostingsOfEachMonthSummed) {
  const QVector<QStringList> rows = Csv({"--kind", "monthly"});
  // The header row plus one row per month.
  ASSERT_EQ(rows.size(), 13);
  EXPECT_EQ(rows[0], (QStringList{S(u"月"), S(u"収入"), S(u"支出"), S(u"損益"), S(u"売上"), S(u"家事消費"),
                                  S(u"雑収入"), S(u"仕入"), S(u"経費")}));
  for (int m = 1; m <= 12; ++m) {
    SCOPED_TRACE(m);
    // Income is cash and credit sales plus other income, and spending is purchases plus expenses.
    // The 家事消費 column is expected to be 0 for this year.
    const Money sales = Sum(InMonth(m, {K::CashSale, K::CreditSale}));
    const Money other = Sum(InMonth(m, {K::OtherIncome}));
    const Money purchases = Sum(InMonth(m, {K::Purchase}));
    const Money expenses = Sum(InMonth(m, {K::Expense}));
    EXPECT_EQ(rows[m][0], QString::number(m) + S(u"月"));
    EXPECT_EQ(Amounts(rows[m], 1, 8),
              (QVector<Money>{sales + other, purchases + expenses, sales + other - purchases - expenses, sales, 0,
                              other, purchases, expenses}));
  }
}

TEST_F(CliChart, BreakdownsListTheCategoriesLargestFirstWithTheirShares) {
  struct Case {
    const char* kind;
    QStringList month;  // the --month option, if any
    std::initializer_list<K> kinds;
  };
  const Case cases[] = {
      {"expenses", {}, {K::Expense}},
      {"expenses", {"--month", "7"}, {K::Expense}},
      {"household-expenses", {}, {K::PurseSpending, K::CashSpending}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    QMap<QString, Money> expected;
    const std::vector<K> kinds(c.kinds);
    // month is the value after --month, with 0 meaning the whole year.
    const int month = c.month.isEmpty() ? 0 : c.month.last().toInt();
    for (const RGeneratedPosting& p : year_) {
      if (p.date.year() == kYear && std::count(kinds.begin(), kinds.end(), p.kind) &&
          (month == 0 || p.date.month() == month)) {
        expected[p.account] += p.amount;
      }
    }
    Money total = 0;
    for (Money v : expected) total += v;
    const QVector<QStringList> rows = Csv(QStringList{"--kind", c.kind} + c.month);
    // One header row plus one row per account that had a matching posting.
    ASSERT_EQ(rows.size(), expected.size() + 1);
    // Starting at the total, each row must be no larger than the one before. An account not in
    // expected compares against -1 and fails.
    Money previous = total;
    for (int i = 1; i < rows.size(); ++i) {
      const Money amount = Amounts(rows[i], 1, 1).value(0);
      EXPECT_EQ(amount, expected.value(rows[i][0], -1)) << rows[i][0].toStdString();
      EXPECT_LE(amount, previous);
      previous = amount;
      // The share is one decimal of a percentage. For example, 2345 of 10000 gives round(234.5) =
      // 235, divided by 10, which is 23.5.
      EXPECT_EQ(rows[i][2], QString::number(std::round(1000.0 * amount / total) / 10, 'f', 1));
    }
  }
}

TEST_F(CliChart, HouseholdFiguresOfTheWholeBookAndOfEachUserAreTheirPostingsSummed) {
  // An empty user stands for the whole book, and each generated user follows with --user.
  for (const QString& user : QStringList{QString()} + GeneratedUsers()) {
    SCOPED_TRACE(user.toStdString());
    const QStringList options = user.isEmpty() ? QStringList{} : QStringList{"--user", user};
    const QVector<QStringList> rows = Csv(QStringList{"--kind", "household"} + options);
    ASSERT_EQ(rows.size(), 13);
    EXPECT_EQ(rows[0], (QStringList{S(u"月"), S(u"収入"), S(u"支出"), S(u"収支")}));
    for (int m = 1; m <= 12; ++m) {
      // Income is the PurseIn postings, spending is purse and cash spending, and the third column
      // is their difference.
      const Money income = Sum(InMonth(m, {K::PurseIn}, user));
      const Money spending = Sum(InMonth(m, {K::PurseSpending, K::CashSpending}, user));
      EXPECT_EQ(Amounts(rows[m], 1, 3), (QVector<Money>{income, spending, income - spending})) << m;
    }
  }
}

TEST_F(CliChart, DailyBalanceIsTheRunningSumOfTheCashMovementsOfTheBookAndOfAUser) {
  for (const QString& user : {QString(), GeneratedUsers().last()}) {
    SCOPED_TRACE(user.toStdString());
    const QStringList options = user.isEmpty() ? QStringList{} : QStringList{"--user", user};
    const QVector<QStringList> rows = Csv(QStringList{"--kind", "balance", "--account", S(u"現金")} + options);
    // 2025 has 365 days, plus the header row.
    ASSERT_EQ(rows.size(), 366);
    EXPECT_EQ(rows[0], (QStringList{S(u"日付"), S(u"現金")}));
    for (int i = 1; i < rows.size(); ++i) {
      const QDate day = QDate(kYear, 1, 1).addDays(i - 1);
      Money expected = 0;
      // Each day's balance is recomputed from all postings up to and including that day. Cash
      // sales and other income add, expenses and cash spending subtract, and other kinds are not
      // counted.
      for (const RGeneratedPosting& p : year_) {
        if (p.date > day || (!user.isEmpty() && p.user != user)) continue;
        if (p.kind == K::CashSale || p.kind == K::OtherIncome) expected += p.amount;
        if (p.kind == K::Expense || p.kind == K::CashSpending) expected -= p.amount;
      }
      ASSERT_EQ(rows[i][0], day.toString("yyyy/MM/dd"));
      ASSERT_EQ(Amounts(rows[i], 1, 1).value(0), expected) << rows[i][0].toStdString();
    }
  }
}

TEST_F(CliChart, ImagesAreWrittenValidAtTheRequestedSize) {
  struct Case {
    const char* kind;
    const char* file;
    QStringList size;
    int width, height;
  };
  // The file extension selects PNG or SVG. Without --size the image is expected at 900x560.
  const Case cases[] = {
      {"monthly", "m.png", {}, 900, 560},
      {"household", "h.png", {"--size", "640x400"}, 640, 400},
      {"expenses", "e.svg", {"--size", "1200x800"}, 1200, 800},
      {"balance", "b.svg", {}, 900, 560},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const QString path = tmp_.filePath(c.file);
    const CliResult r = Ok(QStringList{"chart", book_, "--year", "2025", "--kind", c.kind, "--out", path} + c.size);
    // On success, chart prints only the path of the file it wrote.
    EXPECT_EQ(r.lines(), QStringList{path});
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    if (path.endsWith(".png")) {
      // The signature, then the header chunk with the width and height.
      ASSERT_TRUE(bytes.startsWith("\x89PNG\r\n\x1a\n"));
      // After the 8-byte signature come the 4-byte chunk length and the IHDR type at offset 12,
      // then the big-endian width at 16 and height at 20.
      ASSERT_EQ(bytes.mid(12, 4), "IHDR");
      auto be32 = [&](int at) {
        return (uchar(bytes[at]) << 24) | (uchar(bytes[at + 1]) << 16) | (uchar(bytes[at + 2]) << 8) |
               uchar(bytes[at + 3]);
      };
      EXPECT_EQ(be32(16), c.width);
      EXPECT_EQ(be32(20), c.height);
      // The file must end with the IEND chunk, so it was not cut short.
      EXPECT_TRUE(bytes.endsWith(QByteArray("IEND\xae\x42\x60\x82", 8)));
    } else {
      QXmlStreamReader xml(bytes);
      // Start elements are skipped until the svg root, whose viewBox must be "0 0 width height".
      while (xml.readNextStartElement() && xml.name() != QLatin1String("svg")) {
      }
      ASSERT_EQ(xml.name(), QLatin1String("svg"));
      EXPECT_EQ(xml.attributes().value("viewBox").toString(), QString("0 0 %1 %2").arg(c.width).arg(c.height));
      // The labels are text of the drawing, Japanese included.
      EXPECT_TRUE(QString::fromUtf8(bytes).contains(S(u"2025年")));
      while (!xml.atEnd()) xml.readNext();
      // Reading on to the end makes the reader report malformed XML anywhere after the root.
      EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    }
  }
}

TEST_F(CliChart, OptionsThatDoNotFitTheChartAreRefused) {
  // The cases are a user or account the kind refuses, --month with monthly, the unknown kind pie,
  // no output chosen, --csv together with --out, and a size of 10x10.
  const QStringList cases[] = {
      {"--kind", "monthly", "--user", S(u"佐藤"), "--csv"},
      {"--kind", "household", "--user", S(u"鈴木"), "--csv"},
      {"--kind", "balance", "--account", S(u"売上"), "--csv"},
      {"--kind", "monthly", "--month", "3", "--csv"},
      {"--kind", "pie", "--csv"},
      {"--kind", "monthly"},
      {"--kind", "monthly", "--csv", "--out", "x.png"},
      {"--kind", "monthly", "--out", "x.png", "--size", "10x10"},
  };
  for (const QStringList& options : cases) {
    const CliResult r = RunCli(QStringList{"chart", book_, "--year", "2025"} + options);
    EXPECT_EQ(r.exitCode, 2) << options.join(' ').toStdString();
    // A refused option prints nothing to stdout, neither CSV lines nor a path.
    EXPECT_TRUE(r.out.isEmpty());
  }
}
