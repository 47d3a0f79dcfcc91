// 繰越処理 from the main window: from the menu through the opening-balance
// window to the new year opened again, the starting conditions, the window's
// refusal of an existing archive, and the archive opened for reference.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <map>

#include "accounts/kamoku_load.h"
#include "book/folders.h"
#include "core/dates.h"
#include "core/sides.h"
#include "exchange/web_paste.h"
#include "modal_driver.h"
#include "program_fixture.h"
#include "storage/den_file.h"
#include "support/temp_dir.h"
#include "support/text_literal.h"
#include "ui/bllon_msg.h"
#include "ui/ks_window.h"
#include "ui/opening_window.h"
#include "vouchers/denpyo_ops.h"

namespace {

// Builds the text of a transfer voucher dated in 2024. Its single line debits and credits the same
// account amount, so each voucher keeps debit and credit equal. The voucher number text is set to
// "0".
QString Voucher(int month, int day, const QString& debit, const QString& credit, Money yen) {
  RDenpyo v;
  v.meDenSyu = eds振替;
  v.mtToriBi = EncodeDate(2024, month, day);
  v.msDenNo = QStringLiteral("0");
  RDMeisai m;
  m.msTekiyo = S(u"取引");
  // Amounts are given in whole yen and multiplied by kMoneyScale. For example, 15000 is stored as
  // 15000 * kMoneyScale in the book's units.
  m.mrK.Debit() = {debit, yen * kMoneyScale};
  m.mrK.Credit() = {credit, yen * kMoneyScale};
  v.mrMsi = {m};
  return DenpyoToText(v);
}

// The opening balance of an account; 0 when the book has no balance row
// for it (no voucher names it).
Money OpeningOf(TBook& book, const QString& account) {
  // Scans the balance list at index 0 and returns the opening balance of the first row whose
  // account text matches. An account with no row falls through to 0, so a zero row and a missing
  // row look the same to callers.
  for (const RZandakaAl& row : book.Balances().List(0)) {
    if (row.mrZ.msSKamoku == account) return row.mrZ.myKisyuZan;
  }
  return 0;
}

class MainWindowCarryTest : public ProgramFixture {
 protected:
  // The book year 令和6 with a sale and an expense, saved.
  std::unique_ptr<TfrmTallyo> OpenYear() {
    // Starts from the fixture's folders and overrides only the year text and year number. The
    // proposed archive then ends in 令和6, and the carried year starts in 2025.
    RResolvedFolders f = Folders();
    f.msNendoText = S(u"令和6");
    f.miNendoYear = 2024;
    auto window = std::make_unique<TfrmTallyo>(f, settings_);
    window->show();
    // EXPECT rather than ASSERT is used because the helper returns a value. A failure is reported,
    // but the window is still handed back.
    EXPECT_TRUE(window->FirstActivation());
    TDenpyoOps& ops = window->Ops();
    // The two vouchers leave 現金 at 15000 - 4800 = 10200 yen. That is the opening balance the carry
    // tests expect for it in the new year.
    EXPECT_NE(ops.MakeNewDenpyo(Voucher(3, 15, S(u"現金"), S(u"売上"), 15000), true, {}, false), nullptr);
    EXPECT_NE(ops.MakeNewDenpyo(Voucher(4, 20, S(u"消耗品費"), S(u"現金"), 4800), true, {}, false), nullptr);
    // Saving and clearing the modified flag gives the saved state the carry command needs. An
    // unsaved book is refused, as a later test shows.
    EXPECT_TRUE(window->Book().SaveBook(false));
    window->Book().SetModified(false);
    return window;
  }
  // The archive folder the opening-balance window is expected to propose: den.令和6 under the
  // fixture's temporary folder.
  QString Archive() const { return tmp_.filePath(S(u"den.令和6")); }
  // Runs the command from its menu item.
  static void RunFromMenu(TfrmTallyo& window) {
    // An ASSERT failing inside this static helper only leaves the helper, so callers carry on.
    // They check their own results afterwards.
    QAction* item = window.Action("KurikoshiSyori");
    ASSERT_TRUE(window.Menu(S(u"科目/残高"))->actions().contains(item));
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
  }
};

}  // namespace

