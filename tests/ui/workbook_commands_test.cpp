// The statutory-book commands of the main window: the journal books, the
// seven subsidiary-book commands and the household book run through the
// command path, ask for the period (and the accounts of a per-account book,
// remembered for the next run, or the household book's entries), and write
// their files where the settings say.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>

#include "accounts/kamoku_file.h"
#include "accounts/kamoku_lst.h"
#include "modal_driver.h"
#include "program_fixture.h"
#include "storage/den_file.h"
#include "support/test_voucher.h"
#include "support/text_literal.h"
#include "ui/bllon_msg.h"
#include "ui/command_table.h"
#include "ui/cre_qz_nenki.h"
#include "vouchers/denpyo_ops.h"
#include "workbook/cre_qz_kakeibo.h"

namespace {

// Opens the program on the fixture's book and sends every book into out_ as separate files, so
// each test can look for a file by its name.
class WorkbookCommands : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    // The trailing slash lets file names be appended straight onto out_ in Read and in the
    // QFileInfo::exists checks.
    out_ = tmp_.filePath("out") + "/";
    settings_.SetInt("XLDIR_OPT", 1);
    settings_.SetFolder("XLDIR_PATH", out_);
    settings_.SetInt("AFTER_CREATE_QZ", 0);
    settings_.SetBool("XLXML_2003", false);  // one file per book: easy to look into
  }
  // Closes any balloon left open, clears the book's modified flag before the window is destroyed,
  // then lets pending events run before the next test.
  void TearDown() override {
    CloseCurrentBllon();
    if (window_) window_->Book().SetModified(false);
    window_.reset();
    QApplication::processEvents();
  }
  // Accounts of the kinds the per-account books offer, added to the
  // default list before the program opens the book.
  void AddAccounts(std::initializer_list<std::pair<const char16_t*, EKKind>> accounts) {
    // Reads the book's current account file, appends the new rows and writes the list back before
    // Open. An ASSERT here returns from this helper only, so the caller carries on even if the
    // file could not be read.
    TKamokuLst list;
    bool found = false;
    ASSERT_TRUE(ReadKamokuFile(den_, list, found).mbOk);
    QVector<RAKamoku> rows = list.Accounts();
    for (const auto& [name, kind] : accounts) {
      RAKamoku a;
      a.mcSAKamoku = {S(name)};
      a.mr.meKKind = kind;
      a.mr.mbNFUse = true;
      rows.push_back(a);
    }
    list.SetLst(rows);
    ASSERT_TRUE(WriteKamokuFile(den_, list).mbOk);
  }
  void Open() {
    window_ = OpenProgram();
    window_->SetTemplateFolder(QStringLiteral(TALLYO_SOURCE_DIR "/templates/"));
  }
  void Enter(EDenSyu kind, int day, const char16_t* debit, const char16_t* credit, Money yen,
             const char16_t* summary = u"摘要") {
    TDenID id = -1;
    const RDenpyo v = TestVoucher(kind, day, S(debit), S(credit), yen, S(summary));
    // An id of -1 lets EntDenpyo choose the voucher's id. The empty options ask for nothing beyond
    // entering the voucher.
    ASSERT_NE(window_->Ops().EntDenpyo(id, DenpyoToText(v), {}), nullptr);
  }
  QString Read(const char16_t* file) const {
    QFile f(out_ + S(file));
    // A missing file reads as an empty string, so a contains check on it fails the test rather
    // than crashing it.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  // Answers the period dialog: untick the named accounts, then 開始.
  void StartDialog(ModalDriver& driver, const QString& caption, QStringList* offered = nullptr,
                   const QStringList& untick = {}) {
    // The lambda runs only when the dialog appears, after StartDialog has returned. It therefore
    // copies caption and untick, and the list that offered points to must outlive the command.
    driver.Then([=](QWidget* modal) {
      auto* dialog = qobject_cast<TfrmCreQZNenki*>(modal);
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->windowTitle(), caption);
      if (offered) {
        offered->clear();
        // Every offered account is collected before any unticking, so the list shows what the
        // dialog proposed.
        for (int i = 0; i < dialog->LstCnt(); ++i) *offered << dialog->Lst(i);
      }
      for (int i = 0; i < dialog->LstCnt(); ++i) {
        if (untick.contains(dialog->Lst(i))) dialog->SetLstVal(i, false);
      }
      dialog->StartButton()->click();
    });
  }
  QString DoneText() const { return S(u"フォルダ「") + QDir::toNativeSeparators(out_) + S(u"」に作成しました。"); }

  std::unique_ptr<TfrmTallyo> window_;
  QString out_;
};

}  // namespace

