// tallyo-cli history, verify, edit, restore and export: every change the
// program saves is on record, and a book changed behind its back is found.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <functional>
#include <memory>

#include "support/cli_book_fixture.h"

namespace {

// The history log sits inside the book folder. The tests read and rewrite it directly and filter
// its records by key=value text such as action=add and user=alice.
const char* const kHistoryFile = "$HISTORY.LOG";

class CliHistory : public CliBookFixture {
 public:
  QString HistoryPath() const { return QDir(book_).filePath(kHistoryFile); }
  // Empty parts are skipped, so the trailing newline adds no blank record. EXPECT is used instead
  // of ASSERT because the helper returns a value; if the file can't be opened, the list comes back
  // empty.
  QStringList HistoryLines() {
    QFile f(HistoryPath());
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  // Rewrites the whole log, one record per line with a trailing newline, matching how HistoryLines
  // splits it. This lets a case drop or edit a single record.
  void WriteHistoryLines(const QStringList& lines) {
    QFile f(HistoryPath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
  }
  // The voucher file names of the folder.
  QStringList VoucherFiles() { return QDir(book_).entryList({"*.DEN"}, QDir::Files); }
  // The history lines of voucher N (time, user, action, number, changes).
  QStringList HistoryOf(const QString& number) { return Ok({"history", book_, "--number", number}).lines(); }
  // verify's exit code and its lines.
  CliResult Verify() { return RunCli({"verify", book_}); }
  // Adds a voucher with a summary and an amount; answers its number.
  QString AddOne(const QString& summary = S(u"文具"), const QString& amount = "1980") {
    // The line gives summary, account and amount, then two empty fields. The voucher number is the
    // first tab field of add's first output line.
    return Ok({"add", book_, "--kind", S(u"出"), "--date", "2025/03/10", "--line",
               summary + S(u",消耗品費,") + amount + ",,"})
        .lines()
        .value(0)
        .section('\t', 0, 0);
  }
};

TEST_F(CliHistory, AddEditInvalidateRestoreDeleteOfOneVoucherGivesFiveRecordsWithTheirContent) {
  // A household voucher stays changeable once saved.
  const QString no =
      Ok({"add", book_, "--kind", S(u"家"), "--date", "2025/03/10", "--line", S(u"食料,事業主元入金,,食費,-800")})
          .lines()
          .value(0)
          .section('\t', 0, 0);
  // The edit moves the date by one day and the amount from -800 to -900. Both changes must then
  // show in the second record as old → new pairs.
  Ok({"edit", book_, "--number", no, "--date", "2025/03/11", "--line", S(u"食料,事業主元入金,,食費,-900")});
  Ok({"invalidate", book_, "--number", no});
  Ok({"restore", book_, "--number", no});
  Ok({"delete", book_, "--number", no});

  const QStringList lines = HistoryOf(no);
  ASSERT_EQ(lines.size(), 5) << lines.join('\n').toStdString();
  const QStringList actions{S(u"追加"), S(u"変更"), S(u"無効化"), S(u"有効化"), S(u"削除")};
  for (int i = 0; i < 5; ++i) {
    const QStringList f = lines[i].split('\t');
    EXPECT_EQ(f.value(2), actions[i]) << lines[i].toStdString();
    EXPECT_EQ(f.value(3), no);
  }
  // In the add record, the amount's old side is empty because the voucher had no earlier content.
  EXPECT_TRUE(lines[0].contains(S(u"1行目 貸方金額:  → -800"))) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].contains(S(u"日付: 2025/03/10 → 2025/03/11"))) << lines[1].toStdString();
  EXPECT_TRUE(lines[1].contains(S(u"1行目 貸方金額: -800 → -900"))) << lines[1].toStdString();
  EXPECT_TRUE(lines[2].contains(S(u"ファイル: $"))) << lines[2].toStdString();
  EXPECT_TRUE(lines[2].contains(S(u" → J"))) << lines[2].toStdString();
  EXPECT_TRUE(lines[3].contains(S(u"ファイル: J"))) << lines[3].toStdString();

