// The history window inside the program: the selected voucher's versions
// side by side with the changed fields marked, the deleted vouchers with
// their last content, the book-wide view narrowed by user, kind, day and
// late entry, the late period taken from the settings, and the commands'
// places in the menu and the list's pop-up menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

#include "core/dates.h"
#include "core/numbers.h"
#include "core/sides.h"
#include "storage/den_file.h"
#include "storage/history_view.h"
#include "support/main_window_fixture.h"
#include "support/text_literal.h"
#include "ui/command_table.h"
#include "ui/history_window.h"
#include "ui/list_window.h"
#include "ui/modal_driver.h"
#include "vouchers/denpyo_ops.h"

namespace {

// A household voucher stays changeable once saved; a payment does not.
QString Household(const QDate& day, const QString& summary, int yen) {
  RDenpyo v;
  v.meDenSyu = eds家計;
  v.mtToriBi = EncodeDate(day.year(), day.month(), day.day());
  RDMeisai m;
  m.msTekiyo = summary;
  m.mrK.Debit() = {S(u"事業主元入金"), -yen * kMoneyScale};
  m.mrK.Credit() = {S(u"食費"), -yen * kMoneyScale};
  v.mrMsi = {m};
  return DenpyoToText(v);
}

QString Payment(const QDate& day, const QString& summary, int yen) {
  RDenpyo v;
  v.meDenSyu = eds出金;
  v.mtToriBi = EncodeDate(day.year(), day.month(), day.day());
  RDMeisai m;
  m.msTekiyo = summary;
  m.mrK.Debit() = {S(u"消耗品費"), yen * kMoneyScale};
  m.mrK.Credit() = {S(u"現金"), yen * kMoneyScale};
  v.mrMsi = {m};
  return DenpyoToText(v);
}

// The texts of one column of the window's list.
QStringList Column(const TfrmHistory* w, int column) {
  QStringList texts;
  for (int row = 0; row < w->RowCount(); ++row) texts << w->CellText(row, column);
  return texts;
}

// The field rows marked changed, as "label: old → new".
QStringList MarkedFields(const TfrmHistory* w) {
  QStringList marked;
  QTableWidget* f = w->Fields();
  for (int row = 0; row < f->rowCount(); ++row) {
    if (!f->item(row, TfrmHistory::ehfLabel)->data(TfrmHistory::kChangedRole).toBool()) continue;
    EXPECT_EQ(f->item(row, TfrmHistory::ehfMark)->text(), S(u"≠"));
    marked << f->item(row, TfrmHistory::ehfLabel)->text() + ": " + f->item(row, TfrmHistory::ehfOld)->text() +
                  S(u" → ") + f->item(row, TfrmHistory::ehfNew)->text();
  }
  return marked;
}

QString FieldValue(const TfrmHistory* w, const QString& label, int column) {
  QTableWidget* f = w->Fields();
  for (int row = 0; row < f->rowCount(); ++row) {
    if (f->item(row, TfrmHistory::ehfLabel)->text() == label) return f->item(row, column)->text();
  }
  return QStringLiteral("(none)");
}

void SelectRow(TfrmHistory* w, int row) { w->Records()->setCurrentIndex(w->Records()->model()->index(row, 0)); }

class HistoryWindowTest : public MainWindowFixture {
 protected:
  // Three saves: 文具 and 切手 added (切手 dated long ago: a late entry),
  // 文具 changed by 佐藤, 切手 deleted.
  std::unique_ptr<TfrmTallyo> OpenWithHistory() {
    auto window = Open();
    TDenpyoOps& ops = window->Ops();
    const QDate today = QDate::currentDate();
    TDenID stationery = -1;
    TDenID stamps = -1;
    EXPECT_NE(ops.EntDenpyo(stationery, Household(today, S(u"文具"), 1980), {}), nullptr);
    EXPECT_NE(ops.EntDenpyo(stamps, Payment(today.addMonths(-5), S(u"切手"), 840), {}), nullptr);
    EXPECT_TRUE(window->Book().SaveBook(false));
    window->Book().SetInputUserName(S(u"佐藤"));
    EXPECT_NE(ops.EntDenpyo(stationery, Household(today, S(u"文具とノート"), 2500), {}), nullptr);
    EXPECT_TRUE(window->Book().SaveBook(false));
    for (const auto& e : window->Book().Vouchers()) {
      if (e->miDenID == stamps) {
        EXPECT_TRUE(ops.SetDelDenpyo(e.get()));
      }
    }
    EXPECT_TRUE(window->Book().SaveBook(false));
    return window;
  }

