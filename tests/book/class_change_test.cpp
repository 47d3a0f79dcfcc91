// A voucher that changes class (valid <-> invalid) and the files a change
// stopped midway leaves in the voucher folder.
#include <sys/stat.h>

#include "book/book_fixture.h"
#include "storage/class_change_remains.h"
#include "storage/dir_search.h"

namespace {

// One leftover state of an interrupted class change: a valid and an invalid file that hold the
// same voucher, and which of them the book is expected to keep.
struct RRemainsCase {
  const char* what;
  const char* valid;    // the valid file's name
  const char* invalid;  // the invalid file's name, same voucher
  bool keepValid;       // the newer of the two
  bool listed;          // a work list already names both files
  // When set, the book is opened through OpenAs(true), and the older file is expected to stay
  // where it is rather than be moved aside.
  bool reference;
};

class ClassChangeRemainsLoad : public BookFixture, public ::testing::WithParamInterface<RRemainsCase> {
 protected:
  // When reference is false, this defers to the fixture's Open. Otherwise it builds the book by
  // hand over a fresh account list, passing true as the third folder setting. It clears prompt_
  // first, so the test sees only the messages of this one opening.
  std::unique_ptr<TBook> OpenAs(bool reference) {
    if (!reference) return Open();
    prompt_.clear();
    accounts_ = std::make_unique<TKamokuLst>();
    accounts_->InitLst(ekk一般用);
    auto book = std::make_unique<TBook>(prompt_, status_, progress_, *accounts_, aite_);
    book->SetFolders({den_ + "/", work_ + "/", true});
    book->SetInputUserName(S(u"山田"));
    // EXPECT rather than ASSERT, because gtest's fatal assertions can only be used in functions
    // that return void.
    EXPECT_TRUE(book->OpenBook(false, false).mbOk);
    return book;
  }
  // Sorted by name so that comparing it with a one-name list does not depend on the directory's
  // order.
  QStringList DenFiles() const { return QDir(den_).entryList({"*.DEN"}, QDir::Files, QDir::Name); }
};

// Which file of the pair is newer follows from the text after the comma: B over A, and A_1 over A.
// keepValid follows from that, not from the prefix.
const RRemainsCase kRemainsCases[] = {
    {"NewerValid", "$1,B.DEN", "J1,A.DEN", true, false, false},
    {"NewerInvalid", "$1,A.DEN", "J1,B.DEN", false, false, false},
    {"NewerInvalidBySuffix", "$1,A.DEN", "J1,A_1.DEN", false, false, false},
    {"NewerInvalidBothListed", "$1,A.DEN", "J1,B.DEN", false, true, false},
    {"NewerValidInReferenceMode", "$1,B.DEN", "J1,A.DEN", true, false, true},
};

}  // namespace

