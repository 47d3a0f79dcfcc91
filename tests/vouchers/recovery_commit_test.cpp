// A voucher committed as the entry window commits it (Ctrl+E) and not
// saved before the program is killed comes back at the next start.
#include <QProcess>
#include <csignal>

#include "book/recovery_copies.h"
#include "vouchers/ops_fixture.h"

namespace {

QString SelfPath() { return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(); }

}  // namespace

class RecoveryCommitTest : public OpsFixture {};

// The run that is killed after its commit.
TEST_F(RecoveryCommitTest, DISABLED_CommitsAndIsKilled) {
  den_ = qEnvironmentVariable("TALLYO_RECOVERY_DEN");
  work_ = qEnvironmentVariable("TALLYO_RECOVERY_WORK");
  QDir().mkpath(work_);
  Open();
  ASSERT_EQ(book_->StartRecoveryCopies(*denNo_), 0);
  RDenpyo v = Voucher(eds出金, 4, QString(), S(u"雑費"), S(u"現金"), 300, S(u"打ち込んだ伝票"));
  ASSERT_NE(Enter(v, SEntDenpyoOpt{eedGetDenNo}), nullptr);
  WriteAll(qEnvironmentVariable("TALLYO_RECOVERY_OUT"), At(0)->msLI_DenNo.toUtf8());
  tmp_.remove();  // this run's own folder; a kill leaves it otherwise
  std::raise(SIGKILL);
}

TEST_F(RecoveryCommitTest, AVoucherCommittedAndNotSavedBeforeAKillIsRestoredAtTheNextStart) {
  const QString out = tmp_.filePath("number.txt");
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TALLYO_RECOVERY_DEN", den_);
  env.insert("TALLYO_RECOVERY_WORK", work_);
  env.insert("TALLYO_RECOVERY_OUT", out);
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(SelfPath(),
              {"--gtest_also_run_disabled_tests", "--gtest_filter=RecoveryCommitTest.DISABLED_CommitsAndIsKilled"});
  ASSERT_TRUE(child.waitForFinished(60000));
  ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);
  const QString number = QString::fromUtf8(ReadAll(out));
  ASSERT_FALSE(number.isEmpty());
  EXPECT_TRUE(QDir(den_).entryList({"*.DEN"}, QDir::Files).isEmpty()) << "nothing was saved";

  Open();
  EXPECT_EQ(Count(), 1) << "the voucher is gone without its copy";
  prompt_.Answer(idYes);
  EXPECT_EQ(book_->StartRecoveryCopies(*denNo_), 1);
  ASSERT_EQ(Count(), 2);
  EXPECT_EQ(At(0)->msLI_DenNo, number);
  EXPECT_EQ(At(0)->mrDp.mrMsi[0].msTekiyo, S(u"打ち込んだ伝票"));
  EXPECT_TRUE(At(0)->msDLStat.has(sds未登録));
  EXPECT_EQ(Current(u"現金"), -300);
  ExpectInStep();
  // The next number drawn is past the restored one.
  EXPECT_GT(PlainDenNo(denNo_->GetNo()).value_or(0), PlainDenNo(number).value_or(0));

  ASSERT_TRUE(book_->SaveBook(false));
  EXPECT_EQ(QDir(den_).entryList({"*.DEN"}, QDir::Files).size(), 1);
  EXPECT_FALSE(QDir(work_ + "/" + kRecoveryFolderName).exists());
}