  PIDDenpyo Find(TfrmTallyo& window, const QString& summary) {
    for (const auto& e : window.Book().Vouchers()) {
      if (!e->mbDelFlg && e->mrDp.mrMsi.value(0).msTekiyo == summary) return e.get();
    }
    return nullptr;
  }

  // Runs the command and hands its window to check.
  void WithWindow(TfrmTallyo& window, ECmd id, const std::function<void(TfrmHistory*)>& check) {
    ModalDriver driver;
    bool seen = false;
    driver.Then([&](QWidget* modal) {
      auto* w = qobject_cast<TfrmHistory*>(modal);
      ASSERT_NE(w, nullptr);
      seen = true;
      check(w);
      w->reject();
    });
    window.Execute(id);
    EXPECT_TRUE(seen) << CommandName(id).data();
  }
};

}  // namespace

TEST_F(HistoryWindowTest, TheSelectedVouchersVersionsShowTheirChangedFieldsSideBySide) {
  TBalloonAnswers answers;
  auto window = OpenWithHistory();
  PIDDenpyo stationery = Find(*window, S(u"文具とノート"));
  ASSERT_NE(stationery, nullptr);
  window->DenList()->SelectDLLst({stationery});
  QApplication::processEvents();
  ASSERT_TRUE(window->Action(ECmd::DspDenHistory)->isEnabled());

  WithWindow(*window, ECmd::DspDenHistory, [&](TfrmHistory* w) {
    EXPECT_EQ(w->windowTitle(), S(u"変更履歴 - 伝票 ") + stationery->msLI_DenNo);
    EXPECT_EQ(Column(w, TfrmHistory::ehcKind), (QStringList{S(u"追加"), S(u"変更")}));
    EXPECT_EQ(Column(w, TfrmHistory::ehcUser), (QStringList{S(u"山田"), S(u"佐藤")}));
    // The latest version is current; only what changed is marked.
    EXPECT_EQ(w->Records()->currentIndex().row(), 1);
    QStringList marked = MarkedFields(w);
    marked.removeIf([](const QString& f) { return f.startsWith(S(u"更新日時")) || f.startsWith("SHA-256"); });
    EXPECT_EQ(marked, (QStringList{S(u"更新者: 山田 → 佐藤"), S(u"1行目 摘要: 文具 → 文具とノート"),
                                   S(u"1行目 借方金額: -1980 → -2500"), S(u"1行目 貸方金額: -1980 → -2500")}));
    EXPECT_EQ(FieldValue(w, S(u"1行目 貸方科目"), TfrmHistory::ehfOld), S(u"食費"));
    EXPECT_EQ(FieldValue(w, S(u"1行目 貸方科目"), TfrmHistory::ehfNew), S(u"食費"));
    // The first version: everything is new.
    SelectRow(w, 0);
    EXPECT_EQ(FieldValue(w, S(u"1行目 摘要"), TfrmHistory::ehfNew), S(u"文具"));
    EXPECT_EQ(FieldValue(w, S(u"1行目 摘要"), TfrmHistory::ehfOld), QString());
    EXPECT_TRUE(w->WholeButton()->isEnabled());  // back to the whole book
  });
}

TEST_F(HistoryWindowTest, DeletedVouchersAreListedWithTheirLastContentAndLeadToTheirVersions) {
  TBalloonAnswers answers;
  auto window = OpenWithHistory();
  WithWindow(*window, ECmd::DspDelDenpyo, [&](TfrmHistory* w) {
    EXPECT_EQ(w->windowTitle(), S(u"変更履歴 - 削除された伝票"));
    ASSERT_EQ(Column(w, TfrmHistory::ehcKind), QStringList{S(u"削除")});
    EXPECT_EQ(FieldValue(w, S(u"1行目 摘要"), TfrmHistory::ehfOld), S(u"切手"));
    EXPECT_EQ(FieldValue(w, S(u"1行目 借方金額"), TfrmHistory::ehfOld), S(u"840"));
    const QString number = w->CellText(0, TfrmHistory::ehcNumber);
    // Enter on the row: that voucher's whole history.
    w->Records()->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w->Records(), &enter);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), S(u"変更履歴 - 伝票 ") + number);
    EXPECT_EQ(Column(w, TfrmHistory::ehcKind), (QStringList{S(u"追加"), S(u"削除")}));
    ASSERT_TRUE(w->WholeButton()->isEnabled());
    w->WholeButton()->click();
    EXPECT_TRUE(w->ScopeFile().isEmpty());
    EXPECT_GE(w->RowCount(), 5);  // the start, two additions, the change, the deletion
  });
}

