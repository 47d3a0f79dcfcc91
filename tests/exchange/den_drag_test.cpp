// The voucher entry window's dragged table and the drop of a table onto a
// voucher, without a window.
#include <gtest/gtest.h>

#include <algorithm>

#include "accounts/kamoku_lst.h"
#include "core/dates.h"
#include "exchange/clip_html.h"
#include "exchange/den_drag.h"
#include "exchange/html_table.h"
#include "support/den_form_row.h"
#include "support/text_literal.h"
#include "vouchers/entry_model.h"

namespace {

// Builds an entry-grid form with the given header values and rows, then lets FitDenGridRows adjust
// the rows for the format.
RDenForm Form(EDenSyu format, TDateTime date, const QString& no, const QString& user, QVector<RDenFormRow> rows,
              const QString& ssi = {}) {
  RDenForm f;
  f.meDenSyu = format;
  f.mtToriBi = date;
  f.msDenNo = no;
  f.msUpdUName = user;
  f.msKakeiSsiKam = ssi;
  f.rows = std::move(rows);
  FitDenGridRows(f);
  return f;
}

// Heading background, heading font colour and a flag; when the flag is true, the header values are
// drawn in grey #808080, as the end of TheDraggedTable... shows.
const RDenDragLook kLook{QStringLiteral("F0E0D0"), QStringLiteral("C82828"), false};

// What a drop target reads from the dragged data.
QStringList DroppedLines(const QByteArray& data) {
  // Runs the dragged bytes through the same HTML reader a drop uses, without trimming empty rows
  // or columns.
  QStringList lines;
  ParseHtmlTable(ClipHtmlText(data), lines, false);
  return lines;
}

// A table as a spreadsheet gives it: rows of TAB-separated cells.
QStringList Table(std::initializer_list<const char16_t*> rows) {
  QStringList out;
  for (const char16_t* r : rows) out << QString::fromUtf16(r);
  return out;
}

class DenDrag : public ::testing::Test {
 protected:
  // Drops look accounts up in this list; the account names in these tests must be in the general
  // list unless a test means them to be unknown.
  void SetUp() override { accounts_.InitLst(ekk一般用); }
  TKamokuLst accounts_;
};

struct RoundTripCase {
  EDenSyu format;
  QVector<RDenFormRow> dragged;
  // The count of these rows is the used-row count the dropped lines are appended after.
  QVector<RDenFormRow> target;  // the target's rows before the drop
  QString ssi;
};

class DenDragRoundTrip : public DenDrag, public ::testing::WithParamInterface<RoundTripCase> {};

}  // namespace

TEST_P(DenDragRoundTrip, AVoucherDroppedOnAnotherTakesItsHeaderAndAppendsItsLinesAfterTheLastUsedRow) {
  const RoundTripCase& c = GetParam();
  const RDenForm source = Form(c.format, EncodeDate(2025, 4, 2), "12", S(u"佐藤"), c.dragged, c.ssi);
  const RDenForm target = Form(c.format, EncodeDate(2025, 3, 19), "7", S(u"山田"), c.target, c.ssi);

  // Dragging builds an HTML document from the source form; the drop reads it back as rows and
  // applies them to the target.
  const RDenDrop drop = DenDropTable(DroppedLines(DenDragDocument(source, kLook)), target, accounts_);

  ASSERT_TRUE(drop.mbColumnsMatch) << drop.msMessage.toStdString();
  const RDenForm& out = drop.mrForm;
  // Date, number and user differ between source and target, so all three are taken and all three
  // are reported as changed.
  EXPECT_EQ(out.mtToriBi, source.mtToriBi);
  EXPECT_EQ(out.msDenNo, source.msDenNo);
  EXPECT_EQ(out.msUpdUName, source.msUpdUName);
  EXPECT_EQ(out.msKakeiSsiKam, c.ssi);
  QVector<EDenHeadField> changed = drop.mcChanged;
  // Sorted before comparing, since the test does not rely on the order in which changes are
  // reported.
  std::sort(changed.begin(), changed.end());
  EXPECT_EQ(changed, (QVector<EDenHeadField>{edh日付, edhNo, edh係印}));
  const int used = int(c.target.size());
  ASSERT_EQ(drop.mcRows.size(), c.dragged.size());
  for (int i = 0; i < c.dragged.size(); ++i) {
    // Dropped line i lands at row used+i: after the target's rows, never over them.
    EXPECT_EQ(drop.mcRows[i], used + i);
    for (EDenField f : DenGridColumns(c.format)) {
      EXPECT_EQ(DenRowField(out.rows[used + i], f), DenRowField(c.dragged[i], f)) << "line " << i << " field " << f;
    }
  }
  // The target's own rows are compared field by field to show that the drop left them as they
  // were.
  for (int i = 0; i < used; ++i) {
    for (EDenField f : DenGridColumns(c.format)) EXPECT_EQ(DenRowField(out.rows[i], f), DenRowField(c.target[i], f));
  }
  EXPECT_EQ(drop.msMessage, QString::number(c.dragged.size()) + S(u"行のデータを追加しました。"));
}

