/*
 * Tests CreQZAOIRO writing the linkage sheets through TQZOutput, and also CopyQZExtraFiles and
 * IsKsPrinted. Each test starts from a book holding an opening voucher and one stationery expense.
 * The tests check the run's result (Done, Escaped or Failed), the prompt and status texts, and
 * which files end up in the output folder. After an escape, they also check that the book's
 * balances and modified flag are unchanged. EscAtStep requests Esc at a chosen progress step, so a
 * test can stop a chosen sheet writer midway.
 */
#include <QDir>

#include "assets/ks_list_row.h"
#include "assets/ks_test_util.h"
#include "support/temp_dir.h"
#include "workbook/aoiro_fixture.h"

namespace {

// Clears status_ after Open, so tests see only the messages of their own run.
class CreQZAOIROTest : public AoiroFixture {
 protected:
  void SetUp() override {
    AoiroFixture::SetUp();
    AddVoucher(eds振替, 1, 1, {{S(u"開業"), S(u"普通預金"), 100000, S(u"元入金"), 100000}});
    AddVoucher(eds出金, 4, 10, {{S(u"文具"), S(u"消耗品費"), 3000, S(u"現金"), 3000}});
    Open();
    status_.clear();
  }
  // Copies each mrZ of balance list 0, so states before and after a run compare by value.
  QVector<RZandaka> Balances() const {
    QVector<RZandaka> rows;
    for (const RZandakaAl& r : book_->Balances().List(0)) rows << r.mrZ;
    return rows;
  }
  QString Out() const { return tmp_.filePath("out") + "/"; }
};

// Presses Esc at a given step of a given run of steps. The voucher scan is
// the first run; each sheet writer's steps are a run of their own, counted
// again from 1 (one step a template line, then one a row written).
class EscAtStep : public IProgress {
 public:
  EscAtStep(int run, int step) : run_(run), step_(step) {}
  void Start(EProgreStat, int) override {}
  // A done of 1 starts a new run. The step that sets cancelled is not itself counted, so
  // stepsAfterEsc counts only steps a writer takes after Esc was already requested.
  void Step(int done) override {
    if (cancelled) ++stepsAfterEsc;
    if (done == 1) ++runs_;
    if (runs_ == run_ && done == step_) cancelled = true;
  }
  void End(EProgreStat) override {}
  bool CancelRequested() override { return cancelled; }

  bool cancelled = false;
  // Nonzero means some writer kept stepping after CancelRequested turned true.
  int stepsAfterEsc = 0;

 private:
  int run_, step_;
  // How many runs have started, counted from each Step(1).
  int runs_ = 0;
};

// Counts '\n' characters; with one step per template line, LineCount + 10 is the step of the tenth
// row written.
int LineCount(const QString& path) { return static_cast<int>(ReadAll(path).count('\n')); }

}  // namespace

