// Carry-forward to a new year: the proposal, the refusal of an existing
// archive, the figures of the new year, the provisional closing, the
// reversed inventory voucher, and a stop after every step leaving either
// the old year whole or the archive whole and the new year.
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <algorithm>
#include <functional>

#include "book/work_files.h"
#include "ops_fixture.h"
#include "storage/book_lock.h"
#include "storage/history_check.h"
#include "vouchers/kari_jime.h"
#include "vouchers/kurikoshi.h"

namespace {

// A file with its folders made.
void Put(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  WriteAll(path, bytes);
}

// The voucher files of a folder (not recursing) with their contents.
std::map<QString, QByteArray> VoucherFiles(const QString& dir) {
  std::map<QString, QByteArray> out;
  for (const QString& name : QDir(dir).entryList({"*.DEN"}, QDir::Files)) out[name] = ReadAll(dir + "/" + name);
  return out;
}

class KurikoshiTest : public OpsFixture {
 protected:
  // A year 2024: capital 5000 in cash, sales 1000, supplies 300; profit 700.
  void WriteYear() {
    RDenpyo opening = Voucher(eds振替, 1, "1", S(u"現金"), S(u"元入金"), 5000);
    opening.mtToriBi = EncodeDate(2024, 1, 1);
    RDenpyo sale = Voucher(eds入金, 1, "2", S(u"現金"), S(u"売上"), 1000);
    sale.mtToriBi = EncodeDate(2024, 5, 1);
    RDenpyo cost = Voucher(eds出金, 1, "3", S(u"消耗品費"), S(u"現金"), 300);
    cost.mtToriBi = EncodeDate(2024, 12, 31);
    WriteVoucherFile(opening, "$1,A.DEN");
    WriteVoucherFile(sale, "$2,A.DEN");
    WriteVoucherFile(cost, "$3,A.DEN");
  }
  // Opens the book and saves it, so that work files exist.
  void OpenSaved() {
    Open();
    ASSERT_TRUE(book_->SaveBook(false));
    before_ = VoucherFiles(den_);
  }
  QString Archive() const { return DefaultArchiveDir(den_ + "/", S(u"令和6")); }
  RKurikoshiResult Carry(const KurikoshiStopHook& stop = {}, bool ticked = true) {
    RKurikoshiPlan plan;
    plan.msArchiveDir = Archive();
    plan.mrInput = KurikoshiProposal(*book_, EncodeDate(2025, 1, 1), ticked);
    ops_.reset();
    denNo_.reset();
    return KurikoshiSyori(*book_, prompt_, status_, plan, stop);
  }
  // Opening and current balance of an account in the book read afresh.
  std::pair<Money, Money> Reopened(const QString& den, const QString& work, const char16_t* account) {
    TKamokuLst accounts;
    accounts.InitLst(ekk一般用);
    KamokuAiteMap aite;
    TBook book(prompt_, status_, progress_, accounts, aite);
    book.SetFolders({den + "/", work + "/", false});
    book.SetInputUserName(S(u"山田"));
    EXPECT_TRUE(book.OpenBook(false, false).mbOk);
    const int row = book.Balances().ScanZandakaLst(S(account));
    if (row < 0) return {-1, -1};
    const RZandaka& z = book.Balances().List(0)[row].mrZ;
    return {z.myKisyuZan / kMoneyScale, z.myGenZan / kMoneyScale};
  }
  void ExpectOldYearWhole() {
    EXPECT_EQ(VoucherFiles(den_), before_);
    EXPECT_FALSE(QFileInfo::exists(Archive()));
    EXPECT_FALSE(QFileInfo::exists(KurikoshiStagingDir(den_)));
    EXPECT_EQ(Reopened(den_, work_, u"現金"), std::make_pair(Money(5000), Money(5700)));
  }
  void ExpectNewYearWhole() {
    EXPECT_EQ(VoucherFiles(Archive()), before_);
    EXPECT_TRUE(QFileInfo::exists(Archive() + "/WorkDir/$DENLST.DAT"));
    EXPECT_FALSE(QFileInfo::exists(KurikoshiStagingDir(den_)));
    EXPECT_EQ(Reopened(den_, work_, u"現金"), std::make_pair(Money(5700), Money(5700)));
    EXPECT_EQ(Reopened(den_, work_, u"元入金"), std::make_pair(Money(5700), Money(5700)));
    // Only the opening vouchers in the new year: nothing of the old year's
    // income or expenses.
    for (const auto& [name, text] : VoucherFiles(den_)) EXPECT_TRUE(text.contains("2025/01/01")) << name.toStdString();
    EXPECT_EQ(Reopened(Archive(), Archive() + "/WorkDir", u"現金"), std::make_pair(Money(5000), Money(5700)));
  }
  std::map<QString, QByteArray> before_;
};

TEST_F(KurikoshiTest, ProposesTheArchiveBesideTheVoucherFolderAndTheFirstDayOfTheNextYear) {
  EXPECT_EQ(DefaultArchiveDir("C:/Books/DENPYO/", S(u"令和6")), S(u"C:/Books/DENPYO.令和6"));
  EXPECT_EQ(DefaultKurikoshiStart(S(u"令和6")), EncodeDate(2025, 1, 1));
}

TEST_F(KurikoshiTest, AnArchiveThatExistsInAnyLetterCaseIsRefusedBeforeAnythingMoves) {
  WriteYear();
  OpenSaved();
  for (const QString& existing : {Archive(), tmp_.filePath(S(u"DEN.令和6"))}) {
    SCOPED_TRACE(existing.toStdString());
    QDir().mkpath(existing);
    EXPECT_FALSE(ArchiveRefusal(den_, Archive()).isEmpty());
    const RKurikoshiResult r = Carry();
    EXPECT_FALSE(r.mbOk);
    EXPECT_EQ(VoucherFiles(den_), before_);
    EXPECT_FALSE(QFileInfo::exists(KurikoshiMarkerPath(den_)));
    QDir(existing).removeRecursively();
  }
}

// The comparison a case-insensitive file system makes: a name that differs
// only in letter case (also beyond ASCII) is the same entry.
TEST_F(KurikoshiTest, AnEntryIsFoundUnderItsNameInAnyLetterCase) {
  for (const char16_t* name : {u"DEN.Old", u"Ärchiv.令和6"}) QDir().mkpath(tmp_.filePath(QString::fromUtf16(name)));
  const struct {
    const char16_t* asked;
    const char16_t* found;  // empty: none
  } cases[] = {
      {u"DEN.Old", u"DEN.Old"}, {u"den.old", u"DEN.Old"}, {u"DEN.OLD/", u"DEN.Old"}, {u"ärchiv.令和6", u"Ärchiv.令和6"},
      {u"DEN.Olde", u""},       {u"DEN.Ol", u""},         {u"archiv.令和6", u""},    {u"ÄRCHIV.令和6", u"Ärchiv.令和6"},
  };
  for (const auto& c : cases) {
    const QString asked = tmp_.filePath(QString::fromUtf16(c.asked));
    const QString found = QString::fromUtf16(c.found);
    EXPECT_EQ(ExistingInAnyCase(asked), found.isEmpty() ? QString() : tmp_.filePath(found)) << asked.toStdString();
    EXPECT_EQ(ArchiveRefusal(den_, asked).isEmpty(), found.isEmpty()) << asked.toStdString();
  }
  EXPECT_EQ(ExistingInAnyCase(QString()), QString());
}

TEST_F(KurikoshiTest, TheNewYearOpensWithTheClosingBalancesAndTheCapitalAbsorbsTheProfit) {
  WriteYear();
  OpenSaved();
  const RKurikoshiResult r = Carry();
  ASSERT_TRUE(r.mbOk) << r.msMessage.toStdString();
  EXPECT_FALSE(r.mlOpening.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(KurikoshiMarkerPath(den_)));
  ExpectNewYearWhole();
  // The book in memory is the new year, saved.
  EXPECT_FALSE(book_->Modified());
  for (const auto& e : book_->Vouchers()) EXPECT_FALSE(e->msDLStat.has(sds未登録));
}

TEST_F(KurikoshiTest, AWorkFolderInsideTheVoucherFolderMovesWithTheYearAndIsMadeAnew) {
  work_ = den_ + "/WORK";
  WriteYear();
  OpenSaved();
  ASSERT_TRUE(Carry().mbOk);
  EXPECT_TRUE(QFileInfo::exists(Archive() + "/WorkDir/$DENLST.DAT"));
  EXPECT_FALSE(QFileInfo::exists(Archive() + "/WORK/$DENLST.DAT"));
  EXPECT_TRUE(QFileInfo::exists(den_ + "/WORK/$DENLST.DAT"));
  EXPECT_EQ(Reopened(den_, work_, u"現金"), std::make_pair(Money(5700), Money(5700)));
}

TEST_F(KurikoshiTest, AProvisionalClosingArchivesTheMarkedVouchersAndKeepsTheLaterOnes) {
  WriteYear();
  RDenpyo later = Voucher(eds出金, 1, "4", S(u"消耗品費"), S(u"現金"), 40);
  later.mtToriBi = EncodeDate(2025, 1, 5);
  WriteVoucherFile(later, "$4,A.DEN");
  Open();
  ChgModeKariJime(*book_, false, 2024, status_, progress_);
  ASSERT_TRUE(book_->RecalcGenZanExecute());
  ASSERT_TRUE(book_->SaveBook(false));
  before_ = VoucherFiles(den_);
  before_.erase("$4,A.DEN");
  const RKurikoshiResult r = Carry();
  ASSERT_TRUE(r.mbOk) << r.msMessage.toStdString();
  EXPECT_EQ(VoucherFiles(Archive()), before_);
  EXPECT_TRUE(QFileInfo::exists(den_ + "/$4,A.DEN"));
  EXPECT_FALSE(book_->KariJimeMode());
  // The snapshot lists only the marked vouchers.
  const QString list = QString::fromUtf8(ReadAll(Archive() + "/WorkDir/$DENLST.DAT"));
  EXPECT_EQ(list.count("\r\n"), 3);
  EXPECT_FALSE(list.contains("$4,A.DEN"));
  // Opening from the provisional balances, the later voucher on top.
  EXPECT_EQ(Reopened(den_, work_, u"現金"), std::make_pair(Money(5700), Money(5660)));
  // The later voucher's copy is no voucher rewritten behind the new list.
  EXPECT_FALSE(prompt_.texts().join('|').contains(S(u"一覧の後に書き換えられた伝票")))
      << prompt_.texts().join('|').toStdString();
}

TEST_F(KurikoshiTest, TheClosingInventoryVoucherIsCarriedOverReversed) {
  AppendAccounts(S(u"期末商品棚卸高\t\t仕入\t0\t0\t\t1\r\n"));
  WriteYear();
  RDenpyo inventory = Voucher(eds振期末, 1, "9", S(u"棚卸資産"), S(u"期末商品棚卸高"), 500000, S(u"期末棚卸"));
  inventory.mtToriBi = EncodeDate(2024, 12, 31);
  WriteVoucherFile(inventory, "$9,A.DEN");
  OpenSaved();
  ASSERT_TRUE(Carry().mbOk);
  bool found = false;
  for (const auto& e : book_->Vouchers()) {
    if (e->msDLStat.has(sds新入力行) || !book_->EnsureRead(*e)) continue;
    const RDMeisai& m = e->mrDp.mrMsi[0];
    if (m.mrK.Debit().msSKamoku == S(u"期末商品棚卸高")) {
      found = true;
      EXPECT_EQ(m.mrK.Credit().msSKamoku, S(u"棚卸資産"));
      EXPECT_EQ(m.mrK.Debit().myKingaku, 500000 * kMoneyScale);
      EXPECT_EQ(m.msTekiyo, S(u"期末棚卸"));
      EXPECT_EQ(e->mrDp.mtToriBi, EncodeDate(2025, 1, 1));
    }
  }
  EXPECT_TRUE(found);
}

// Stopped after each step as a kill would stop it, the next start finds the
// old year whole (before the folders moved) or the archive whole and the
// new year with its opening vouchers (after).
TEST_F(KurikoshiTest, AStopAfterAnyStepLeavesTheOldYearOrTheArchiveAndTheNewYearWhole) {
  const struct {
    EKurikoshiStep step;
    bool newYear;
  } cases[] = {
      {EKurikoshiStep::MarkerWritten, false},  {EKurikoshiStep::StagingFilled, false},
      {EKurikoshiStep::VouchersStaged, false}, {EKurikoshiStep::MarkerStaged, false},
      {EKurikoshiStep::YearArchived, true},    {EKurikoshiStep::NewYearInPlace, true},
      {EKurikoshiStep::ArchiveFinished, true}, {EKurikoshiStep::NewYearSaved, true},
  };
  WriteYear();
  const QString pristine = tmp_.filePath("pristine");
  ASSERT_TRUE(QDir().rename(den_, pristine));
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step));
    const QString root = tmp_.filePath(QString("case%1").arg(static_cast<int>(c.step)));
    QDir().mkpath(root);
    den_ = root + "/den";
    work_ = root + "/work";
    QDir().mkpath(den_);
    for (const QString& name : QDir(pristine).entryList(QDir::Files))
      QFile::copy(pristine + "/" + name, den_ + "/" + name);
    OpenSaved();
    const RKurikoshiResult r = Carry([&](EKurikoshiStep s) { return s == c.step; });
    ASSERT_TRUE(r.mbStopped);
    book_.reset();
    bool ok = false;
    EXPECT_FALSE(FinishPendingKurikoshi(den_, &ok, work_).isEmpty());
    EXPECT_TRUE(ok);
    EXPECT_FALSE(QFileInfo::exists(KurikoshiMarkerPath(den_)));
    if (c.newYear) {
      ExpectNewYearWhole();
    } else {
      ExpectOldYearWhole();
    }
    // The finished year's history ends with the carry-forward, recorded
    // once whether the run or the finishing wrote it; an old year kept
    // whole records none.
    const RHistoryRead history = ReadHistory(c.newYear ? Archive() : den_, false);
    ASSERT_FALSE(history.maRecords.isEmpty());
    const auto carried = std::count_if(history.maRecords.begin(), history.maRecords.end(),
                                       [](const RHistRecord& r) { return r.msAction == hist::kCarryForward; });
    EXPECT_EQ(carried, c.newYear ? 1 : 0);
    if (c.newYear) {
      EXPECT_EQ(history.maRecords.last().msAction, hist::kCarryForward);
      EXPECT_EQ(history.maRecords.last().msUser, S(u"山田"));
    }
  }
}