TEST_F(WorkbookCommands, TheJournalCommandWritesTheThreeBooksInTheLedgerFormAndPageSizeOfTheSettings) {
  // Ledger kind 1 must produce the balance-form ledger file and not the plain one. Ten rows per
  // page forces the journal onto a second page.
  settings_.SetInt("MOTOCYO_KIND", 1);
  settings_.SetInt("MAX_SHIWAKELINPERPAGE", 10);
  Open();
  // Six receipts of 1000 to 6000 yen add up to 21000, which the trial balance must show.
  for (int day = 1; day <= 6; ++day) Enter(eds入金, day, u"現金", u"売上", 1000 * day);
  ModalDriver driver;
  StartDialog(driver, S(u"仕訳帳、総勘定元帳、合計残高試算表ファイルの生成"));
  ASSERT_TRUE(window_->Action("CreQZSHIWAKE")->isEnabled());
  window_->Execute("CreQZSHIWAKE");
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(window_->StatusText(), DoneText());
  EXPECT_TRUE(QFileInfo::exists(out_ + S(u"総勘定元帳(残高式).XLS")));
  EXPECT_FALSE(QFileInfo::exists(out_ + S(u"総勘定元帳.XLS")));
  EXPECT_TRUE(Read(u"合計残高試算表.XLS").contains("21000"));
  // Six vouchers of three rows do not fit on pages of ten rows.
  EXPECT_TRUE(Read(u"仕訳帳.XLS").contains(S(u"次ページへ")));
  EXPECT_TRUE(window_->Action("WriteData")->isEnabled());
}

// Each subsidiary-book command: its caption, the accounts it offers and the
// file it writes.
struct RHojyoCase {
  const char* command;
  const char16_t* caption;
  QStringList offered;
  const char16_t* file;
};

TEST_F(WorkbookCommands, EverySubsidiaryBookCommandOffersTheAccountsOfItsKindsAndWritesItsBook) {
  AddAccounts({{u"普通預金", ekk普通預金}, {u"売掛金", ekk売掛金}, {u"買掛金", ekk買掛金}});
  Open();
  Enter(eds入金, 2, u"現金", u"売上", 5000);
  Enter(eds振替, 3, u"普通預金", u"現金", 3000);
  Enter(eds振替, 4, u"売掛金", u"売上", 7000);
  Enter(eds振替, 5, u"仕入", u"買掛金", 2000);
  // The summary keeps its prefix as written. Only the text after it is looked for in the
  // bills-receivable book at the end.
  Enter(eds振替, 6, u"受取手形", u"売掛金", 4000, u"<12:2025/6/30>手形受取");
  Enter(eds振替, 7, u"買掛金", u"支払手形", 1500, u"<88:2025/7/31>手形振出");
  // The cash book offers no list. The payables book offers 貸倒引当金 from the default accounts as well
  // as the added 買掛金.
  const RHojyoCase cases[] = {
      {"CreQZGENKINSUI", u"現金出納帳ファイルの生成", {}, u"現金出納帳.XLS"},
      {"CreQZYOKINSUI", u"預金出納帳ファイルの生成", {S(u"普通預金")}, u"預金出納帳.XLS"},
      {"CreQZURIKAKE", u"売掛帳(未収金出納帳)ファイルの生成", {S(u"売掛金")}, u"売掛帳.XLS"},
      {"CreQZKAIKAKE",
       u"買掛帳(未払金、貸倒引当金出納帳)ファイルの生成",
       {S(u"貸倒引当金"), S(u"買掛金")},
       u"買掛帳.XLS"},
      {"CreQZUKETORITE", u"受取手形記入帳ファイルの生成", {S(u"受取手形")}, u"受取手形記入帳.XLS"},
      {"CreQZSHIHARAITE", u"支払手形記入帳ファイルの生成", {S(u"支払手形")}, u"支払手形記入帳.XLS"},
  };
  for (const RHojyoCase& c : cases) {
    // Names the command in any failure inside this pass of the loop.
    SCOPED_TRACE(c.command);
    QStringList offered;
    ModalDriver driver;
    StartDialog(driver, S(c.caption), &offered);
    ASSERT_TRUE(window_->Action(c.command)->isEnabled());
    window_->Execute(c.command);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(offered, c.offered);
    EXPECT_TRUE(QFileInfo::exists(out_ + S(c.file)));
    EXPECT_EQ(window_->StatusText(), DoneText());
  }
  EXPECT_TRUE(Read(u"受取手形記入帳.XLS").contains(S(u"手形受取")));
  // 5000 came into cash and 3000 went out to 普通預金, leaving 2000.
  EXPECT_TRUE(Read(u"現金出納帳.XLS").contains("2000"));  // the closing balance 5000 - 3000
}

