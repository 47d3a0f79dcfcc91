/*
 * Tests of the reopen list and the reference start: PushReopen puts a folder first, drops an
 * earlier entry of the same folder and keeps at most five; the list round-trips through numbered
 * REOPEN_STARTREF keys of a settings section; and StartRefFolder checks that a folder holds the
 * account file, pushes it onto the list and starts a process through the starter it is given,
 * reporting a refused folder or a failed start through the prompt.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include "platform/profile_file.h"
#include "storage/reopen_list.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"

namespace {

// The fourth case shows "/b/2" and "/b/2/" count as one folder: the old entry goes and the new
// spelling stands first. With five entries and a new folder the last one (/b/5/) falls off; with a
// folder already listed nothing else is lost.
TEST(ReopenList, PushPutsTheFolderFirstWithoutDuplicatesAndKeepsFive) {
  struct Case {
    QStringList before;
    QString folder;
    QStringList after;
  } cases[] = {
      {{}, "/b/1/", {"/b/1/"}},
      {{"/b/1/", "/b/2/"}, "/b/3/", {"/b/3/", "/b/1/", "/b/2/"}},
      {{"/b/1/", "/b/2/", "/b/3/"}, "/b/2/", {"/b/2/", "/b/1/", "/b/3/"}},
      {{"/b/1/", "/b/2/"}, "/b/2", {"/b/2", "/b/1/"}},  // the same folder without its separator
      {{"/b/1/", "/b/2/", "/b/3/", "/b/4/", "/b/5/"}, "/b/6/", {"/b/6/", "/b/1/", "/b/2/", "/b/3/", "/b/4/"}},
      {{"/b/1/", "/b/2/", "/b/3/", "/b/4/", "/b/5/"}, "/b/5/", {"/b/5/", "/b/1/", "/b/2/", "/b/3/", "/b/4/"}},
  };
  for (const Case& c : cases) EXPECT_EQ(PushReopen(c.before, c.folder), c.after) << c.folder.toStdString();
}

TEST(ReopenList, RoundTripsThroughTheSettingsFile) {
  TestTempDir dir;
  TProfileFile settings(dir.path(), "TALLYO.INI");
  const QStringList list{QStringLiteral("/共有/2024年/"), "/b/2/"};
  ASSERT_TRUE(WriteReopenList(settings, "PC1", list));
  EXPECT_EQ(settings.ReadString("PC1", "REOPEN_STARTREF1"), QStringLiteral("/共有/2024年/"));
  // The key reads as empty rather than the default "(none)", so for a two-entry list the third key
  // is present but blank.
  EXPECT_EQ(settings.ReadString("PC1", "REOPEN_STARTREF3", "(none)"), "");
  // A fresh TProfileFile on the same folder sees the list, so the values reached the file and not
  // only the object that wrote them.
  EXPECT_EQ(ReadReopenList(TProfileFile(dir.path(), "TALLYO.INI"), "PC1"), list);
  // A shorter list clears the keys it no longer uses.
  ASSERT_TRUE(WriteReopenList(settings, "PC1", {"/b/9/"}));
  EXPECT_EQ(ReadReopenList(settings, "PC1"), QStringList{"/b/9/"});
}

TEST(ReopenList, TextsOfTheMenuAndTheReferenceCommand) {
  // The index is zero-based and the accelerator number is index + 1, so index 4 gives "&5".
  EXPECT_EQ(ReopenMenuCaption(0, "/b/1/"), "&1 - /b/1/");
  EXPECT_EQ(ReopenMenuCaption(4, "/b/5/"), "&5 - /b/5/");
  EXPECT_EQ(InvalidRefFolderMsg("/x/"), QStringLiteral("無効な伝票フォルダです。\r\n[/x/]"));
  EXPECT_EQ(RefCaption("Tallyo", "/b/1/"), QStringLiteral("Tallyo - 参照[/b/1/]"));
}

TEST(ReopenList, AVoucherFolderHoldsTheAccountFileInEitherForm) {
  TestTempDir current, older, none;
  WriteAll(current.filePath("$KAMOKU.DAT"), "");
  WriteAll(older.filePath("KAMOKU.DAT"), "");
  WriteAll(none.filePath("$a,1.DEN"), "");
  // Either $KAMOKU.DAT or KAMOKU.DAT makes a voucher folder; a folder with only a voucher file, or
  // a path that does not exist, does not.
  EXPECT_TRUE(IsVoucherFolder(current.path()));
  EXPECT_TRUE(IsVoucherFolder(older.path()));
  EXPECT_FALSE(IsVoucherFolder(none.path()));
  EXPECT_FALSE(IsVoucherFolder(none.filePath("missing")));
}

}  // namespace

namespace {

// Each test gets a book folder holding $KAMOKU.DAT, a runtime folder for the reference-process
// registry, a reopen list of /b/1/, a prompt that collects messages, and a starter that records
// each start and answers pid 99999, or nothing when startWorks is false.
struct StartRefFixture : ::testing::Test {
  StartRefFixture() {
    WriteAll(book.filePath("$KAMOKU.DAT"), "");
    how = {"/bin/tallyo", "/home/u/settings", true};
  }
  EStartRefResult Run(const QString& folder, bool startWorks = true) {
    return StartRefFolder(folder, reopen, how, TRefProcessRegistry(runtime.path()), prompt,
                          [&](const RProcessStart& s) -> std::optional<qint64> {
                            started.push_back(s);
                            return startWorks ? std::optional<qint64>(99999) : std::nullopt;
                          });
  }
  TestTempDir book, runtime;
  RStartRef how;
  QStringList reopen{"/b/1/"};
  ScriptedPrompt prompt;
  std::vector<RProcessStart> started;
};

TEST_F(StartRefFixture, ABookIsPutFirstInTheListAndStarted) {
  EXPECT_EQ(Run(book.path() + "/"), EStartRefResult::Started);
  EXPECT_EQ(reopen, (QStringList{book.path() + "/", "/b/1/"}));
  ASSERT_EQ(started.size(), 1u);
  // The program path and the settings path come from how, and the folder is passed followed by
  // "/S".
  EXPECT_EQ(started[0], (RProcessStart{"/bin/tallyo", {book.path() + "/", "/S"}, "/home/u/settings"}));
  EXPECT_TRUE(prompt.texts().isEmpty());
}

TEST_F(StartRefFixture, AFolderWithoutTheAccountFileIsRefused) {
  TestTempDir notABook;
  EXPECT_EQ(Run(notABook.path()), EStartRefResult::Refused);
  EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("無効な伝票フォルダです。\r\n[") + notABook.path() + "]"});
  EXPECT_EQ(reopen, QStringList{"/b/1/"});
  EXPECT_TRUE(started.empty());
}

TEST_F(StartRefFixture, AStartThatFailsIsReported) {
  EXPECT_EQ(Run(book.path(), false), EStartRefResult::StartFailed);
  EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("伝票の参照を開始できません。\r\n[") + book.path() + "]"});
}

// A registered process that does not answer (ending, or hung) does not keep
// the book from being opened again.
TEST_F(StartRefFixture, AReferenceProcessThatDoesNotAnswerIsNotWaitedFor) {
  QDir().mkpath(runtime.filePath("ref"));
  // A registry entry named by this test process's pid points at the book's folder, yet Run still
  // starts a new process instead of waiting on the registered one.
  WriteAll(runtime.filePath("ref/" + QString::number(QCoreApplication::applicationPid()) + ".ref"),
           (book.path() + "/\ncaption\n").toUtf8());
  ASSERT_TRUE(TRefProcessRegistry(runtime.path()).FindByFolder(book.path()).has_value());
  EXPECT_EQ(Run(book.path()), EStartRefResult::Started);
  EXPECT_EQ(started.size(), 1u);
}

}  // namespace
