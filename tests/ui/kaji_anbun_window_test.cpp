// The 家事按分 window: its rows follow the book and the shares, an edited
// share and household account reach the book's share table, and its run
// button books and saves the private shares.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include "core/dates.h"
#include "core/numbers.h"
#include "core/sides.h"
#include "storage/allocation_file.h"
#include "storage/den_file.h"
#include "support/main_window_fixture.h"
#include "support/text_literal.h"
#include "ui/command_table.h"
#include "ui/kaji_anbun_window.h"
#include "ui/modal_driver.h"

namespace {

// Drives the 家事按分 dialog end to end through the main window fixture. Twelve months of rent and
// phone payments are posted and saved, a rent share is written to the allocation file, and the
// command is then executed with a ModalDriver callback that inspects and edits the modal dialog
// while it runs. After the dialog closes, the allocation file and the book's vouchers are read
// back to see that the edited category was saved and that the private shares were booked and
// saved.
RDenpyo Payment(int month, const QString& account, int yen) {
  RDenpyo v;
  v.meDenSyu = eds出金;
  v.mtToriBi = EncodeDate(2025, month, 25);
  RDMeisai m;
  m.msTekiyo = S(u"支払");
  // Amounts are held scaled, so 100000 yen is stored as 100000 * kMoneyScale; the credit uses the
  // same amount so the voucher balances.
  m.mrK.Debit() = {account, yen * kMoneyScale};
  m.mrK.Credit() = {S(u"現金"), yen * kMoneyScale};
  v.mrMsi = {m};
  return v;
}

QString CellText(QTableWidget* grid, int row, int column) {
  // A cell that was never filled has no item; returning an empty string lets checks such as the
  // phone's empty share compare directly.
  const QTableWidgetItem* item = grid->item(row, column);
  return item ? item->text() : QString();
}

class KajiAnbunWindowTest : public MainWindowFixture {};

}  // namespace

