/*
 * Tests the voucher (.DEN) and fixed-asset item (.KS) files. Both are tab-separated text with a
 * header line followed by detail lines, each ending in CRLF. The tests convert records to text and
 * back, check the problem messages for damaged text, and cover names whose first character marks
 * validity and encoding. Reading and rewriting files on disk must set the status flags.
 * SampleVoucher is the reference record for exact text and round trips. FileFixture pins the clock
 * so the time stamp inside generated names is predictable.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/dates.h"
#include "core/encoding.h"
#include "core/sides.h"
#include "core/tallyo_error.h"
#include "storage/den_file.h"
#include "support/scripted_prompt.h"
#include "support/temp_dir.h"
#include "support/text_literal.h"

namespace {

RDenpyo SampleVoucher() {
  RDenpyo v;
  v.meDenSyu = eds出金;
  v.mtToriBi = EncodeDate(2025, 3, 19);
  v.msDenNo = QStringLiteral("12");
  v.msEntUName = S(u"山田");
  v.mtEntDate = EncodeDate(2025, 3, 19);
  v.msUpdUName = S(u"山田");
  // The update stamp carries milliseconds, so the round trip checks the stamp at full precision.
  v.mtUpdDateTime = StrToDateTimeStamp(QStringLiteral("2025/03/19.12:34:56.789"));
  RDMeisai m;
  m.msTekiyo = S(u"文具代");
  m.mrK.Debit() = {S(u"経費"), 1980 * kMoneyScale};
  m.mrK.Credit() = {S(u"現金"), 1980 * kMoneyScale};
  v.mrMsi = {m};
  return v;
}

class FileFixture : public ::testing::Test {
 protected:
  void SetUp() override { SetAppNowForTest(QDateTime(QDate(2025, 3, 19), QTime(12, 34, 56, 789))); }
  void TearDown() override { ResetAppNow(); }
  QString Path(const QString& name) const { return dir_.filePath(name); }
  TestTempDir dir_;
};

}  // namespace

TEST(DenText, WritesTheExactFileText) {
  // Header fields in order are kind as a character, transaction date, number, entry user, entry
  // date, update user and update stamp. Detail fields are summary, debit account, amount, credit
  // account and amount, with the scaled 1980 written as "1980".
  EXPECT_EQ(DenpyoToText(SampleVoucher()), S(u"出\t2025/03/19\t12\t山田\t2025/03/19\t山田\t2025/03/19.12:34:56.789\r\n"
                                             u"文具代\t経費\t1980\t現金\t1980\r\n"));
  RDenpyo empty = SampleVoucher();
  empty.mrMsi.clear();
  // A voucher without detail lines writes no text at all, not even a header.
  EXPECT_EQ(DenpyoToText(empty), QString());
}

TEST(DenText, ReadsBackAndToleratesShortOrOddLines) {
  RDenpyo back;
  TextToDenpyo(DenpyoToText(SampleVoucher()), back);
  EXPECT_EQ(back, SampleVoucher());

  RDenpyo v;
  // Reading shows that the ordinal digit "2" reads as a kind and "1,000" reads with its separator.
  // "-12.5" becomes -125000 in scaled units. The trailing extra field is ignored, a bare LF or CR
  // ends a line, and header fields that are absent keep their defaults.
  TextToDenpyo(S(u"2\t2025/01/05\tA-1\n\nx\t売上\t1,000\t現金\t-12.5\textra\r"), v);
  EXPECT_EQ(v.meDenSyu, eds振替);
  EXPECT_EQ(DateToStrYMD(v.mtToriBi), QStringLiteral("2025/01/05"));
  EXPECT_EQ(v.msDenNo, QStringLiteral("A-1"));
  EXPECT_TRUE(v.msEntUName.isEmpty());
  EXPECT_EQ(v.mtEntDate, 0);
  EXPECT_EQ(v.mtUpdDateTime, 0);
  ASSERT_EQ(v.mrMsi.size(), 2);
  EXPECT_EQ(v.mrMsi[0], RDMeisai{});  // an empty line gives an empty voucher line
  EXPECT_EQ(v.mrMsi[1].mrK.Debit().myKingaku, 1000 * kMoneyScale);
  EXPECT_EQ(v.mrMsi[1].mrK.Credit().myKingaku, -125000);

  RDenpyo bad;
  // TextToDenpyo never fails. An unknown kind becomes EDS_BTM and an unreadable date becomes 0.
  TextToDenpyo(QStringLiteral("77\tnot a date\n"), bad);
  EXPECT_EQ(bad.meDenSyu, EDS_BTM);  // out-of-range kind reads as the end marker
  EXPECT_EQ(bad.mtToriBi, 0);
}

TEST(DenText, FieldsWithControlCharactersKeepTheFileShape) {
  RDenpyo v = SampleVoucher();
  v.msDenNo = QStringLiteral("1\t2");
  v.mrMsi[0].msTekiyo = QStringLiteral("line1\r\nline2\tx");
  RDenpyo back;
  TextToDenpyo(DenpyoToText(v), back);
  // On writing, each tab, CR or LF inside a field becomes one space, so "\r\n" turns into two
  // spaces and the field and line structure survives.
  EXPECT_EQ(back.msDenNo, QStringLiteral("1 2"));
  EXPECT_EQ(back.mrMsi.size(), 1);
  EXPECT_EQ(back.mrMsi[0].msTekiyo, QStringLiteral("line1  line2 x"));
  EXPECT_EQ(back.mrMsi[0].mrK.Debit().msSKamoku, S(u"経費"));
}

TEST(KsText, RoundTripsHeaderAndDetails) {
  RKoteiShisan k;
  k.msEntUName = S(u"山田");
  k.mtEntDate = EncodeDate(2024, 1, 2);
  k.msBango = QStringLiteral("5");
  k.msShisanMei = S(u"パソコン");
  k.mtSyutokuBi = EncodeDate(2023, 4, 1);
  k.miTaiyoNensu = 4;
  k.miDefSenWariai = 100;
  k.miSKanoGendoWariai = 5;
  // The header has 14 fields, and unset text fields are written empty. The round trip below adds
  // one detail line.
  EXPECT_EQ(KoteiShisanToText(k), S(u"山田\t2024/01/02\t\t\t5\t\tパソコン\t2023/04/01\t\t4\t\t100\t0\t5\r\n"));
  RKMeisai m;
  m.mtTsukiHi = EncodeDate(2024, 12, 31);
  m.msTekiyo = S(u"償却");
  m.msySyokyakuGaku = QStringLiteral("50000");
  m.msdSyoRitsuOrKai = QStringLiteral("0.250");
  k.mrKMsi = {m};
  RKoteiShisan back;
  TextToKoteiShisan(KoteiShisanToText(k), back);
  EXPECT_EQ(back, k);
}

TEST_F(FileFixture, NamesUseSafeTextStampAndSuffixes) {
  // A name is built from the prefix, the number, a comma, a stamp taken from the pinned clock, and
  // the extension.
  const QString first = MakeDenFileName(dir_.path(), QStringLiteral("12"), false);
  EXPECT_EQ(first, QStringLiteral("$12,5JE506ECZ6D.DEN"));
  WriteAll(Path(first), {});
  // When the name is taken, "_1" is added before the extension.
  EXPECT_EQ(MakeDenFileName(dir_.path(), QStringLiteral("12"), false), QStringLiteral("$12,5JE506ECZ6D_1.DEN"));
  // With the invalid flag, the prefix is "J", and "/" and ":" become their full-width forms, so
  // the number is usable in a file name.
  EXPECT_EQ(MakeDenFileName(dir_.path(), QStringLiteral("a/b:c"), true), S(u"Ja／b：c,5JE506ECZ6D.DEN"));
  EXPECT_EQ(MakeKSFileName(dir_.path(), QStringLiteral("5"), false), QStringLiteral("$5,5JE506ECZ6D.KS"));
}

TEST_F(FileFixture, NameExhaustionIsAnInternalError) {
  const QString base = QStringLiteral("$9,5JE506ECZ6D");
  WriteAll(Path(base + ".KS"), {});
  // Fills the base name and every suffix from _1 to _10000 so that no free name is left.
  for (int i = 1; i <= 10000; ++i) WriteAll(Path(base + "_" + QString::number(i) + ".KS"), {});
  try {
    MakeKSFileName(dir_.path(), QStringLiteral("9"), false);
    FAIL() << "no error";
  } catch (const ETallyoError& e) {
    EXPECT_EQ(e.message(), S(u"[frmMain]なんかすっげーえらー#0041"));
  }
}

TEST(DenNames, PrefixClassesAndMatching) {
  struct Case {
    const char* name;
    EDenFileKind kind;
    bool valid, invalid;
    ETextEncoding enc;
  };
  const Case cases[] = {
      {"#1,A.DEN", EDenFileKind::ValidAnsi, true, false, ETextEncoding::Ansi},
      {"I1,A.DEN", EDenFileKind::InvalidAnsi, false, true, ETextEncoding::Ansi},
      {"$1,A.DEN", EDenFileKind::ValidUtf8, true, false, ETextEncoding::Utf8},
      {"J1,A.DEN", EDenFileKind::InvalidUtf8, false, true, ETextEncoding::Utf8},
      {"x1,A.DEN", EDenFileKind::Other, false, false, ETextEncoding::Ansi},
  };
  for (const Case& c : cases) {
    const QString n = QString::fromLatin1(c.name);
    EXPECT_EQ(DenFileKind(n), c.kind) << c.name;
    EXPECT_EQ(IsValidDenName(n), c.valid) << c.name;
    EXPECT_EQ(IsInvalidDenName(n), c.invalid) << c.name;
    EXPECT_EQ(DenFileEncoding(n), c.enc) << c.name;
  }
  // SameDenName ignores the encoding half of the prefix ("#" against "$", "I" against "J") but not
  // validity or the rest of the name. Two empty names count as the same.
  EXPECT_TRUE(SameDenName("#1,A.DEN", "$1,A.DEN"));
  EXPECT_TRUE(SameDenName("I1,A.DEN", "J1,A.DEN"));
  EXPECT_FALSE(SameDenName("$1,A.DEN", "J1,A.DEN"));
  EXPECT_FALSE(SameDenName("$1,A.DEN", "$1,B.DEN"));
  EXPECT_TRUE(SameDenName("", ""));
}

TEST_F(FileFixture, ReadsBothEncodingsAndMarksImages) {
  RIDDenpyo utf8;
  utf8.msFName = QStringLiteral("$12,A.DEN");
  utf8.msDLStat = SDLStat{sds未読出};
  // UTF-8 with and without the byte-order mark read the same.
  for (bool bom : {true, false}) {
    // Rewrites the same file each pass, with and without the byte-order mark. A successful read
    // clears sds未読出 and asks nothing.
    WriteAll(Path(utf8.msFName), EncodeText(DenpyoToText(SampleVoucher()), ETextEncoding::Utf8, bom));
    ScriptedPrompt prompt;
    ASSERT_TRUE(ReadDenpyoFile(utf8, dir_.path(), prompt));
    EXPECT_EQ(utf8.mrDp, SampleVoucher());
    EXPECT_FALSE(utf8.msDLStat.has(sds未読出));
    EXPECT_TRUE(prompt.messages().isEmpty());
  }

  RIDDenpyo ansi;
  ansi.msFName = QStringLiteral("#12,ABC.DEN");
  WriteAll(Path(ansi.msFName), EncodeText(DenpyoToText(SampleVoucher()), ETextEncoding::Ansi));
  // A ".FLDR" folder with the voucher's base name that holds a file sets sds伝票イメ有.
  QDir(dir_.path()).mkdir(QStringLiteral("#12,ABC.FLDR"));
  WriteAll(Path(QStringLiteral("#12,ABC.FLDR/receipt.jpg")), "x");
  ScriptedPrompt prompt;
  ASSERT_TRUE(ReadDenpyoFile(ansi, dir_.path(), prompt));
  EXPECT_EQ(ansi.mrDp, SampleVoucher());
  EXPECT_TRUE(ansi.msDLStat.has(sds伝票イメ有));

  // An empty image folder is removed; a household voucher's images may go.
  RIDDenpyo household = utf8;
  // This copy starts with utf8's flags. A household voucher with images gets sds伝票イ有_全確定削可.
  household.msFName = QStringLiteral("$13,A.DEN");
  RDenpyo hv = SampleVoucher();
  hv.meDenSyu = eds家計;
  WriteAll(Path(household.msFName), EncodeText(DenpyoToText(hv), ETextEncoding::Utf8));
  QDir(dir_.path()).mkdir(QStringLiteral("$13,A.FLDR"));
  WriteAll(Path(QStringLiteral("$13,A.FLDR/a.png")), "x");
  QDir(dir_.path()).mkdir(QStringLiteral("$12,A.FLDR"));
  ASSERT_TRUE(ReadDenpyoFile(household, dir_.path(), prompt));
  EXPECT_TRUE(household.msDLStat.has(sds伝票イ有_全確定削可));
  // Rereading utf8 finds its ".FLDR" folder empty, so it removes the folder and clears the image
  // flag.
  ASSERT_TRUE(ReadDenpyoFile(utf8, dir_.path(), prompt));
  EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("$12,A.FLDR"))));
  EXPECT_FALSE(utf8.msDLStat.has(sds伝票イメ有));
}

TEST_F(FileFixture, MissingFilesAreReportedAndMarked) {
  RIDDenpyo entry;
  entry.msFName = QStringLiteral("$404,A.DEN");
  entry.msDLStat = SDLStat{sds未登録, sds伝票イメ有};
  ScriptedPrompt prompt;
  // A missing file fails with one message naming the full path.
  EXPECT_FALSE(ReadDenpyoFile(entry, dir_.path(), prompt));
  ASSERT_EQ(prompt.messages().size(), 1);
  EXPECT_EQ(prompt.messages()[0].text, S(u"伝票ファイルが見つかりません:") + Path(entry.msFName));
  // The earlier flags, sds未登録 and sds伝票イメ有, are not kept: the status is replaced, not extended.
  EXPECT_EQ(entry.msDLStat, (SDLStat{sds未仕訳フ削除, sds未読出}));

  RKsis item;
  item.msFName = QStringLiteral("$5,A.KS");
  EXPECT_FALSE(ReadKsisFile(item, dir_.path(), prompt));
  EXPECT_EQ(prompt.messages().last().text, S(u"固定資産台帳ファイルが見つかりません:") + Path(item.msFName));

  RIDDenpyo unsaved;  // a new voucher has no file yet: nothing to read
  // An entry with an empty file name has nothing to read and counts as a success.
  EXPECT_TRUE(ReadDenpyoFile(unsaved, dir_.path(), prompt));
}

TEST_F(FileFixture, ItemFilesAreRewrittenAsUtf8KeepingTheOlderFile) {
  RKsis item;
  item.msFName = QStringLiteral("#5,ABC.KS");
  RKoteiShisan k;
  k.msBango = QStringLiteral("5");
  k.msShisanMei = S(u"軽トラック");
  WriteAll(Path(item.msFName), EncodeText(KoteiShisanToText(k), ETextEncoding::Ansi));
  ScriptedPrompt prompt;
  ASSERT_TRUE(ReadKsisFile(item, dir_.path(), prompt));
  EXPECT_EQ(item.mrKs.msShisanMei, S(u"軽トラック"));
  // The ANSI "#" file reads, and here, with no detail lines, mbEmptyFlg comes back set.
  EXPECT_TRUE(item.mbEmptyFlg);

  ETextEncoding enc;
  QString name = item.msFName;
  // Outside reference mode, the name is changed in place to its "$" form and the file is written
  // as UTF-8. The older file is renamed to .BAK.
  const QString path = KsFileForWrite(dir_.path(), name, enc, false);
  EXPECT_EQ(name, QStringLiteral("$5,ABC.KS"));
  EXPECT_EQ(path, Path(QStringLiteral("$5,ABC.KS")));
  EXPECT_EQ(enc, ETextEncoding::Utf8);
  EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("#5,ABC.KS.BAK"))));
  EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("#5,ABC.KS"))));

  // In reference mode nothing is renamed.
  QString invalid = QStringLiteral("I6,X.KS");
  WriteAll(Path(invalid), "x");
  // In reference mode the name still maps "I" to "J", but the file on disk is left as it is.
  KsFileForWrite(dir_.path(), invalid, enc, true);
  EXPECT_EQ(invalid, QStringLiteral("J6,X.KS"));
  EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("I6,X.KS"))));

  // Voucher files are written back under their own name and encoding.
  const QString denPath = DenFileForWrite(dir_.path(), QStringLiteral("#12,ABC.DEN"), enc);
  // The voucher keeps its "#" name and ANSI encoding.
  EXPECT_EQ(denPath, Path(QStringLiteral("#12,ABC.DEN")));
  EXPECT_EQ(enc, ETextEncoding::Ansi);
}

// Texts that are no voucher, each with what the problem must say.
TEST(DenpyoTextProblem, DamagedTextsAreRefusedNamingTheLine) {
  // Problems are empty for valid text; otherwise they start with the 1-based line number. A header
  // needs at least three fields. The kind must be a known character or a single accepted digit, so
  // "-1", "5", "2x", "X" and an empty field are refused. A detail line with fewer than five fields
  // is refused. Amounts are refused when they overflow, carry trailing junk, or are shifted into
  // an account column by an extra tab. Impossible dates, NUL characters and undecodable bytes are
  // refused as well.
  const QString header = S(u"出\t2025/03/19\t12\t山田\t2025/03/19\t山田\t2025/03/19.12:34:56.789\r\n");
  const QString line = S(u"文具代\t経費\t1980\t現金\t1980\r\n");
  EXPECT_EQ(DenpyoTextProblem(header + line), QString());
  EXPECT_EQ(DenpyoTextProblem(DenpyoToText(SampleVoucher())), QString());
  struct Case {
    QString text;
    QString problem;
  };
  const Case cases[] = {
      {QString(), S(u"空のファイルです")},
      {S(u"\r\n"), S(u"空のファイルです")},
      {header, S(u"2行目: 明細行がありません")},
      {S(u"\t") + header + line, S(u"1行目: 伝票の種類が正しくありません")},
      {S(u"出\t2025/03/19\r\n") + line, S(u"1行目: 見出し行の欄が足りません(2)")},
      {S(u"-1\t2025/03/19\t12\r\n") + line, S(u"1行目: 伝票の種類が正しくありません")},
      {S(u"5\t2025/03/19\t12\r\n") + line, S(u"1行目: 伝票の種類が正しくありません")},
      {S(u"2x\t2025/03/19\t12\r\n") + line, S(u"1行目: 伝票の種類が正しくありません")},
      {header + S(u"文具代\t経費\t1980\t現金\r\n"), S(u"2行目: 明細行の欄の数が5ではありません(4)")},
      {S(u"X\t2025/03/19\t12\t山田\t2025/03/19\t山田\t2025/03/19.12:34:56.789\r\n") + line,
       S(u"1行目: 伝票の種類が正しくありません")},
      {S(u"出\t2025/13/45\t12\t山田\t2025/03/19\t山田\t2025/03/19.12:34:56.789\r\n") + line,
       S(u"1行目: 日付が正しくありません")},
      {S(u"出\t2025/03/19\t12\t山田\t2025/03/19\t山田\t2025/02/30.12:34:56.789\r\n") + line,
       S(u"1行目: 更新日時が正しくありません")},
      {header + S(u"文具代\t\t経費\t1980\t現金\t1980\r\n"), S(u"2行目: 金額が正しくないか、扱える桁数を超えています")},
      {header + line + S(u"文具代\t経費\t1234567890123456789\t現金\t1\r\n"),
       S(u"3行目: 金額が正しくないか、扱える桁数を超えています")},
      {header + S(u"文具代\t経費\t1.00000000000000000001x\t現金\t1\r\n"),
       S(u"2行目: 金額が正しくないか、扱える桁数を超えています")},
      {header + S(u"文具代\t経費\t経費\t現金\t1980\r\n"), S(u"2行目: 金額が正しくないか、扱える桁数を超えています")},
      {header + S(u"文") + QChar(0) + S(u"具\t経費\t1980\t現金\t1980\r\n"),
       S(u"2行目: テキストとして読めない文字があります")},
      {DecodeText(QByteArray("\x8f\xff\x01\x02\x03\xfe\x80", 7), ETextEncoding::Utf8),
       S(u"1行目: テキストとして読めない文字があります")},
  };
  // Each failure prints the case's text.
  for (const Case& c : cases) EXPECT_EQ(DenpyoTextProblem(c.text), c.problem) << c.text.toStdString();
}

// The forms older books wrote, which the reader takes as they are: the
// kind as its ordinal digit, a header cut after the number, fields past
// the last one read (ignored), an empty voucher line.
TEST(DenpyoTextProblem, OlderFormsOfAVoucherAreNoDamage) {
  // The header needs only kind, date and number; a header cut there leaves the user names empty.
  // Fields after the last one read are ignored. A blank line between details counts as a detail
  // line, so the last case has three.
  const QString line = S(u"文具代\t経費\t1980\t現金\t1980\r\n");
  struct Case {
    QString text;
    EDenSyu kind;
    QString user;
    int lines;
  };
  const Case cases[] = {
      {S(u"2\t2025/03/19\t12\t山田\t2025/03/19\t山田\t2025/03/19.12:34:56.789\r\n") + line, eds振替, S(u"山田"), 1},
      {S(u"0\t2025/03/19\t12\r\n") + line, eds入金, QString(), 1},
      {S(u"出\t2025/03/19\t12\r\n") + line, eds出金, QString(), 1},
      {S(u"家\t2025/03/19\t12\t山田\t2025/03/19\t山田\t2025/03/19.12:34:56.789\tx\ty\r\n") +
           S(u"文具代\t経費\t1980\t現金\t1980\t余り\t\r\n"),
       eds家計, S(u"山田"), 1},
      {S(u"出\t2025/03/19\t12\r\n") + line + S(u"\r\n") + line, eds出金, QString(), 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DenpyoTextProblem(c.text), QString()) << c.text.toStdString();
    RDenpyo v;
    TextToDenpyo(c.text, v);
    EXPECT_EQ(v.meDenSyu, c.kind) << c.text.toStdString();
    EXPECT_EQ(v.mtToriBi, EncodeDate(2025, 3, 19));
    EXPECT_EQ(v.msDenNo, QStringLiteral("12"));
    EXPECT_EQ(v.msUpdUName, c.user);
    ASSERT_EQ(v.mrMsi.size(), c.lines) << c.text.toStdString();
    EXPECT_EQ(v.mrMsi[0].mrK.Credit().myKingaku, 1980 * kMoneyScale);
    EXPECT_EQ(v.mrMsi[0].mrK.Credit().msSKamoku, S(u"現金"));
  }
}

// Item files that are no item are reported and marked as damaged voucher
// files are; what this program writes, and an empty detail line, are not.
TEST_F(FileFixture, DamagedItemFilesAreReportedAndMarked) {
  // The report wraps the problem in parentheses after the path and a CRLF, and the status becomes
  // sds未仕訳フ削除 with sds未読出.
  RKoteiShisan k;
  k.msBango = QStringLiteral("5");
  k.msShisanMei = S(u"パソコン");
  k.mtSyutokuBi = EncodeDate(2023, 4, 1);
  k.miTaiyoNensu = 4;
  RKMeisai m;
  m.mtTsukiHi = EncodeDate(2024, 12, 31);
  k.mrKMsi = {m};
  const QString good = KoteiShisanToText(k);
  EXPECT_EQ(KoteiShisanTextProblem(good), QString());
  // A trailing empty line is no damage.
  EXPECT_EQ(KoteiShisanTextProblem(good + S(u"\r\n")), QString());
  // Keeps the first line through its newline, so the cases below can damage the header alone or
  // add a short detail line.
  const QString header = good.left(good.indexOf(u'\n') + 1);
  struct Case {
    QByteArray bytes;
    QString problem;
  };
  // Header and detail lines must both have 14 fields, and dates and numbers are checked by value.
  const Case cases[] = {
      {QByteArray(), S(u"空のファイルです")},
      {QByteArray("\x7f\x45\x4c\x46\x02\x01\x01\x00", 8), S(u"1行目: テキストとして読めない文字があります")},
      {QByteArray("just some text\r\n"), S(u"1行目: 欄の数が14ではありません(1)")},
      {(header + S(u"2024/12/31\t償却\r\n")).toUtf8(), S(u"2行目: 欄の数が14ではありません(2)")},
      {header.toUtf8().replace("2023/04/01", "2023/02/30"), S(u"1行目: 日付が正しくありません")},
      {header.toUtf8().replace("\t4\t", "\tx\t"), S(u"1行目: 数値が正しくありません")},
  };
  for (const Case& c : cases) {
    WriteAll(Path("$5,A.KS"), c.bytes);
    RKsis item;
    item.msFName = QStringLiteral("$5,A.KS");
    ScriptedPrompt prompt;
    EXPECT_FALSE(ReadKsisFile(item, dir_.path(), prompt)) << c.problem.toStdString();
    ASSERT_EQ(prompt.messages().size(), 1);
    EXPECT_EQ(prompt.messages()[0].text,
              S(u"固定資産台帳ファイルが壊れています:") + Path(item.msFName) + S(u"\r\n(") + c.problem + u')');
    EXPECT_EQ(item.msKLStat, (SDLStat{sds未仕訳フ削除, sds未読出}));
  }
  // The same file written with a byte-order mark reads cleanly.
  WriteAll(Path("$5,A.KS"), EncodeText(good, ETextEncoding::Utf8, true));
  RKsis item;
  item.msFName = QStringLiteral("$5,A.KS");
  item.msKLStat = SDLStat{sds未読出};
  ScriptedPrompt prompt;
  EXPECT_TRUE(ReadKsisFile(item, dir_.path(), prompt));
  EXPECT_EQ(item.mrKs.msShisanMei, S(u"パソコン"));
}
