// The journal books written as .xlsx into a folder where the workbook
// cannot take its name: the user is told which file, the output folder
// holds nothing of the failed run and the book's own files are as before.
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>

#include "workbook/aoiro_fixture.h"
#include "workbook/cre_qz_shiwake.h"

namespace {

class XlsxOutputFailure : public AoiroFixture {
 protected:
  // Every file under folder with a digest of its bytes.
  static QMap<QString, QByteArray> Digests(const QString& folder) {
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      out.insert(path, QCryptographicHash::hash(ReadAll(path), QCryptographicHash::Sha256));
    }
    return out;
  }
};

TEST_F(XlsxOutputFailure, AWorkbookThatCannotTakeItsNameIsNamedAndLeavesTheFolderAndTheBookAsTheyWere) {
  AddVoucher(eds振替, 3, 1, {{S(u"文具"), S(u"消耗品費"), 1200, S(u"現金"), 1200}});
  AddVoucher(eds入金, 4, 2, {{S(u"売上"), S(u"現金"), 50000, S(u"売上"), 50000}});
  Open();
  const QString out = tmp_.filePath("out");
  const QString file = out + S(u"/仕訳帳総勘定元帳.xlsx");
  // A folder where the workbook goes: it cannot be replaced, as a file
  // held open by another program on some systems.
  ASSERT_TRUE(QDir().mkpath(file + "/kept"));
  const auto book = Digests(den_);
  const auto work = Digests(work_);
  {
    TQZOutput output(FixedWorkbookSettings(EQZWorkbookFormat::Xlsx, out), TemplateFolder(), work_, prompt_, status_,
                     progress_);
    output.StartCommand();
    EXPECT_EQ(CreQZSHIWAKE(*book_, output, JournalRun()), EQZRunResult::Failed);
    ASSERT_EQ(prompt_.messages().size(), 1);
    EXPECT_TRUE(prompt_.messages()[0].text.contains(QDir::toNativeSeparators(file)))
        << prompt_.messages()[0].text.toStdString();
    // Nothing is left while the output still lives.
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{S(u"仕訳帳総勘定元帳.xlsx")});
  }
  EXPECT_TRUE(QFileInfo(file + "/kept").isDir());
  EXPECT_EQ(Digests(den_), book);
  EXPECT_EQ(Digests(work_), work);
}

}  // namespace
