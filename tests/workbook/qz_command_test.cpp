// The workbook year a command proposes: the book year, or in reference mode
// the most frequent voucher year.
#include "workbook/aoiro_fixture.h"
#include "workbook/qz_command.h"

namespace {

class ProposedYear : public AoiroFixture {
 protected:
  // A voucher of 1,000 yen cash sales on year/month/day.
  void AddOn(int year, int month, int day) {
    RDenpyo v = Voucher(eds入金, 1, QString::number(++number_), S(u"現金"), S(u"売上"), 1000);
    v.mtToriBi = v.mtEntDate = v.mtUpdDateTime = EncodeDate(year, month, day);
    WriteVoucherFile(v, QStringLiteral("$%1,V%1.DEN").arg(number_));
  }
};

TEST_F(ProposedYear, ABookOfTheYearWithVouchersOfTheNextJanuaryProposesTheBookYear) {
  for (int day = 1; day <= 3; ++day) AddOn(2024, 6, day);
  AddOn(2025, 1, 10);
  AddOn(2025, 1, 11);
  Open();
  EXPECT_EQ(CreXLNenDoYYYY(*book_, false, 2024), 2024);
  EXPECT_EQ(DefaultQZNenDo(*book_, false, 2024), S(u"令和6"));
  // In reference mode the most frequent year wins over the book year.
  EXPECT_EQ(CreXLNenDoYYYY(*book_, true, 2025), 2024);
  EXPECT_EQ(DefaultQZNenDo(*book_, true, 2025), S(u"令和6"));
}

TEST_F(ProposedYear, InReferenceModeTheMostFrequentYearIsProposed) {
  AddOn(2022, 12, 1);
  for (int day = 1; day <= 2; ++day) AddOn(2021, 5, day);
  Open();
  EXPECT_EQ(CreXLNenDoYYYY(*book_, true, 2023), 2021);
  EXPECT_EQ(CreXLNenDoYYYY(*book_, false, 2023), 2023);
}

TEST_F(ProposedYear, WithoutVouchersTheBookYearIsProposedAndItsTextIsThatOfItsLastMonths) {
  Open();
  EXPECT_EQ(CreXLNenDoYYYY(*book_, true, 2023), 2023);
  // 2019 is named by the era it ends in.
  EXPECT_EQ(DefaultQZNenDo(*book_, false, 2019), S(u"令和1"));
}

TEST_F(ProposedYear, WithoutABookYearTheFiscalYearOfTodayIsProposed) {
  AddOn(2025, 3, 1);
  Open();
  // The fixture's clock stands at 2025/03/19: still the book year 2024.
  EXPECT_EQ(CreXLNenDoYYYY(*book_, false, 0), 2024);
}

TEST(FiscalYearAt, JanuaryToMarchBelongToThePreviousYear) {
  struct Case {
    int month, year;
  };
  for (const Case c : {Case{1, 2024}, Case{3, 2024}, Case{4, 2025}, Case{12, 2025}}) {
    EXPECT_EQ(FiscalYearAt(QDate(2025, c.month, 15)), c.year) << c.month;
  }
}

}  // namespace
