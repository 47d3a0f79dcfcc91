// The voucher image files: adding, the duplicate question, the deletion
// rules, saving, discarding, escape copies, and that nothing this run did
// not make or the user did not delete is ever removed.
#include <QDir>
#include <QFileInfo>

#include "book/book_fixture.h"
#include "images/den_images.h"
#include "storage/den_img_folder.h"
#include "support/recording_status.h"
#include "vouchers/list_columns.h"

namespace {

// Plain files only, sorted by name, so the expectations compare as ordered lists. For example,
// "a(1).jpg" comes before "a.jpg" because '(' sorts before '.'.
QStringList Files(const QString& folder) { return QDir(folder).entryList(QDir::Files, QDir::Name); }

// Joins the texts of the state marks, e.g. "イ未" for a voucher with provisional images.
QString Marks(const RIDDenpyo& e) {
  QString text;
  for (const RMarkPart& p : StateMarks(e)) text += p.msText;
  return text;
}

}  // namespace

class DenImagesTest : public BookFixture {
 protected:
  void SetUp() override {
    BookFixture::SetUp();
    // src_ lies in the fixture's temporary folder and holds the source files to be copied.
    src_ = tmp_.filePath("src");
    QDir().mkpath(src_);
  }

  // A source file of the given content.
  QString Source(const QString& name, const QByteArray& content, const QString& sub = QString()) {
    // A subfolder lets two sources share a name while holding different content.
    const QString dir = sub.isEmpty() ? src_ : src_ + "/" + sub;
    QDir().mkpath(dir);
    WriteAll(dir + "/" + name, content);
    return dir + "/" + name;
  }

  // The book with one saved voucher of the kind, its entry in entry_.
  std::unique_ptr<TBook> OpenWithSaved(EDenSyu kind) {
    // A 家計 voucher gets 食費 as its debit and other kinds get 雑費. The file is $1,A.DEN, so the tests
    // expect its images in $1,A.FLDR.
    const QString debit = kind == eds家計 ? S(u"食費") : S(u"雑費");
    WriteVoucherFile(Voucher(kind, 1, "1", debit, S(u"現金"), 10), "$1,A.DEN");
    auto book = Open();
    entry_ = book->Vouchers()[0].get();
    // The entry is read and its list columns refreshed before any test reads its marks.
    book->EnsureRead(*entry_);
    book->RefreshListColumns(*entry_);
    return book;
  }

  QString Add(TDenImages& images, RIDDenpyo& e, const QString& source) {
    QString stored;
    QDateTime time;
    // Gives the stored name, or empty when the copy is refused or fails; the stored time is not
    // used.
    return images.CopyDenImgFile(e, source, stored, time) ? stored : QString();
  }

  QString src_;
  RIDDenpyo* entry_ = nullptr;
};

// The second a.jpg has different content, so it is stored as a(1).jpg. Both carry the [仮] prefix
// and the voucher is marked イ未 until the save. The save drops the prefixes, lists the names
// tab-joined, and asks nothing.
TEST_F(DenImagesTest, TheSameNameTwiceWithDifferentContentIsProvisionalUntilTheSaveConfirmsBoth) {
  auto book = OpenWithSaved(eds入金);
  TDenImages images(*book, prompt_);
  EXPECT_EQ(Add(images, *entry_, Source("a.jpg", "one")), "a.jpg");
  EXPECT_EQ(Add(images, *entry_, Source("a.jpg", "two", "other")), "a(1).jpg");
  const QString folder = den_ + "/$1,A.FLDR";
  EXPECT_EQ(Files(folder), (QStringList{S(u"[仮]a(1).jpg"), S(u"[仮]a.jpg")}));
  EXPECT_EQ(entry_->ms伝票イメTpDName, S(u"[仮]"));
  EXPECT_EQ(Marks(*entry_), S(u"イ未"));
  EXPECT_TRUE(book->ImagesCopied());
  EXPECT_EQ(images.State(*entry_, "a.jpg"), e伝イメ_仮コピ);

  ASSERT_TRUE(book->SaveBook(false));
  EXPECT_EQ(Files(folder), (QStringList{"a(1).jpg", "a.jpg"}));
  EXPECT_TRUE(entry_->ms伝票イメTpDName.isEmpty());
  EXPECT_EQ(images.State(*entry_, "a.jpg"), e伝イメ_確定);
  EXPECT_EQ(Marks(*entry_), S(u"イ"));
  EXPECT_EQ(entry_->msLI_伝票イメ名Lst, "a(1).jpg\ta.jpg");
  EXPECT_TRUE(prompt_.messages().isEmpty());
}