INSTANTIATE_TEST_SUITE_P(
    EveryFormat, DenDragRoundTrip,
    ::testing::Values(
        RoundTripCase{eds入金,
                      {Row(S(u"3月分 <A&B>"), {}, {}, S(u"売上"), "1200"), Row(S(u"雑"), {}, {}, S(u"雑収入"), "0.5")},
                      {Row(S(u"前"), {}, {}, S(u"売上"), "100")},
                      {}},
        RoundTripCase{eds出金, {Row(S(u"切手"), S(u"通信費"), "3960", {}, {})}, {}, {}},
        RoundTripCase{eds振替,
                      {Row(S(u"振込"), S(u"貸付金"), "5000", S(u"借入金"), "5000"),
                       Row({}, S(u"支払手形"), "-20", S(u"借入金"), "-20")},
                      {Row({}, {}, {}, {}, "9"), Row({}, {}, {}, {}, {}), Row(S(u"後"), {}, {}, {}, {})},
                      {}},
        RoundTripCase{eds振期末, {Row(S(u"棚卸"), S(u"棚卸資産"), "80000", S(u"仕入"), "80000")}, {}, {}},
        RoundTripCase{eds家計,
                      {Row(S(u"昼食"), {}, {}, S(u"食費"), "800"), Row(S(u"給料"), {}, "250000", S(u"事業主借"), {})},
                      {Row(S(u"朝食"), {}, {}, S(u"食費"), "300")},
                      S(u"事業主元入金")}));

TEST_F(DenDrag, TheDraggedTableHasTheHeaderHeadingsValuesAndTheDetailAsTheGridShowsIt) {
  const RDenForm form = Form(eds振替, EncodeDate(2025, 4, 2), "12", S(u"佐藤"),
                             {Row(S(u"a&b"), S(u"普通預金"), "1234567==1234567", S(u"売掛金"), "1234567")});
  const QString rows =
      S(u"<tr>") + DenDragHeadCells(form, kLook) + S(u"</tr>") + DenDragContRows(form, kLook, S(u"<tr>"), S(u"</tr>"));
  const QString head = S(u"<th align=\"center\"  bgcolor=\"#F0E0D0\" ><font color=\"#C82828\">");
  // Five heading cells: 日付, No. and 係印, then two empty ones to fill the row.
  EXPECT_TRUE(rows.startsWith(S(u"<tr>") + head + S(u"日付</font></th>") + head + S(u"No.</font></th>") + head +
                              S(u"係印</font></th>") + head + S(u"</font></th>") + head + S(u"</font></th></tr>")))
      << rows.toStdString();
  EXPECT_TRUE(
      rows.contains(S(u"<tr><td align=\"center\">2025/04/02</td><td align=\"right\">12</td><td>佐藤</td>"
                      u"<td></td><td></td></tr>")));
  EXPECT_TRUE(
      rows.endsWith(S(u"<tr><td align=\"right\">1,234,567</td><td>普通預金</td><td>a&amp;b</td>"
                      u"<td>売掛金</td><td align=\"right\">1,234,567</td></tr>")));
  // One detail row: the empty rows below the last used one stay behind.
  EXPECT_EQ(rows.count(S(u"<tr>")), 4);

  // Same colours, with the third field set to true.
  const RDenDragLook ref{kLook.msHeadBack, kLook.msColour, true};
  EXPECT_TRUE(DenDragContRows(form, ref, {}, {})
                  .contains(S(u"<td align=\"center\"><font color=\"#808080\">2025/04/02</font></td>")));
}

