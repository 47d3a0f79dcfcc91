/*
 * Exercises a book's save path end to end through BookFixture. Each test opens a book over the
 * fixture's voucher and work folders, enters or edits vouchers, and calls SaveBook,
 * WriteDataExecute, SaveVoucherFiles or CheckBeforeSave. It then checks the files on disk together
 * with the prompts, status texts and progress state the fixture records. The progress fake's
 * cancelled and cancelAfter fields make the book see Esc, and prompt_.Answer queues replies to the
 * questions the book asks. Tests that hold the book's lock through a separate QLockFile check that
 * a save waits for that lock and can be abandoned.
 */
#include <QLockFile>
#include <chrono>
#include <thread>

#include "book/book_fixture.h"
#include "core/text_util.h"
#include "storage/book_lock.h"

TEST_F(BookFixture, SavingOnlyTheNewInputRowWritesNoList) {
  auto book = Open();
  ASSERT_TRUE(book->SaveBook(false));
  // With only the new-input row present, the save writes the balance and user files but no
  // $DENLST.DAT, and the user file is UTF-8 text with a byte-order mark.
  EXPECT_EQ(WorkFiles(), (QStringList{"$KGZANDAKA.DAT", "$KGZANDAKA1.DAT", "$KGZANUSER.DAT"}));
  EXPECT_EQ(ReadAll(work_ + "/$KGZANUSER.DAT"), QByteArray("\xEF\xBB\xBF") + S(u"山田\r\n").toUtf8());
  const QString balances = DecodeText(ReadAll(work_ + "/$KGZANDAKA.DAT"), ETextEncoding::Utf8);
  // The balance file starts with the 元入金 row, whose three numeric columns are zero.
  EXPECT_TRUE(balances.startsWith(S(u"元入金\t0\t0\t0\r\n")));
}

TEST_F(BookFixture, SaveWritesVoucherFilesAndClearsState) {
  auto book = Open();
  RIDDenpyo& e = Enter(*book, Voucher(eds出金, 19, "12", S(u"消耗品費"), S(u"現金"), 1980));
  ASSERT_TRUE(book->SaveBook(false));
  // The saved name is "$12," followed by the base-36 text of a fixed number, and writing the file
  // clears the sds未登録 flag.
  EXPECT_EQ(e.msFName, "$12," + IntToBaseText(36, 20250319120000000ULL) + ".DEN");
  EXPECT_FALSE(e.msDLStat.has(sds未登録));
  // The voucher file holds a header line and one 摘要 detail line with both accounts and amounts,
  // each ending in CRLF.
  EXPECT_EQ(ReadAll(den_ + "/" + e.msFName),
            QByteArray("\xEF\xBB\xBF") + S(u"出\t2025/03/19\t12\t山田\t2025/03/19\t山田\t2025/03/19.00:00:00.0\r\n"
                                           u"摘要\t消耗品費\t1980\t現金\t1980\r\n")
                                             .toUtf8());
  // After the save, the cash row's miNewUpdDen is back to zero and the book no longer reports
  // itself modified.
  const RZandakaAl& cash = book->Balances().List(0)[book->Balances().ScanZandakaLst(S(u"現金"))];
  EXPECT_EQ(cash.miNewUpdDen, 0);
  EXPECT_FALSE(book->Modified());
}

TEST_F(BookFixture, InvalidatingAndDeletingMoveFilesAside) {
  WriteVoucherFile(Voucher(eds出金, 1, "1", S(u"雑費"), S(u"現金"), 10), "$1,A.DEN");
  WriteVoucherFile(Voucher(eds出金, 2, "2", S(u"雑費"), S(u"現金"), 20), "$2,B.DEN");
  // Each voucher has an attachment folder named after its file with a .FLDR extension, so the test
  // can see where the attachments end up.
  QDir(den_).mkdir("$1,A.FLDR");
  WriteAll(den_ + "/$1,A.FLDR/r.jpg", "img");
  QDir(den_).mkdir("$2,B.FLDR");
  WriteAll(den_ + "/$2,B.FLDR/s.jpg", "img");
  auto book = Open();
  // The first loaded voucher is marked invalid and also unsaved so that it gets rewritten, and the
  // second is marked deleted.
  RIDDenpyo& invalid = *book->Vouchers()[0];
  invalid.mbInvFlg = true;
  invalid.msDLStat.include(sds未登録);
  RIDDenpyo& deleted = *book->Vouchers()[1];
  deleted.mbDelFlg = true;
  ASSERT_TRUE(book->SaveBook(false));

  // Invalidation writes the voucher under a J-prefixed name, keeps the old file as .BAK, and
  // renames its attachment folder to match the new name.
  EXPECT_TRUE(invalid.msFName.startsWith("J1,"));
  EXPECT_TRUE(QFileInfo::exists(den_ + "/" + invalid.msFName));
  EXPECT_TRUE(QFileInfo::exists(den_ + "/$1,A.BAK"));
  EXPECT_FALSE(QFileInfo::exists(den_ + "/$1,A.DEN"));
  EXPECT_TRUE(QFileInfo::exists(den_ + "/" + ChangeFileExt(invalid.msFName, ".FLDR") + "/r.jpg"));

  // Deletion clears the file name, keeps .BAK copies of both the file and the folder, and drops
  // the voucher from the list, leaving a single list line.
  EXPECT_TRUE(deleted.msFName.isEmpty());
  EXPECT_TRUE(QFileInfo::exists(den_ + "/$2,B.BAK"));
  EXPECT_TRUE(QFileInfo::exists(den_ + "/$2,B.FLDRBAK/s.jpg"));
  const QString list = DecodeText(ReadAll(work_ + "/$DENLST.DAT"), ETextEncoding::Utf8);
  EXPECT_EQ(list.count("\r\n"), 1);
  EXPECT_FALSE(list.contains("$2,B"));
  // Neither change raises a prompt.
  EXPECT_TRUE(prompt_.messages().isEmpty());
}

