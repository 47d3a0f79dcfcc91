// CSVファイルから伝票データを取込 through the main window's command and the
// staging window: a passbook file in CP932 with a title block, a column
// dragged by the mouse into a summary role, the vouchers made; the second
// import of the same file proposes the account and layout remembered for
// its heading row and marks the rows the book now holds. A file whose
// heading row is not recognised has it chosen in the window; a renamed
// account stays the one its profile proposes.
#include <QComboBox>
#include <QEventLoop>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "../exchange/statement_files.h"
#include "core/dates.h"
#include "exchange/statement_headings.h"
#include "exchange/statement_profile.h"
#include "modal_driver.h"
#include "support/item_model_check.h"
#include "support/main_window_fixture.h"
#include "support/temp_dir.h"
#include "ui/kamoku_window.h"
#include "ui/tmp_den_lst_window.h"

namespace {

// The passbook with a column the layout does not know (区分), which the
// user drags into the second summary column.
QString PassbookWithKinds() {
  return S(
      u"\"普通預金 入出金明細\"\r\n\"口座番号\",\"1234567\"\r\n\r\n"
      u"\"お取引日\",\"お取引内容\",\"お引出し\",\"お預入れ\",\"残高\",\"区分\"\r\n"
      u"\"2025/4/1\",\"前日残高\",\"\",\"\",\"100,000\",\"\"\r\n"
      u"\"2025/4/3\",\"ATM\",\"10,000\",\"\",\"90,000\",\"現金\"\r\n"
      u"\"2025/4/25\",\"給与 カ）ヤマダ\",\"\",\"250,000\",\"340,000\",\"振込\"\r\n");
}
constexpr int kKindColumn = 8;  // where 区分 lands: after the three summary parts

// A drag of a header section by the mouse, from one column's middle to a
// point over another column.
void DragSection(QHeaderView* head, int from, int to) {
  QWidget* port = head->viewport();
  const int y = head->height() / 2;
  const QPoint start(head->sectionViewportPosition(from) + head->sectionSize(from) / 2, y);
  const QPoint end(head->sectionViewportPosition(to) + head->sectionSize(to) / 3, y);
  auto send = [port](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent e(type, at, port->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(port, &e);
  };
  send(QEvent::MouseButtonPress, start, Qt::LeftButton);
  for (int step = 1; step <= 8; ++step) send(QEvent::MouseMove, start + (end - start) * step / 8, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, end, Qt::NoButton);
  QApplication::processEvents();
}

class CsvImportWindow : public MainWindowFixture {
 protected:
  QString Heading(TfrmTmpDenLst* d, int col) const {
    return d->Grid()->model()->headerData(col, Qt::Horizontal).toString();
  }
  QList<PIDDenpyo> Made(TfrmTallyo& w) const {
    QList<PIDDenpyo> made;
    for (const auto& e : w.Book().Vouchers()) {
      if (!e->msDLStat.has(sds新入力行)) made << e.get();
    }
    return made;
  }
  // For the screenshot of the documentation: the window stays up for a
  // while when TALLYO_HOLD_STAGING_MS is set (run under Xvfb with xcb).
  static void HoldForAScreenshot() {
    const int ms = qEnvironmentVariableIntValue("TALLYO_HOLD_STAGING_MS");
    if (ms <= 0) return;
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  }
  TestTempDir files_;
};

}  // namespace

TEST_F(CsvImportWindow, APassbookFileIsReviewedInTheStagingWindowAndItsLayoutRemembered) {
  const QString path = files_.filePath("meisai.csv");
  WriteAll(path, StatementBytes(PassbookWithKinds(), EFileBytes::Cp932));
  auto w = Open();
  ASSERT_TRUE(w->Action("DenCsvImport")->isEnabled());
  w->SetCsvFilePick([&](QWidget*) { return path; });
  ModalDriver modal;
  bool reviewed = false;
  modal.Then([&](QWidget* shown) {
    auto* d = qobject_cast<TfrmTmpDenLst*>(shown);
    ASSERT_NE(d, nullptr);
    CheckItemModel(d->Grid()->model());  // the staging rows as the grid shows them
    EXPECT_EQ(d->windowTitle(), S(u"CSVファイルから伝票データを取込 - meisai.csv"));
    EXPECT_EQ(Heading(d, ewcDate), S(u"お取引日"));
    EXPECT_EQ(Heading(d, ewcPayment), S(u"お引出し"));
    EXPECT_EQ(Heading(d, ewcReceipt), S(u"お預入れ"));
    EXPECT_EQ(Heading(d, ewcSummary), S(u"お取引内容"));
    EXPECT_EQ(Heading(d, kKindColumn), S(u"区分"));
    EXPECT_FALSE(d->Lst().GetValid(0));  // 前日残高
    EXPECT_TRUE(d->Lst().GetValid(1));
    EXPECT_EQ(d->BalanceBox()->text(), S(u"340,000"));

    // 区分 dragged over the second summary column lands there.
    // Dragged to the right and back, a column lands on the one under the
    // pointer, though the pointer has not passed that column's middle.
    QHeaderView* head = d->Grid()->horizontalHeader();
    DragSection(head, kKindColumn, kKindColumn + 2);
    EXPECT_EQ(Heading(d, kKindColumn + 2), S(u"区分"));
    DragSection(head, kKindColumn + 2, ewcSummary + 1);
    EXPECT_EQ(Heading(d, ewcSummary + 1), S(u"区分"));
    EXPECT_EQ(d->Lst().GetTekiyo(1).trimmed(), S(u"ATM 現金"));

    // A book without March: the file's own first balance stands in.
    d->AccountBox()->setCurrentIndex(d->AccountBox()->findText(S(u"貸付金")));
    EXPECT_TRUE(d->ChooseAccount());
    EXPECT_EQ(d->StatusMemo()->text(), S(u"残高が一致しました。"));
    reviewed = true;
    d->TakeOverButton()->click();
  });
  w->Execute("DenCsvImport");
  ASSERT_TRUE(reviewed);
  QList<PIDDenpyo> made = Made(*w);
  ASSERT_EQ(made.size(), 2);
  EXPECT_EQ(made[0]->mrDp.mtToriBi, EncodeDate(2025, 4, 3));
  EXPECT_EQ(made[0]->mrDp.mrMsi.value(0).msTekiyo, S(u"ATM 現金"));
  EXPECT_EQ(made[0]->mrDp.mrMsi.value(0).mrK.Credit(), (RKariKashi{S(u"貸付金"), Money(10000) * kMoneyScale}));
  EXPECT_EQ(w->StatusText(), S(u"2件を追加"));
  const QVector<RStatementProfile> profiles = ReadStatementProfiles(settings_->Str("CSV_IMPORT_PROFILES"));
  ASSERT_EQ(profiles.size(), 1);
  EXPECT_EQ(profiles[0].msAccount, S(u"貸付金"));
  EXPECT_EQ(profiles[0].mrLayout.mcSummary, (QVector<int>{1, 5}));

  // The same file again: account and layout come back, the rows the book
  // now holds are marked and unticked.
  ModalDriver again;
  again.Then([&](QWidget* shown) {
    auto* d = qobject_cast<TfrmTmpDenLst*>(shown);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Account(), S(u"貸付金"));
    EXPECT_EQ(Heading(d, ewcSummary + 1), S(u"区分"));
    EXPECT_TRUE(d->Lst().InBook(1));
    EXPECT_FALSE(d->Lst().GetValid(1));
    EXPECT_TRUE(d->Grid()->model()->index(1, ewcDate).data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(d->StatusMemo()->text(), S(u"残高が一致しました。"));
    HoldForAScreenshot();
    d->reject();
  });
  w->Execute("DenCsvImport");
  EXPECT_TRUE(again.Done());
  EXPECT_EQ(Made(*w).size(), 2);
}

TEST_F(CsvImportWindow, AFileThatCannotBeReadIsRefusedWithItsLineAndColumn) {
  const QString path = files_.filePath("broken.csv");
  WriteAll(path, S(u"取引日,摘要,出金,入金,残高\n2025/4/1,A,１０Ｏ,,900\n").toUtf8());
  auto w = Open();
  w->SetCsvFilePick([&](QWidget*) { return path; });
  TBalloonAnswers answers;
  w->Execute("DenCsvImport");
  ASSERT_EQ(answers.texts.size(), 1);
  EXPECT_TRUE(answers.texts[0].startsWith(S(u"2行目「出金」(3列目)の金額が読めません: １０Ｏ")))
      << answers.texts[0].toStdString();
  EXPECT_TRUE(Made(*w).isEmpty());
}

TEST_F(CsvImportWindow, AHeadingRowNotRecognisedIsChosenInTheWindowAndRememberedForTheNextFile) {
  const QString head = S(u"Statement of account\r\nNo. 1234567\r\nDay,Description,Withdrawal,Deposit,Balance\r\n");
  const QString april = files_.filePath("april.csv"), may = files_.filePath("may.csv");
  WriteAll(
      april,
      (head + S(u"2025/4/3,ATM,\"10,000\",,\"90,000\"\r\n2025/4/25,Salary,,\"250,000\",\"340,000\"\r\n")).toUtf8());
  WriteAll(may, (head + S(u"2025/5/7,Rent,\"80,000\",,\"260,000\"\r\n")).toUtf8());
  auto w = Open();
  QString picked = april;
  w->SetCsvFilePick([&](QWidget*) { return picked; });
  ModalDriver modal;
  bool chosen = false;
  modal.Then([&](QWidget* shown) {
    auto* d = qobject_cast<TfrmTmpDenLst*>(shown);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->HeadingRowButton()->isVisible());
    EXPECT_TRUE(d->StatusMemo()->text().startsWith(S(u"見出しの行(取引日・金額などの列名)が見つかりません。")));
    // The records as they stand: the title, then the heading row on the third.
    EXPECT_EQ(d->Grid()->model()->index(0, ewcDate).data().toString(), S(u"Statement of account"));
    EXPECT_EQ(d->Grid()->model()->index(2, ewcPayment).data().toString(), S(u"Description"));
    d->TakeOverButton()->click();  // nothing to take yet
    d->Grid()->setCurrentIndex(d->Grid()->model()->index(2, ewcDate));
    d->HeadingRowButton()->click();
    EXPECT_EQ(Heading(d, ewcDate), S(u"Day"));
    EXPECT_EQ(Heading(d, ewcPayment), S(u"Description"));
    EXPECT_TRUE(d->StatusMemo()->text().contains(S(u"ドラッグして下さい"))) << d->StatusMemo()->text().toStdString();
    HoldForAScreenshot();

    // Description dragged by the mouse over the summary column lands there;
    // Withdrawal, Deposit and Balance move up into their roles.
    DragSection(d->Grid()->horizontalHeader(), ewcPayment, ewcSummary);
    EXPECT_EQ(Heading(d, ewcPayment), S(u"Withdrawal"));
    EXPECT_EQ(Heading(d, ewcReceipt), S(u"Deposit"));
    EXPECT_EQ(Heading(d, ewcBalance), S(u"Balance"));
    EXPECT_EQ(Heading(d, ewcSummary), S(u"Description"));
    EXPECT_TRUE(d->Lst().GetValid(0));
    EXPECT_EQ(d->Lst().GetToriBi(1), EncodeDate(2025, 4, 25));
    EXPECT_EQ(d->BalanceBox()->text(), S(u"340,000"));
    d->AccountBox()->setCurrentIndex(d->AccountBox()->findText(S(u"貸付金")));
    EXPECT_TRUE(d->ChooseAccount());
    chosen = true;
    d->TakeOverButton()->click();
  });
  w->Execute("DenCsvImport");
  ASSERT_TRUE(chosen);
  QList<PIDDenpyo> made = Made(*w);
  ASSERT_EQ(made.size(), 2);
  EXPECT_EQ(made[1]->mrDp.mrMsi.value(0).msTekiyo, S(u"Salary"));
  const QVector<RStatementProfile> profiles = ReadStatementProfiles(settings_->Str("CSV_IMPORT_PROFILES"));
  ASSERT_EQ(profiles.size(), 1);
  EXPECT_EQ(profiles[0].msKey, HeadingRowKey(S(u"Day,Description,Withdrawal,Deposit,Balance")));