// b.jpg from folder again has a.jpg's content, so a Yes/No question naming a.jpg is asked. Yes
// stores it as b(1).jpg, because b.jpg is taken; No stores nothing. The folder is removed before
// each case so both start alike.
TEST_F(DenImagesTest, AFileWhoseContentIsThereAlreadyIsAddedOnlyWhenTheUserSaysSo) {
  const struct {
    int answer;
    QStringList files;
  } cases[] = {
      {idYes, {S(u"[仮]a.jpg"), S(u"[仮]b(1).jpg"), S(u"[仮]b.jpg")}},
      {idNo, {S(u"[仮]a.jpg"), S(u"[仮]b.jpg")}},
  };
  for (const auto& c : cases) {
    QDir(den_ + "/$1,A.FLDR").removeRecursively();
    auto book = OpenWithSaved(eds入金);
    TDenImages images(*book, prompt_);
    Add(images, *entry_, Source("a.jpg", "same"));
    Add(images, *entry_, Source("b.jpg", "other"));
    prompt_.Answer(c.answer);
    const QString stored = Add(images, *entry_, Source("b.jpg", "same", "again"));
    EXPECT_EQ(stored.isEmpty(), c.answer == idNo);
    ASSERT_EQ(prompt_.messages().size(), 1);
    EXPECT_EQ(prompt_.messages()[0].text,
              S(u"同一内容ファイルが既に存在します\"a.jpg\"\r\nファイル追加を継続しますか"));
    EXPECT_EQ(prompt_.messages()[0].flags & mb::ButtonMask, mb::YesNo);
    EXPECT_EQ(Files(den_ + "/$1,A.FLDR"), c.files);
  }
}

// r.jpg exists before the book opens, so it is confirmed. For 入金 and 振替 vouchers it stays
// confirmed and DeleteImage refuses. For a 家計 voucher it is deletable, marked 削, and the file
// goes.
TEST_F(DenImagesTest, ConfirmedImagesGoOnlyWhereTheVoucherMayLoseThem) {
  const struct {
    EDenSyu kind;
    bool deleted;
    E伝イメ状態 state;
    const char16_t* mark;
  } cases[] = {
      {eds入金, false, e伝イメ_確定, u"イ"},
      {eds振替, false, e伝イメ_確定, u"イ"},
      {eds家計, true, e伝イメ_削除可, u"イ削"},
  };
  for (const auto& c : cases) {
    QDir(den_ + "/$1,A.FLDR").removeRecursively();
    QDir(den_).mkdir("$1,A.FLDR");
    WriteAll(den_ + "/$1,A.FLDR/r.jpg", "scan");
    auto book = OpenWithSaved(c.kind);
    TDenImages images(*book, prompt_);
    // SetDenDLSSub sets the entry's marks before they are read.
    images.SetDenDLSSub(*entry_);
    EXPECT_EQ(Marks(*entry_), S(c.mark));
    EXPECT_EQ(images.State(*entry_, "r.jpg"), c.state);
    EXPECT_EQ(images.DeleteImage(*entry_, "r.jpg"), c.deleted);
    EXPECT_EQ(QFileInfo::exists(den_ + "/$1,A.FLDR/r.jpg"), !c.deleted);
  }
}

// An image added in this run to a saved 出金 voucher is still provisional, so it may go, leaving the
// folder empty.
TEST_F(DenImagesTest, AProvisionalImageOfAFixedVoucherMayBeDeleted) {
  auto book = OpenWithSaved(eds出金);
  TDenImages images(*book, prompt_);
  Add(images, *entry_, Source("a.jpg", "one"));
  EXPECT_TRUE(images.DeleteImage(*entry_, "a.jpg"));
  EXPECT_TRUE(Files(den_ + "/$1,A.FLDR").isEmpty());
}

// A new input row's images go to a folder whose name starts with TMP. ClrDImgUndefine removes that
// folder whole.
TEST_F(DenImagesTest, AnAbandonedNewVoucherLeavesNoTemporaryFolder) {
  auto book = Open();
  TDenImages images(*book, prompt_);
  RIDDenpyo& row = book->NewInputRow();
  Add(images, row, Source("a.jpg", "one"));
  Add(images, row, Source("b.jpg", "two"));
  const QString folder = images.FolderOf(row);
  EXPECT_TRUE(QFileInfo(folder).fileName().startsWith("TMP"));
  EXPECT_EQ(Files(folder), (QStringList{"a.jpg", "b.jpg"}));
  EXPECT_EQ(images.State(row, "a.jpg"), e伝イメ_仮コピ);
  images.ClrDImgUndefine(row);
  EXPECT_FALSE(QFileInfo::exists(folder));
}