TEST_F(MainWindowCarryTest, TheCommandRunsFromTheMenuThroughTheOpeningWindowAndOpensTheNewYear) {
  // A web-paste entry naming 現金 is stored before the year opens. The end of the test then checks
  // that it still resolves against the new year's account list.
  settings_.SetStr("WEBPASTE_SKAMOKU_LST", WebPasteSKamokuLstText({{"4711", S(u"現金")}}));
  auto window = OpenYear();
  // The driver answers modal windows in the order of its Then callbacks. It records each balloon's
  // text in balloonTexts, which is checked after the run.
  ModalDriver driver;
  bool windowSeen = false;
  driver.Then([&](QWidget* modal) {
    auto* w = qobject_cast<TfrmKisyuZan*>(modal);
    ASSERT_NE(w, nullptr);
    windowSeen = true;
    EXPECT_EQ(w->Mode(), kzmKurikoshi);
    EXPECT_EQ(w->windowTitle(), S(u"繰越処理"));
    EXPECT_EQ(QDir::fromNativeSeparators(w->ZenDenTaihiDir()), Archive());
    // Carrying from the 2024 year starts the new year's transactions on 2025-01-01.
    EXPECT_EQ(w->ToriKaishiBi(), EncodeDate(2025, 1, 1));
    EXPECT_EQ(w->NyuuryokuSya(), UserName());
    EXPECT_TRUE(w->ZenkiKurikoshi());
    // Rows are matched by the account text in column 0. Only 現金's amount is checked: 10200 yen
    // times kMoneyScale.
    for (int i = 0; i < w->LstCnt(); ++i) {
      if (w->Grid()->item(i, 0)->text() == S(u"現金")) {
        EXPECT_EQ(w->Amount(i), (15000 - 4800) * kMoneyScale);
      }
    }
    // A picture of the window goes to the system temp folder for inspection. Nothing is asserted
    // on it.
    w->grab().save(QDir::temp().filePath("tallyo-carry-window.png"));
    w->SetButton()->click();
  });
  RunFromMenu(*window);
  ASSERT_TRUE(windowSeen);
  // Exactly two balloons are expected: the confirmation before the carry and the completion
  // message after it.
  ASSERT_EQ(driver.balloonTexts.size(), 2);
  EXPECT_EQ(driver.balloonTexts[0], S(u"「繰越処理」を実行しますか"));
  EXPECT_TRUE(driver.balloonTexts[1].startsWith(S(u"「繰越処理」が完了しました。")))
      << driver.balloonTexts[1].toStdString();

  // The finished year lies in the archive with its work files and the
  // settings copy; the voucher folder holds the new year, saved.
  EXPECT_EQ(QDir(Archive()).entryList({"*.DEN"}, QDir::Files).size(), 2);
  // Either name of the work list file is accepted in the archive's WorkDir.
  EXPECT_TRUE(QFileInfo::exists(Archive() + "/WorkDir/$DENLST.DAT") ||
              QFileInfo::exists(Archive() + "/WorkDir/DENLST.DAT"));
  EXPECT_FALSE(QDir(Archive() + "/WorkDir").entryList({"*tallyo.INI"}, QDir::Files).isEmpty());
  EXPECT_FALSE(QDir(den_).entryList({"*.DEN"}, QDir::Files).isEmpty());
  TBook& book = window->Book();
  EXPECT_FALSE(book.Modified());
  // Every voucher except the new-input row must be an opening-balance voucher dated on the new
  // year's first day.
  for (const auto& e : book.Vouchers()) {
    if (e->msDLStat.has(sds新入力行)) continue;
    EXPECT_EQ(e->mtLI_ToriBi, EncodeDate(2025, 1, 1));
    EXPECT_TRUE(e->mbLI_KisyuFlg);
  }
  EXPECT_EQ(OpeningOf(book, S(u"現金")), (15000 - 4800) * kMoneyScale);
  // Passes whether 売上 has a zero row or no row at all, since OpeningOf returns 0 in both cases.
  EXPECT_EQ(OpeningOf(book, S(u"売上")), 0);
  // The archive must head the reopen list in memory and also be stored under REOPEN_STARTREF1 in
  // the reloaded settings.
  EXPECT_EQ(window->ReopenList().value(0), FolderSetting(Archive()));
  EXPECT_EQ(Reloaded().Str("REOPEN_STARTREF1"), FolderSetting(Archive()));
  EXPECT_TRUE(window->Action("WriteData")->isEnabled());
  EXPECT_TRUE(window->menuBar()->isEnabled());
  // The ledger depreciates the new year.
  EXPECT_EQ(window->Ledger()->Year(), 2025);
  // The settings that name accounts follow the account list.
  const TAppSettings stored = Reloaded();
  // The stored account order must equal the one derived from the new book's account list.
  EXPECT_EQ(stored.Str("ORD_KAMOKULST"), KamokuUserStrsOf(book.Accounts()).msOrd);
  const QVector<RWebPasteSKamokuLst> pages =
      ReadWebPasteSKamokuLst(stored.Str("WEBPASTE_SKAMOKU_LST"), book.Accounts());
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(pages[0].msKey, "4711");
  EXPECT_EQ(pages[0].msSKamoku, S(u"現金"));
}

