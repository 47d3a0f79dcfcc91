// The image list inside the voucher entry window, driven through the main
// window's commands: add by the open dialog and by a drop from the file
// manager, the save confirming the files, copy the names, delete.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>

#include "core/dates.h"
#include "core/sides.h"
#include "storage/den_file.h"
#include "support/main_window_fixture.h"
#include "support/temp_dir.h"
#include "ui/den_img_window.h"
#include "ui/entry_window.h"

namespace {

// Reads one column top to bottom; every row must have an item in col, since item() is dereferenced
// without a check.
QStringList Column(QTableWidget* grid, int col) {
  QStringList texts;
  for (int r = 0; r < grid->rowCount(); ++r) texts << grid->item(r, col)->text();
  return texts;
}

// Drops files on a widget as the file manager does.
bool DropFiles(QWidget* target, const QStringList& paths) {
  // The mime data lives on the stack through both events; the drop is sent only when the enter
  // event was accepted, and the drop's own acceptance is returned.
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
  data.setUrls(urls);
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

}  // namespace

class DenImgWindowTest : public MainWindowFixture {
 protected:
  // The content decides duplicates: "one" and "two" differ, so dropping the same file twice gives
  // equal content.
  QString Source(const QString& name, const QByteArray& content) {
    WriteAll(src_.filePath(name), content);
    return src_.filePath(name);
  }
  // A saved 出金 voucher; the entry window shows it.
  void ShowSavedVoucher(TfrmTallyo& window) {
    // The book's first voucher is read in full before its text is built for the entry window.
    RIDDenpyo& e = *window.Book().Vouchers()[0];
    window.Book().EnsureRead(e);
    window.Denpyo()->DenpyoEdit(e.miDenID, DenpyoToText(e.mrDp), false, false);
  }
  void WriteSavedVoucher() {
    RDenpyo v;
    v.meDenSyu = eds出金;
    v.mtToriBi = EncodeDate(2025, 3, 1);
    v.msDenNo = "1";
    v.msEntUName = v.msUpdUName = QString::fromUtf16(u"山田");
    RDMeisai m;
    m.msTekiyo = QString::fromUtf16(u"文具");
    m.mrK.Debit() = {QString::fromUtf16(u"消耗品費"), 1000 * kMoneyScale};
    m.mrK.Credit() = {QString::fromUtf16(u"現金"), 1000 * kMoneyScale};
    v.mrMsi = {m};
    // The voucher is stored as "$1,A.DEN" in the voucher folder; its images are later expected in
    // the sibling folder "$1,A.FLDR".
    WriteAll(den_ + "$1,A.DEN", EncodeText(DenpyoToText(v), ETextEncoding::Utf8, true));
  }

  TestTempDir src_;
};

TEST_F(DenImgWindowTest, TheImageListAddsByDialogAndDropAndTheSaveConfirms) {
  WriteSavedVoucher();
  TBalloonAnswers answers;
  auto window = Open();
  ShowSavedVoucher(*window);
  TfrmSubDenpyo* entry = window->Denpyo();
  TfrmAddDenImgFl* list = entry->ImagePanel();
  ASSERT_NE(list, nullptr);
  QStringList picked{Source("receipt.jpg", "one")};
  // The picker stands in for the open dialog and also checks the title it is given.
  list->SetFilePicker([&picked](const QString& title) {
    EXPECT_EQ(title, QString::fromUtf16(u"伝票イメージファイルを追加する"));
    return picked;
  });

  // Adding through the command shows the image list and checks the entry window's image button.
  window->Execute("AddDenImgFl");
  EXPECT_TRUE(list->isVisible());
  EXPECT_TRUE(entry->ImageButton()->isChecked());
  EXPECT_TRUE(DropFiles(list->Grid()->viewport(), {Source("b.png", "two")}));
  // The same content again: asked, and stored under a free name.
  EXPECT_TRUE(DropFiles(list->AddButton(), {src_.filePath("b.png")}));
  EXPECT_EQ(Column(list->Grid(), 1), (QStringList{"b(1).png", "b.png", "receipt.jpg"}));
  // Before the save, every row is marked 仮コピ; after WriteData all three are 確定, and the files sit
  // in the voucher's images folder.
  EXPECT_EQ(Column(list->Grid(), 0), (QStringList(3, QString::fromUtf16(u"仮コピ"))));
  ASSERT_FALSE(answers.texts.isEmpty());
  EXPECT_TRUE(answers.texts.last().startsWith(QString::fromUtf16(u"同一内容ファイルが既に存在します\"b.png\"")));
  // The button text carries the row count, here 3.
  EXPECT_EQ(entry->ImageButton()->text(), QString::fromUtf16(u"イメージ(3)(&M)"));

  window->Execute("WriteData");
  EXPECT_EQ(Column(list->Grid(), 0), (QStringList(3, QString::fromUtf16(u"確定"))));
  EXPECT_EQ(QDir(den_ + "$1,A.FLDR").entryList(QDir::Files, QDir::Name),
            (QStringList{"b(1).png", "b.png", "receipt.jpg"}));

  // With no row selected, the copy takes every row: a heading line and three rows in grid order,
  // so receipt.jpg is last. Empty pieces from trailing CRLF are skipped.
  list->Grid()->clearSelection();
  window->Execute("DenImgFlTxtClipCopy");
  const QStringList lines = QGuiApplication::clipboard()->text().split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0], QString::fromUtf16(u"伝票イメージファイル名\tタイムスタンプ"));
  EXPECT_TRUE(lines[3].startsWith("receipt.jpg\t"));

  // A fixed business voucher keeps its confirmed images.
  list->Grid()->selectRow(2);
  window->Execute("DelDenImgFl");
  // The row count stays at 3, so the grid keeps the row as well as the file.
  EXPECT_EQ(list->Grid()->rowCount(), 3);
  EXPECT_TRUE(QFileInfo::exists(den_ + "$1,A.FLDR/receipt.jpg"));

  // Only with TALLYO_SNAPSHOT_DIR set is the window resized to 1280×720 and grabbed; otherwise the
  // test writes no image.
  if (const QByteArray dir = qgetenv("TALLYO_SNAPSHOT_DIR"); !dir.isEmpty()) {
    window->resize(1280, 720);
    QApplication::processEvents();
    entry->grab().save(QString::fromLocal8Bit(dir) + "/entry-images.png");
  }
}