TEST_F(BookFixture, UncheckedVoucherBlocksSaving) {
  auto book = Open();
  // The observer records which voucher the book points the user at when it refuses to save.
  struct Observer : BookObserver {
    void ShowUnfinishedVoucher(RIDDenpyo& e) override { shown = &e; }
    RIDDenpyo* shown = nullptr;
  } observer;
  book->SetObserver(&observer);
  RIDDenpyo& draft = Enter(*book, Voucher(eds出金, 1, "1", S(u"雑費"), S(u"現金"), 10), SDLStat{sds未チェック});
  // A voucher still flagged sds未チェック makes WriteDataExecute refuse before any work file is
  // written.
  EXPECT_FALSE(book->WriteDataExecute());
  EXPECT_EQ(observer.shown, &draft);
  EXPECT_EQ(prompt_.texts(), QStringList{S(u"編集の完了していない伝票が存在します。")});
  EXPECT_EQ(status_.texts.last(), S(u"伝票保存処理の中断"));
  EXPECT_TRUE(WorkFiles().isEmpty());
}

TEST_F(BookFixture, OpeningMismatchAsksBeforeSaving) {
  auto book = Open();
  // The injected check returns a message, so the book treats the opening balances as mismatched.
  book->SetOpeningBalanceCheck([] { return S(u"期首残高が一致しません。"); });
  struct Observer : BookObserver {
    void ShowVoucherList() override { ++shown; }
    int shown = 0;
  } observer;
  book->SetObserver(&observer);
  // OK dismisses the warning and No declines to continue, so CheckBeforeSave returns idNo, reports
  // the stop and shows the voucher list once.
  prompt_.Answer(idOK);
  prompt_.Answer(idNo);
  EXPECT_EQ(book->CheckBeforeSave(1), idNo);
  // A warning that waits, then the question.
  ASSERT_EQ(prompt_.messages().size(), 2);
  EXPECT_EQ(prompt_.messages()[0].text, S(u"期首残高が一致しません。"));
  EXPECT_EQ(prompt_.messages()[0].flags, mb::OK | mb::IconWarning);
  EXPECT_EQ(prompt_.messages()[1].text, S(u"ファイル生成処理を続行しますか"));
  EXPECT_EQ(prompt_.messages()[1].flags & mb::YesNo, mb::YesNo);
  EXPECT_EQ(status_.texts.last(), S(u"ファイル生成処理の中断"));
  EXPECT_EQ(observer.shown, 1);
  // With 0 as the argument, the call returns idYes even though the mismatch check is still
  // installed.
  EXPECT_EQ(book->CheckBeforeSave(0), idYes);  // the default answer is Yes
}

TEST_F(BookFixture, EscDuringSaveLeavesTheBookModified) {
  auto book = Open();
  Enter(*book, Voucher(eds出金, 1, "1", S(u"雑費"), S(u"現金"), 10));
  // These settings make the save see Esc, so it stops before it finishes.
  progress_.cancelAfter = 0;
  progress_.cancelled = true;
  EXPECT_FALSE(book->SaveBook(false));
  EXPECT_TRUE(book->Modified());
  EXPECT_EQ(prompt_.texts().last(), S(u"Escキーにより書き込み処理を中断しました。\r\n書き込みファイルが壊れている可能性"
                                      u"があります。必ず再書き込みして下さい。"));
  EXPECT_EQ(status_.texts.last(), S(u"処理中断!"));
  // Nothing the next start would trust: no list file, no half-written files.
  EXPECT_FALSE(WorkFiles().contains("$DENLST.DAT"));
  EXPECT_TRUE(WorkFiles().filter(".TMP").isEmpty());
  // Clearing the Esc state lets a second save succeed, which shows the interrupted save left the
  // book still savable.
  progress_.cancelAfter = -1;
  progress_.cancelled = false;
  EXPECT_TRUE(book->SaveBook(false));
}