TEST_F(CreQZAOIROTest, EscAmongTheRowsOfASheetStopsAtOnceAndLeavesNoPartOfItsFile) {
  // Twenty-eight May expenses give the expense book more than ten rows, so Esc lands among its
  // rows.
  for (int day = 1; day <= 28; ++day) {
    AddVoucher(eds出金, 5, day, {{S(u"文具"), S(u"消耗品費"), 100, S(u"現金"), 100}});
  }
  // Opens again so the book reads the vouchers just written.
  Open();
  status_.clear();
  const QVector<RZandaka> before = Balances();
  // The expense book is the fifth run: the scan and three sheets go first.
  // Esc comes ten rows after its template has been read.
  EscAtStep esc(5, LineCount(TemplateFolder() + S(u"$経費帳.XLS")) + 10);
  RQZSettings s = Settings(EQZMode::File);
  s.miDirOpt = kXlDirFixed;
  s.msDirPath = Out();
  TQZOutput output(s, TemplateFolder(), work_, prompt_, status_, esc);
  EXPECT_EQ(CreQZAOIRO(*book_, output, Run()), EQZRunResult::Escaped);
  EXPECT_TRUE(esc.cancelled);
  EXPECT_EQ(esc.stepsAfterEsc, 0);
  EXPECT_EQ(prompt_.texts(),
            QStringList{
                S(u"Escキーにより書き込み処理を中断しました。\r\n(書き込み途中ファイルが壊れている可能性があります)")});
  EXPECT_EQ(status_.texts, QStringList{S(u"処理中断!")});
  // Hidden files are listed too, so a leftover temporary file would be caught. The sheet written
  // before the expense book must remain. No file named after 消耗品費 may remain, and every file must
  // end in .XLS.
  const QStringList written = QDir(Out()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  EXPECT_TRUE(written.contains(S(u"収入金額棚卸高内訳.XLS"))) << written.join(' ').toStdString();
  for (const QString& name : written) {
    EXPECT_FALSE(name.contains(S(u"消耗品費"))) << name.toStdString();
    EXPECT_TRUE(name.endsWith(".XLS")) << name.toStdString();
  }
  EXPECT_EQ(Balances(), before);
  EXPECT_FALSE(book_->Modified());
}

TEST_F(CreQZAOIROTest, WritesEveryFileOfTheFileModeAndSaysWhere) {
  // No folder option is set, so the run makes its own folder, which the test finds through
  // CreateQZFLst.
  TQZOutput output(Settings(EQZMode::File), TemplateFolder(), work_, prompt_, status_, progress_);
  output.StartCommand();
  ASSERT_EQ(CreQZAOIRO(*book_, output, Run()), EQZRunResult::Done);
  const QStringList files = output.CreateQZFLst();
  ASSERT_FALSE(files.isEmpty());
  const QString folder = QFileInfo(files.first()).absolutePath() + "/";
  EXPECT_TRUE(QFileInfo(files.first()).dir().dirName().startsWith("QZA_"));
  for (const char16_t* name : {u"期首期末資産表.XLS", u"消耗品費.XLS", u"事業主借.XLS", u"雑収入.XLS",
                               u"固定資産台帳.XLS", u"貸倒引当金計算表.XLS"}) {
    EXPECT_TRUE(files.contains(folder + S(name))) << QString::fromUtf16(name).toStdString();
  }
  EXPECT_EQ(status_.texts.last(), S(u"フォルダ「") + QDir::toNativeSeparators(folder) + S(u"」に作成しました。"));
  EXPECT_TRUE(prompt_.texts().isEmpty());
}

TEST_F(CreQZAOIROTest, EscStopsWithItsMessageAndLeavesTheBookAsItWas) {
  const QVector<RZandaka> before = Balances();
  // Makes the shared progress request Esc early in the Workbook run.
  progress_.cancelAfter = 1;
  TQZOutput output(Settings(EQZMode::Workbook), TemplateFolder(), work_, prompt_, status_, progress_);
  EXPECT_EQ(CreQZAOIRO(*book_, output, Run()), EQZRunResult::Escaped);
  EXPECT_EQ(prompt_.texts(),
            QStringList{
                S(u"Escキーにより書き込み処理を中断しました。\r\n(書き込み途中ファイルが壊れている可能性があります)")});
  EXPECT_EQ(status_.texts, QStringList{S(u"処理中断!")});
  EXPECT_EQ(Balances(), before);
  EXPECT_FALSE(book_->Modified());
}

TEST_F(CreQZAOIROTest, AFileThatCannotBeWrittenIsReportedAndNoSuccessFollows) {
  // Writing that file must fail because a directory already has its name.
  QDir().mkpath(Out() + S(u"月別売上集計表.XLS"));  // a folder in the file's place
  RQZSettings s = Settings(EQZMode::File);
  s.miDirOpt = kXlDirFixed;
  s.msDirPath = Out();
  TQZOutput output(s, TemplateFolder(), work_, prompt_, status_, progress_);
  EXPECT_EQ(CreQZAOIRO(*book_, output, Run()), EQZRunResult::Failed);
  ASSERT_EQ(prompt_.texts().size(), 1);
  EXPECT_TRUE(prompt_.texts().first().startsWith(S(u"ファイル出力に失敗しました:") +
                                                 QDir::toNativeSeparators(Out() + S(u"月別売上集計表.XLS")) + "\r\n("));
  EXPECT_TRUE(status_.texts.isEmpty());
  // The sheets after the failed one are not written.
  EXPECT_TRUE(QFileInfo::exists(Out() + S(u"期首期末資産表.XLS")));
  EXPECT_FALSE(QFileInfo::exists(Out() + S(u"固定資産台帳.XLS")));
}

TEST_F(CreQZAOIROTest, StatementFormsAreCopiedForTheBooksTypeOnly) {
  // The four forms are written to a fresh template folder, each holding its own name as text, so a
  // copy's source can be told from its content. For ekk一般用 and user 山田, only the general statement
  // is copied, under a name without its type suffix. 損益計算書 is taken from the user's bracketed
  // copy, not the plain one.
  TestTempDir tpl;
  for (const char16_t* name : {u"QZ青色申告決算書(一般用).xml", u"QZ青色申告決算書(農業所得用).xml",
                               u"QZ損益計算書.xml", u"[山田]QZ損益計算書.xml"}) {
    WriteAll(tpl.filePath(QString::fromUtf16(name)), QString::fromUtf16(name).toUtf8());
  }
  RQZSettings s = Settings(EQZMode::Workbook);
  s.miDirOpt = kXlDirFixed;
  s.msDirPath = Out();
  QDir().mkpath(Out());
  TQZOutput output(s, tpl.path(), work_, prompt_, status_, progress_);
  CopyQZExtraFiles(output, Out(), ekk一般用, S(u"山田"));
  EXPECT_EQ(QDir(Out()).entryList(QDir::Files, QDir::Name),
            (QStringList{S(u"QZ損益計算書.xml"), S(u"QZ青色申告決算書.xml")}));
  EXPECT_EQ(ReadAll(Out() + S(u"QZ損益計算書.xml")), S(u"[山田]QZ損益計算書.xml").toUtf8());
}

TEST(KsPrintRule, AnEntryIsPrintedByItsStateMethodAndTotal) {
  // The list is filled with KLC_COUNT empty strings before three columns are set, so every other
  // column stays empty.
  auto entry = [](const char16_t* method, const char16_t* total, const char16_t* expense, bool invalid) {
    RKsis k;
    k.mbInvFlg = invalid;
    k.maTmpKL = QStringList(KLC_COUNT, QString());
    k.maTmpKL[klcMethod] = S(method);
    k.maTmpKL[klcTotal] = S(total);
    k.maTmpKL[klcExpense] = S(expense);
    return k;
  };
  // Under the default rule, an entry with an empty total is not printed, and neither is an invalid
  // one; 少額減価償却資産 prints on its expense alone. The rule of three falses prints both of these
  // kinds, but method "-1" is never printed.
  const RKsPrintRule standard;
  const RKsPrintRule all{false, false, false};
  EXPECT_TRUE(IsKsPrinted(entry(u"定額", u"45,000", u"45,000", false), standard));
  EXPECT_TRUE(IsKsPrinted(entry(u"旧定率", u"1", u"1", false), standard));
  EXPECT_FALSE(IsKsPrinted(entry(u"定額", u"", u"", false), standard));
  EXPECT_TRUE(IsKsPrinted(entry(u"定額", u"", u"", false), all));
  EXPECT_TRUE(IsKsPrinted(entry(u"少額減価償却資産", u"", u"100,000", false), standard));
  EXPECT_FALSE(IsKsPrinted(entry(u"定額", u"45,000", u"45,000", true), standard));
  EXPECT_TRUE(IsKsPrinted(entry(u"定額", u"45,000", u"45,000", true), all));
  EXPECT_FALSE(IsKsPrinted(entry(u"-1", u"45,000", u"45,000", false), all));
}

TEST_F(CreQZAOIROTest, OwnersCashPutIntoTheBusinessIsListedAsOwnersBorrowing) {
  // Adds an account of kind 事業主現金, then opens again so both the account and the new voucher are
  // read.
  AppendAccounts(S(u"家計現金\t\t事業主現金\t1\t1\t\t1\r\n"));
  AddVoucher(eds振替, 5, 1, {{S(u"家計から"), S(u"現金"), 7000, S(u"家計現金"), 7000}});
  Open();
  status_.clear();
  RQZSettings s = Settings(EQZMode::File);
  s.miDirOpt = kXlDirFixed;
  s.msDirPath = Out();
  TQZOutput output(s, TemplateFolder(), work_, prompt_, status_, progress_);
  ASSERT_EQ(CreQZAOIRO(*book_, output, Run()), EQZRunResult::Done);
  const QString borrowed = QString::fromUtf8(ReadAll(Out() + S(u"事業主借.XLS")));
  // The file-mode sheet is written as table cells, so the check matches the summary cell and the
  // amount cell side by side.
  EXPECT_TRUE(borrowed.contains(S(u"<td class=\"txt\">家計から</td><td class=\"num\">7000</td>")))
      << borrowed.toStdString();
  EXPECT_FALSE(QString::fromUtf8(ReadAll(Out() + S(u"事業主貸.XLS"))).contains(S(u"家計から")));
}

TEST_F(CreQZAOIROTest, TheFixedAssetSheetFollowsTheLedgerListsOrderRatherThanTheFileNames) {
  // The file names sort as $1, $10, $2 by text. msKLSortSeq orders them $1, $2, $10, and the sheet
  // must follow that order.
  const std::pair<const char*, const char16_t*> items[] = {{"1", u"第一機械"}, {"10", u"第十機械"}, {"2", u"第二機械"}};
  for (const auto& [no, name] : items) {
    const QString file = QStringLiteral("$%1.KS").arg(no);
    const RKoteiShisan item = MakeKsItem(ESHTeigaku, 5, EncodeDate(2025, 1, 10), Yen(500000), S(name));
    // Encodes the text as DenFileEncoding chooses for that file name.
    WriteAll(den_ + "/" + file, EncodeText(KoteiShisanToText(item), DenFileEncoding(file)));
  }
  Open();
  RQZSettings s = Settings(EQZMode::File);
  s.miDirOpt = kXlDirFixed;
  s.msDirPath = Out();
  s.mbSpcSyoLin = s.mbSpcInvLin = false;  // every entry printed
  TQZOutput output(s, TemplateFolder(), work_, prompt_, status_, progress_);
  RAoiroRun run = Run();
  run.msKLSortSeq = QStringLiteral("$1.KS|$2.KS|$10.KS");
  ASSERT_EQ(CreQZAOIRO(*book_, output, run), EQZRunResult::Done);
  const QString sheet = QString::fromUtf8(ReadAll(Out() + S(u"固定資産台帳.XLS")));
  const qsizetype first = sheet.indexOf(S(u"第一機械"));
  const qsizetype second = sheet.indexOf(S(u"第二機械"));
  const qsizetype tenth = sheet.indexOf(S(u"第十機械"));
  ASSERT_GE(first, 0);
  EXPECT_LT(first, second);
  EXPECT_LT(second, tenth);
}