  // May's file is laid out by the remembered profile, its account proposed.
  picked = may;
  ModalDriver again;
  again.Then([&](QWidget* shown) {
    auto* d = qobject_cast<TfrmTmpDenLst*>(shown);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->HeadingRowButton()->isVisible());
    EXPECT_EQ(d->Account(), S(u"貸付金"));
    EXPECT_EQ(Heading(d, ewcSummary), S(u"Description"));
    EXPECT_TRUE(d->Lst().GetValid(0));
    d->reject();
  });
  w->Execute("DenCsvImport");
  EXPECT_TRUE(again.Done());
}

TEST_F(CsvImportWindow, ARenamedAccountStaysTheRememberedAccountOfItsProfile) {
  settings_->SetStr("CSV_IMPORT_PROFILES",
                    StatementProfilesText({{S(u"1"), S(u"貸付金"), S(u"貸付金"), RStatementLayout{}}}));
  auto w = Open();
  ModalDriver modal;
  modal.Then([&](QWidget* shown) {
    auto* form = qobject_cast<TfrmKamoku*>(shown);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->Edit().EditName(form->Edit().FindRow(S(u"貸付金")), S(u"役員貸付金")));
    form->btnSetClick();
  });
  w->Execute("SetKamoku");
  EXPECT_TRUE(modal.Done());
  const QVector<RStatementProfile> profiles = ReadStatementProfiles(settings_->Str("CSV_IMPORT_PROFILES"));
  ASSERT_EQ(profiles.size(), 1);
  EXPECT_EQ(profiles[0].msAccount, S(u"役員貸付金"));
  EXPECT_EQ(profiles[0].msName, S(u"役員貸付金"));
}