TEST_F(DenDrag, ASpreadsheetTableWithoutTheInputPersonColumnIsRefusedWithItsTitle) {
  const RDenForm target = Form(eds入金, EncodeDate(2025, 3, 19), "7", S(u"山田"), {});
  const QStringList table = Table({u"日付\tNo.", u"2025/4/1\t3", u"科目\t摘要\t金額", u"売上\tx\t100"});
  const RDenDrop drop = DenDropTable(table, target, accounts_);
  EXPECT_FALSE(drop.mbColumnsMatch);
  // The refusal names the missing column and leaves the target's number untouched, with no rows
  // added.
  EXPECT_EQ(drop.msMessage, S(u"ドラッグ元の表に列「係印」が含まれていません。"));
  EXPECT_EQ(drop.mrForm.msDenNo, "7");
  EXPECT_TRUE(drop.mcRows.isEmpty());

  // A plain table of lines only: its first line is read for the detail.
  const RDenDrop lines = DenDropTable(Table({u"科目\t摘要\t金額", u"売上\tx\t100"}), target, accounts_);
  // Without a header part, the first line is taken as detail headings, so all three header columns
  // are reported missing together.
  EXPECT_EQ(lines.msMessage, S(u"ドラッグ元の表に列「日付,No.,係印」が含まれていません。"));
}

TEST_F(DenDrag, TitlesMatchWithoutBlanksInAnyOrderAndEachDroppedColumnServesOnce) {
  const RDenForm target = Form(eds振替, EncodeDate(2025, 3, 19), "7", S(u"山田"), {});
  const QStringList table =
      Table({u"係 印\t日 付\tNo.", u"山田\t2025/3/19\t7", u"金額\t借方 科目\t摘要\t貸方科目", u"100\t現金\tx\t売上"});
  // Only one 金額 column for the two grid columns of that title.
  EXPECT_EQ(DenDropTable(table, target, accounts_).msMessage, S(u"ドラッグ元の表に列「金額」が含まれていません。"));

  QStringList both = table;
  // A second "金 額" column fills the second grid column: its "1,200" lands as "1200" beside the
  // first column's "100".
  both[2] += S(u"\t金 額");
  both[3] += S(u"\t1,200");
  const RDenDrop drop = DenDropTable(both, target, accounts_);
  ASSERT_TRUE(drop.mbColumnsMatch) << drop.msMessage.toStdString();
  // The header values equal the target's, so nothing is reported changed.
  EXPECT_TRUE(drop.mcChanged.isEmpty());
  EXPECT_EQ(drop.mrForm.rows[0].msKingaku, (TwoSides<QString>{"100", "1200"}));
}