TEST_F(KurikoshiTest, AMarkerNamingFilesOutsideTheArchiveTouchesNothingThere) {
  WriteYear();
  OpenSaved();
  ASSERT_TRUE(Carry([](EKurikoshiStep s) { return s == EKurikoshiStep::YearArchived; }).mbStopped);
  book_.reset();
  // A file beside the book folders, and a marker that names it.
  const QString outside = QFileInfo(den_).absolutePath() + "/outside.DEN";
  QFile f(outside);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("keep") == 4);
  f.close();
  QJsonObject marker = QJsonDocument::fromJson(ReadAll(KurikoshiMarkerPath(den_))).object();
  marker["movedBack"] = QJsonArray{"../outside.DEN"};
  marker["deleted"] = QJsonArray{"../outside.DEN"};
  QFile m(KurikoshiMarkerPath(den_));
  ASSERT_TRUE(m.open(QIODevice::WriteOnly | QIODevice::Truncate));
  m.write(QJsonDocument(marker).toJson());
  m.close();
  bool ok = false;
  FinishPendingKurikoshi(den_, &ok, work_);
  EXPECT_TRUE(ok);
  EXPECT_EQ(ReadAll(outside), QByteArray("keep"));
  ExpectNewYearWhole();
}

TEST_F(KurikoshiTest, AMarkerSpeakingOfAnotherFolderIsRefusedAndNothingMoves) {
  WriteYear();
  OpenSaved();
  ASSERT_TRUE(Carry([](EKurikoshiStep s) { return s == EKurikoshiStep::StagingFilled; }).mbStopped);
  book_.reset();
  // A folder elsewhere named like a staging folder, which a rollback would drop.
  const QString elsewhere = tmp_.filePath("elsewhere.carry-forward.new");
  ASSERT_TRUE(QDir().mkpath(elsewhere + "/keep"));
  QJsonObject marker = QJsonDocument::fromJson(ReadAll(KurikoshiMarkerPath(den_))).object();
  marker["stagingDir"] = elsewhere;
  QFile m(KurikoshiMarkerPath(den_));
  ASSERT_TRUE(m.open(QIODevice::WriteOnly | QIODevice::Truncate));
  m.write(QJsonDocument(marker).toJson());
  m.close();
  bool ok = true;
  EXPECT_FALSE(FinishPendingKurikoshi(den_, &ok).isEmpty());
  EXPECT_FALSE(ok);
  EXPECT_TRUE(QFileInfo(elsewhere + "/keep").isDir());
  EXPECT_EQ(VoucherFiles(den_), before_);
}

