// A voucher committed in the desktop program and not saved when the program
// is killed comes back at its next start, after the question.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <csignal>

#include "book/recovery_copies.h"
#include "core/dates.h"
#include "core/sides.h"
#include "storage/den_file.h"
#include "support/main_window_fixture.h"
#include "support/temp_dir.h"
#include "support/text_literal.h"
#include "vouchers/denpyo_ops.h"

namespace {

QString SelfPath() { return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(); }

// A payment of 700 yen from cash, as the entry window commits it.
QString CashPayment() {
  RDenpyo v;
  v.meDenSyu = eds出金;
  v.mtToriBi = EncodeDate(2025, 5, 10);
  RDMeisai m;
  m.msTekiyo = S(u"打ち込んだ伝票");
  m.mrK.Debit() = {S(u"消耗品費"), 700 * kMoneyScale};
  m.mrK.Credit() = {S(u"現金"), 700 * kMoneyScale};
  v.mrMsi = {m};
  return DenpyoToText(v);
}

}  // namespace

class MainWindowRecoveryTest : public MainWindowFixture {};

// The program that is killed after its commit.
TEST_F(MainWindowRecoveryTest, DISABLED_CommitsAndIsKilled) {
  den_ = qEnvironmentVariable("TALLYO_RECOVERY_DEN");
  work_ = qEnvironmentVariable("TALLYO_RECOVERY_WORK");
  auto w = Open();
  TDenID id = -1;
  const PIDDenpyo e = w->Ops().EntDenpyo(id, CashPayment(), SEntDenpyoOpt{eedGetDenNo});
  ASSERT_NE(e, nullptr);
  WriteAll(qEnvironmentVariable("TALLYO_RECOVERY_OUT"), e->msLI_DenNo.toUtf8());
  tmp_.remove();  // this run's own folder; a kill leaves it otherwise
  std::raise(SIGKILL);
}

TEST_F(MainWindowRecoveryTest, AVoucherCommittedBeforeTheProgramWasKilledIsRestoredAtTheNextStart) {
  TestTempDir out;
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("TALLYO_RECOVERY_DEN", den_);
  env.insert("TALLYO_RECOVERY_WORK", work_);
  env.insert("TALLYO_RECOVERY_OUT", out.filePath("number.txt"));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(SelfPath(),
              {"--gtest_also_run_disabled_tests", "--gtest_filter=MainWindowRecoveryTest.DISABLED_CommitsAndIsKilled"});
  ASSERT_TRUE(child.waitForFinished(120000));
  ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);
  const QString number = QString::fromUtf8(ReadAll(out.filePath("number.txt")));
  ASSERT_FALSE(number.isEmpty());

  TBalloonAnswers answers;
  answers.Then(S(u"はい"));
  auto w = Open();
  EXPECT_EQ(answers.texts.value(0), S(u"前回保存されなかった伝票が1件あります。復元しますか?"));
  const RIDDenpyo* restored = nullptr;
  for (const auto& e : w->Book().Vouchers()) {
    if (!e->msDLStat.has(sds新入力行) && e->msLI_DenNo == number) restored = e.get();
  }
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->mrDp.mrMsi.value(0).msTekiyo, S(u"打ち込んだ伝票"));
  EXPECT_TRUE(restored->msDLStat.has(sds未登録));
  EXPECT_TRUE(w->Book().Modified());
  EXPECT_TRUE(QDir(work_ + kRecoveryFolderName).exists()) << "kept until saved";
}
