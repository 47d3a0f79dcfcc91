// The household book written through its templates: one sheet per entry in
// a workbook, one file per entry otherwise, user names made safe for sheet
// and file names, and the category columns filled.
#include <QDir>
#include <QProcess>
#include <QXmlStreamReader>

#include "support/temp_dir.h"
#include "workbook/aoiro_fixture.h"
#include "workbook/cre_qz_kakeibo.h"
#include "workbook/cre_qz_kakeibo_writer.h"

namespace {

// Holds '<', '>' and '/', which need escaping in XML and replacing in sheet and file names.
const QString kOddUser = S(u"A<B>/C");

// The checker tools: TALLYO_SHARED_TOOLS_DIR when set, else beside the
// project.
QString ToolPath(const QString& name) {
  // An empty or unset variable falls back to SharedToolPath.
  const QString dir = qEnvironmentVariable("TALLYO_SHARED_TOOLS_DIR");
  return dir.isEmpty() ? SharedToolPath(name) : dir + "/" + name;
}

class CreQZKakeiboTest : public AoiroFixture {
 protected:
  // Adds a purse of kind 事業主現金, a household voucher by kOddUser whose summary holds '&', '<' and
  // '>', and a cash payment. The book is opened on all of them.
  void SetUp() override {
    AoiroFixture::SetUp();
    AppendAccounts(S(u"財布\t\t事業主現金\t0\t1\t\t1\r\n"));
    RDenpyo spend = Voucher(eds家計, 3, "1", S(u"食費"), S(u"財布"), 1500, S(u"夕食 & <お茶>"));
    spend.msUpdUName = kOddUser;
    WriteVoucherFile(spend, "$901,V901.DEN");
    AddVoucher(eds出金, 4, 2, {{S(u"昼食"), S(u"食費"), 800, S(u"現金"), 800}});
    Open();
  }
  // Runs CreQZKakeibo for the given entries into the fixed out folder, with 52 rows a page unless
  // told otherwise, and keeps the list of files it made in files_.
  EQZRunResult Run(EQZMode mode, const QStringList& entries, int rowsPerPage = 52) {
    RQZSettings s = Settings(mode);
    s.miDirOpt = kXlDirFixed;
    s.msDirPath = Out();
    TQZOutput output(s, TemplateFolder(), work_, prompt_, status_, progress_);
    output.StartCommand();
    RKakeiboRun run;
    run.period = {S(u"令和7"), "1", "12", "31"};
    run.entries = entries;
    run.params.rowsPerPage = rowsPerPage;
    const EQZRunResult r = CreQZKakeibo(*book_, output, run);
    files_ = output.CreateQZFLst();
    return r;
  }
  QString Out() const { return tmp_.filePath("out") + "/"; }