// AdoptNewInput hands the new row's images to the entered voucher. The save then removes the TMP
// folder and moves the images to <base>.FLDR, where base is the voucher file's name without its
// extension. It also copies each image to the escape folder as base_name.
TEST_F(DenImagesTest, ANewVoucherTakesItsImagesToItsFolderAndTheEscapeFolderWhenSaved) {
  const QString escape = tmp_.filePath("escape");
  QDir().mkpath(escape);
  auto book = Open();
  TDenImages images(*book, prompt_);
  images.SetSettings({escape, false});
  RIDDenpyo& row = book->NewInputRow();
  Add(images, row, Source("a.jpg", "one"));
  Add(images, row, Source("b.jpg", "two"));
  const QString temp = images.FolderOf(row);
  RIDDenpyo& e = Enter(*book, Voucher(eds出金, 19, "12", S(u"消耗品費"), S(u"現金"), 1980));
  images.AdoptNewInput(e);
  EXPECT_EQ(Marks(e), S(u"未イ未"));
  ASSERT_TRUE(book->SaveBook(false));

  const QString base = QFileInfo(e.msFName).completeBaseName();
  EXPECT_FALSE(QFileInfo::exists(temp));
  EXPECT_EQ(Files(den_ + "/" + base + ".FLDR"), (QStringList{"a.jpg", "b.jpg"}));
  EXPECT_EQ(Files(escape), (QStringList{base + "_a.jpg", base + "_b.jpg"}));
  EXPECT_EQ(ReadAll(escape + "/" + base + "_b.jpg"), QByteArray("two"));
  EXPECT_FALSE(e.mb伝票イ退避失敗);
}

// No copies nothing. Yes copies every image, named folder base and file name, e.g. $2,B_c.pdf. Yes
// with Esc after one folder leaves nothing in the escape folder, and the status reads 処理中断! with a
// second message.
TEST_F(DenImagesTest, ANewEscapeFolderTakesCopiesOfTheExistingImagesWhenTheUserSaysSo) {
  const struct {
    int answer;
    int cancelAfter;  // Esc after this many folders; -1: never
    QStringList escaped;
    QString status;
  } cases[] = {
      {idNo, -1, {}, QString()},
      {idYes, -1, {"$1,A_a.jpg", "$1,A_b.jpg", "$2,B_c.pdf"}, S(u"伝票イメージファイルを退避しました。")},
      {idYes, 1, {}, S(u"処理中断!")},
  };
  QDir().mkpath(den_ + "/$1,A.FLDR");
  QDir().mkpath(den_ + "/$2,B.FLDR");
  WriteAll(den_ + "/$1,A.FLDR/a.jpg", "one");
  WriteAll(den_ + "/$1,A.FLDR/b.jpg", "two");
  WriteAll(den_ + "/$2,B.FLDR/c.pdf", "three");
  int run = 0;
  for (const auto& c : cases) {
    // Each case gets its own folder (escape0, escape1, ...) so one case's copies cannot show in
    // the next.
    const QString escape = tmp_.filePath(QStringLiteral("escape%1").arg(run++));
    QDir().mkpath(escape);
    auto book = Open();
    TDenImages images(*book, prompt_);
    images.SetSettings({escape, false});
    RecordingStatus status;
    RecordingProgress progress;
    progress.cancelAfter = c.cancelAfter;
    prompt_.clear();
    prompt_.Answer(c.answer);

    images.EscapeExisting(status, progress);

    ASSERT_GE(prompt_.messages().size(), 1);
    EXPECT_EQ(prompt_.messages()[0].text,
              S(u"既存の伝票イメージファイルを「") + escape + S(u"」フォルダへ退避しますか"));
    EXPECT_EQ(Files(escape), c.escaped);
    // value() on an index of -1, when nothing was reported, gives an empty string, which matches
    // the No case's empty status.
    EXPECT_EQ(status.texts.value(status.texts.size() - 1), c.status);
    if (c.cancelAfter >= 0) {
      EXPECT_EQ(prompt_.messages().value(1).text, S(u"Escキーにより伝票イメージファイル退避処理を中断しました。"));
    }
  }
  EXPECT_EQ(ReadAll(tmp_.filePath("escape1") + "/$2,B_c.pdf"), QByteArray("three"));
  // The book's own folders are left as they were.
  EXPECT_EQ(Files(den_ + "/$1,A.FLDR"), (QStringList{"a.jpg", "b.jpg"}));
}

