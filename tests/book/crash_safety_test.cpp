// Files are replaced whole or not at all: a write that cannot finish (here
// a file-size limit stands in for a kill or a full disk) leaves the
// previous file as it was.
#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLockFile>
#include <csignal>

#include "book/book_fixture.h"
#include "book/work_files.h"

namespace {

// Limits the size of files this process writes for its lifetime.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit saved_{};
  void (*oldHandler_)(int) = nullptr;
};

QStringList TempFiles(const QString& folder) { return QDir(folder).entryList({"*.TMP"}, QDir::Files); }

}  // namespace

TEST_F(BookFixture, RewriteThatCannotFinishLeavesThePreviousVoucherWhole) {
  WriteVoucherFile(Voucher(eds出金, 1, "1", S(u"雑費"), S(u"現金"), 10), "$1,A.DEN");
  const QByteArray before = ReadAll(den_ + "/$1,A.DEN");
  auto book = Open();
  RIDDenpyo& e = *book->Vouchers()[0];
  ASSERT_TRUE(book->EnsureRead(e));
  e.mrDp.mrMsi[0].msTekiyo = QString(4000, u'長');
  e.msDLStat.include(sds未登録);
  {
    FileSizeLimit limit(static_cast<rlim_t>(before.size() + 16));
    EXPECT_FALSE(book->SaveVoucherFiles());
  }
  EXPECT_EQ(ReadAll(den_ + "/$1,A.DEN"), before);
  EXPECT_EQ(e.msFName, "$1,A.DEN");
  EXPECT_TRUE(TempFiles(den_).isEmpty());

  ASSERT_TRUE(book->SaveVoucherFiles());
  EXPECT_EQ(ReadAll(den_ + "/$1,A.BAK"), before);
  EXPECT_TRUE(DecodeText(ReadAll(den_ + "/$1,A.DEN"), ETextEncoding::Utf8).contains(QString(4000, u'長')));
}

TEST_F(BookFixture, WorkFilesThatCannotBeWrittenLeaveNoTemporaryFiles) {
  WriteVoucherFile(Voucher(eds出金, 1, "1", S(u"雑費"), S(u"現金"), 10), "$1,A.DEN");
  auto book = Open();
  {
    FileSizeLimit limit(64);
    EXPECT_FALSE(book->SaveBook(false));
  }
  EXPECT_TRUE(TempFiles(work_).isEmpty());
  EXPECT_TRUE(TempFiles(den_).isEmpty());
  ASSERT_TRUE(book->SaveBook(false));
  EXPECT_TRUE(QFileInfo::exists(work_ + "/$DENLST.DAT"));
}

TEST_F(BookFixture, SaveWaitsForTheWorkFolderLockAndWritesNothingWithoutIt) {
  {
    auto book = Open();
    Enter(*book, Voucher(eds入金, 1, "1", S(u"現金"), S(u"売上"), 1000));
    ASSERT_TRUE(book->SaveBook(false));
  }
  const QStringList before = WorkFiles();
  auto book = Open();
  Enter(*book, Voucher(eds出金, 2, "2", S(u"雑費"), S(u"現金"), 300));
  QLockFile other(work_ + "/" + kWorkLockName);
  ASSERT_TRUE(other.tryLock(0));
  book->SetWorkLockWait(std::chrono::milliseconds(50));
  EXPECT_FALSE(book->SaveBook(false));
  EXPECT_EQ(prompt_.texts().last(), S(u"作業ファイルのロックを確保できません:") + work_ + "/" + kWorkLockName);
  QStringList after = WorkFiles();
  after.removeAll(kWorkLockName);
  EXPECT_EQ(after, before);
  other.unlock();
  EXPECT_TRUE(book->SaveBook(false));
}

