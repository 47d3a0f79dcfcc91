/*
 * Tests TFolderWatch, which polls a book folder for files added, removed or replaced by someone
 * else, shows one information notice, and then passes the changed names to the rebuild offer
 * callback. CheckNow runs a poll at once and tells whether a change was reported, and Start takes
 * the folder as it stands as the known state. Own writes noted through NoteOwnChanges or
 * ResumeNoting are left out, and the settings file, its lock and some other names are not watched.
 * The watch will not start with its setting off, in reference mode, or on a folder it cannot list.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/profile_file.h"
#include "storage/folder_watch.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"

using namespace std::chrono_literals;

namespace {

// QCoreApplication keeps a reference to argc and uses argv, so both are static; the single
// instance is made on first use and never deleted.
QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "tests_storage";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);  // lives for the whole run
  return *QCoreApplication::instance();
}

class FolderWatchTest : public ::testing::Test {
 public:  // the change table of a test reaches into the fixture
  // Both files exist before SetFolder, so they belong to the known state and are never reported.
  // The offer callback records each call's names joined by |.
  void SetUp() override {
    App();  // the watch's timer needs the event loop's thread set up
    Write("$a,1.DEN", "one");
    Write("$KAMOKU.DAT", "accounts");
    watch_.SetFolder(dir_.path());
    watch_.SetOfferRebuild([this](const QStringList& changed) { offers_ << changed.join('|'); });
  }
  void Write(const QString& name, const QByteArray& bytes) { WriteAll(dir_.filePath(name), bytes); }
  // A replacement the way saves make it: a new file renamed over the name.
  void Replace(const QString& name, const QByteArray& bytes) {
    Write(name + ".tmp", bytes);
    QFile::remove(dir_.filePath(name));
    ASSERT_TRUE(QFile::rename(dir_.filePath(name + ".tmp"), dir_.filePath(name)));
  }

  TestTempDir dir_;
  ScriptedPrompt prompt_;
  // Declared after prompt_, so the prompt is built first and outlives the watch.
  TFolderWatch watch_{prompt_};
  QStringList offers_;
};

// Start is called in every case and takes the folder afresh as known, so each case sees only its
// own change. The notice comes first, then a single offer with exactly the changed name, and a
// second check finds nothing new.
TEST_F(FolderWatchTest, ChangesByOthersAreReportedWithTheNoticeThenTheOffer) {
  struct Case {
    const char* what;
    std::function<void(FolderWatchTest&)> change;
    const char* changed;
  } cases[] = {
      {"new file", [](FolderWatchTest& t) { t.Write("$b,2.DEN", "two"); }, "$b,2.DEN"},
      {"deleted file", [](FolderWatchTest& t) { QFile::remove(t.dir_.filePath("$a,1.DEN")); }, "$a,1.DEN"},
      {"replaced file", [](FolderWatchTest& t) { t.Replace("$KAMOKU.DAT", "other accounts"); }, "$KAMOKU.DAT"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(watch_.Start()) << c.what;
    prompt_.clear();
    offers_.clear();
    c.change(*this);
    EXPECT_TRUE(watch_.CheckNow()) << c.what;
    ASSERT_EQ(prompt_.messages().size(), 1) << c.what;
    EXPECT_EQ(prompt_.messages()[0].text, QStringLiteral("伝票フォルダが更新されました。"));
    EXPECT_EQ(prompt_.messages()[0].flags & mb::IconMask, mb::IconInformation);
    EXPECT_EQ(offers_, QStringList{c.changed}) << c.what;
    EXPECT_FALSE(watch_.CheckNow()) << c.what << ": reported once";
    EXPECT_TRUE(watch_.Active()) << c.what << ": the watch goes on after the report";
  }
}

TEST_F(FolderWatchTest, AFileSavedByAnotherProcessIsReported) {
  ASSERT_TRUE(watch_.Start());
  // sh fills $0 with the folder and $1 with the file name, so the name reaches the file without
  // being expanded.
  ASSERT_EQ(QProcess::execute("sh", {"-c", "printf 'x' > \"$0/$1\"", dir_.path(), "$other,7.DEN"}), 0);
  EXPECT_TRUE(watch_.CheckNow());
  EXPECT_EQ(offers_, QStringList{"$other,7.DEN"});
}

// Noting the changed names after the fact hides those changes only. While the watch is suspended,
// own writes and an own delete happen alongside another's new file, and ResumeNoting with the own
// names leaves only the other's file to report.
TEST_F(FolderWatchTest, OwnWritesNotedAreNotReportedButOthersStillAre) {
  ASSERT_TRUE(watch_.Start());
  Write("$mine,3.DEN", "mine");
  Replace("$a,1.DEN", "changed by me");
  watch_.NoteOwnChanges({"$mine,3.DEN", "$a,1.DEN"});
  EXPECT_FALSE(watch_.CheckNow());

  watch_.Suspend();
  EXPECT_FALSE(watch_.Active());
  Write("$mine,4.DEN", "saved by me");
  QFile::remove(dir_.filePath("$mine,3.DEN"));
  Write("$theirs,5.DEN", "saved by someone else meanwhile");
  EXPECT_TRUE(watch_.ResumeNoting({"$mine,4.DEN", "$mine,3.DEN"}));
  EXPECT_TRUE(watch_.CheckNow());
  EXPECT_EQ(offers_, QStringList{"$theirs,5.DEN"});
}

TEST_F(FolderWatchTest, ResumeTakesTheFolderAsItIsAsKnown) {
  ASSERT_TRUE(watch_.Start());
  // Turning the timer off and on takes the folder afresh as known, so the save in between is not a
  // change and nothing is shown; ResumeNoting above behaves differently.
  watch_.EnabledWatchDenDirTimer(false);
  Write("$saved,6.DEN", "a save");
  watch_.EnabledWatchDenDirTimer(true);
  EXPECT_TRUE(watch_.Active());
  EXPECT_FALSE(watch_.CheckNow());
  EXPECT_TRUE(prompt_.texts().isEmpty());
}

TEST_F(FolderWatchTest, TheBookSettingsFileAndItsLockAreNotWatched) {
  // Settings writes, the lock, backups, a temporary copy and a new sub-folder all leave CheckNow
  // quiet. The name checks show that a name is unwatched by its whole pattern, not merely by
  // containing DEN.INI, since a .DEN file with that text is still watched.
  ASSERT_TRUE(watch_.Start());
  TProfileFile ini(dir_.path(), "DEN.INI");
  ASSERT_TRUE(ini.WriteInt64("GENERAL", "SEC_DEN_NO", 5));
  ASSERT_TRUE(ini.WriteInt64("GENERAL", "SEC_DEN_NO", 6));
  Write("%DEN.INI.LOCK", "1\nx\nhost\n");
  Write("DEN.INI.BAK", "old");
  Write("%den.ini.AbC123", "temporary");
  QDir(dir_.path()).mkdir("$a,1.FLDR");  // sub-folders are not watched either
  EXPECT_FALSE(watch_.CheckNow());
  for (const char* name : {"%DEN.INI", "DEN.INI", "%DEN.INI.LOCK", "%DEN.INI.LOCK.rmlock", "DEN.INI.BAK",
                           "$KAJIANBUN.DAT", "$KAJIANBUN.BAK", "$KAJIANBUN.DAT.12-3.TMP", "KAJIANBUN.DAT"}) {
    EXPECT_TRUE(IsUnwatchedName(name)) << name;
  }
  for (const char* name : {"$DEN.DAT", "%KAMOKU.INI", "$x,DEN.INI.DEN", "$KAJIANBUN,1.DEN"})
    EXPECT_FALSE(IsUnwatchedName(name)) << name;
}

TEST_F(FolderWatchTest, NeverRunsWithTheSettingOffOrInReferenceMode) {
  // Case 0 turns the setting off and case 1 sets reference mode. In both, neither Start nor
  // re-enabling the timer makes the watch active, and no message is shown for the refusal.
  for (int c = 0; c < 2; ++c) {
    TFolderWatch watch(prompt_);
    watch.SetFolder(dir_.path());
    if (c == 0)
      watch.SetWatchSetting(false);
    else
      watch.SetReferenceMode(true);
    EXPECT_FALSE(watch.Start());
    watch.EnabledWatchDenDirTimer(true);
    EXPECT_FALSE(watch.Active());
    Write(QStringLiteral("$n,%1.DEN").arg(c), "x");
    EXPECT_FALSE(watch.CheckNow());
  }
  // Turning the setting off stops a running watch.
  ASSERT_TRUE(watch_.Start());
  watch_.SetWatchSetting(false);
  EXPECT_FALSE(watch_.Active());
  Write("$late.DEN", "x");
  EXPECT_FALSE(watch_.CheckNow());
  EXPECT_TRUE(prompt_.texts().isEmpty());
}

TEST_F(FolderWatchTest, AFolderThatCannotBeListedCannotBeWatched) {
  // A missing folder fails at Start with one message that gives the path in brackets.
  const QString missing = dir_.filePath("gone/");
  watch_.SetFolder(missing);
  EXPECT_FALSE(watch_.Start());
  EXPECT_FALSE(watch_.Active());
  EXPECT_EQ(prompt_.texts(), QStringList{QStringLiteral("伝票フォルダの監視が開始出来ません。\r\n[") + missing + "]"});
}

// A folder renamed away reads as a brief absence, not as every file deleted, and its return with
// the same files is not a change either.
TEST_F(FolderWatchTest, AFolderGoneForAMomentIsNotAChange) {
  const QString sub = dir_.filePath("book");
  QDir(dir_.path()).mkdir("book");
  WriteAll(sub + "/$a.DEN", "x");
  watch_.SetFolder(sub);
  ASSERT_TRUE(watch_.Start());
  ASSERT_TRUE(QDir(dir_.path()).rename("book", "away"));  // the share dropped out
  EXPECT_FALSE(watch_.CheckNow());
  ASSERT_TRUE(QDir(dir_.path()).rename("away", "book"));
  EXPECT_FALSE(watch_.CheckNow());
  EXPECT_TRUE(prompt_.texts().isEmpty());
}

// A 20 ms interval lets the timer find the file while events are processed, each wait lasting up
// to 50 ms, with a 30 s cap on the whole loop.
TEST_F(FolderWatchTest, TheTimerFindsTheChange) {
  watch_.SetInterval(20ms);
  ASSERT_TRUE(watch_.Start());
  Write("$b,2.DEN", "two");
  QDeadlineTimer deadline(30s);
  while (offers_.isEmpty() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  EXPECT_EQ(offers_, QStringList{"$b,2.DEN"});
}

// The setting is in seconds, and anything below 1 is read as 1 second.
TEST(FolderWatchInterval, IsTheSettingInSeconds) {
  EXPECT_EQ(WatchInterval(1), 1000ms);
  EXPECT_EQ(WatchInterval(5), 5000ms);
  EXPECT_EQ(WatchInterval(0), 1000ms);
  EXPECT_EQ(WatchInterval(-3), 1000ms);
  EXPECT_EQ(WatchInterval(60), 60000ms);
}

// Large values are milliseconds added to a 1000 ms base, so 500 gives 1500 and 3000 gives 4000,
// capped at 60000; 86400 therefore never becomes a day of seconds.
TEST(FolderWatchInterval, ReadsALargeValueAsMillisecondsOverABaseSecondNeverMinutes) {
  EXPECT_EQ(WatchInterval(500), 1500ms);
  EXPECT_EQ(WatchInterval(3000), 4000ms);
  EXPECT_EQ(WatchInterval(86400), 60000ms);
}

}  // namespace
