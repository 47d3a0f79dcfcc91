/*
 * Tests the bank and card statement reader. ReadStatementCsv turns file bytes, built by
 * StatementBytes in a chosen encoding, into an RStatement holding the detected encoding, the
 * column layout and one row per data line. StatementOpeningBalance, LastMovementDate and
 * FirstBalanceBreak then read from that finished RStatement. The lower layers are also tested
 * directly: ReadCsvRecords, GuessCsvDelimiter, ReadStatementDate, ReadStatementAmount and the
 * heading recogniser. Amounts are compared as whole yen multiplied by kMoneyScale.
 */
#include <gtest/gtest.h>

#include "core/dates.h"
#include "exchange/statement_csv.h"
#include "exchange/statement_files.h"
#include "exchange/statement_headings.h"
#include "exchange/statement_values.h"

namespace {

// One file shape and what reading it must give. paid and received are sums over movement rows
// only, while shown also counts rows that are not movements, such as an opening balance or a total
// line.
struct RFileCase {
  const char* name;
  EFileBytes form;
  const char16_t* text;
  EStatementEncoding encoding;
  int movements;    // rows taken
  int shown;        // rows in all
  Money paid;       // yen
  Money received;   // yen
  TDateTime first;  // the first movement's date
  bool card;
  const char16_t* summaryOfFirst;
};

// Sets a default year of 2025, which is what lets dates without a year, such as "4/1", read as
// 2025. Any failure fails the test and prints the reader's own error text.
RStatement Read(const QByteArray& bytes) {
  RStatementOptions options;
  options.msDefYear = "2025";
  RStatement s;
  EXPECT_TRUE(ReadStatementCsv(bytes, options, s)) << s.msError.toStdString();
  return s;
}

}  // namespace

// In the card case, the 合計 line is counted as a shown row but not as a movement, so 5,500 + 1,980
// + 4,400 = 11,880 is paid once. In the signed case, △50000 and ▲440 are payments totalling
// 50,440, and the "-" row is shown but is not a movement.
TEST(StatementFile, EveryShapeOfTheTableIsReadIntoItsMovements) {
  const QString passbook = PassbookWithTitle();
  const RFileCase cases[] = {
      {"passbook with a title block, CP932", EFileBytes::Cp932, reinterpret_cast<const char16_t*>(passbook.utf16()),
       EStatementEncoding::Cp932, 2, 3, 10000, 250000, EncodeDate(2025, 4, 3), false, u"ATM"},
      {"UTF-8 with a byte-order mark, ISO dates, yen signs", EFileBytes::Utf8Bom,
       u"取引日,摘要,出金,入金,差引残高\n2025-04-01,振込 カ)サトウ,,\"¥12,000\",\"¥62,000\"\n"
       u"2025-04-02,電気料金,\"8,800円\",,\"53,200円\"\n",
       EStatementEncoding::Utf8Bom, 2, 2, 8800, 12000, EncodeDate(2025, 4, 1), false, u"振込 カ)サトウ"},
      {"card statement with payment dates and a total", EFileBytes::Utf8,
       u"ご利用者,山田太郎\nご利用日,ご利用店名,ご利用金額,支払区分,お支払日\n"
       u"2025/04/03,ABCマート,\"5,500\",1回,2025/05/27\n2025/04/20,書店,1980,1回,2025/05/27\n"
       u"2025/05/02,ガソリン,4400,1回,2025/06/27\n,合計,\"11,880\",,\n",
       EStatementEncoding::Utf8, 3, 4, 11880, 0, EncodeDate(2025, 4, 3), true, u"ABCマート"},
      {"one signed column with triangles", EFileBytes::Utf8,
       u"日付,内容,入出金額,残高\n2025/4/1,売上,\"30,000\",\"130,000\"\n2025/4/2,家賃,△50000,80000\n"
       u"2025/4/3,手数料,▲440,79560\n2025/4/4,利息,-,79560\n",
       EStatementEncoding::Utf8, 3, 4, 50440, 30000, EncodeDate(2025, 4, 1), false, u"売上"},
      {"era dates", EFileBytes::Utf8,
       u"年月日,摘要,お支払金額,お預り金額,差引残高\nR7.4.1,A,100,,900\n令和7年4月2日,B,,50,950\n"
       u"R07/04/03,C,50,,900\n",
       EStatementEncoding::Utf8, 3, 3, 150, 50, EncodeDate(2025, 4, 1), false, u"A"},
      {"full-width digits", EFileBytes::Cp932,
       u"日付,摘要,出金,入金,残高\n２０２５／４／５,ＡＴＭ,\"１２，０００\",,\"８８，０００\"\n",
       EStatementEncoding::Cp932, 1, 1, 12000, 0, EncodeDate(2025, 4, 5), false, u"ＡＴＭ"},
      {"a quoted comma and a line break", EFileBytes::Utf8,
       u"取引日,摘要,出金,入金,残高\n2025/4/7,\"振込 ヤマダ,タロウ\n(4月分)\",,5000,15000\n2025/4/8,X,1000,,14000\n",
       EStatementEncoding::Utf8, 2, 2, 1000, 5000, EncodeDate(2025, 4, 7), false, u"振込 ヤマダ,タロウ (4月分)"},
  };
  for (const RFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The form argument picks the byte encoding, and meEncoding must report that same encoding
    // back, byte-order mark included.
    const RStatement s = Read(StatementBytes(S(c.text), c.form));
    EXPECT_EQ(s.meEncoding, c.encoding);
    EXPECT_EQ(s.mrLayout.mbCard, c.card);
    EXPECT_EQ(s.mcRows.size(), c.shown);
    int movements = 0;
    Money paid = 0, received = 0;
    const RStatementRow* first = nullptr;
    for (const RStatementRow& r : s.mcRows) {
      // Rows that are not movements add nothing to the sums, and they cannot become the first
      // movement.
      if (!r.mbMovement) continue;
      ++movements;
      paid += r.myPayment;
      received += r.myReceipt;
      if (!first) first = &r;
    }
    EXPECT_EQ(movements, c.movements);
    EXPECT_EQ(paid, c.paid * kMoneyScale);
    EXPECT_EQ(received, c.received * kMoneyScale);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->mtDate, c.first);
    EXPECT_EQ(first->msSummary, S(c.summaryOfFirst));
    // Every case's balances follow their movements, so no break is reported.
    EXPECT_EQ(FirstBalanceBreak(s), -1);
  }
}