// A carry-forward holds the book's lock from start to end. While another
// process holds it (here a lock file the book lock does not know, as
// another process's would be), a marker is a run still going: the next
// open leaves it and its staging folder alone and says so; once the lock is
// free the stopped run is rolled back.
TEST_F(KurikoshiTest, ACarryForwardStillRunningIsNotTakenForAStoppedOne) {
  WriteYear();
  OpenSaved();
  ASSERT_TRUE(Carry([](EKurikoshiStep s) { return s == EKurikoshiStep::VouchersStaged; }).mbStopped);
  book_.reset();
  QLockFile running(BookLockPath(den_));
  ASSERT_TRUE(running.tryLock(0));
  bool ok = true;
  const QString answer = FinishPendingKurikoshi(den_, &ok, work_);
  EXPECT_FALSE(ok);
  EXPECT_TRUE(answer.contains(QFileInfo(BookLockPath(den_)).fileName())) << answer.toStdString();
  EXPECT_TRUE(QFileInfo::exists(KurikoshiMarkerPath(den_)));
  EXPECT_TRUE(QFileInfo(KurikoshiStagingDir(den_)).isDir());
  EXPECT_FALSE(VoucherFiles(KurikoshiStagingDir(den_)).empty());

  running.unlock();
  EXPECT_FALSE(FinishPendingKurikoshi(den_, &ok, work_).isEmpty());
  EXPECT_TRUE(ok);
  ExpectOldYearWhole();
}