TEST_F(DenImagesTest, AVoucherWhoseSaveFailsKeepsItsProvisionalImages) {
  WriteVoucherFile(Voucher(eds入金, 1, "1", S(u"現金"), S(u"売上高"), 10), "$1,A.DEN");
  auto book = Open();
  // A voucher before it in the list cannot be written: the save stops there.
  RIDDenpyo& broken = *book->Vouchers()[0];
  RIDDenpyo& bad = Enter(*book, Voucher(eds出金, 19, "12", S(u"消耗品費"), S(u"現金"), 1980));
  // A file name reaching outside the voucher folder cannot be written.
  bad.msFName = "../outside.DEN";
  // broken and bad are references to the vouchers themselves, so they keep naming them after the
  // pointers swap. bad now comes first and the save stops before broken.
  std::swap(book->Vouchers()[0], book->Vouchers()[1]);
  TDenImages images(*book, prompt_);
  book->EnsureRead(broken);
  Add(images, broken, Source("a.jpg", "one"));
  EXPECT_FALSE(book->SaveBook(false));
  EXPECT_EQ(Files(den_ + "/$1,A.FLDR"), QStringList{S(u"[仮]a.jpg")});
  EXPECT_EQ(broken.ms伝票イメTpDName, S(u"[仮]"));
  EXPECT_TRUE(book->ImagesCopied());
}

// Only this run's mine.jpg and the new row's TMP folder are discarded. Another user's
// [仮]theirs.jpg, TMPother and _UNDEF_.FLDR all stay. Progress starts once, counts one step per
// voucher, and ends once.
TEST_F(DenImagesTest, OnlyWhatThisRunAddedIsEverDiscarded) {
  // Another user of the shared folder: a voucher's provisional image, its
  // own temporary folder and the folder of images without a voucher.
  WriteVoucherFile(Voucher(eds入金, 1, "1", S(u"現金"), S(u"売上高"), 10), "$1,A.DEN");
  QDir(den_).mkpath(S(u"$1,A.FLDR"));
  WriteAll(den_ + S(u"/$1,A.FLDR/[仮]theirs.jpg"), "theirs");
  QDir(den_).mkpath("TMPother");
  WriteAll(den_ + "/TMPother/x.jpg", "x");
  QDir(den_).mkpath("_UNDEF_.FLDR");
  WriteAll(den_ + "/_UNDEF_.FLDR/y.jpg", "y");
  auto book = Open();
  TDenImages images(*book, prompt_);
  RIDDenpyo& e = *book->Vouchers()[0];
  book->EnsureRead(e);
  Add(images, e, Source("mine.jpg", "mine"));
  Add(images, book->NewInputRow(), Source("new.jpg", "new"));

  EXPECT_FALSE(images.DeleteImage(e, "theirs.jpg"));  // a fixed voucher's
  // The close shows its progress over the voucher list.
  RecordingProgress progress;
  images.DiscardUnsaved(&progress);
  EXPECT_EQ(progress.starts, QVector<EProgreStat>{ersProcessing});
  EXPECT_EQ(progress.total, static_cast<int>(book->Vouchers().size()));
  EXPECT_EQ(progress.steps, progress.total);
  EXPECT_EQ(progress.ends.size(), 1);
  EXPECT_EQ(Files(den_ + "/$1,A.FLDR"), QStringList{S(u"[仮]theirs.jpg")});
  EXPECT_EQ(Files(den_ + "/TMPother"), QStringList{"x.jpg"});
  EXPECT_EQ(Files(den_ + "/_UNDEF_.FLDR"), QStringList{"y.jpg"});
  EXPECT_EQ(QDir(den_).entryList({"TMP*"}, QDir::Dirs), QStringList{"TMPother"});

  // A save confirms only this run's own provisional images.
  Add(images, e, Source("mine.jpg", "mine"));
  ASSERT_TRUE(book->SaveBook(false));
  EXPECT_EQ(Files(den_ + "/$1,A.FLDR"), (QStringList{S(u"[仮]theirs.jpg"), "mine.jpg"}));
}