TEST_F(MainWindowCarryTest, CancelOrNoStopsWithTheStatusAndMovesNothing) {
  auto window = OpenYear();
  const auto before = FilesUnder(den_);
  // Runs two ways to stop: rejecting the window, or accepting it and then answering the
  // confirmation balloon with いいえ.
  for (bool cancelInWindow : {true, false}) {
    SCOPED_TRACE(cancelInWindow);
    ModalDriver driver;
    driver.Then([cancelInWindow](QWidget* modal) {
      auto* w = qobject_cast<TfrmKisyuZan*>(modal);
      ASSERT_NE(w, nullptr);
      if (cancelInWindow) {
        w->reject();
      } else {
        w->SetButton()->click();
      }
    });
    driver.Then([](QWidget* modal) {
      auto* balloon = qobject_cast<TfrmBllonMsg*>(modal);
      ASSERT_NE(balloon, nullptr);
      // Clicks every visible button whose caption starts with いいえ, which refuses the confirmation.
      for (QPushButton* b : balloon->VisibleButtons()) {
        if (b->text().startsWith(S(u"いいえ"))) b->click();
      }
    });
    RunFromMenu(*window);
    EXPECT_EQ(window->StatusText(), S(u"繰越処理の中断"));
    EXPECT_EQ(window->StatusStyle(), EStatusStyle::Normal);
    EXPECT_FALSE(QFileInfo::exists(Archive()));
    // The snapshot is taken once, before the loop, so the second pass also proves the first pass
    // moved nothing.
    EXPECT_EQ(FilesUnder(den_), before);
    EXPECT_TRUE(window->menuBar()->isEnabled());
  }
}

TEST_F(MainWindowCarryTest, AnUnsavedBookOrAProvisionalClosingWithoutMarksIsRefusedWithItsMessage) {
  auto window = OpenYear();
  // Adding a voucher after the save marks the book modified, so the command must refuse with the
  // save-first message.
  EXPECT_NE(window->Ops().MakeNewDenpyo(Voucher(5, 1, S(u"現金"), S(u"売上"), 100), true, {}, false), nullptr);
  RunFromMenu(*window);
  ASSERT_NE(CurrentBllon(), nullptr);
  EXPECT_EQ(CurrentBllon()->Text(), S(u"データを「全て保存」してから、再度、「繰越処理」を実施してください"));
  // Each balloon is closed before the next run, so CurrentBllon then refers to the new message.
  CloseCurrentBllon();
  EXPECT_TRUE(window->Book().SaveBook(false));
  window->Book().SetModified(false);

  // Provisional-closing mode with no marked vouchers gives the second refusal. The mode is
  // switched back off afterwards.
  window->Book().SetKariJimeMode(true);
  RunFromMenu(*window);
  ASSERT_NE(CurrentBllon(), nullptr);
  EXPECT_EQ(CurrentBllon()->Text(), S(u"仮〆伝票を一件以上、設定してください"));
  CloseCurrentBllon();
  window->Book().SetKariJimeMode(false);
  // Neither refusal may have created the archive folder.
  EXPECT_FALSE(QFileInfo::exists(Archive()));
}