TEST_F(DenImgWindowTest, DeletingOnlyConfirmedImagesOfAFixedVoucherSaysTheyAreKept) {
  WriteSavedVoucher();
  // The image exists before the window opens, so Reload lists it as already confirmed.
  ASSERT_TRUE(QDir().mkpath(den_ + "$1,A.FLDR"));
  WriteAll(den_ + "$1,A.FLDR/receipt.jpg", "one");
  TBalloonAnswers answers;
  auto window = Open();
  ShowSavedVoucher(*window);
  TfrmAddDenImgFl* list = window->Denpyo()->ImagePanel();
  list->Reload();
  ASSERT_EQ(Column(list->Grid(), 0), QStringList{QString::fromUtf16(u"確定")});
  list->Grid()->selectRow(0);
  window->Execute("DelDenImgFl");
  EXPECT_TRUE(QFileInfo::exists(den_ + "$1,A.FLDR/receipt.jpg"));
  EXPECT_EQ(list->Grid()->rowCount(), 1);
  EXPECT_EQ(window->StatusText(), QString::fromUtf16(u"確定済みの伝票イメージファイルは削除出来ません。"));
  // No balloon text may contain 削除します: the delete is refused outright, with no confirmation asked.
  for (const QString& text : answers.texts)
    EXPECT_FALSE(text.contains(QString::fromUtf16(u"削除します"))) << text.toStdString();
  CloseCurrentBllon();
}

TEST_F(DenImgWindowTest, ImagesOfAbandonedNewInputLeaveNoTemporaryFolder) {
  TBalloonAnswers answers;
  auto window = Open();
  TfrmSubDenpyo* entry = window->Denpyo();
  TfrmAddDenImgFl* list = entry->ImagePanel();
  // No saved voucher exists, so the entry window shows a new input and the images attach to its
  // new-input row.
  ASSERT_TRUE(entry->ShowsNewInput());
  // AddFiles returns how many files it added, here 1.
  EXPECT_EQ(list->AddFiles({Source("a.jpg", "one")}), 1);
  RIDDenpyo* row = entry->ImageEntry();
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->msDLStat.has(sds新入力行));
  EXPECT_EQ(Column(list->Grid(), 0), QStringList{QString::fromUtf16(u"仮コピ")});
  // Nothing else of the program's folders was touched: one temporary folder.
  EXPECT_EQ(QDir(den_).entryList({"TMP*"}, QDir::Dirs).size(), 1);
  entry->DiscardNewInputImages();
  EXPECT_TRUE(QDir(den_).entryList({"TMP*"}, QDir::Dirs).isEmpty());
  // Resets the book's images-copied flag before the fixture tears down.
  window->Book().SetImagesCopied(false);
}