TEST_F(BookFixture, ProvisionalSaveWritesOnlyKarFiles) {
  auto book = Open();
  RIDDenpyo& e = Enter(*book, Voucher(eds出金, 1, "1", S(u"雑費"), S(u"現金"), 10));
  // For a voucher marked mbKariJime, SaveBook(true) writes only .KAR copies and leaves the voucher
  // unsaved with no file name.
  e.mbKariJime = true;
  ASSERT_TRUE(book->SaveBook(true));
  EXPECT_EQ(WorkFiles(), (QStringList{"$DENLST.KAR", "$KGZANDAKA.KAR", "$KGZANDAKA1.KAR", "$KGZANUSER.KAR"}));
  EXPECT_TRUE(e.msDLStat.has(sds未登録));
  EXPECT_TRUE(e.msFName.isEmpty());
  // ClearWorkFiles(true, true) removes those .KAR files.
  book->ClearWorkFiles(true, true);
  EXPECT_TRUE(WorkFiles().isEmpty());
}

TEST_F(BookFixture, ReferenceModeWritesNothing) {
  auto book = Open();
  Enter(*book, Voucher(eds出金, 1, "1", S(u"雑費"), S(u"現金"), 10));
  // Setting the third folder field to true puts the book in reference mode, where SaveBook returns
  // false and writes nothing.
  book->SetFolders({den_ + "/", work_ + "/", true});
  EXPECT_FALSE(book->SaveBook(false));
  EXPECT_TRUE(WorkFiles().isEmpty());
}

TEST_F(BookFixture, MissingNewInputRowIsAnInternalError) {
  auto book = Open();
  // Dropping sds新入力行 from the last voucher breaks the rule that the list ends with the new-input
  // row, and both save entry points throw ETallyoError.
  book->Vouchers().back()->msDLStat.exclude(sds新入力行);
  EXPECT_THROW(book->SaveBook(false), ETallyoError);
  EXPECT_THROW(book->CheckBeforeSave(0), ETallyoError);
}

TEST_F(BookFixture, StoppedRecalculationIsNotStoredAsValid) {
  WriteVoucherFile(Voucher(eds入金, 1, "1", S(u"現金"), S(u"売上"), 1000), "$1,A.DEN");
  WriteVoucherFile(Voucher(eds入金, 2, "2", S(u"現金"), S(u"売上"), 10), "$2,A.DEN");
  {
    auto book = Open();
    // Stopping one step past the current count interrupts RecalcGenZanExecute, and the save that
    // follows writes no KGZANDAKA files, so the unfinished balances are not stored.
    progress_.cancelAfter = progress_.steps + 1;
    EXPECT_FALSE(book->RecalcGenZanExecute());
    progress_.cancelAfter = -1;
    progress_.cancelled = false;
    ASSERT_TRUE(book->SaveBook(false));
    EXPECT_TRUE(WorkFiles().filter("KGZANDAKA").isEmpty());
  }
  auto book = Open();  // the list without balances: recalculated at start
  // Reopening announces the recalculation, and cash is rebuilt from the two vouchers as 1000 + 10
  // = 1010.
  EXPECT_EQ(prompt_.texts(), QStringList{S(u"残高の再計算後、起動します。")});
  EXPECT_EQ(Current(*book, u"現金"), 1010);
}

TEST_F(BookFixture, TextTheOlderEncodingCannotHoldMovesToUtf8) {
  // Files with a # prefix hold the older encoding and $ names hold UTF-8, as the decoding checks
  // below show.
  WriteVoucherFile(Voucher(eds出金, 1, "1", S(u"雑費"), S(u"現金"), 10), "#1,A.DEN");
  WriteVoucherFile(Voucher(eds出金, 2, "2", S(u"雑費"), S(u"現金"), 10), "#2,B.DEN");
  auto book = Open();
  RIDDenpyo& e = *book->Vouchers()[0];
  RIDDenpyo& f = *book->Vouchers()[1];
  // The first voucher's summary gets characters outside the older encoding, while the second's
  // stays within it.
  e.mrDp.mrMsi[0].msTekiyo = S(u"𠮷野家 😀");
  f.mrDp.mrMsi[0].msTekiyo = S(u"髙島屋 ①");  // both held by the older encoding
  e.msDLStat.include(sds未登録);
  f.msDLStat.include(sds未登録);
  ASSERT_TRUE(book->SaveBook(false));
  // Only the first voucher moves: it is rewritten as $1,A.DEN in UTF-8 with the # file kept as
  // .BAK, while the second keeps its # name and ANSI text.
  EXPECT_EQ(e.msFName, "$1,A.DEN");
  EXPECT_TRUE(QFileInfo::exists(den_ + "/#1,A.BAK"));
  EXPECT_FALSE(QFileInfo::exists(den_ + "/#1,A.DEN"));
  EXPECT_TRUE(DecodeText(ReadAll(den_ + "/$1,A.DEN"), ETextEncoding::Utf8).contains(S(u"𠮷野家 😀")));
  EXPECT_EQ(f.msFName, "#2,B.DEN");
  EXPECT_TRUE(DecodeText(ReadAll(den_ + "/#2,B.DEN"), ETextEncoding::Ansi).contains(S(u"髙島屋 ①")));
}