TEST_F(HistoryWindowTest, TheBookWideViewIsNarrowedByUserKindDayAndLateEntry) {
  TBalloonAnswers answers;
  auto window = OpenWithHistory();
  WithWindow(*window, ECmd::DspBookHistory, [&](TfrmHistory* w) {
    EXPECT_EQ(w->windowTitle(), S(u"変更履歴 - 帳簿全体"));
    const int all = w->RowCount();
    w->UserBox()->setCurrentText(S(u"佐藤"));
    EXPECT_EQ(Column(w, TfrmHistory::ehcKind), (QStringList{S(u"変更"), S(u"削除")}));
    w->UserBox()->setCurrentIndex(0);
    w->KindBox()->setCurrentText(S(u"追加"));
    EXPECT_EQ(Column(w, TfrmHistory::ehcKind), (QStringList{S(u"追加"), S(u"追加")}));
    // Only the stamps, dated five months before they were entered, are late.
    EXPECT_EQ(Column(w, TfrmHistory::ehcLate), (QStringList{QString(), S(u"遅延入力")}));
    w->KindBox()->setCurrentIndex(0);
    w->LateOnlyBox()->setChecked(true);
    ASSERT_EQ(w->RowCount(), 1);
    EXPECT_TRUE(w->CellText(0, TfrmHistory::ehcChanges).contains(S(u"切手")));
    w->LateOnlyBox()->setChecked(false);
    // The day of the change: from tomorrow nothing, from today everything;
    // a day that cannot be read bounds nothing.
    const QDate today = QDate::currentDate();
    w->FromBox()->setText(today.addDays(1).toString("yyyy/MM/dd"));
    EXPECT_EQ(w->RowCount(), 0);
    w->FromBox()->setText(today.toString("yyyy/M/d"));
    w->ToBox()->setText("2025/13/40");
    EXPECT_EQ(w->RowCount(), all);
  });
}

TEST_F(HistoryWindowTest, TheLatePeriodIsTheProgramSettingShownInTheSettingsWindow) {
  TBalloonAnswers answers;
  EXPECT_EQ(settings_->Int(kHistLateMonthsKey), kDefaultLateMonths);
  {
    TfrmConfig config(*settings_, nullptr);
    config.Fill(RConfigOpen{});
    auto* box = config.findChild<QLineEdit*>("txtHistLateMonths");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "2");
  }
  ASSERT_TRUE(settings_->SetInt(kHistLateMonthsKey, 6));
  auto window = OpenWithHistory();
  WithWindow(*window, ECmd::DspBookHistory, [&](TfrmHistory* w) {
    w->LateOnlyBox()->setChecked(true);
    EXPECT_EQ(w->RowCount(), 0);  // five months are within six
  });
}

TEST_F(HistoryWindowTest, TheCommandsSitInTheViewMenuAndTheListsPopUpMenu) {
  TBalloonAnswers answers;
  auto window = OpenWithHistory();
  QStringList view;
  QAction* history = nullptr;
  for (QAction* a : window->Menu(S(u"表示"))->actions()) {
    view << a->text();
    if (a->objectName() == "proxyHistory") history = a;
  }
  // One key for the selected voucher's or ledger item's history, as the
  // active window chooses.
  ASSERT_NE(history, nullptr);
  EXPECT_TRUE(history->shortcuts().contains(QKeySequence("Ctrl+H")));
  EXPECT_EQ(window->Action(ECmd::DspBookHistory)->shortcut(), QKeySequence("Ctrl+Shift+H"));
  EXPECT_TRUE(view.contains(CommandOf(ECmd::DspBookHistory).msCaption));
  EXPECT_TRUE(view.contains(CommandOf(ECmd::DspDelDenpyo).msCaption));
  QAction* popUp = nullptr;
  for (QMenu* m : window->DenList()->findChildren<QMenu*>()) {
    for (QAction* a : m->actions()) {
      if (a->text() == S(u"伝票の変更履歴...")) popUp = a;
    }
  }
  ASSERT_NE(popUp, nullptr);
  window->DenList()->SelectDLAll();
  QApplication::processEvents();
  EXPECT_TRUE(popUp->isEnabled());
  bool seen = false;
  ModalDriver driver;
  driver.Then([&](QWidget* modal) {
    seen = qobject_cast<TfrmHistory*>(modal) != nullptr;
    static_cast<QDialog*>(modal)->reject();
  });
  popUp->trigger();
  EXPECT_TRUE(seen);
}