TEST(StatementFile, ThePassbookStartsBelowItsTitleAndOpensWithItsFirstBalance) {
  const RStatement s = Read(StatementBytes(PassbookWithTitle(), EFileBytes::Cp932));
  EXPECT_EQ(s.miHeaderLine, 5);
  EXPECT_EQ(s.KeyText(), S(u"お取引日,お取引内容,お引出し,お預入れ,残高"));
  EXPECT_FALSE(s.mcRows[0].mbMovement);  // 前日残高
  EXPECT_EQ(s.mcRows[1].miLine, 7);
  Money opening = 0;
  ASSERT_TRUE(StatementOpeningBalance(s, opening));
  EXPECT_EQ(opening, 100000 * kMoneyScale);
  EXPECT_EQ(LastMovementDate(s), EncodeDate(2025, 4, 25));
}

// With no payment-date column, both rows are given the latest date of use, 4/9, as their pay date.
TEST(StatementFile, ACardStatementWithoutPaymentDatesIsPaidOnItsLastDayOfUse) {
  const RStatement s =
      Read(StatementBytes(S(u"ご利用日,ご利用先,ご利用金額\n2025/4/3,A,100\n2025/4/9,B,200\n"), EFileBytes::Utf8));
  ASSERT_TRUE(s.mrLayout.mbCard);
  EXPECT_EQ(s.mcRows[0].mtPayDate, EncodeDate(2025, 4, 9));
  EXPECT_EQ(s.mcRows[1].mtPayDate, EncodeDate(2025, 4, 9));
}