// The window refuses an archive folder that exists, also under a name that
// differs only in letter case (a case-insensitive file system would meet
// it), and one inside the voucher folder.
TEST_F(MainWindowCarryTest, TheWindowRefusesAnArchiveThatExistsInAnyLetterCase) {
  auto window = OpenYear();
  // Creates DEN.令和6, which differs from the proposed archive name only in letter case.
  ASSERT_TRUE(QDir().mkpath(tmp_.filePath(S(u"DEN.令和6"))));
  const struct {
    QString typed;
    QString message;
  } cases[] = {
      {tmp_.filePath(S(u"DEN.令和6")), S(u"既に存在します。異なるフォルダ名を指定してください。")},
      {Archive(), S(u"既に存在します。異なるフォルダ名を指定してください。")},
      {den_ + "inside", S(u"伝票フォルダの中には保管出来ません:") + den_ + "inside"},
  };
  ModalDriver driver;
  driver.Then([&](QWidget* modal) {
    auto* w = qobject_cast<TfrmKisyuZan*>(modal);
    ASSERT_NE(w, nullptr);
    for (const auto& c : cases) {
      w->SetZenDenTaihiDir(c.typed);
      w->SetButton()->click();  // the balloon waits; the driver answers it
      // After each refusal the window must still be open, so the next case can be typed into it.
      EXPECT_TRUE(w->isVisible());
    }
    // Rejecting after the three refusals ends the run as a cancel, which gives the 中断 status.
    w->reject();
  });
  RunFromMenu(*window);
  // One balloon per case, in the order of the cases table.
  ASSERT_EQ(driver.balloonTexts.size(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(driver.balloonTexts[i], cases[i].message);
  EXPECT_FALSE(QFileInfo::exists(Archive()));
  EXPECT_EQ(window->StatusText(), S(u"繰越処理の中断"));
}

// A reference start on the archive, as a second process makes it: the old
// year is shown, every changing command is off, and closing writes nothing.
TEST_F(MainWindowCarryTest, TheArchiveOpensForReferenceShowingTheOldYearAndStaysUnchanged) {
  {
    // The carry runs in its own scope and the window closes there, so the archive exists and the
    // first window is gone before the reference start.
    auto window = OpenYear();
    ModalDriver driver;
    driver.Then([](QWidget* modal) { qobject_cast<TfrmKisyuZan*>(modal)->SetButton()->click(); });
    RunFromMenu(*window);
    ASSERT_TRUE(QFileInfo(Archive()).isDir());
    window->close();
  }
  // Snapshot of the archive's files, compared once the reference session has closed.
  const auto before = FilesUnder(Archive());
  ASSERT_FALSE(before.empty());
  RStartEnv env{{Archive()}, tmp_.path(), "tallyo", "pc", UserName(), "Tallyo"};
  const RResolvedFolders folders = ResolveFolders(env);
  // Resolving a start on the archive must select reference mode with no fatal message. The work
  // folder must be the archive's own WorkDir.
  ASSERT_TRUE(folders.mbRefMode);
  ASSERT_TRUE(folders.msFatal.isEmpty()) << folders.msFatal.toStdString();
  EXPECT_EQ(folders.msWorkDir, FolderSetting(Archive() + "/WorkDir"));
  TAppSettings settings(folders.msSettingsFolder, folders.msSettingsName, folders.msInputUserName,
                        folders.msComputerSection, folders.mbRefMode);
  settings.Load();
  {
    TfrmTallyo reference(folders, settings);
    reference.show();
    ASSERT_TRUE(reference.FirstActivation());
    EXPECT_TRUE(reference.windowTitle().contains(S(u" - 参照")));
    int vouchers = 0;
    // Counts vouchers other than the new-input row. All must be dated 2024, and the two made by
    // OpenYear are expected.
    for (const auto& e : reference.Book().Vouchers()) {
      if (e->msDLStat.has(sds新入力行)) continue;
      ++vouchers;
      EXPECT_EQ(DecodeDate(e->mtLI_ToriBi).year(), 2024);
    }
    EXPECT_EQ(vouchers, 2);
    // Each listed changing command must be disabled in the reference window.
    for (const char* name : {"WriteData", "KurikoshiSyori", "ModeKariJime", "NewDenpyo", "DenpyoDel", "DenpyoCopy",
                             "DenpyoInv", "DenTxtClipPaste", "CreateKSDen", "KasHikateKeijyo", "NewDaicho"}) {
      EXPECT_FALSE(reference.Action(name)->isEnabled()) << name;
    }
    // WriteData is executed directly, past its disabled action. Neither it nor closing may change
    // the archive's file list.
    reference.Execute("WriteData");
    EXPECT_TRUE(reference.close());
  }
  EXPECT_EQ(FilesUnder(Archive()), before);
}
