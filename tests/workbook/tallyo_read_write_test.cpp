/*
 * Exercises template-driven output. TAOReadWrite copies a template line by line, a derived writer
 * fills the section between a start and an end tag, and TQZOutput picks the output folder and
 * lists the files made. The tests cover a missing template and two sheets filled in turn into one
 * workbook. They also cover folder naming per command and the backup in a fixed folder. Finally
 * they check TQZFileWriter, whose file appears under its name only once committed.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "support/scripted_prompt.h"
#include "support/temp_dir.h"
#include "support/text_literal.h"
#include "workbook/tallyo_read_write.h"

namespace {

// The UTF-8 byte order mark that the expected output files begin with.
const QByteArray kBom("\xEF\xBB\xBF");

// A sheet writer of the simplest kind: copies through to the sheet's start
// tag, fills the one section with ${Name} and copies the rest.
class FillOnce : public TAOReadWrite {
 public:
  FillOnce(TQZOutput& output, const QString& folder, QString value)
      : TAOReadWrite(output, folder), value_(std::move(value)) {}

 protected:
  quint8 InitRW() override { return 4; }
  // State 4 copies lines until the start tag and then moves to 5. State 5 collects lines up to the
  // end tag, fills ${Name} and sets state 2. Any other state writes the current line unchanged.
  void OnStat(quint8& state) override {
    switch (state) {
      case 4: CopyThrough(state, lsStartTag, 5); break;
      case 5:
        // Collect reports true once the end tag has been reached. As the expected output shows,
        // neither tag line is written.
        if (Collect(buf_, QStringLiteral("<!--${EndTag}-->"))) {
          ReplaceFirst(buf_, "Name", Esc(value_));
          Write(buf_);
          state = 2;
        }
        break;
      default: Write(lsLin);
    }
  }

 private:
  QString value_;
  QString buf_;
};

class ReadWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // tpl_ ends in a slash because template file names are appended to it directly.
    tpl_ = tmp_.filePath("tpl") + "/";
    work_ = tmp_.filePath("work");
    QDir().mkpath(tpl_);
    QDir().mkpath(work_);
  }
  TQZOutput Output(EQZMode mode, int dirOpt = kXlDirAuto, const QString& fixed = QString()) {
    RQZSettings s;
    s.meMode = mode;
    // dirOpt chooses between an automatic folder and the fixed folder given in fixed.
    s.miDirOpt = dirOpt;
    s.msDirPath = fixed;
    return TQZOutput(s, tpl_, work_, prompt_, status_, progress_);
  }

  TestTempDir tmp_;
  QString tpl_, work_;
  ScriptedPrompt prompt_;
  NullStatus status_;
  NullProgress progress_;
};

// Each of the two sheets has its own start tag. The text after the second end tag shows that the
// whole tag line is dropped.
const QByteArray kWorkbook =
    "<Workbook>\r\n"
    "<Worksheet ss:Name=\"A\"><Table>\r\n"
    "<!--${StartTagA}-->\r\n"
    "<Row><Cell><Data ss:Type=\"String\">${Name}</Data></Cell></Row>\r\n"
    "<!--${EndTag}-->\r\n"
    "</Table></Worksheet>\r\n"
    "<Worksheet ss:Name=\"B\"><Table>\r\n"
    "<!--${StartTagB}-->\r\n"
    "<Row><Cell><Data ss:Type=\"String\">${Name}</Data></Cell></Row>\r\n"
    "<!--${EndTag}--> and text beside the tag\r\n"
    "</Table></Worksheet>\r\n"
    "</Workbook>\r\n";

}  // namespace

TEST_F(ReadWriteTest, AMissingTemplateWritesNothingAndNamesTheFullPath) {
  TQZOutput output = Output(EQZMode::Workbook);
  const QString folder = output.OutputFolder();
  bool stop = false;
  // PreRW sets stop and reports the missing template's full native path through the prompt. No
  // file is written and none is listed.
  TAOReadWrite::PreRW(output, folder, stop);
  EXPECT_TRUE(stop);
  EXPECT_EQ(prompt_.texts(), QStringList{S(u"テンプレートファイルが見つかりません:") +
                                         QDir::toNativeSeparators(tpl_ + S(u"$QZAOIRO連係.xml"))});
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(output.CreateQZFLst().isEmpty());
}

TEST_F(ReadWriteTest, AWorkbookSheetLeavesEverythingOutsideItByteForByte) {
  WriteAll(tpl_ + S(u"$QZAOIRO連係.xml"), kBom + kWorkbook);
  TQZOutput output = Output(EQZMode::Workbook);
  const QString folder = output.OutputFolder();
  bool stop = false;
  QString file;
  TAOReadWrite::PreRW(output, folder, stop);
  // The two writers fill sheets A and B of the same workbook in turn, each picked by its sheet
  // name, sharing stop and the output file.
  FillOnce(output, folder, S(u"A & B")).ReadWrite(QString(), QString(), "A", stop, file);
  FillOnce(output, folder, S(u"<b>")).ReadWrite(QString(), QString(), "B", stop, file);
  ASSERT_FALSE(stop);
  // The tag lines are gone, a space of free text is "&#160;" in a workbook.
  const QByteArray expected =
      "<Workbook>\r\n"
      "<Worksheet ss:Name=\"A\"><Table>\r\n"
      "<Row><Cell><Data ss:Type=\"String\">A&#160;&amp;&#160;B</Data></Cell></Row>\r\n"
      "</Table></Worksheet>\r\n"
      "<Worksheet ss:Name=\"B\"><Table>\r\n"
      "<Row><Cell><Data ss:Type=\"String\">&lt;b&gt;</Data></Cell></Row>\r\n"
      "</Table></Worksheet>\r\n"
      "</Workbook>\r\n";
  const QString path = folder + S(u"QZAOIRO連係.xml");
  EXPECT_EQ(ReadAll(path), kBom + expected);
  EXPECT_EQ(output.CreateQZFLst(), QStringList{path});
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size() == 1) << "no temporary file is left";
}

TEST_F(ReadWriteTest, TwoCommandsGetTwoFoldersAndOneCommandKeepsItsFolder) {
  TQZOutput output = Output(EQZMode::Workbook);
  // Within one command, repeated calls give the same folder even seconds apart, and a new command
  // gets a new folder. The name is QZA_ followed by the year, month, day, hour, minute, second and
  // three digits of milliseconds.
  const QDateTime at(QDate(2025, 3, 19), QTime(12, 0, 0, 5));
  bool failed = false;
  output.StartCommand();
  const QString first = output.MakeAutoWorkDName(at, failed);
  EXPECT_EQ(output.MakeAutoWorkDName(at.addSecs(3), failed), first);
  output.StartCommand();
  const QString second = output.MakeAutoWorkDName(at, failed);
  EXPECT_FALSE(failed);
  EXPECT_EQ(first, work_ + S(u"/QZA_20250319120000005/"));
  EXPECT_NE(second, first);
  EXPECT_TRUE(QDir(first).exists());
  EXPECT_TRUE(QDir(second).exists());
}

TEST_F(ReadWriteTest, AFixedFolderKeepsThePreviousFileAsItsOneBackup) {
  // In a fixed folder, the existing A.XLS replaces the older A.BAK. The new file starts with a BOM
  // and has no tag lines.
  WriteAll(tpl_ + S(u"$A.XLS"), "<table>\r\n<!--${StartTag}-->\r\n<tr><td>${Name}</td></tr>\r\n<!--${EndTag}-->\r\n");
  const QString fixed = tmp_.filePath("out") + "/";
  QDir().mkpath(fixed);
  WriteAll(fixed + "A.XLS", "previous");
  WriteAll(fixed + "A.BAK", "older");
  TQZOutput output = Output(EQZMode::File, kXlDirFixed, fixed);
  bool stop = false;
  QString file;
  FillOnce(output, output.OutputFolder(), "new").ReadWrite(S(u"$A.XLS"), "A.XLS", QString(), stop, file);
  EXPECT_FALSE(stop);
  EXPECT_EQ(ReadAll(fixed + "A.BAK"), "previous");
  EXPECT_EQ(ReadAll(fixed + "A.XLS"), kBom + "<table>\r\n<tr><td>new</td></tr>\r\n");
}

TEST_F(ReadWriteTest, AnUnfinishedFileNeverAppearsUnderItsName) {
  const QString path = tmp_.filePath("out.XLS");
  WriteAll(path, "complete");
  {
    // The writer is destroyed without Commit. The old content stays, and no other file whose name
    // starts with out.XLS is left.
    TQZFileWriter writer(path, false);
    writer.WriteBlock("half of it");
  }  // stopped before Commit
  EXPECT_EQ(ReadAll(path), "complete");
  EXPECT_EQ(QDir(tmp_.path()).entryList({"out.XLS*"}, QDir::Files | QDir::Hidden), QStringList{"out.XLS"});
}

TEST_F(ReadWriteTest, AFileThatCannotBeWrittenIsReportedWithItsName) {
  const QString path = tmp_.filePath("taken");
  QDir().mkpath(path);  // a folder where the file should go
  // Writing where a folder stands fails in the constructor or in Commit. Either way the
  // TQZWriteError names the path and gives a reason.
  try {
    TQZFileWriter writer(path, false);
    writer.Commit();
    FAIL() << "no error";
  } catch (const TQZWriteError& e) {
    EXPECT_EQ(e.File(), path);
    EXPECT_FALSE(e.Reason().isEmpty());
  }
}