TEST_F(KajiAnbunWindowTest, TheWindowShowsEachAccountsSharesAndItsRunBooksAndSavesThePrivateShares) {
  TBalloonAnswers answers;
  auto window = Open();
  for (int month = 1; month <= 12; ++month) {
    for (const auto& [account, yen] : {std::pair{S(u"地代家賃"), 100000}, std::pair{S(u"通信費"), 7777}}) {
      TDenID id = -1;
      // Two payments a month make 24 vouchers; a null result would mean the voucher was not
      // entered.
      ASSERT_NE(window->Ops().EntDenpyo(id, DenpyoToText(Payment(month, account, yen)), {}), nullptr);
    }
  }
  // The book is saved before the run, so the final Modified check shows whether the run itself
  // left anything unsaved.
  ASSERT_TRUE(window->Book().SaveBook(false));
  RAllocations table;
  SetBusinessShare(table, S(u"地代家賃"), 60 * kMoneyScale, 0);
  ASSERT_TRUE(WriteAllocationFile(den_, table, false));

  // The command sits in 固定資産等期末処理 and opens the window.
  EXPECT_EQ(CommandOf(ECmd::KajiAnbun).msCaption, S(u"家事按分(&A)..."));
  ASSERT_TRUE(window->Action(ECmd::KajiAnbun)->isEnabled());
  ModalDriver driver;
  bool seen = false;
  // The callback runs while the dialog is modal inside Execute; seen records that it ran at all.
  driver.Then([&](QWidget* modal) {
    auto* dialog = qobject_cast<TfrmKajiAnbun*>(modal);
    ASSERT_NE(dialog, nullptr);
    // The year selects which postings are summed, here the 2025 payments.
    dialog->YearBox()->setValue(2025);
    QTableWidget* grid = dialog->Grid();
    const int rent = dialog->RowOf(S(u"地代家賃"));
    const int phone = dialog->RowOf(S(u"通信費"));
    ASSERT_GE(rent, 0);
    ASSERT_GE(phone, 0);
    EXPECT_EQ(grid->rowCount(), 2);  // accounts without postings or shares are not shown
    // Rent: 12 × 100,000 = 1,200,000; a share of 60 gives 720,000 for business and leaves the
    // other 40 percent, 480,000, private.
    EXPECT_EQ(CellText(grid, rent, TfrmKajiAnbun::ecTotal), "1,200,000");
    EXPECT_EQ(CellText(grid, rent, TfrmKajiAnbun::ecShare), "60");
    EXPECT_EQ(CellText(grid, rent, TfrmKajiAnbun::ecPrivate), "480,000");
    EXPECT_EQ(CellText(grid, rent, TfrmKajiAnbun::ecBusiness), "720,000");
    EXPECT_EQ(CellText(grid, rent, TfrmKajiAnbun::ecState), S(u"未計上"));
    // The phone has postings but no share yet, so its row is listed with an empty share cell.
    EXPECT_EQ(CellText(grid, phone, TfrmKajiAnbun::ecShare), "");
    auto* category = qobject_cast<QComboBox*>(grid->cellWidget(rent, TfrmKajiAnbun::ecCategory));
    ASSERT_NE(category, nullptr);
    EXPECT_EQ(category->currentText(), S(u"住居･光熱"));

    // A share typed for the phone; an impossible one is refused.
    EXPECT_FALSE(dialog->SetShareText(dialog->RowOf(S(u"通信費")), "170"));
    EXPECT_TRUE(dialog->SetShareText(dialog->RowOf(S(u"通信費")), "70"));
    // Phone: 12 × 7,777 = 93,324; with a share of 70 the private 30 percent is 27,997.2, shown as
    // 27,997.
    EXPECT_EQ(CellText(grid, dialog->RowOf(S(u"通信費")), TfrmKajiAnbun::ecPrivate), "27,997");
    dialog->SetCategory(dialog->RowOf(S(u"通信費")), S(u"家計その他"));

    // 計上: the question is answered yes by the driver.
    dialog->RunButton()->click();
    // After the run each row's state changes from 未計上 to 計上済.
    EXPECT_EQ(CellText(grid, dialog->RowOf(S(u"地代家賃")), TfrmKajiAnbun::ecState), S(u"計上済"));
    EXPECT_EQ(CellText(grid, dialog->RowOf(S(u"通信費")), TfrmKajiAnbun::ecState), S(u"計上済"));
    EXPECT_TRUE(dialog->StateLabel()->text().contains(S(u"計上済み")));
    seen = true;
    // Closing the dialog lets Execute return so the checks below run.
    dialog->reject();
  });
  window->Execute(ECmd::KajiAnbun);
  EXPECT_TRUE(seen);
  // Done means every queued callback was used.
  EXPECT_TRUE(driver.Done());

  RAllocations saved;
  ASSERT_TRUE(ReadAllocationFile(den_, saved));
  const RAccountAllocation* phone = FindAllocation(saved, S(u"通信費"));
  ASSERT_NE(phone, nullptr);
  EXPECT_EQ(phone->msCategory, S(u"家計その他"));
  QStringList booked;
  for (const auto& e : window->Book().Vouchers()) {
    const RDMeisai m = e->mrDp.mrMsi.value(0);
    // Only vouchers whose first line carries the 家事按分 summary prefix are the booked private
    // shares; the payments are skipped.
    if (!m.msTekiyo.startsWith(S(u"《家事按分::"))) continue;
    // Each entry is "debit account,amount"; the debit is the household category, not the expense
    // account.
    booked << m.mrK.Debit().msSKamoku + "," + CurrToStr(m.mrK.Debit().myKingaku);
    EXPECT_FALSE(e->msDLStat.has(sds未登録));  // saved
  }
  // Sorted so the comparison does not depend on voucher order.
  booked.sort();
  EXPECT_EQ(booked, (QStringList{S(u"住居･光熱,480000"), S(u"家計その他,27997")}));
  // An unmodified book shows the run saved what it booked.
  EXPECT_FALSE(window->Book().Modified());
}