TEST_P(ClassChangeRemainsLoad, KeepsOnlyTheNewerFileAndTellsTheUser) {
  const RRemainsCase& c = GetParam();
  const RDenpyo voucher = Voucher(eds出金, 1, "1", S(u"雑費"), S(u"現金"), 10);
  WriteVoucherFile(voucher, c.valid);
  if (c.listed) {
    // Another voucher under the invalid name first, so that the saved
    // list names both files; then the invalid file becomes the voucher's.
    WriteVoucherFile(Voucher(eds出金, 2, "1", S(u"雑費"), S(u"現金"), 99), c.invalid);
    // The save writes the work list that names both files; the later expectations assume it
    // exists.
    ASSERT_TRUE(Open()->SaveBook(false));
  }
  RDenpyo changed = voucher;
  // Only the update time differs from the valid file, so the two files count as one voucher caught
  // midway. The test further down shows that a different amount makes them two vouchers.
  changed.mtUpdDateTime = EncodeDate(2025, 3, 5);  // the change's own update time
  WriteVoucherFile(changed, c.invalid);

  auto book = OpenAs(c.reference);
  const QString kept = c.keepValid ? c.valid : c.invalid;
  const QString older = c.keepValid ? c.invalid : c.valid;
  // The book's list ends with the empty row for new input, so one surviving voucher gives a size
  // of two.
  ASSERT_EQ(book->Vouchers().size(), 2u) << "the voucher and the new input row";
  const RIDDenpyo& e = *book->Vouchers()[0];
  EXPECT_EQ(e.msFName, kept);
  EXPECT_EQ(e.mbInvFlg, !c.keepValid);
  // The voucher takes 10 out of 現金 only while it is valid; kept as invalid, it adds nothing to the
  // balance.
  EXPECT_EQ(Current(*book, u"現金"), c.keepValid ? -10 : 0);
  // In reference mode both files stay on disk. Otherwise the kept file is the only .DEN left, and
  // the older one survives only as a .BAK of the same base name.
  if (c.reference) {
    EXPECT_TRUE(QFileInfo::exists(den_ + "/" + older));
  } else {
    EXPECT_EQ(DenFiles(), QStringList{kept});
    EXPECT_TRUE(QFileInfo::exists(den_ + "/" + ChangeFileExt(older, ".BAK")));
  }
  const QString told = prompt_.texts().join("\n");
  // Whichever file is kept, the message shown to the user must name both files.
  EXPECT_TRUE(told.contains(kept) && told.contains(older)) << told.toStdString();
}

INSTANTIATE_TEST_SUITE_P(LeftoverStates, ClassChangeRemainsLoad, ::testing::ValuesIn(kRemainsCases),
                         [](const auto& info) { return std::string(info.param.what); });

// Same voucher number and class pair, but amounts 10 and 20. Nothing is merged: both vouchers plus
// the input row make three entries, no message is shown, and the finder reports no pair.
TEST_F(BookFixture, AValidAndAnInvalidVoucherOfOneNumberWithDifferentContentBothStay) {
  WriteVoucherFile(Voucher(eds出金, 1, "1", S(u"雑費"), S(u"現金"), 10), "$1,A.DEN");
  WriteVoucherFile(Voucher(eds出金, 1, "1", S(u"雑費"), S(u"現金"), 20), "J1,B.DEN");
  auto book = Open();
  EXPECT_EQ(book->Vouchers().size(), 3u);
  EXPECT_TRUE(prompt_.messages().isEmpty());
  EXPECT_TRUE(FindClassChangeRemains(den_, {"$1,A.DEN", "J1,B.DEN"}).empty());
}

// The folder listing's names (views into one text) find the same remains
// as the names themselves, whichever other vouchers the folder holds.
TEST_F(BookFixture, RemainsAmongAListingsNamesAreTheSameAsAmongTheNames) {
  // Only voucher 1 is written under both a $ name and a J name with equal content. Vouchers 2 and
  // 3 each have a single name, and voucher 4 has a non-ASCII name, so the finder must pass over
  // them.
  const RDenpyo paired = Voucher(eds出金, 1, "1", S(u"雑費"), S(u"現金"), 10);
  WriteVoucherFile(paired, "$1,A.DEN");
  WriteVoucherFile(paired, "J1,B.DEN");
  WriteVoucherFile(Voucher(eds出金, 2, "2", S(u"雑費"), S(u"現金"), 20), "$2,A.DEN");
  WriteVoucherFile(Voucher(eds出金, 3, "3", S(u"雑費"), S(u"現金"), 30), "J3,A.DEN");
  WriteVoucherFile(Voucher(eds出金, 4, "4", S(u"雑費"), S(u"現金"), 40), S(u"$4,摘要.DEN"));
  RFileNameText listing;
  ScanFolderUnsorted(den_, QLatin1StringView(".DEN"), listing, {});
  QStringList names;
  // The listing's names are views, so they are copied into owned strings to feed the name-based
  // finder.
  for (QStringView name : listing.mlNames) names << name.toString();
  ASSERT_EQ(names.size(), 5);
  // Both finders must report the same single pair, with the J file as the newer one.
  for (const auto& found :
       {FindClassChangeRemainsInListing(den_, listing.mlNames), FindClassChangeRemains(den_, names)}) {
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].msNewer, "J1,B.DEN");
    EXPECT_EQ(found[0].msOlder, "$1,A.DEN");
  }
  RFileNameText none;
  // A suffix that matches no file gives an empty listing, and the finder must then return nothing.
  ScanFolderUnsorted(den_, QLatin1StringView(".KS"), none, {});
  EXPECT_TRUE(FindClassChangeRemainsInListing(den_, none.mlNames).empty());
}