TEST(StatementFile, BalancesThatDoNotFollowAreFoundInEitherOrder) {
  // Newest first: follows read backwards.
  const RStatement newest = Read(
      StatementBytes(S(u"日付,摘要,出金,入金,残高\n2025/4/9,B,100,,800\n2025/4/2,A,100,,900\n"), EFileBytes::Utf8));
  EXPECT_EQ(FirstBalanceBreak(newest), -1);
  Money opening = 0;
  ASSERT_TRUE(StatementOpeningBalance(newest, opening));
  EXPECT_EQ(opening, 1000 * kMoneyScale);
  // Starting from 900, B's payment of 100 should leave 800 but the file shows 850, so the break is
  // row index 1. C then follows again, since 850 - 100 = 750.
  const RStatement broken = Read(
      StatementBytes(S(u"日付,摘要,出金,入金,残高\n2025/4/1,A,100,,900\n2025/4/2,B,100,,850\n2025/4/3,C,100,,750\n"),
                     EFileBytes::Utf8));
  EXPECT_EQ(FirstBalanceBreak(broken), 1);
}

// On failure, miErrorColumn counts from 0 (column 0 is reported as 1列目). It is -1 when the error
// concerns no single cell, as with an unclosed quote or a missing heading row.
TEST(StatementFile, AFileThatCannotBeReadNamesItsLineAndColumnAndGivesNoRows) {
  struct RBroken {
    const char16_t* text;
    int line;
    int column;
    const char16_t* says;
  } cases[] = {
      {u"取引日,摘要,出金,入金,残高\n2025/4/1,\"unterminated,100,,900\n", 2, -1, u"2行目: 引用符"},
      {u"タイトル\n取引日,摘要,出金,入金,残高\n2025/4/1,A,100,,900\n2025/13/45,B,100,,800\n", 4, 0,
       u"4行目「取引日」(1列目)の日付が読めません: 2025/13/45"},
      {u"取引日,摘要,出金,入金,残高\n2025/4/1,A,12a,,900\n", 2, 2, u"2行目「出金」(3列目)の金額が読めません: 12a"},
      {u"a,b,c\n1,2,3\n", 0, -1, u"見出しの行"},
  };
  for (const RBroken& c : cases) {
    SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
    RStatementOptions options;
    RStatement s;
    // The options carry no default year, and the whole read still fails with no rows, even where
    // earlier lines were readable.
    EXPECT_FALSE(ReadStatementCsv(StatementBytes(S(c.text), EFileBytes::Utf8), options, s));
    EXPECT_TRUE(s.msError.startsWith(S(c.says))) << s.msError.toStdString();
    EXPECT_EQ(s.miErrorLine, c.line);
    EXPECT_EQ(s.miErrorColumn, c.column);
    EXPECT_TRUE(s.mcRows.isEmpty());
  }
}

TEST(StatementFile, QuotedFieldsFollowRfc4180) {
  QVector<RCsvRecord> records;
  int errorLine = 0;
  ASSERT_TRUE(ReadCsvRecords(u"a,\"b \"\"q\"\", c\",d\r\n\r\n\"x\r\ny\",z\n", u',', records, errorLine));
  ASSERT_EQ(records.size(), 2);
  EXPECT_EQ(records[0].mcCells, (QStringList{"a", "b \"q\", c", "d"}));
  EXPECT_EQ(records[1].miLine, 3);
  EXPECT_EQ(records[1].mcCells, (QStringList{"x\ny", "z"}));
  // Tab is chosen even though one cell contains a comma.
  EXPECT_EQ(GuessCsvDelimiter(u"a\tb\tc\n1\t2,5\t3"), QChar(u'\t'));
}