  QStringList files_;
};

// The sheet names of a workbook; fails the test when it is not well-formed.
QStringList SheetNames(const QString& path) {
  // Reads the file to its end before checking hasError, so a fault anywhere in the file fails the
  // test.
  QXmlStreamReader xml(ReadAll(path));
  QStringList names;
  while (!xml.atEnd()) {
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("Worksheet")) {
      names << xml.attributes().value(QStringLiteral("ss:Name")).toString();
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return names;
}

}  // namespace

TEST_F(CreQZKakeiboTest, AWorkbookHasOneSafelyNamedSheetPerEntry) {
  // The whole-book entry and the odd user give one file with two sheets. In the user's sheet name,
  // '/' becomes '／', while '<' and '>' stay and are escaped in the XML.
  ASSERT_EQ(Run(EQZMode::Workbook, {KakeiboWholeBookEntry(), kOddUser}), EQZRunResult::Done);
  const QString file = Out() + S(u"家計簿.xml");
  ASSERT_EQ(files_, QStringList{file});
  EXPECT_EQ(SheetNames(file), (QStringList{S(u"(総合)"), S(u"【A<B>／C】")}));
  const QString text = QString::fromUtf8(ReadAll(file));
  EXPECT_FALSE(text.contains("${"));
  // Spaces in the summary are written as &#160;, and '&', '<' and '>' as entities.
  EXPECT_TRUE(text.contains(S(u"夕食&#160;&amp;&#160;&lt;お茶&gt;")));
  const QString check = ToolPath("xmlss-check");
  // The external check is optional: without the tool the test stops here as skipped, after the
  // checks above have run.
  if (!QFileInfo::exists(check)) GTEST_SKIP() << "xmlss-check is missing (set TALLYO_SHARED_TOOLS_DIR)";
  QProcess p;
  p.start(check, {file});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString();
}

TEST_F(CreQZKakeiboTest, EveryPageHeadingButTheFirstStartsAPrintedPage) {
  // Four rows a page with three heading rows puts the first break after row 3 + 4 = 7.
  ASSERT_EQ(Run(EQZMode::Workbook, {KakeiboWholeBookEntry()}, 4), EQZRunResult::Done);
  const QString text = QString::fromUtf8(ReadAll(Out() + S(u"家計簿.xml")));
  // The purse's page: three heading rows and four rows; then 諸口等's.
  EXPECT_TRUE(text.contains("<RowBreaks><RowBreak><Row>7</Row></RowBreak></RowBreaks>"));
}

TEST_F(CreQZKakeiboTest, FileModeWritesOneFilePerEntryUnderASafeName) {
  // Each entry gets its own .XLS file. A user's file is named with the user in brackets, with '<',
  // '>' and '/' replaced by full-width forms; the whole-book file has the bare name.
  ASSERT_EQ(Run(EQZMode::File, {KakeiboWholeBookEntry(), kOddUser}), EQZRunResult::Done);
  EXPECT_EQ(files_, (QStringList{Out() + S(u"家計簿.XLS"), Out() + S(u"[A＜B＞／C]家計簿.XLS")}));
  for (const QString& f : files_) {
    const QString text = QString::fromUtf8(ReadAll(f));
    EXPECT_FALSE(text.contains("${")) << f.toStdString();
    EXPECT_TRUE(text.contains(S(u"次期繰越"))) << f.toStdString();
  }
  const QString user = QString::fromUtf8(ReadAll(files_[1]));
  EXPECT_TRUE(user.contains(S(u"【A&lt;B&gt;/C】")));
  EXPECT_FALSE(user.contains(S(u"諸口等出納帳")));  // the cash payment was not that user's
  EXPECT_TRUE(QString::fromUtf8(ReadAll(files_[0])).contains(S(u"諸口等出納帳")));
}

TEST_F(CreQZKakeiboTest, AMissingTemplateFailsTheRun) {
  RQZSettings s = Settings(EQZMode::File);
  s.miDirOpt = kXlDirFixed;
  s.msDirPath = Out();
  // The template folder does not exist, so reading the first template fails the run.
  TQZOutput output(s, tmp_.filePath("none") + "/", work_, prompt_, status_, progress_);
  RKakeiboRun run;
  run.entries = {KakeiboWholeBookEntry()};
  EXPECT_EQ(CreQZKakeibo(*book_, output, run), EQZRunResult::Failed);
}

TEST(KakeiboSheetName, AUserTextBecomesALegalSheetName) {
  EXPECT_EQ(TQZK家計簿::SheetNameOf(S(u"【a/b\\c[d]:e*f?】")), S(u"【a／b￥c［d］：e＊f？】"));
  EXPECT_EQ(TQZK家計簿::SheetNameOf(QString(40, 'x')).size(), TQZK家計簿::kMaxSheetName);
  EXPECT_EQ(TQZK家計簿::FileName(S(u"x:y")), S(u"[x：y]家計簿.XLS"));
  EXPECT_EQ(TQZK家計簿::FileName(KakeiboWholeBookEntry()), S(u"家計簿.XLS"));
}