TEST_F(BookFixture, DeletedBeforeItsFirstSaveChangesNoBalance) {
  auto book = Open();
  // A voucher entered and then deleted before any save leaves cash at zero after recalculation,
  // and its miNewUpdDen stays zero.
  RIDDenpyo& e = Enter(*book, Voucher(eds入金, 1, "1", S(u"現金"), S(u"売上"), 1000));
  e.mbDelFlg = true;
  ASSERT_TRUE(book->RecalcGenZanExecute());
  EXPECT_EQ(Current(*book, u"現金"), 0);
  EXPECT_EQ(book->Balances().List(0)[book->Balances().ScanZandakaLst(S(u"現金"))].miNewUpdDen, 0);
}

// Another process holding the book's lock (here a lock file this process's
// book lock does not know, as another process's would be): a save waits,
// saying so, and saves once it is free.
TEST_F(BookFixture, ASaveWaitsForTheBooksLockAnotherProcessHolds) {
  auto book = Open();
  RIDDenpyo& e = Enter(*book, Voucher(eds出金, 1, "1", S(u"雑費"), S(u"現金"), 10));
  // The lock is taken through a QLockFile the book's lock does not know, and the thread frees it
  // after 1500 ms so the save's wait can end.
  QLockFile other(BookLockPath(den_));
  ASSERT_TRUE(other.tryLock(0));
  std::thread release([&other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    other.unlock();
  });
  const bool saved = book->SaveBook(false);
  release.join();
  EXPECT_TRUE(saved);
  EXPECT_TRUE(QFileInfo::exists(den_ + "/" + e.msFName));
  // The status texts must include the wait text from BookLockWaitText(1, 30), and on failure all
  // of them are printed.
  EXPECT_TRUE(status_.texts.contains(BookLockWaitText(1, 30))) << status_.texts.join('|').toStdString();
  EXPECT_FALSE(book->Modified());
}

// Esc during the wait gives it up: nothing is written, the book stays
// changed, and the message names the lock file.
TEST_F(BookFixture, EscWhileASaveWaitsForTheBooksLockWritesNothing) {
  auto book = Open();
  RIDDenpyo& e = Enter(*book, Voucher(eds出金, 1, "1", S(u"雑費"), S(u"現金"), 10));
  QLockFile other(BookLockPath(den_));
  ASSERT_TRUE(other.tryLock(0));
  // Both SaveBook and SaveVoucherFiles are tried, and each pass resets the progress fake so that
  // Esc arrives during the wait and clears the recorded prompts.
  for (bool voucherFilesOnly : {false, true}) {
    SCOPED_TRACE(voucherFilesOnly);
    progress_.steps = 0;
    progress_.cancelled = false;
    progress_.cancelAfter = 3;
    prompt_.clear();
    EXPECT_FALSE(voucherFilesOnly ? book->SaveVoucherFiles() : book->SaveBook(false));
    EXPECT_TRUE(e.msFName.isEmpty());
    EXPECT_EQ(QDir(den_).entryList({"*.DEN"}, QDir::Files), QStringList());
    EXPECT_TRUE(WorkFiles().isEmpty()) << WorkFiles().join('|').toStdString();
    EXPECT_TRUE(book->Modified());
    // Each attempt shows exactly one prompt, and that prompt names the lock file.
    ASSERT_EQ(prompt_.texts().size(), 1);
    EXPECT_TRUE(prompt_.texts()[0].contains(QFileInfo(BookLockPath(den_)).fileName()))
        << prompt_.texts()[0].toStdString();
  }
  progress_.cancelAfter = -1;
  progress_.cancelled = false;
  // Once the lock is released, a normal save succeeds.
  other.unlock();
  EXPECT_TRUE(book->SaveBook(false));
}