TEST(StatementValues, DatesAndAmountsReadInEveryFormOrNotAtAll) {
  const struct {
    const char16_t* text;
    TDateTime date;
  } dates[] = {
      {u"2025/4/1", EncodeDate(2025, 4, 1)},
      {u"2025-04-01", EncodeDate(2025, 4, 1)},
      {u"2025.04.01", EncodeDate(2025, 4, 1)},
      {u"20250401", EncodeDate(2025, 4, 1)},
      {u"2025年4月1日", EncodeDate(2025, 4, 1)},
      {u"R7.4.1", EncodeDate(2025, 4, 1)},
      {u"令和7年4月1日", EncodeDate(2025, 4, 1)},
      {u"令和元年5月1日", EncodeDate(2019, 5, 1)},
      {u"H31.4.30", EncodeDate(2019, 4, 30)},
      {u"2025/04/01 10:15", EncodeDate(2025, 4, 1)},
      {u"2025/04/01(火)", EncodeDate(2025, 4, 1)},
      {u"4/1", EncodeDate(2025, 4, 1)},
      {u"２０２５／４／１", EncodeDate(2025, 4, 1)},
      {u"2025/2/30", 0},
      {u"ATM", 0},
      {u"", 0},
  };
  for (const auto& d : dates) {
    // out starts at -1, so the 0 expected on failure shows that a failed read writes 0.
    TDateTime out = -1;
    EXPECT_EQ(ReadStatementDate(S(d.text), EStatementYears::Near, "2025", out), d.date != 0)
        << QString::fromUtf16(d.text).toStdString();
    EXPECT_EQ(out, d.date) << QString::fromUtf16(d.text).toStdString();
  }
  TDateTime two = 0;
  // With no default year, Era reads the 07 in "07.04.01" as Reiwa 7, which is 2025, while Western
  // reads it as 2007.
  ASSERT_TRUE(ReadStatementDate("07.04.01", EStatementYears::Era, "", two));
  EXPECT_EQ(two, EncodeDate(2025, 4, 1));
  ASSERT_TRUE(ReadStatementDate("07.04.01", EStatementYears::Western, "", two));
  EXPECT_EQ(two, EncodeDate(2007, 4, 1));

  const struct {
    const char16_t* text;
    bool ok;
    bool present;
    Money yen;
  } amounts[] = {
      {u"1,234", true, true, 1234},   {u"¥1,234", true, true, 1234}, {u"￥１，２３４", true, true, 1234},
      {u"1,234円", true, true, 1234}, {u"△500", true, true, -500},   {u"▲500", true, true, -500},
      {u"-500", true, true, -500},    {u"(500)", true, true, -500},  {u"−500", true, true, -500},
      {u"", true, false, 0},          {u"-", true, false, 0},        {u"12a", false, false, 0},
      {u"1.5", true, true, 0},        {u"1-2", false, false, 0},
  };
  // An empty cell and "-" read as valid but not present. Cases listed with 0 yen skip the value
  // check at 646.
  for (const auto& a : amounts) {
    Money out = 0;
    bool present = false;
    EXPECT_EQ(ReadStatementAmount(S(a.text), out, present), a.ok) << QString::fromUtf16(a.text).toStdString();
    EXPECT_EQ(present, a.present) << QString::fromUtf16(a.text).toStdString();
    if (a.yen != 0) {
      EXPECT_EQ(out, a.yen * kMoneyScale) << QString::fromUtf16(a.text).toStdString();
    }
  }
}

TEST(StatementHeadings, OneRecogniserNamesTheRoleOfEveryUsualHeading) {
  const struct {
    const char16_t* heading;
    EStatementRole role;
  } cases[] = {
      {u"取引日", EStatementRole::Date},        {u"お取引日", EStatementRole::Date},
      {u"日付", EStatementRole::Date},          {u"ご利用日", EStatementRole::Date},
      {u"入出金日", EStatementRole::Date},      {u"お支払日", EStatementRole::PayDate},
      {u"摘要", EStatementRole::Summary},       {u"お取引内容", EStatementRole::Summary},
      {u"ご利用店名", EStatementRole::Summary}, {u"お支払金額", EStatementRole::Payment},
      {u"出金", EStatementRole::Payment},       {u"引出額", EStatementRole::Payment},
      {u"お引出し", EStatementRole::Payment},   {u"ご利用金額", EStatementRole::Payment},
      {u"お預り金額", EStatementRole::Receipt}, {u"入金", EStatementRole::Receipt},
      {u"預入額", EStatementRole::Receipt},     {u"お預入れ", EStatementRole::Receipt},
      {u"差引残高", EStatementRole::Balance},   {u"残高", EStatementRole::Balance},
      {u"入出金", EStatementRole::Signed},      {u"入出金額", EStatementRole::Signed},
      {u"支払区分", EStatementRole::None},      {u"口座番号", EStatementRole::None},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StatementRoleOf(S(c.heading)), c.role) << QString::fromUtf16(c.heading).toStdString();
  }
  EXPECT_TRUE(IsStatementHeadingRow({S(u"お取引日"), S(u"お取引内容"), S(u"お引出し"), S(u"お預入れ"), S(u"残高")}));
  // The row is refused because its first cell is a date, even though its other two cells are known
  // headings.
  EXPECT_FALSE(IsStatementHeadingRow({S(u"2025/4/1"), S(u"出金"), S(u"残高")}));
}