TEST_F(DenDrag, AmountsAreReadLenientlyAndAccountsOnlyWhenTheListHasThem) {
  struct Case {
    const char16_t* amount;
    const char16_t* account;
    QString kingaku;
    QString kamoku;
  };
  const Case cases[] = {
      {u"1,200", u"売上", "1200", S(u"売上")},
      {u"1200", u"売上", "1200", S(u"売上")},
      {u"￥1,200円", u" 売上 ", "1200", S(u"売上")},
      {u"-3.5", u"存在しない科目", "-3.5", {}},
      {u"", u"売上", {}, S(u"売上")},
  };
  for (const Case& c : cases) {
    const RDenForm target = Form(eds入金, EncodeDate(2025, 3, 19), "7", S(u"山田"), {});
    const QStringList table = {S(u"日付\tNo.\t係印"), S(u"2025/3/19\t7\t山田"), S(u"科目\t摘要\t金額"),
                               QString::fromUtf16(c.account) + S(u"\tx\t") + QString::fromUtf16(c.amount)};
    const RDenDrop drop = DenDropTable(table, target, accounts_);
    const RDenFormRow& row = drop.mrForm.rows[0];
    EXPECT_EQ(row.msKingaku.Credit(), c.kingaku) << QString::fromUtf16(c.amount).toStdString();
    EXPECT_EQ(row.msKamoku.Credit(), c.kamoku) << QString::fromUtf16(c.account).toStdString();
  }
}

TEST_F(DenDrag, ADropThatBringsNothingNewSaysSoAndKeepsTheHeader) {
  const RDenForm target = Form(eds家計, EncodeDate(2025, 3, 19), "7", S(u"山田"), {}, S(u"事業主元入金"));
  // The same header; an unknown 収支対象 and a date that is no date are
  // not taken; the lines are blank or hold only unknown accounts.
  const QStringList table = Table({u"No.\t収支対象\t日付\t入力者", u"7\t存在しない科目\t三月\t山田",
                                   u"摘要\t科目\t収入\t支出", u"\t\t\t", u"\t存在しない科目\t\t"});
  const RDenDrop drop = DenDropTable(table, target, accounts_);
  ASSERT_TRUE(drop.mbColumnsMatch);
  EXPECT_TRUE(drop.mcChanged.isEmpty());
  EXPECT_TRUE(drop.mcRows.isEmpty());
  // Blank lines and lines holding only an unknown account add no row.
  EXPECT_EQ(drop.mrForm.rows.size(), target.rows.size());
  EXPECT_EQ(drop.mrForm.mtToriBi, target.mtToriBi);
  EXPECT_EQ(drop.mrForm.msKakeiSsiKam, S(u"事業主元入金"));
  EXPECT_EQ(drop.msMessage, S(u"データの追加は一件も行われていません。"));
}

TEST_F(DenDrag, TheNumberLosesWhatAFileNameMayNotHoldAndLinesBeyondTheGridGrowIt) {
  RDenForm target = Form(eds出金, EncodeDate(2025, 3, 19), "7", S(u"山田"), {});
  // A Japanese era date, a number with characters "<", "/" and ">", and a user name with an
  // encoded line break.
  QStringList table = {S(u"日付\tNo.\t係印"), S(u"令和7年4月1日\t<12/3>\t山田&#10;花子"), S(u"科目\t摘要\t金額")};
  // Two more lines than the 出金 grid holds, so the form must grow.
  for (int i = 0; i < DenGridRowLimit(eds出金) + 2; ++i)
    table << S(u"通信費\t切手&amp;葉書\t") + QString::number(i + 1);
  const RDenDrop drop = DenDropTable(table, target, accounts_);
  // "<12/3>" loses "<", "/" and ">", leaving "123"; the encoded line break in the name becomes a
  // blank.
  EXPECT_EQ(drop.mrForm.msDenNo, "123");
  EXPECT_EQ(drop.mrForm.msUpdUName, S(u"山田 花子"));
  EXPECT_EQ(drop.mrForm.mtToriBi, EncodeDate(2025, 4, 1));
  EXPECT_EQ(drop.mcChanged, (QVector<EDenHeadField>{edh日付, edhNo, edh係印}));
  ASSERT_EQ(drop.mrForm.rows.size(), DenGridRowLimit(eds出金) + 2);
  // The "&amp;" in the dropped summary is decoded to "&".
  EXPECT_EQ(drop.mrForm.rows.last().msTekiyo, S(u"切手&葉書"));
  EXPECT_EQ(drop.mrForm.rows.last().msKingaku.Debit(), QString::number(DenGridRowLimit(eds出金) + 2));
}
