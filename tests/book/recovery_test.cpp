// Vouchers and ledger items committed but not saved survive a kill: the
// next start offers their recovery copies, puts them back on Yes, and the
// copies go with a save or an explicit No.
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <csignal>

#include "book/book_fixture.h"
#include "book/recovery_copies.h"
#include "storage/den_no.h"
#include "storage/input_user.h"

namespace {

// Follows the Linux /proc link to this test binary, so that the binary can start itself again as
// the child that gets killed.
QString SelfPath() { return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(); }

const QString kSavedName = QStringLiteral("$1,A.DEN");

}  // namespace

class RecoveryTest : public BookFixture {
 protected:
  // Every test starts with voucher 1 saved as kSavedName, which the killed run then edits.
  void SetUp() override {
    BookFixture::SetUp();
    WriteVoucherFile(Voucher(eds出金, 1, "1", S(u"雑費"), S(u"現金"), 10), kSavedName);
  }

  // A run that commits a change to voucher 1, a new voucher 7 and a new
  // ledger item, and is killed before it saves.
  void CommitInARunThatIsKilled() {
    // The child runs only the disabled test. It gets the parent's folders through environment
    // variables, because its own fixture would otherwise make new ones.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TALLYO_RECOVERY_DEN", den_);
    env.insert("TALLYO_RECOVERY_WORK", work_);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(SelfPath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=RecoveryTest.DISABLED_CommitsAndIsKilled"});
    ASSERT_TRUE(child.waitForFinished(60000));
    // Only a death by signal counts. A normal exit means the child went past its raise, and
    // nothing was left to recover.
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "the child ran to its end";
    ASSERT_TRUE(QDir(RecoveryDir()).exists());
  }

  QString RecoveryDir() const { return work_ + "/" + kRecoveryFolderName; }

  // Opens the book again and answers the offer with answer.
  int Restart(int answer) {
    book_ = Open();
    denNo_ = std::make_unique<TIniDenNo>(den_ + "/", prompt_, false);
    prompt_.Answer(answer);
    return book_->StartRecoveryCopies(*denNo_);
  }

  // Skips the sds新入力行 row, which can hold a number without being a voucher; CountNumbered counts
  // duplicates the same way.
  RIDDenpyo* Numbered(const QString& no) {
    for (const auto& e : book_->Vouchers()) {
      if (!e->msDLStat.has(sds新入力行) && e->msLI_DenNo == no) return e.get();
    }
    return nullptr;
  }
  int CountNumbered(const QString& no) {
    int n = 0;
    for (const auto& e : book_->Vouchers()) n += !e->msDLStat.has(sds新入力行) && e->msLI_DenNo == no ? 1 : 0;
    return n;
  }

  std::unique_ptr<TBook> book_;
  std::unique_ptr<TIniDenNo> denNo_;
};

// The run that is killed (started by CommitInARunThatIsKilled).
TEST_F(RecoveryTest, DISABLED_CommitsAndIsKilled) {
  den_ = qEnvironmentVariable("TALLYO_RECOVERY_DEN");
  work_ = qEnvironmentVariable("TALLYO_RECOVERY_WORK");
  auto book = Open();
  TIniDenNo denNo(den_ + "/", prompt_, false);
  // Recovery copies are kept only after this call; the test of a book that never called it finds
  // no folder.
  ASSERT_EQ(book->StartRecoveryCopies(denNo), 0);
  RIDDenpyo& saved = *book->Vouchers()[0];
  ASSERT_TRUE(book->EnsureRead(saved));
  // The voucher's lines are taken out of the balances before the edit and added back after it. The
  // amounts are unchanged, so 現金 stays at -10.
  book->Balances().CalcDenZanSub(saved.mrDp.meDenSyu, saved.mrDp.msUpdUName, saved.mrDp.mrMsi, saved.msDLStat,
                                 saved.msFName, false, false);
  saved.mrDp.mrMsi[0].msTekiyo = S(u"直した摘要");
  saved.msDLStat.include(sds未登録);
  book->Balances().CalcDenZanAdd(saved.mrDp.meDenSyu, saved.mrDp.msUpdUName, saved.mrDp.mrMsi, saved.msDLStat,
                                 saved.msFName, false, false);
  Enter(*book, Voucher(eds出金, 7, "7", S(u"雑費"), S(u"現金"), 1000, S(u"新しい伝票")));
  auto item = std::make_unique<RKsis>();
  item->miDenID = book->NextDenID();
  item->msKLStat = SDLStat{sds未登録};
  item->mbModAdd = true;
  item->mrKs.msShisanMei = S(u"軽トラック");
  item->mrKs.msEntUName = item->mrKs.msUpdUName = S(u"山田");
  RKMeisai line;
  line.msTekiyo = S(u"取得");
  line.msySytKingaku = "800000";
  item->mrKs.mrKMsi = {line};
  book->LedgerItems().push_back(std::move(item));
  // The closed-in-order test shows the copies being updated after SetModified, so it comes last
  // here.
  book->SetModified();
  // SIGKILL runs no destructors, so the child removes its own temporary folder first; the parent's
  // folders stay.
  tmp_.remove();  // this run's own folder; a kill leaves it otherwise
  std::raise(SIGKILL);
}

TEST_F(RecoveryTest, WhatARunCommittedBeforeItWasKilledIsRestoredWithItsNumberUntilItIsSaved) {
  CommitInARunThatIsKilled();
  // Three copies: the edited voucher 1, the new voucher 7 and the ledger item. 現金 is -10 from
  // voucher 1 plus -1000 from voucher 7, which gives -1010.
  EXPECT_EQ(Restart(idYes), 3);
  EXPECT_EQ(prompt_.texts(), QStringList{S(u"前回保存されなかった伝票が3件あります。復元しますか?")});
  EXPECT_EQ(prompt_.messages()[0].flags, mb::YesNo | mb::IconInformation);

  RIDDenpyo* added = Numbered("7");
  ASSERT_NE(added, nullptr);
  EXPECT_TRUE(added->msDLStat.has(sds未登録));
  EXPECT_TRUE(added->msFName.isEmpty());
  EXPECT_EQ(added->mrDp.mrMsi[0].msTekiyo, S(u"新しい伝票"));
  RIDDenpyo* changed = Numbered("1");
  ASSERT_NE(changed, nullptr);
  EXPECT_EQ(changed->msFName, kSavedName);
  EXPECT_TRUE(changed->msDLStat.has(sds未登録));
  EXPECT_EQ(changed->mrDp.mrMsi[0].msTekiyo, S(u"直した摘要"));
  EXPECT_EQ(Current(*book_, u"現金"), -1010);
  EXPECT_TRUE(book_->Vouchers().back()->msDLStat.has(sds新入力行));
  ASSERT_EQ(book_->LedgerItems().size(), 1u);
  EXPECT_EQ(book_->LedgerItems()[0]->mrKs.msShisanMei, S(u"軽トラック"));
  EXPECT_TRUE(book_->LedgerItems()[0]->msKLStat.has(sds未登録));
  EXPECT_TRUE(book_->Modified());
  EXPECT_TRUE(QDir(RecoveryDir()).exists()) << "kept until saved";

  // Saving removes the recovery folder, so a second start offers nothing and voucher 7 exists
  // once, from its saved file.
  ASSERT_TRUE(book_->SaveBook(false));
  EXPECT_FALSE(QDir(RecoveryDir()).exists());
  prompt_.clear();
  EXPECT_EQ(Restart(idYes), 0);
  EXPECT_TRUE(prompt_.texts().isEmpty());
  EXPECT_EQ(CountNumbered("7"), 1);
}

TEST_F(RecoveryTest, NoDiscardsTheCopiesAndAnyOtherAnswerKeepsThemForTheNextStart) {
  CommitInARunThatIsKilled();
  // Cancel restores nothing but keeps the copies, so the question comes again. No deletes them,
  // and after that Yes finds nothing to offer.
  EXPECT_EQ(Restart(idCancel), 0);
  EXPECT_EQ(prompt_.texts().size(), 1);
  EXPECT_EQ(Numbered("7"), nullptr);
  EXPECT_EQ(Restart(idNo), 0);
  EXPECT_EQ(prompt_.texts().size(), 1) << "asked again";
  EXPECT_EQ(Numbered("7"), nullptr);
  EXPECT_FALSE(QDir(RecoveryDir()).exists());
  EXPECT_EQ(Restart(idYes), 0);
  EXPECT_TRUE(prompt_.texts().isEmpty()) << "nothing more to offer";
}

TEST_F(RecoveryTest, ANumberTakenMeanwhileIsReplacedByANewOne) {
  CommitInARunThatIsKilled();
  // Number 7 is taken by a saved file before the restart, so the restored voucher must get a plain
  // number above 7.
  WriteVoucherFile(Voucher(eds入金, 8, "7", S(u"現金"), S(u"売上"), 500), "$7,B.DEN");
  EXPECT_EQ(Restart(idYes), 3);
  ASSERT_EQ(CountNumbered("7"), 1);
  EXPECT_EQ(Numbered("7")->msFName, "$7,B.DEN");
  RIDDenpyo* restored = nullptr;
  for (const auto& e : book_->Vouchers()) {
    if (e->mrDp.mrMsi.size() == 1 && e->mrDp.mrMsi[0].msTekiyo == S(u"新しい伝票")) restored = e.get();
  }
  ASSERT_NE(restored, nullptr);
  const std::optional<qint64> no = PlainDenNo(restored->msLI_DenNo);
  ASSERT_TRUE(no.has_value()) << restored->msLI_DenNo.toStdString();
  EXPECT_GT(*no, 7);
}

TEST_F(RecoveryTest, CopiesOfARunThatSavedBeforeItDiedAreNotRestoredTwice) {
  CommitInARunThatIsKilled();
  // The run's copies as they were before its save.
  TestTempDir aside;
  const QDir recovery(RecoveryDir());
  const QString run = recovery.entryList(QDir::Dirs | QDir::NoDotAndDotDot).value(0);
  ASSERT_FALSE(run.isEmpty());
  const QStringList copies = QDir(recovery.filePath(run)).entryList({"*.txt"}, QDir::Files);
  ASSERT_EQ(copies.size(), 3);
  // The copies are set aside and then put back after the save, so that a later start sees the
  // copies of a run whose work was already saved.
  for (const QString& name : copies) QFile::copy(recovery.filePath(run + "/" + name), aside.filePath(name));
  ASSERT_EQ(Restart(idYes), 3);
  ASSERT_TRUE(book_->SaveBook(false));
  book_.reset();
  QDir().mkpath(recovery.filePath(run));
  for (const QString& name : copies) QFile::copy(aside.filePath(name), recovery.filePath(run + "/" + name));

  // Only the changed voucher is put back (as it is already): no second 7,
  // no second ledger item.
  EXPECT_EQ(Restart(idYes), 1);
  EXPECT_EQ(CountNumbered("7"), 1);
  EXPECT_EQ(book_->LedgerItems().size(), 1u);
  EXPECT_EQ(Current(*book_, u"現金"), -1010);
}

TEST_F(RecoveryTest, OnlyThisOwnersRunsThatAreGoneAreOffered) {
  const QString me = RecoveryOwnerKey();
  EXPECT_EQ(me, RecoveryOwnerKey(LogonUserName(), QSysInfo::machineHostName()));
  EXPECT_NE(me, RecoveryOwnerKey(S(u"佐藤"), QSysInfo::machineHostName()));
  EXPECT_NE(me, RecoveryOwnerKey(LogonUserName(), "another-computer"));

  // A TRecoveryCopies still alive in this process counts as a running run, so it is not offered.
  TRecoveryCopies live(work_);
  QString error;
  ASSERT_TRUE(live.Write("D1.txt", {false, {}, false, false, false, 0, "text"}, error)) << error.toStdString();
  EXPECT_TRUE(TRecoveryCopies(work_).TakeDeadRuns().empty()) << "a run still going";
  CommitInARunThatIsKilled();
  // Another owner's key must not see this owner's dead run.
  EXPECT_TRUE(TRecoveryCopies(work_, RecoveryOwnerKey(S(u"佐藤"), "elsewhere")).TakeDeadRuns().empty());
  TRecoveryCopies next(work_);
  const std::vector<RRecoveryCopy> found = next.TakeDeadRuns();
  ASSERT_EQ(found.size(), 3u);
  // miSeq follows the order of writing, and the ledger item was committed last.
  EXPECT_LT(found[0].miSeq, found[2].miSeq) << "in the order they were written";
  EXPECT_TRUE(found[2].mbLedger);
}

TEST_F(RecoveryTest, ABookThatDidNotStartKeepingCopiesKeepsNone) {
  auto book = Open();
  Enter(*book, Voucher(eds出金, 7, "7", S(u"雑費"), S(u"現金"), 1000));
  EXPECT_FALSE(QDir(RecoveryDir()).exists());
}

TEST_F(RecoveryTest, ABookClosedInOrderLeavesNoCopies) {
  auto book = Open();
  TIniDenNo denNo(den_ + "/", prompt_, false);
  ASSERT_EQ(book->StartRecoveryCopies(denNo), 0);
  Enter(*book, Voucher(eds出金, 7, "7", S(u"雑費"), S(u"現金"), 1000));
  const QDir recovery(RecoveryDir());
  ASSERT_EQ(recovery.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
  const QString run = recovery.filePath(recovery.entryList(QDir::Dirs | QDir::NoDotAndDotDot)[0]);
  EXPECT_EQ(QDir(run).entryList({"*.txt"}, QDir::Files).size(), 1);
  // After SetModified, deleting the voucher removes its copy; destroying the book then removes the
  // whole folder.
  book->Vouchers()[1]->mbDelFlg = true;
  book->SetModified();
  EXPECT_TRUE(QDir(run).entryList({"*.txt"}, QDir::Files).isEmpty()) << "a deleted voucher has nothing to recover";
  book.reset();
  EXPECT_FALSE(recovery.exists());
}

TEST(RecoveryCopy, ReadsBackWhatWasWritten) {
  const RRecoveryCopy copy{true, S(u"$台帳,1.KS"), true, true, false, 42, S(u"一行目\r\n二行目\r\n\r\n")};
  RRecoveryCopy back;
  ASSERT_TRUE(RecoveryCopyFromBytes(RecoveryCopyToBytes(copy), back));
  EXPECT_EQ(back.mbLedger, copy.mbLedger);
  EXPECT_EQ(back.msFName, copy.msFName);
  EXPECT_EQ(back.mbInvFlg, copy.mbInvFlg);
  EXPECT_EQ(back.mbUnchecked, copy.mbUnchecked);
  EXPECT_EQ(back.miSeq, copy.miSeq);
  EXPECT_EQ(back.msText, copy.msText);
  // Empty bytes and bytes without the expected header both fail to decode.
  EXPECT_FALSE(RecoveryCopyFromBytes("", back));
  EXPECT_FALSE(RecoveryCopyFromBytes("something else\n\ntext", back));
}