TEST_F(DenImagesTest, ADeletedVouchersImagesJoinAnOlderAsideFolderInsteadOfReplacingIt) {
  WriteVoucherFile(Voucher(eds家計, 1, "1", S(u"食費"), S(u"現金"), 10), "$1,A.DEN");
  QDir(den_).mkpath("$1,A.FLDR");
  WriteAll(den_ + "/$1,A.FLDR/r.jpg", "new");
  QDir(den_).mkpath("$1,A.FLDRBAK");
  WriteAll(den_ + "/$1,A.FLDRBAK/r.jpg", "old");
  auto book = Open();
  TDenImages images(*book, prompt_);
  RIDDenpyo& e = *book->Vouchers()[0];
  Add(images, e, Source("p.jpg", "provisional"));
  e.mbDelFlg = true;
  ASSERT_TRUE(book->SaveBook(false));
  EXPECT_FALSE(QFileInfo::exists(den_ + "/$1,A.FLDR"));
  EXPECT_EQ(Files(den_ + "/$1,A.FLDRBAK"), (QStringList{"r(1).jpg", "r.jpg"}));
  EXPECT_EQ(ReadAll(den_ + "/$1,A.FLDRBAK/r.jpg"), QByteArray("old"));
}

// The source name begins with [仮], so it is stored as #[仮]x.png, and on disk gains the provisional
// prefix in front of that.
TEST_F(DenImagesTest, ASourceNamedLikeAProvisionalFileGetsAHashInFront) {
  auto book = OpenWithSaved(eds入金);
  TDenImages images(*book, prompt_);
  EXPECT_EQ(Add(images, *entry_, Source(S(u"[仮]x.png"), "x")), S(u"#[仮]x.png"));
  EXPECT_EQ(Files(den_ + "/$1,A.FLDR"), QStringList{S(u"[仮]#[仮]x.png")});
}

TEST_F(DenImagesTest, NothingIsAddedToAnInvalidVoucher) {
  auto book = OpenWithSaved(eds入金);
  TDenImages images(*book, prompt_);
  // An invalid voucher turns adding off: the copy is refused and no folder is made.
  entry_->mbInvFlg = true;
  EXPECT_FALSE(images.AddEnabled(*entry_));
  EXPECT_TRUE(Add(images, *entry_, Source("a.jpg", "one")).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(den_ + "/$1,A.FLDR"));
}

// A taken name gets (1) before its extension. A provisional [仮]a.jpg counts as taking a.jpg. When
// a(1).jpg is taken too, the result is a(1)(1).jpg rather than a(2).jpg. A name without an
// extension just gains (1).
TEST(DenImgFolderTest, FreeNamesAppendOneBeforeTheExtension) {
  TestTempDir tmp;
  const QString dir = tmp.path();
  const struct {
    QStringList present;
    QString wanted, free;
  } cases[] = {
      {{}, "a.jpg", "a.jpg"},
      {{"a.jpg"}, "a.jpg", "a(1).jpg"},
      {{S(u"[仮]a.jpg")}, "a.jpg", "a(1).jpg"},
      {{"a.jpg", "a(1).jpg"}, "a.jpg", "a(1)(1).jpg"},
      {{"README"}, "README", "README(1)"},
  };
  for (const auto& c : cases) {
    // The folder is emptied between cases so each starts with only its own present files.
    for (const QString& f : QDir(dir).entryList(QDir::Files)) QFile::remove(dir + "/" + f);
    for (const QString& p : c.present) WriteAll(dir + "/" + p, "x");
    EXPECT_EQ(FreeDenImgName(dir, c.wanted), c.free) << c.wanted.toStdString();
  }
}

// An image is copied under a temporary name of this process in the voucher
// folder (where the next open removes what a killed copy left) and renamed
// into its folder whole: nothing else is left anywhere.
TEST_F(DenImagesTest, ACopyLeavesNoTemporaryFileBehind) {
  auto book = OpenWithSaved(eds入金);
  TDenImages images(*book, prompt_);
  const QStringList before = Files(den_);
  // The 200,000-byte content is compared in full after the rename. The voucher folder's own file
  // list must be unchanged.
  ASSERT_EQ(Add(images, *entry_, Source("a.jpg", QByteArray(200000, 'x'))), "a.jpg");
  EXPECT_EQ(Files(den_), before);
  EXPECT_EQ(Files(den_ + "/$1,A.FLDR"), QStringList{S(u"[仮]a.jpg")});
  EXPECT_EQ(ReadAll(den_ + S(u"/$1,A.FLDR/[仮]a.jpg")), QByteArray(200000, 'x'));
}