  // The deleted voucher's last content is in its record; the book is intact.
  const QString raw = HistoryLines().filter("action=delete").value(0);
  // The doubled backslash matches a literal backslash-t. In the raw log, the tab between the
  // deleted line's fields is stored escaped.
  EXPECT_TRUE(raw.contains(S(u"食費\\t-900"))) << raw.toStdString();
  const CliResult v = Verify();
  EXPECT_EQ(v.exitCode, 0) << v.out.toStdString() << v.err.toStdString();
}

TEST_F(CliHistory, AnOldBookStartsItsHistoryAtTheFirstSaveWithItsFilesAsTheBase) {
  AddOne();
  AddOne(S(u"切手"), "840");
  // As a book made before there was a history.
  ASSERT_TRUE(QFile::remove(HistoryPath()));
  // A book without its history log fails verify with exit code 2. This differs from the 3 that
  // tampering gives later.
  EXPECT_EQ(Verify().exitCode, 2);
  // The first save after the log is gone starts a new log: a begin record, a base record for each
  // of the two existing vouchers, and then the add.
  const QString third = AddOne(S(u"封筒"), "300");
  const QStringList lines = HistoryLines();
  EXPECT_TRUE(lines.value(0).contains("action=begin"));
  EXPECT_EQ(lines.filter("action=base").size(), 2);
  EXPECT_EQ(lines.filter("action=add").size(), 1);
  EXPECT_EQ(Verify().exitCode, 0);
  // The base records don't count as history for the new voucher; only its own add does.
  EXPECT_EQ(HistoryOf(third).size(), 1);
}

// One tampering case: a label, the change made on disk, and the text that verify's output must
// contain.
struct RTamper {
  const char* name;
  // Changes the book behind the program's back.
  std::function<void(CliHistory&, const QString& book)> change;
  // A text each verify line naming the difference holds.
  const char16_t* found;
};

TEST_F(CliHistory, VerifyNamesEveryChangeMadeOutsideTheProgram) {
  const std::vector<RTamper> cases = {
      {"voucher file changed by hand",
       [](CliHistory& t, const QString& book) {
         const QString file = QDir(book).filePath(t.VoucherFiles().value(0));
         QFile f(file);
         ASSERT_TRUE(f.open(QIODevice::ReadOnly));
         QByteArray bytes = f.readAll();
         f.close();
         // 1980 is AddOne's default amount, so the voucher's saved amount changes while its
         // history still holds the old one.
         bytes.replace("1980", "1990");
         ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
         f.write(bytes);
       },
       u"プログラム外での変更"},
      {"voucher file removed",
       [](CliHistory& t, const QString& book) {
         ASSERT_TRUE(QFile::remove(QDir(book).filePath(t.VoucherFiles().value(0))));
       },
       u"プログラム外での削除"},
      {"voucher file added",
       [](CliHistory& t, const QString& book) {
         // A voucher file the program never wrote; verify must list it by this name.
         ASSERT_TRUE(QFile::copy(QDir(book).filePath(t.VoucherFiles().value(0)), QDir(book).filePath("$99,ZZZ.DEN")));
       },
       u"$99,ZZZ.DEN"},
      {"image replaced",
       [](CliHistory&, const QString& book) {
         // The attach step below leaves exactly one .FLDR folder. Overwriting receipt.txt inside
         // it changes a stored image.
         const QStringList folders = QDir(book).entryList({"*.FLDR"}, QDir::Dirs);
         ASSERT_EQ(folders.size(), 1);
         QFile f(QDir(book).filePath(folders[0] + "/receipt.txt"));
         ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
         f.write("another receipt");
       },
       u"receipt.txt"},
      {"record removed",
       [](CliHistory& t, const QString&) {
         QStringList lines = t.HistoryLines();
         // Dropping record 1 leaves the following record pointing at a predecessor that is no
         // longer there.
         lines.removeAt(1);
         t.WriteHistoryLines(lines);
       },
       u"前の記録とつながりません"},
      {"one byte altered",
       [](CliHistory& t, const QString&) {
         QStringList lines = t.HistoryLines();
         // Changing two characters of the default summary inside record 1 leaves the line count
         // intact but alters its content.
         lines[1].replace(S(u"文具"), S(u"文房"));
         t.WriteHistoryLines(lines);
       },
       u"書き換えられています"},
  };
  for (const RTamper& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case calls MakeBook with a name built from its label, spaces replaced by hyphens; for
    // example, "record removed" becomes "record-removed".
    MakeBook(QString::fromLatin1(c.name).replace(' ', '-'));
    const QString no = AddOne();
    const QString receipt = tmp_.filePath("receipt.txt");
    QFile r(receipt);
    ASSERT_TRUE(r.open(QIODevice::WriteOnly | QIODevice::Truncate));
    r.write("receipt");
    r.close();
    Ok({"attach", book_, "--number", no, receipt});
    // The book must verify cleanly (exit 0) before the change, so the exit code 3 that follows can
    // only come from the tampering.
    ASSERT_EQ(Verify().exitCode, 0) << Verify().out.toStdString();
    c.change(*this, book_);
    const CliResult v = Verify();
    EXPECT_EQ(v.exitCode, 3) << v.out.toStdString() << v.err.toStdString();
    EXPECT_TRUE(v.out.contains(S(c.found))) << v.out.toStdString();
  }
}

// Two shell processes run kEach adds each against the same book at the same time. The counts
// afterwards show whether any record or voucher file was lost to the interleaving.
TEST_F(CliHistory, TwoWritersOnOneFolderInterleaveWithoutLosingARecord) {
  constexpr int kEach = 8;
  auto writer = [this](const QString& user) {
    auto p = std::make_unique<QProcess>();
    QStringList script;
    for (int i = 0; i < kEach; ++i) {
      // "|| exit 1" stops a script at its first failed add, so its exit code reveals any failure.
      // TALLYO_CLI_PATH is a macro holding the path of the command.
      script << QStringLiteral(
                    "'%1' add '%2' --user %3 --kind 出 --date 2025/03/10 --line '切手,通信費,84,,' || exit 1")
                    .arg(QStringLiteral(TALLYO_CLI_PATH), book_, user);
    }
    p->start("/bin/sh", {"-c", script.join('\n')});
    return p;
  };
  auto a = writer("alice");
  auto b = writer("bob");
  // The timeout is 300000 ms, five minutes, for each script of eight adds.
  ASSERT_TRUE(a->waitForFinished(300000));
  ASSERT_TRUE(b->waitForFinished(300000));
  EXPECT_EQ(a->exitCode(), 0) << a->readAllStandardError().toStdString();
  EXPECT_EQ(b->exitCode(), 0) << b->readAllStandardError().toStdString();
  const QStringList adds = HistoryLines().filter("action=add");
  EXPECT_EQ(adds.filter("user=alice").size(), kEach);
  EXPECT_EQ(adds.filter("user=bob").size(), kEach);
  // Sixteen files, eight per writer, mean no add took another's file name.
  EXPECT_EQ(VoucherFiles().size(), 2 * kEach);
  const CliResult v = Verify();
  EXPECT_EQ(v.exitCode, 0) << v.out.toStdString();
}

TEST_F(CliHistory, ExportWritesTheYearsBooksAndHistoryAsCsvWithAHeader) {
  AddOne();
  Ok({"add", book_, "--kind", S(u"入"), "--date", "2025/04/01", "--line", S(u"売上,現金,,売上,5000")});
  // This voucher falls in 2024, outside --year 2025. The journal therefore holds the header plus
  // two rows, three lines in all.
  Ok({"add", book_, "--kind", S(u"出"), "--date", "2024/12/31", "--line", S(u"前年,消耗品費,7,,")});
  Ok({"export", book_, "--year", "2025", "--out", out_});
  auto read = [this](const char* name) {
    QFile f(QDir(out_).filePath(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    const QByteArray bytes = f.readAll();
    // Every CSV must start with the UTF-8 byte order mark. read skips those three bytes and splits
    // the rest on CRLF.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << name;
    return QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  };
  const QStringList journal = read("journal.csv");
  ASSERT_EQ(journal.size(), 3);
  EXPECT_TRUE(journal[0].startsWith(S(u"日付,伝票番号,伝票種別,行,摘要,借方科目,借方金額,貸方科目,貸方金額")));
  EXPECT_TRUE(journal[1].startsWith(S(u"2025/03/10,"))) << journal[1].toStdString();
  EXPECT_TRUE(journal[1].contains(S(u",文具,消耗品費,1980,現金,1980,")));
  const QStringList ledger = read("general-ledger.csv");
  // The last field is the running cash balance: -1980 after the expense, then -1980 + 5000 = 3020
  // after the sale.
  EXPECT_TRUE(ledger.contains(S(u"現金,2025/03/10,1,文具,消耗品費,,1980,-1980"))) << ledger.join('\n').toStdString();
  EXPECT_TRUE(ledger.contains(S(u"現金,2025/04/01,2,売上,売上,5000,,3020"))) << ledger.join('\n').toStdString();
  EXPECT_EQ(read("vouchers.csv").size(), 3);
  const QStringList history = read("history.csv");
  // Three adds were made, but only the two vouchers dated in 2025 appear as add records in the
  // exported history.
  EXPECT_EQ(history.filter(S(u",追加,")).size(), 2);
}

}  // namespace

namespace {

TEST_F(CliHistory, AnEntryMadeLongerThanTheSetPeriodAfterItsDateIsMarkedLate) {
  const QDate today = QDate::currentDate();
  // One voucher is dated three months back and one today, each entered now.
  for (const QDate& day : {today.addMonths(-3), today}) {
    Ok({"add", book_, "--kind", S(u"出"), "--date", day.toString("yyyy/MM/dd"), "--line", S(u"切手,通信費,840,,")});
  }
  const auto late = [&](const QStringList& extra) {
    QStringList marks;
    // Only add records are kept. Each becomes "1" if it ends with the late mark and "0" otherwise,
    // in the order listed.
    for (const QString& line : Ok(QStringList{"history", book_} + extra).lines().filter(S(u"\t追加\t")))
      marks << QString::number(line.endsWith(S(u"\t[遅延入力]")));
    return marks;
  };
  // The three-month-old entry exceeds the default period of two months; today's entry does not.
  EXPECT_EQ(late({}), (QStringList{"1", "0"}));  // two months unless set
  const QString ini = QDir(book_).filePath("../late.INI");
  QFile f(ini);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Raising the period to four months makes the three-month-old entry on time. The file is placed
  // next to the book folder.
  f.write("[GENERAL]\r\nHIST_LATE_MONTHS=4\r\n");
  f.close();
  EXPECT_EQ(late({"--settings", ini}), (QStringList{"0", "0"}));
}

TEST_F(CliHistory, ACarryForwardEndsTheYearsHistoryAndTheNewYearRecordsItsOpeningVouchers) {
  AddOne();
  const QString work = tmp_.filePath("work");
  const QString archive = tmp_.filePath("book.archive");
  Ok({"carry-forward", book_, "--work", work, "--archive", archive, "--year", S(u"令和6")});
  const CliResult old = RunCli({"verify", archive});
  EXPECT_EQ(old.exitCode, 0) << old.out.toStdString() << old.err.toStdString();
  // The archived year's history ends with a carry-forward record.
  EXPECT_TRUE(Ok({"history", archive}).lines().last().contains(S(u"繰越処理")));
  const CliResult fresh = Verify();
  EXPECT_EQ(fresh.exitCode, 0) << fresh.out.toStdString() << fresh.err.toStdString();
  // The new book's log holds add records for its opening vouchers and still verifies.
  EXPECT_FALSE(HistoryLines().filter("action=add").isEmpty());
}

}  // namespace