TEST_F(WorkbookCommands, TheAccountsChosenForABookAreTickedNextTimeAndUsedByTheAllBooksCommand) {
  AddAccounts({{u"普通預金", ekk普通預金}, {u"当座預金", ekk当座預金}});
  Open();
  Enter(eds振替, 3, u"普通預金", u"現金", 3000);
  Enter(eds振替, 4, u"当座預金", u"現金", 4000);
  ModalDriver first;
  // 当座預金 is unticked, so only 普通預金 must be remembered for the deposit book.
  StartDialog(first, S(u"預金出納帳ファイルの生成"), nullptr, {S(u"当座預金")});
  window_->Execute("CreQZYOKINSUI");
  EXPECT_TRUE(first.Done());
  EXPECT_EQ(window_->RememberedQZAccounts(EHojyoBook::Deposit), QStringList{S(u"普通預金")});

  ModalDriver second;
  second.Then([](QWidget* modal) {
    auto* dialog = qobject_cast<TfrmCreQZNenki*>(modal);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->LstCnt(), 2);
    // Each row must be ticked exactly when it is 普通預金, whatever order the two rows come in.
    EXPECT_EQ(dialog->LstVal(0), dialog->Lst(0) == S(u"普通預金"));
    EXPECT_EQ(dialog->LstVal(1), dialog->Lst(1) == S(u"普通預金"));
    // Cancel writes nothing and leaves the remembered choice as it was.
    dialog->CancelButton()->click();
  });
  window_->Execute("CreQZYOKINSUI");
  EXPECT_TRUE(second.Done());

  // 補助帳簿シートを全て生成 shows no list and takes each book's choice.
  QFile::remove(out_ + S(u"預金出納帳.XLS"));
  // The list starts with a dummy entry. An empty list afterwards proves that the dialog was shown,
  // cleared the list and offered no accounts.
  QStringList offered{"x"};
  ModalDriver all;
  StartDialog(all, S(u"補助帳簿ファイルを全て生成"), &offered);
  window_->Execute("CreQZHOJYO");
  EXPECT_TRUE(all.Done());
  EXPECT_TRUE(offered.isEmpty());
  const QString deposit = Read(u"預金出納帳.XLS");
  EXPECT_TRUE(deposit.contains(S(u"[普通預金]")));
  EXPECT_FALSE(deposit.contains(S(u"[当座預金]")));
  EXPECT_TRUE(QFileInfo::exists(out_ + S(u"現金出納帳.XLS")));
  EXPECT_EQ(window_->StatusText(), DoneText());
}

TEST_F(WorkbookCommands, ABookWithoutAccountsOrWithoutPostingsSaysSoInABalloon) {
  // The opposite of the fixture's one-file-per-book setting, so the command prepares the single
  // 補助帳簿.xml workbook that is checked for at the end.
  settings_.SetBool("XLXML_2003", true);
  Open();
  // No account of a deposit kind: no dialog at all.
  window_->Execute("CreQZYOKINSUI");
  ASSERT_NE(CurrentBllon(), nullptr);
  EXPECT_EQ(CurrentBllon()->Text(), S(u"対象科目が有りません"));
  CloseCurrentBllon();

  // 受取手形 exists but has no bill: the prepared workbook is removed.
  ModalDriver driver;
  StartDialog(driver, S(u"受取手形記入帳ファイルの生成"));
  window_->Execute("CreQZUKETORITE");
  EXPECT_TRUE(driver.Done());
  ASSERT_NE(CurrentBllon(), nullptr);
  EXPECT_EQ(CurrentBllon()->Text(), S(u"対象データが1件もありません。"));
  EXPECT_FALSE(QFileInfo::exists(out_ + S(u"補助帳簿.xml")));
}