TEST_F(BookFixture, TemporaryFilesLeftByAKilledSaveAreRemovedByTheNextSave) {
  QDir().mkpath(work_);
  const QStringList left = {"$DENLST.DAT.4242-1.TMP", "$KGZANDAKA.DAT.4242-2.TMP"};
  for (const QString& name : left) WriteAll(work_ + "/" + name, "half");
  WriteAll(work_ + "/mine.TMP", "not ours");
  auto book = Open();
  ASSERT_TRUE(book->SaveBook(false));
  EXPECT_EQ(TempFiles(work_), QStringList{"mine.TMP"});
}

namespace {

// Sets a file's modification time back by the given seconds.
void AgeFile(const QString& path, int seconds) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-seconds), QFileDevice::FileModificationTime));
}

// A process id no process can have (above the system's highest).
const char* const kDeadPid = "99999999";

}  // namespace

// A save killed while it wrote the lock file leaves it empty or cut short;
// such a lock names no process that holds it and is taken over at once,
// long before the wait is over.
TEST_F(BookFixture, EmptyOrUnreadableWorkLockIsTakenOverAtOnce) {
  for (const QByteArray& left : {QByteArray(), QByteArray("12"), QByteArray("\x01\x02garbage")}) {
    auto book = Open();
    Enter(*book, Voucher(eds入金, 1, "1", S(u"現金"), S(u"売上"), 1000));
    QDir().mkpath(work_);
    const QString lock = work_ + "/" + kWorkLockName;
    WriteAll(lock, left);
    AgeFile(lock, 5);
    book->SetWorkLockWait(std::chrono::milliseconds(3000));
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(book->SaveBook(false)) << left.toStdString();
    EXPECT_LT(timer.elapsed(), 2000) << left.toStdString();
    EXPECT_TRUE(QFileInfo::exists(work_ + "/$DENLST.DAT"));
  }
}

// The temporary files of writes killed midway are removed when the book is
// next opened, if their process no longer runs: the voucher folder's own
// kinds (an image being copied too), and the carry-forward marker's beside
// it. Others' files, files of
// running processes and fresh ones stay.
TEST_F(BookFixture, TemporaryFilesOfKilledWritersAreRemovedAtOpen) {
  WriteVoucherFile(Voucher(eds出金, 1, "1", S(u"雑費"), S(u"現金"), 10), "$1,A.DEN");
  const QString mine = QString::number(QCoreApplication::applicationPid());
  const QString parent = QFileInfo(den_).absolutePath();
  const QStringList gone = {den_ + "/$1,A.DEN." + kDeadPid + "-1.TMP",
                            den_ + "/$2,B.KS." + kDeadPid + "-7.TMP",
                            den_ + "/%DEN.INI." + kDeadPid + "-2.TMP",
                            den_ + "/IMAGECOPY.IMG." + kDeadPid + "-4.TMP",
                            den_ + "/PASTE-F0A0A0FC8753694C.journal." + kDeadPid + "-1.TMP",
                            den_ + "/$HISTORY.LOG." + kDeadPid + "-5.TMP",
                            parent + "/den.carry-forward." + kDeadPid + "-3.TMP"};
  const QStringList kept = {den_ + "/$1,A.DEN." + mine + "-1.TMP", den_ + "/notes." + kDeadPid + "-1.TMP",
                            den_ + "/other.TMP", parent + "/other.carry-forward." + kDeadPid + "-3.TMP"};
  for (const QString& path : gone + kept) {
    WriteAll(path, "half");
    AgeFile(path, 3600);
  }
  const QString fresh = den_ + "/$3,C.DEN." + kDeadPid + "-1.TMP";
  WriteAll(fresh, "being written elsewhere");
  auto book = Open();
  for (const QString& path : gone) EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
  for (const QString& path : kept + QStringList{fresh}) EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
  // Also when the book opens from its work files.
  ASSERT_TRUE(book->SaveBook(false));
  WriteAll(gone[0], "half");
  AgeFile(gone[0], 3600);
  book = Open();
  EXPECT_TRUE(book->Vouchers()[0]->msDLStat.has(sds未読出));  // from the list file
  EXPECT_FALSE(QFileInfo::exists(gone[0]));
}