TEST_F(KurikoshiTest, ACarryForwardDoesNotStartWhileAnotherProcessHoldsTheBooksLock) {
  WriteYear();
  OpenSaved();
  QLockFile other(BookLockPath(den_));
  ASSERT_TRUE(other.tryLock(0));
  const RKurikoshiResult r = Carry();
  EXPECT_FALSE(r.mbOk);
  EXPECT_TRUE(r.msMessage.contains(QFileInfo(BookLockPath(den_)).fileName())) << r.msMessage.toStdString();
  EXPECT_FALSE(QFileInfo::exists(KurikoshiMarkerPath(den_)));
  EXPECT_FALSE(QFileInfo::exists(KurikoshiStagingDir(den_)));
  other.unlock();
  book_.reset();
  ExpectOldYearWhole();
}

// A marker beside the book whose archive, work or settings paths are not
// the ones this book's carry-forward makes is refused by name, and nothing
// changes: not another book it names (its vouchers, its deleted voucher's
// images), not a folder named as the work folder, not the book itself.
TEST_F(KurikoshiTest, AForgedMarkerIsRefusedByNameAndNoOtherFolderChanges) {
  const QString other = tmp_.filePath("other"), loose = tmp_.filePath("loose");
  Put(other + "/$1,A.DEN", "other book");
  Put(other + "/$1,A.FLDR/scan.jpg", "image");
  Put(other + "/$2,A.FLDRBAK/old.jpg", "deleted image");
  Put(loose + "/DENLST.DAT", "not a work file of this book");
  Put(loose + "/$DENLST.DAT", "nor this");
  Put(loose + "/settings.ini", "settings");
  const auto otherBefore = FilesUnder(other), looseBefore = FilesUnder(loose);
  const struct {
    const char* what;
    std::function<void(QJsonObject&)> forge;
  } cases[] = {
      {"archive is another book",
       [&](QJsonObject& o) {
         o["archiveDir"] = other;
         o["deleted"] = QJsonArray{"$1,A.DEN", "$2,A.DEN"};
       }},
      {"archive beside under another name",
       [&](QJsonObject& o) { o["archiveDir"] = QFileInfo(den_).absolutePath() + "/sibling"; }},
      {"work folder elsewhere", [&](QJsonObject& o) { o["workDir"] = loose; }},
      {"work folder climbing out",
       [&](QJsonObject& o) {
         o["workInside"] = true;
         o["workRel"] = "../../loose/";
       }},
  };
  WriteYear();
  const QString pristine = tmp_.filePath("pristine");
  ASSERT_TRUE(QDir().rename(den_, pristine));
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString root = tmp_.filePath(QString("case%1").arg(++n));
    den_ = root + "/den";
    work_ = root + "/work";
    QDir().mkpath(den_);
    for (const QString& name : QDir(pristine).entryList(QDir::Files))
      QFile::copy(pristine + "/" + name, den_ + "/" + name);
    Put(root + "/sibling/$1,A.DEN", "sibling book");
    OpenSaved();
    ASSERT_TRUE(Carry([](EKurikoshiStep s) { return s == EKurikoshiStep::NewYearInPlace; }).mbStopped);
    book_.reset();
    QJsonObject marker = QJsonDocument::fromJson(ReadAll(KurikoshiMarkerPath(den_))).object();
    c.forge(marker);
    WriteAll(KurikoshiMarkerPath(den_), QJsonDocument(marker).toJson());
    const auto bookBefore = FilesUnder(root);
    bool ok = true;
    const QString answer = FinishPendingKurikoshi(den_, &ok, work_);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(answer.contains(KurikoshiMarkerPath(den_))) << answer.toStdString();
    EXPECT_EQ(FilesUnder(other), otherBefore);
    EXPECT_EQ(FilesUnder(loose), looseBefore);
    EXPECT_EQ(FilesUnder(root), bookBefore);
  }
}

// The program settings file named in a marker is not copied by the
// finishing: the path is not one the book's folders give.
TEST_F(KurikoshiTest, TheFinishingTakesNoFileNamedOnlyByTheMarker) {
  const QString loose = tmp_.filePath("loose");
  Put(loose + "/secret.ini", "secret");
  WriteYear();
  OpenSaved();
  ASSERT_TRUE(Carry([](EKurikoshiStep s) { return s == EKurikoshiStep::NewYearInPlace; }).mbStopped);
  book_.reset();
  QJsonObject marker = QJsonDocument::fromJson(ReadAll(KurikoshiMarkerPath(den_))).object();
  marker["programSettings"] = loose + "/secret.ini";
  WriteAll(KurikoshiMarkerPath(den_), QJsonDocument(marker).toJson());
  bool ok = false;
  FinishPendingKurikoshi(den_, &ok, work_);
  EXPECT_TRUE(ok);
  EXPECT_FALSE(QFileInfo::exists(Archive() + "/WorkDir/secret.ini"));
  EXPECT_EQ(ReadAll(loose + "/secret.ini"), QByteArray("secret"));
  ExpectNewYearWhole();
}

}  // namespace