TEST_F(WorkbookCommands, TheHouseholdCommandOffersTheWholeBookAndTheUsersAndWritesABookPerTickedEntry) {
  Open();
  Enter(eds出金, 3, u"食費", u"現金", 2500);
  const QString user = window_->Book().InputUserName();
  // The expected entries come from the same function the command uses. They must include the whole
  // book and the current user, so at least two.
  const QStringList expected = KakeiboEntriesOffered(window_->Book());
  ASSERT_GE(expected.size(), 2);
  ASSERT_TRUE(expected.contains(user));
  ModalDriver driver;
  QStringList offered;
  QList<bool> ticked;
  QString heading;
  driver.Then([&](QWidget* modal) {
    auto* dialog = qobject_cast<TfrmCreQZNenki*>(modal);
    ASSERT_NE(dialog, nullptr);
    // The caption is the hint that the command table gives for the command.
    EXPECT_EQ(dialog->windowTitle(), CommandHint(*FindCommand("CreQZKakeibo")));
    heading = dialog->Heading();
    for (int i = 0; i < dialog->LstCnt(); ++i) {
      offered << dialog->Lst(i);
      ticked << dialog->LstVal(i);
    }
    dialog->StartButton()->click();
  });
  ASSERT_TRUE(window_->Action("CreQZKakeibo")->isEnabled());
  window_->Execute("CreQZKakeibo");
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(heading, S(u"出力項目"));
  EXPECT_EQ(offered, expected);
  // "(総合)" and the current input user are ticked, nobody else.
  for (int i = 0; i < offered.size(); ++i) EXPECT_EQ(ticked.value(i), i == 0 || offered[i] == user) << i;
  EXPECT_EQ(window_->StatusText(), DoneText());
  EXPECT_TRUE(Read(u"家計簿.XLS").contains("2500"));
  // Each ticked user gets a book of their own, named with the user in brackets before 家計簿.
  EXPECT_TRUE(QFileInfo::exists(out_ + "[" + user + S(u"]家計簿.XLS")));
}

TEST_F(WorkbookCommands, TheOutputDialogShowsTheFormatOfTheSettingsAndKeepsTheOneChosen) {
  Open();
  Enter(eds入金, 1, u"現金", u"売上", 1000);
  ModalDriver driver;
  int shown = -1;
  driver.Then([&shown](QWidget* modal) {
    auto* dialog = qobject_cast<TfrmCreQZNenki*>(modal);
    ASSERT_NE(dialog, nullptr);
    // Records the format the dialog starts with, before the test changes it.
    shown = dialog->FileFormat();
    // Choosing xlsx must give one combined journal-and-ledger workbook instead of the separate XLS
    // files.
    dialog->SetFileFormat(kXlFormatXlsx);
    dialog->StartButton()->click();
  });
  window_->Execute("CreQZSHIWAKE");
  EXPECT_TRUE(driver.Done());
  EXPECT_EQ(shown, kXlFormatFiles);  // the fixture writes one file per book
  EXPECT_TRUE(QFileInfo::exists(out_ + S(u"仕訳帳総勘定元帳.xlsx")));
  EXPECT_FALSE(QFileInfo::exists(out_ + S(u"仕訳帳.XLS")));
  EXPECT_EQ(window_->StatusText(), DoneText());
  // After the choice, XLXML_2003 is on and XLFILE_FORMAT holds xlsx, so the next run starts from
  // the format picked here.
  EXPECT_TRUE(settings_.Bool("XLXML_2003"));
  EXPECT_EQ(settings_.Int("XLFILE_FORMAT"), kXlFormatXlsx);
}