namespace {
struct RClassChangeCase {
  const char* what;
  const char* from;
  bool toInvalid;
  const char* prefix;
};
class ClassChange : public BookFixture, public ::testing::WithParamInterface<RClassChangeCase> {};
// Each case starts from the named file and expects the saved file's name to begin with the other
// class's prefix and the same number.
const RClassChangeCase kClassChanges[] = {
    {"Invalidating", "$1,A.DEN", true, "J1,"},
    {"Revalidating", "J1,A.DEN", false, "$1,"},
};
}  // namespace

TEST_P(ClassChange, LeavesExactlyOneVoucherFileAndTheOldOnesBackup) {
  const RClassChangeCase& c = GetParam();
  WriteVoucherFile(Voucher(eds出金, 1, "1", S(u"雑費"), S(u"現金"), 10), c.from);
  // The original bytes, which the .BAK must match exactly after the save.
  const QByteArray before = ReadAll(den_ + "/" + c.from);
  auto book = Open();
  RIDDenpyo& e = *book->Vouchers()[0];
  ASSERT_TRUE(book->EnsureRead(e));
  e.mbInvFlg = c.toInvalid;
  e.mrDp.mtUpdDateTime = EncodeDate(2025, 3, 19);
  // The test relies on the class flag, a new update time and sds未登録 together to make
  // SaveVoucherFiles write the voucher.
  e.msDLStat.include(sds未登録);
  ASSERT_TRUE(book->SaveVoucherFiles());

  EXPECT_TRUE(e.msFName.startsWith(c.prefix)) << e.msFName.toStdString();
  EXPECT_EQ(QDir(den_).entryList({"*.DEN"}, QDir::Files), QStringList{e.msFName});
  EXPECT_EQ(ReadAll(den_ + "/" + ChangeFileExt(c.from, ".BAK")), before);
  RDenpyo written;
  ASSERT_TRUE(LoadDenpyoFile(den_, e.msFName, written).mbOk);
  // The renamed file must carry the new update time, which shows it holds the edited content and
  // not just the old file under a new name.
  EXPECT_EQ(written.mtUpdDateTime, EncodeDate(2025, 3, 19));
}

INSTANTIATE_TEST_SUITE_P(BothWays, ClassChange, ::testing::ValuesIn(kClassChanges),
                         [](const auto& info) { return std::string(info.param.what); });

// The file is moved, not written anew beside the old one: a stop at any
// moment leaves one name for the voucher, never both.
TEST_F(BookFixture, AnUnchangedVoucherChangesClassByRenamingItsFile) {
  WriteVoucherFile(Voucher(eds出金, 1, "1", S(u"雑費"), S(u"現金"), 10), "$1,A.DEN");
  struct stat before {};
  // The file's inode before the change; a rename keeps it, while writing a new file would not.
  ASSERT_EQ(::stat(QFile::encodeName(den_ + "/$1,A.DEN").constData(), &before), 0);
  auto book = Open();
  RIDDenpyo& e = *book->Vouchers()[0];
  ASSERT_TRUE(book->EnsureRead(e));
  e.mbInvFlg = true;
  e.msDLStat.include(sds未登録);
  ASSERT_TRUE(book->SaveVoucherFiles());
  struct stat after {};
  ASSERT_EQ(::stat(QFile::encodeName(den_ + "/" + e.msFName).constData(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_TRUE(QFileInfo::exists(den_ + "/$1,A.BAK"));
}
