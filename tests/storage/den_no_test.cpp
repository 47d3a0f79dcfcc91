/*
 * Tests TIniDenNo, which hands out voucher numbers from a counter kept in the book's settings
 * file, where the stored value is the next number to give. GetNo draws under a lock file. KeepNo
 * holds one drawn number that a later GetNo returns, and CancelNo, FlushNo, Reset and SetCounter
 * each end that hold in their own way. A counter that is unreadable, out of range or overlapping
 * the numbers already in the folder's voucher files restarts after the highest of them, and the
 * scripted prompt records a single report of it. The locking tests run this test binary as child
 * processes and plant abandoned or held lock files.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSet>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

#include "core/encoding.h"
#include "core/sides.h"
#include "platform/profile_file.h"
#include "storage/book_settings.h"
#include "storage/den_file.h"
#include "storage/den_no.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"

using namespace std::chrono_literals;

namespace {

// Each test gets its own temporary book folder and a prompt that records messages instead of
// showing them, and builds its TIniDenNo instances on both.
class DenNoTest : public ::testing::Test {
 protected:
  QString Dir() const { return dir_.path(); }
  // Builds a new TProfileFile on each call, so the tests read the settings file as it stands
  // rather than through a TIniDenNo.
  TProfileFile Ini(bool referenceMode = false) const { return TProfileFile(Dir(), kBookSettingsName, referenceMode); }
  // The default "(none)" tells a missing key apart from an empty value, and an empty value is
  // itself one of the unreadable cases below.
  QString Counter() const { return Ini().ReadString(kBookSettingsSection, kDenNoKey, QStringLiteral("(none)")); }
  void SetCounter(const QString& value) { ASSERT_TRUE(Ini().WriteString(kBookSettingsSection, kDenNoKey, value)); }
  // Writes a one-line voucher, balanced at 100 on each side, whose number field is what the
  // highest-number scan reads; the encoding is the one DenFileEncoding picks for the file name.
  void AddVoucher(const QString& fileName, const QString& number) {
    RDenpyo v;
    v.meDenSyu = eds出金;
    v.msDenNo = number;
    v.msEntUName = v.msUpdUName = QStringLiteral("user");
    RDMeisai m;
    m.mrK.Debit() = {QStringLiteral("A"), 100};
    m.mrK.Credit() = {QStringLiteral("B"), 100};
    v.mrMsi = {m};
    WriteAll(QDir(Dir()).filePath(fileName), EncodeText(DenpyoToText(v), DenFileEncoding(fileName)));
  }

  TestTempDir dir_;
  ScriptedPrompt prompt_;
};

// A fresh folder has no counter key: the first draw gives 1 and stores 2, so the stored value is
// the next number to hand out. With no vouchers present, the missing key is not reported.
TEST_F(DenNoTest, AbsentCounterGivesOneAndLeavesTwo) {
  TIniDenNo no(Dir(), prompt_);
  EXPECT_EQ(no.GetNo(), "1");
  EXPECT_EQ(Counter(), "2");
  EXPECT_EQ(no.GetNo(), "2");
  EXPECT_EQ(Counter(), "3");
  EXPECT_TRUE(prompt_.texts().isEmpty());
  EXPECT_FALSE(QFile::exists(no.LockPath())) << "the lock is released after a draw";
}

// With an empty folder path there is no settings file to advance, so each draw gives 1.
TEST_F(DenNoTest, NoFolderAlwaysGivesOne) {
  TIniDenNo no(QString(), prompt_);
  EXPECT_EQ(no.GetNo(), "1");
  EXPECT_EQ(no.GetNo(), "1");
}

// The first KeepNo draws 41 and stores 42, and the second returns the same held number without a
// draw. GetNo then hands out 41 and clears the hold, so the next GetNo draws 42.
TEST_F(DenNoTest, KeepNoTwiceHoldsOneNumberAndGetNoHandsItOut) {
  SetCounter("41");
  TIniDenNo no(Dir(), prompt_);
  EXPECT_EQ(no.KeepNo(), "41");
  EXPECT_EQ(no.KeepNo(), "41");
  EXPECT_EQ(Counter(), "42");
  EXPECT_EQ(no.GetNo(), "41");
  EXPECT_EQ(Counter(), "42") << "the held number is handed out without a draw";
  EXPECT_EQ(no.HeldNo(), "");
  EXPECT_EQ(no.GetNo(), "42");
}

// Two instances share one settings file. In case one, mine keeps 10 (counter 11) and CancelNo
// rewinds it to 10. In case two, other draws 11 (counter 12); 12 no longer follows the held 10, so
// CancelNo leaves it, since rewinding would make 11 come out twice.
TEST_F(DenNoTest, CancelNoGivesBackOnlyWhenNobodyDrewSince) {
  struct Case {
    bool otherDraws;
    const char* counterAfter;
  } cases[] = {{false, "10"}, {true, "12"}};
  for (const Case& c : cases) {
    // Set again in each case because both cases share the fixture's folder.
    SetCounter("10");
    TIniDenNo mine(Dir(), prompt_);
    TIniDenNo other(Dir(), prompt_);
    EXPECT_EQ(mine.KeepNo(), "10");
    if (c.otherDraws) {
      EXPECT_EQ(other.GetNo(), "11");
    }
    mine.CancelNo();
    EXPECT_EQ(Counter(), c.counterAfter) << "other draws: " << c.otherDraws;
    EXPECT_EQ(mine.HeldNo(), "") << "the hold is released either way";
  }
  EXPECT_TRUE(prompt_.texts().isEmpty());
}

// Reset first gives the held 5 back in the old folder, then points at a folder with no counter,
// whose first draw is 1.
TEST_F(DenNoTest, ResetGivesBackTheHeldNumber) {
  SetCounter("5");
  TestTempDir otherBook;
  TIniDenNo no(Dir(), prompt_);
  no.KeepNo();
  no.Reset(otherBook.path());
  EXPECT_EQ(Counter(), "5");
  EXPECT_EQ(no.GetNo(), "1");
}

// FlushNo forgets the held 5 without rewinding, so the later CancelNo has nothing to give back:
// the counter stays 6 and the next draw is 6.
TEST_F(DenNoTest, FlushNoForgetsWithoutGivingBack) {
  SetCounter("5");
  TIniDenNo no(Dir(), prompt_);
  no.KeepNo();
  no.FlushNo();
  no.CancelNo();
  EXPECT_EQ(Counter(), "6");
  EXPECT_EQ(no.GetNo(), "6");
}

// In reference mode the counter is only read. Every draw returns 7, CancelNo and SetCounter change
// nothing, and both the settings bytes and the folder listing stay the same, which also shows that
// no lock file was made.
TEST_F(DenNoTest, ReferenceModeNeverAdvancesOrWrites) {
  SetCounter("7");
  const QString path = Ini().CurrentPath();
  const QByteArray before = ReadAll(path);
  TIniDenNo no(Dir(), prompt_, true);
  EXPECT_EQ(no.GetNo(), "7");
  EXPECT_EQ(no.KeepNo(), "7");
  no.CancelNo();
  EXPECT_EQ(no.GetNo(), "7");
  EXPECT_FALSE(no.SetCounter(100));
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_EQ(QDir(Dir()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()}) << "no lock file either";
}

// Keeping 5 stores 6. SetCounter(300) then writes 300 and forgets the held 5, so the next GetNo
// draws 300 instead of returning 5.
TEST_F(DenNoTest, SetCounterStoresTheTypedValueAndDropsTheHold) {
  SetCounter("5");
  TIniDenNo no(Dir(), prompt_);
  no.KeepNo();
  EXPECT_TRUE(no.SetCounter(300));
  EXPECT_EQ(no.HeldNo(), "");
  EXPECT_EQ(no.GetNo(), "300");
}

// A counter that cannot be read restarts after the highest voucher number
// of the book, tells the user once and is written again.
TEST_F(DenNoTest, UnreadableCounterRecoversFromTheHighestVoucherNumber) {
  // The folder's highest is 41: 5 and 41 count, while the non-plain numbers in the other two files
  // do not, or the restart would be above 42. The caller's source wins only when it is higher: 43
  // gives 44, and 7 loses to 41.
  struct Case {
    const char* counter;  // nullptr: key missing
    std::optional<qint64> callerHighest;
    const char* expected;
  } cases[] = {
      {"abc", std::nullopt, "42"},
      {"", 43, "44"},
      {"12x", 7, "42"},
      {nullptr, std::nullopt, "42"},  // a book with vouchers lost its counter
  };
  AddVoucher(QStringLiteral("$a,1.DEN"), QStringLiteral("5"));
  AddVoucher(QStringLiteral("$b,2.DEN"), QStringLiteral("41"));
  AddVoucher(QStringLiteral("$c,3.DEN"), QStringLiteral("△99"));
  AddVoucher(QStringLiteral("Jd,4.DEN"), QStringLiteral("x100"));
  for (const Case& c : cases) {
    prompt_.clear();
    if (c.counter)
      SetCounter(c.counter);
    else
      ASSERT_TRUE(Ini().EraseKey(kBookSettingsSection, kDenNoKey));
    TIniDenNo no(Dir(), prompt_);
    // The lambda captures the loop's case by reference, and the instance does not outlive the
    // iteration.
    no.SetHighestNoSource([&] { return c.callerHighest; });
    EXPECT_EQ(no.GetNo(), c.expected) << (c.counter ? c.counter : "(missing)");
    ASSERT_EQ(prompt_.messages().size(), 1);
    EXPECT_EQ(prompt_.messages()[0].text,
              QStringLiteral("伝票番号(SEC_DEN_NO)が読み取れません:") + Ini().CurrentPath() +
                  QStringLiteral("\r\n登録済みの伝票番号の次の番号 %1 から採番し直します。").arg(c.expected));
    // The stored counter is the restart number plus one; for example, a restart at 42 leaves 43.
    EXPECT_EQ(Counter(), QString::number(QString(c.expected).toLongLong() + 1));
    // A second draw reads the rewritten counter, so it neither restarts nor prompts again.
    EXPECT_EQ(no.GetNo(), QString::number(QString(c.expected).toLongLong() + 1));
    EXPECT_EQ(prompt_.messages().size(), 1) << "told only once";
  }
}

// A counter that would hand out a number in use: at or below the highest
// number the book holds, below 1, or at the end of the range.
TEST_F(DenNoTest, CounterBelowTheBookOrOutOfRangeRecoversFromTheHighestNumber) {
  // Worked cases with the folder's highest at 41: 5 is below the caller's 12, giving 42; 50 is
  // above 41 but below the caller's 60, giving 61; -3 and 0 are below 1; the largest qint64 is at
  // the end of the range, where no next number could be stored after it. Each kind of problem has
  // its own first message line.
  struct Case {
    const char* counter;
    std::optional<qint64> callerHighest;
    const char* expected;
    QString problem;
  } cases[] = {
      {"5", 12, "42", QStringLiteral("伝票番号(SEC_DEN_NO)が登録済みの伝票番号と重なります:")},
      {"50", 60, "61", QStringLiteral("伝票番号(SEC_DEN_NO)が登録済みの伝票番号と重なります:")},
      {"-3", std::nullopt, "42", QStringLiteral("伝票番号(SEC_DEN_NO)が範囲外です:")},
      {"0", std::nullopt, "42", QStringLiteral("伝票番号(SEC_DEN_NO)が範囲外です:")},
      {"9223372036854775807", std::nullopt, "42", QStringLiteral("伝票番号(SEC_DEN_NO)が範囲外です:")},
  };
  // This is the only voucher, so the folder's highest is 41 in every case.
  AddVoucher(QStringLiteral("$b,2.DEN"), QStringLiteral("41"));
  for (const Case& c : cases) {
    prompt_.clear();
    SetCounter(c.counter);
    TIniDenNo no(Dir(), prompt_);
    no.SetHighestNoSource([&] { return c.callerHighest; });
    EXPECT_EQ(no.GetNo(), c.expected) << c.counter;
    ASSERT_EQ(prompt_.messages().size(), 1) << c.counter;
    EXPECT_EQ(prompt_.messages()[0].text,
              c.problem + Ini().CurrentPath() +
                  QStringLiteral("\r\n登録済みの伝票番号の次の番号 %1 から採番し直します。").arg(c.expected));
    EXPECT_EQ(no.GetNo(), QString::number(QString(c.expected).toLongLong() + 1)) << c.counter;
    EXPECT_EQ(prompt_.messages().size(), 1) << "told only once";
  }
}

// A settings file that cannot be read or written (here a folder in its
// place) still gives a number that is not in use, and says why.
TEST_F(DenNoTest, ACounterThatCannotBeWrittenIsReportedAndNoNumberInUseIsGiven) {
  // A directory takes the settings file's path, so the read fails first and the write after the
  // draw fails as well; the number still comes from the vouchers as 41 + 1.
  AddVoucher(QStringLiteral("$b,2.DEN"), QStringLiteral("41"));
  ASSERT_TRUE(QDir(Dir()).mkdir(QStringLiteral("%DEN.INI")));
  TIniDenNo no(Dir(), prompt_);
  EXPECT_EQ(no.GetNo(), "42");
  const QStringList texts = prompt_.texts();
  ASSERT_EQ(texts.size(), 2);
  EXPECT_TRUE(texts[0].startsWith(QStringLiteral("伝票番号(SEC_DEN_NO)が読み取れません:"))) << texts[0].toStdString();
  // The write-failure message carries the path and a parenthesised reason, and unlike the read
  // message it uses the error icon.
  EXPECT_TRUE(
      texts[1].startsWith(QStringLiteral("INIファイルの書き込みに失敗しました:") + Ini().CurrentPath() + "\r\n("))
      << texts[1].toStdString();
  EXPECT_TRUE(texts[1].endsWith(u')'));
  EXPECT_EQ(prompt_.messages()[1].flags & mb::IconMask, mb::IconError);
}

// Only .DEN files are scanned, whatever their name prefix: the # file's 30 counts, the .BAK file's
// 500 does not, and the non-plain number is skipped. An empty folder has no highest number.
TEST_F(DenNoTest, HighestNumberCountsOnlyPlainNumbersOfEveryVoucherFile) {
  EXPECT_EQ(HighestDenNoInFolder(Dir()), std::nullopt);
  AddVoucher(QStringLiteral("$a,1.DEN"), QStringLiteral("5"));
  AddVoucher(QStringLiteral("#old.DEN"), QStringLiteral("30"));
  AddVoucher(QStringLiteral("Jbad,2.den"), QStringLiteral("12"));
  AddVoucher(QStringLiteral("$c,3.DEN"), QStringLiteral("\u25b3"
                                                        "99"));
  AddVoucher(QStringLiteral("$d,4.BAK"), QStringLiteral("500"));
  EXPECT_EQ(HighestDenNoInFolder(Dir()), 30);
}

// --- locking ---------------------------------------------------------------

QString SelfPath() { return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(); }

// Run only as a child of LockedDrawsAcrossProcessesNeverRepeat: waits for
// the start signal, then draws numbers as fast as it can.
TEST(DenNoChild, DISABLED_DrawNumbers) {
  // The folder, the count and the output file come from the environment that the parent sets.
  const QString dir = qEnvironmentVariable("TALLYO_DENNO_DIR");
  const int count = qEnvironmentVariableIntValue("TALLYO_DENNO_COUNT");
  ASSERT_FALSE(dir.isEmpty());
  while (!QFile::exists(QDir(dir).filePath("go"))) QThread::msleep(1);
  ScriptedPrompt prompt;
  TIniDenNo no(dir, prompt);
  QStringList numbers;
  for (int i = 0; i < count; ++i) numbers << no.GetNo();
  // The numbers are joined with no trailing newline, so the parent's split yields exactly count
  // entries.
  WriteAll(qEnvironmentVariable("TALLYO_DENNO_OUT"), numbers.join('\n').toUtf8());
  // An empty prompt means that no lock wait ran out and no lock was taken over while the processes
  // contended.
  EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.texts().join('|').toStdString();
}

// Four copies of this binary each draw 50 numbers from one empty book after the go file appears,
// so their draws overlap. All 200 numbers must be distinct, and the counter ends at 201 because
// the first draw in an empty book is 1.
TEST_F(DenNoTest, LockedDrawsAcrossProcessesNeverRepeat) {
  constexpr int kProcesses = 4;
  constexpr int kEach = 50;
  std::vector<std::unique_ptr<QProcess>> children;
  for (int i = 0; i < kProcesses; ++i) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TALLYO_DENNO_DIR", Dir());
    env.insert("TALLYO_DENNO_COUNT", QString::number(kEach));
    env.insert("TALLYO_DENNO_OUT", QDir(Dir()).filePath(QStringLiteral("out%1.txt").arg(i)));
    p->setProcessEnvironment(env);
    // Standard output stays readable for the failure message below, while standard error passes
    // straight through to this process.
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The child test is disabled, so it runs only with this flag and filter.
    p->start(SelfPath(), {"--gtest_also_run_disabled_tests", "--gtest_filter=DenNoChild.DISABLED_DrawNumbers"});
    ASSERT_TRUE(p->waitForStarted());
    children.push_back(std::move(p));
  }
  // The go file is created only after every child has started, so all of them begin drawing
  // together.
  WriteAll(QDir(Dir()).filePath("go"), "");
  QSet<QString> seen;
  for (int i = 0; i < kProcesses; ++i) {
    ASSERT_TRUE(children[i]->waitForFinished(120000));
    EXPECT_EQ(children[i]->exitCode(), 0) << children[i]->readAllStandardOutput().toStdString();
    for (const QString& n :
         QString::fromUtf8(ReadAll(QDir(Dir()).filePath(QStringLiteral("out%1.txt").arg(i)))).split('\n')) {
      EXPECT_FALSE(seen.contains(n)) << "number drawn twice: " << n.toStdString();
      seen.insert(n);
    }
  }
  EXPECT_EQ(seen.size(), kProcesses * kEach);
  EXPECT_EQ(Counter(), QString::number(kProcesses * kEach + 1));
}

// Returns the id of a process that has already exited, for a lock file that names a dead owner on
// this computer.
qint64 DeadPid() {
  QProcess p;
  p.start("true", {});
  p.waitForStarted();
  const qint64 pid = p.processId();  // 0 once it has finished
  p.waitForFinished();
  return pid;
}

// Each planted lock file must be judged abandoned and taken over at once, with one non-modal note
// naming the reason. Age decides the other-computer case, whose file is an hour old against a
// one-second stale time. The same-computer case is fresh against ten minutes, so only its dead
// process id can free it.
TEST_F(DenNoTest, AbandonedLockIsTakenOverAtOnceWithANote) {
  struct Case {
    const char* what;
    QByteArray content;
    bool old;
    std::chrono::milliseconds staleTime;
    QString reason;
  } cases[] = {
      {"another computer, old file", "999999\ntallyo\nother-host.example\n", true, 1000ms,
       QStringLiteral("other-host.example のロックファイルが古くなっています")},
      {"this computer, process gone",
       QByteArray::number(DeadPid()) + "\ntallyo\n" + QSysInfo::machineHostName().toUtf8() + "\n", false, 600000ms,
       QStringLiteral("プロセス %1 は終了しています")},
      {"empty file left by a kill", QByteArray(), true, 600000ms, QStringLiteral("空または読み取れないロックファイル")},
      {"unreadable file", QByteArray("\x01\x02\xff", 3), true, 600000ms,
       QStringLiteral("空または読み取れないロックファイル")},
  };
  for (const Case& c : cases) {
    prompt_.clear();
    SetCounter("20");
    TIniDenNo no(Dir(), prompt_);
    // Long enough that only a judgement of staleness ends the wait in time.
    no.SetLockTimes(c.staleTime, 2000ms);
    // The planted content holds a process id, a program name and a host name, one per line.
    WriteAll(no.LockPath(), c.content);
    if (c.old) {
      QFile f(no.LockPath());
      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
      ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(no.GetNo(), "20") << c.what;
    EXPECT_EQ(Counter(), "21") << c.what;
    ASSERT_EQ(prompt_.messages().size(), 1) << c.what << ": " << prompt_.texts().join('|').toStdString();
    // Only the dead-process reason has %1, and it is filled with the planted first line, the
    // process id.
    const QString reason =
        c.reason.contains("%1") ? c.reason.arg(QString::fromUtf8(c.content.split('\n')[0])) : c.reason;
    EXPECT_EQ(prompt_.messages()[0].text, QStringLiteral("使われていない伝票番号のロックファイルを引き継ぎました:") +
                                              no.LockPath() + QStringLiteral("\r\n(") + reason + u')')
        << c.what;
    EXPECT_TRUE(prompt_.messages()[0].flags & mb::NonModal) << c.what;
    // The taken-over lock is removed again after the draw.
    EXPECT_FALSE(QFile::exists(no.LockPath())) << c.what;
  }
}

// A live QLockFile in this process holds the lock, so the lock is not stale. After the 100 ms wait
// the draw goes ahead unlocked, still advancing 20 to 21, and one message says so.
TEST_F(DenNoTest, LockHeldTooLongIsReportedAndTheDrawStillMade) {
  SetCounter("20");
  TIniDenNo no(Dir(), prompt_);
  no.SetLockTimes(60000ms, 100ms);
  QLockFile held(no.LockPath());
  ASSERT_TRUE(held.tryLock(0));
  EXPECT_EQ(no.GetNo(), "20");
  EXPECT_EQ(Counter(), "21");
  ASSERT_EQ(prompt_.messages().size(), 1);
  EXPECT_EQ(prompt_.messages()[0].text,
            QStringLiteral("伝票番号のロックファイルを確保できません:") + no.LockPath() +
                QStringLiteral("\r\n(他のプロセスが使用中です)\r\nロックせずに採番します。"));
}

}  // namespace

// Every ordered pair is checked, so DenNoLess must be a strict order that is false for an item
// against itself. "0100" sorts after "10" by its value of 100, and all plain numbers come before
// the texts.
TEST(DenNoLess, PlainNumbersComeFirstByValueThenTheOthersByText) {
  const QStringList sorted{"2", "10", "0100", "A1", "A2", "B"};
  for (int i = 0; i < sorted.size(); ++i) {
    for (int j = 0; j < sorted.size(); ++j) {
      EXPECT_EQ(DenNoLess(sorted[i], sorted[j]), i < j) << sorted[i].toStdString() << " < " << sorted[j].toStdString();
    }
  }
}
