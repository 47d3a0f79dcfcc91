// The grids' drags and drops in the program's windows: what each drag
// carries reads back as its grid, a window takes its own kind of table, a
// window refuses its own table while dragging it, and tables as other
// programs drag them are read.
#include <gtest/gtest.h>

#include <QDrag>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QTableView>
#include <QTableWidget>
#include <memory>

#include "assets/ks_meisai.h"
#include "balances/opening_balances.h"
#include "drop_events.h"
#include "exchange/clip_html.h"
#include "exchange/html_table.h"
#include "support/main_window_fixture.h"
#include "support/recording_status.h"
#include "support/text_literal.h"
#include "ui/bllon_msg.h"
#include "ui/den_img_window.h"
#include "ui/desktop_clip.h"
#include "ui/entry_window.h"
#include "ui/fenk_grid.h"
#include "ui/gen_zan_window.h"
#include "ui/kamoku_window.h"
#include "ui/ks_window.h"
#include "ui/ole_drag.h"
#include "ui/ole_drop.h"
#include "ui/opening_window.h"
#include "vouchers/kisyu_zan.h"

namespace {

// The lines a drag's data reads as, through the described document.
QStringList Carried(const TOleDrag& drag) {
  // The caller owns what MakeMimeData returns, so the unique_ptr frees it once the lines are read.
  const std::unique_ptr<QMimeData> data(drag.MakeMimeData());
  QStringList lines;
  // The HTML is unwrapped and parsed as a receiving program would read it; each resulting line
  // holds one table row with its cells joined by tabs.
  ParseHtmlTable(ClipHtmlText(MimeHtmlBytes(*data)), lines, false);
  // Entities such as &amp; are decoded, so the lines compare with the grids' plain texts.
  for (QString& line : lines) line = UnescapeHtmlText(line, false);
  return lines;
}

QStringList HeadingTitles(const QTableView& grid) {
  QStringList titles;
  // Walks the model's columns in model order and skips hidden ones, so the expected heading holds
  // only what the user sees.
  for (int c = 0; c < grid.model()->columnCount(); ++c) {
    if (grid.isColumnHidden(c)) continue;
    // Multi-line titles are flattened to one line so that they compare with a carried heading
    // line; Squeezed then evens out the runs of spaces.
    titles << grid.model()->headerData(c, Qt::Horizontal).toString().replace(u'\n', u' ').replace(u'\r', u' ');
  }
  return titles;
}

// Blanks as a table reader leaves them: runs of spaces as one.
QString Squeezed(const QString& text) { return text.simplified(); }

// The caller owns the returned object; each use wraps it in a unique_ptr.
QMimeData* HtmlData(const QString& html) {
  auto* data = new QMimeData;
  data->setHtml(html);
  return data;
}

class GridDragDropTest : public MainWindowFixture {
 protected:
  // Closes any balloon a drop left open, so it cannot affect the next test.
  void TearDown() override { CloseCurrentBllon(); }
  // The window as drawn, when snapshots are asked for.
  static void Snapshot(QWidget* window, const char* name) {
    // Snapshots are saved only when TALLYO_SNAPSHOT_DIR is set; otherwise nothing is grabbed.
    const QByteArray dir = qgetenv("TALLYO_SNAPSHOT_DIR");
    if (dir.isEmpty()) return;
    window->grab().save(QString::fromLocal8Bit(dir) + u'/' + QString::fromLatin1(name));
  }
};

}  // namespace

TEST_F(GridDragDropTest, EveryDragCarriesItsGridsHeadingAndRows) {
  auto window = Open();
  window->Ledger()->SetYear(2025);
  struct RDragCase {
    const char* name;
    TOleDrag* drag;
    const QTableView* grid;
  };
  TfrmKamoku kamoku([](const QString&) { return false; });
  TKamokuLst accounts;
  accounts.InitLst(ekk一般用);
  // Gives the account window the general account list, so its grid has rows to drag.
  kamoku.AssingLst(accounts);
  // Each case pairs a drag source with the grid its carried table must mirror.
  const RDragCase cases[] = {
      {"current balances", window->GenZanList()->OleDrag(), window->GenZanList()->Grid()},
      {"accounts", kamoku.OleDrag(), kamoku.Grid()},
      {"ledger list", window->Ledger()->ListDrag(), window->Ledger()->ListGrid()},
      {"ledger lines", window->Ledger()->MeisaiDrag(), window->Ledger()->MeisaiGrid()},
  };
  for (const RDragCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.drag, nullptr);
    const QStringList lines = Carried(*c.drag);
    ASSERT_FALSE(lines.isEmpty());
    // The first carried line is the heading: the visible titles joined by tabs, compared after
    // squeezing the spaces.
    EXPECT_EQ(Squeezed(lines[0]), Squeezed(HeadingTitles(*c.grid).join(u'\t')));
    int shown = 0;
    // Counts only visible rows; each one must add exactly one carried line after the heading.
    for (int r = 0; r < c.grid->model()->rowCount(); ++r) shown += c.grid->isRowHidden(r) ? 0 : 1;
    EXPECT_EQ(lines.size() - 1, shown);
    if (shown > 0) {
      // logicalIndex(0) picks the column drawn leftmost, so the first cell follows the on-screen
      // order rather than the model's.
      const QModelIndex first = c.grid->model()->index(0, c.grid->horizontalHeader()->logicalIndex(0));
      EXPECT_EQ(lines[1].split(u'\t').value(0), Squeezed(first.data().toString()));
    }
  }
}

TEST_F(GridDragDropTest, TheImageListsHeadingCellsCarryWidthAndFixedColour) {
  auto window = Open();
  TfrmAddDenImgFl* images = window->Denpyo()->ImagePanel();
  ASSERT_NE(images, nullptr);
  const std::unique_ptr<QMimeData> data(images->OleDrag()->MakeMimeData());
  const QString html = data->html();
  const QColor fixed = images->palette().color(QPalette::Button);
  // The alpha byte is dropped and the colour is written as six upper-case hex digits padded with
  // zeros; for example, RGB(240, 240, 240) gives F0F0F0.
  const QString colour = QStringLiteral("%1").arg(fixed.rgb() & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
  // Each heading cell carries the column's pixel width and the button colour as HTML attributes.
  EXPECT_TRUE(html.contains(
      QStringLiteral("<th width=\"%1\" bgcolor=\"#%2\">").arg(images->Grid()->columnWidth(0)).arg(colour) +
      S(u"状態</th>")));
  EXPECT_EQ(Carried(*images->OleDrag()).value(0), S(u"状態\t伝票イメージファイル名\tタイムスタンプ"));
}

TEST_F(GridDragDropTest, TheAccountTableDroppedUpdatesAndAddsRowsByAccount) {
  TKamokuLst accounts;
  accounts.InitLst(ekk一般用);
  TfrmKamoku form([](const QString&) { return false; });
  form.AssingLst(accounts);
  form.show();
  const int rows = form.Edit().RowCount();
  // The window's own table comes back unchanged.
  const std::unique_ptr<QMimeData> own(form.OleDrag()->MakeMimeData());
  // The window's own drag, dropped back on it, must match every row unchanged, so nothing is
  // updated and the row count stays the same.
  ASSERT_TRUE(DropOn(form.Grid()->viewport(), own.get()));
  EXPECT_EQ(form.StatusText(), S(u"データの更新、追加は一件も行われていません。"));
  EXPECT_EQ(form.Edit().RowCount(), rows);

  struct RDropCase {
    const char* name;
    const char16_t* html;
    const char16_t* status;
  };
  // The cases run in order on one form. The second case's heading must still match the keys
  // despite the space in 科 目 and the <br> in its title. Its three rows give one update (現金), one
  // addition (the &amp; decoded) and one row that is neither, hence the counts in its status.
  const RDropCase cases[] = {
      {"no key column", u"<table><tr><th>名前</th></tr><tr><td>現金</td></tr></table>",
       u"ドラッグ元の表にキー列(科目)が含まれていません。"},
      {"update and add",
       u"<table><tr><th>科 目</th><th>代替入力</th><th>種別</th><th>伝票<br>科目リスト</th></tr>"
       u"<tr><td>現金</td><td>gk</td><td></td><td>○</td></tr>"
       u"<tr><td>新しい&amp;科目</td><td>ns</td><td>売掛金</td><td></td></tr>"
       u"<tr><td>:bad</td><td></td><td></td><td></td></tr></table>",
       u"1行のデータを更新、1行のデータを追加しました。"},
  };
  for (const RDropCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<QMimeData> data(HtmlData(S(c.html)));
    ASSERT_TRUE(DropOn(form.Grid()->viewport(), data.get()));
    EXPECT_EQ(form.StatusText(), S(c.status));
  }
  // 現金 takes the alternate input from the dropped row and is flagged as updated.
  const int cash = form.Edit().FindRow(S(u"現金"));
  EXPECT_EQ(form.Edit().Row(cash).msDaiInp, "gk");
  EXPECT_TRUE(form.Edit().Row(cash).mrInf.mbModUpd);
  const int added = form.Edit().FindRow(S(u"新しい&科目"));
  // The added account is appended after the existing rows, so its index equals the old row count.
  ASSERT_EQ(added, rows);
  // Its kind comes from the 売掛金 cell, and the empty fourth cell leaves mbNFUse false.
  EXPECT_EQ(form.Edit().Row(added).meKKind, ekk売掛金);
  EXPECT_FALSE(form.Edit().Row(added).mbNFUse);
  EXPECT_TRUE(form.Edit().Row(added).mrInf.mbModAdd);
  EXPECT_EQ(form.Grid()->rowCount(), rows + 1);
  // Scrolls to the bottom so that the snapshot shows the added row.
  form.Grid()->scrollToBottom();
  QApplication::processEvents();
  Snapshot(&form, "drop-accounts.png");
}

TEST_F(GridDragDropTest, AWindowRefusesItsOwnTableWhileItsDragRuns) {
  TKamokuLst accounts;
  accounts.InitLst(ekk一般用);
  TfrmKamoku form([](const QString&) { return false; });
  form.AssingLst(accounts);
  form.show();
  bool refused = false;
  // lfExec replaces running the drag. While it runs, the form reports CannotDrop and refuses a
  // drag-enter of its own data.
  form.OleDrag()->lfExec = [&](QDrag& drag) {
    EXPECT_TRUE(form.CannotDrop());
    refused = !DragEnterOn(form.Grid()->viewport(), drag.mimeData());
  };
  QWidget* heading = form.Grid()->horizontalHeader()->viewport();
  const QPoint at(form.Grid()->columnViewportPosition(0) + 10, heading->height() / 2);
  // Pulling three start-drag distances down from inside column 0's heading starts the drag; once
  // it ends, CannotDrop is cleared again.
  PressAndPull(heading, at, at + QPoint(0, 3 * QApplication::startDragDistance()));
  EXPECT_TRUE(refused);
  EXPECT_FALSE(form.CannotDrop());
}

TEST_F(GridDragDropTest, TheLedgersDetailLinesTakeADroppedDetailTableAndTheListAddsWorkbookRowsButRefusesOtherLists) {
  auto window = Open();
  TfrmSubKoteiShisan* ledger = window->Ledger();
  ledger->SetYear(2025);
  // Starts a new ledger item being typed; the detail-line drops below go into it.
  window->Execute("NewDaicho");
  QWidget* lines = ledger->MeisaiGrid()->viewport();
  QWidget* list = ledger->ListGrid()->viewport();
  struct RDropCase {
    const char* name;
    QWidget* target;
    const char16_t* html;
    const char16_t* status;
  };
  // The first row and the first column, both empty, are trimmed away. Headings spaced with blanks
  // or &nbsp; still match the 年月日 and 摘要 keys, and an amount is read with or without commas.
  const RDropCase cases[] = {
      {"lines without keys", lines, u"<table><tr><th>年月日</th><th>金額</th></tr></table>",
       u"ドラッグ元の表にキー列(年月日、摘要)が含まれていません。"},
      {"two lines", lines,
       u"<table><tr><td></td><td></td><td></td></tr>"  // trimmed away
       u"<tr><td></td><th>年 月 日</th><th>摘&nbsp;&nbsp;要</th><th>取 得 金 額</th></tr>"
       u"<tr><td></td><td>2025/4/1</td><td>新規購入</td><td>300,000</td></tr>"
       u"<tr><td></td><td>2025/5/1</td><td>追加</td><td>20000</td></tr></table>",
       u"2行のデータを追加しました。"},
      {"list without name", list, u"<table><tr><th>番号</th></tr><tr><td>1</td></tr></table>",
       u"ドラッグ元の表にキー列(減価償却資産の名称等)が含まれていません。"},
      {"another list", list,
       u"<table><tr><th>減価償却資産の名称等(繰延資産を含む)</th></tr><tr><td>車</td></tr></table>",
       u"QZAOIROシート以外の一覧データはドロップ出来ません。明細データをドラッグ&ドロップして下さい。"},
      {"a workbook row", list,
       u"<table><tr><th>No.</th><th>減価償却資産の名称等</th><th>耐用年数</th></tr>"
       u"<tr><td>1</td><td>車</td><td>6</td></tr></table>",
       u"1行のデータを追加しました。"},
  };
  for (const RDropCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<QMimeData> data(HtmlData(S(c.html)));
    ASSERT_TRUE(DropOn(c.target, data.get()));
    EXPECT_EQ(window->StatusText(), S(c.status));
  }
  // The added item is selected; the new item being typed is kept.
  ASSERT_EQ(ledger->ListGrid()->selectionModel()->selectedRows().size(), 1);
  const QAbstractItemModel* model = ledger->MeisaiGrid()->model();
  // 2025/4/1 is stored zero-padded, and 300,000 is read as 300000.
  EXPECT_EQ(model->index(0, kscTsukiHi).data().toString(), "2025/04/01");
  EXPECT_EQ(model->index(1, kscTekiyo).data().toString(), S(u"追加"));
  EXPECT_TRUE(model->index(0, kscSytKingaku).data().toString().startsWith("300000"));
  EXPECT_TRUE(ledger->IsModified());
  QApplication::processEvents();
  ledger->MeisaiGrid()->resize(1000, 120);  // the lines, without the rest of the window
  Snapshot(ledger->MeisaiGrid(), "drop-ledger-lines.png");
  // In reference mode nothing is taken.
  ledger->SetRefMode(true);
  const std::unique_ptr<QMimeData> again(HtmlData(S(cases[1].html)));
  EXPECT_FALSE(DragEnterOn(lines, again.get()));
  ledger->SetRefMode(false);
  // Drops the item being typed, so the fixture's teardown meets no unsaved item.
  ledger->CancelEditDaicho();
}

TEST_F(GridDragDropTest, ATableFromLibreOfficeCalcUpdatesTheOpeningBalances) {
  QFile file(QStringLiteral(TALLYO_SOURCE_DIR "/tests/fixtures/drop/libreoffice-opening-balances.html"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  auto window = Open();
  RecordingStatus status;
  TfrmKisyuZan opening(window->Book().Accounts(), status);
  const QStringList balances = KisyuZanBalanceLines(window->Book());
  // Fills the opening window with the book's balance lines before anything is dropped.
  for (int i = 0; i < balances.size(); ++i) opening.SetLst(i, balances[i]);
  opening.show();
  // Calc drags the document as "text/html" only.
  const std::unique_ptr<QMimeData> data(new QMimeData);
  // Raw bytes are stored under text/html without setHtml, which is how Calc offers them.
  data->setData(QStringLiteral("text/html"), file.readAll());
  ASSERT_TRUE(DropOn(opening.Grid()->viewport(), data.get()));
  EXPECT_EQ(opening.StatusLabel()->text(), S(u"2行のデータを更新しました。"));
  // Finds the amount by the account name in column 0; -1 when the account is absent makes the
  // checks below fail.
  auto amountOf = [&](const QString& account) {
    for (int i = 0; i < opening.LstCnt(); ++i) {
      if (opening.Grid()->item(i, 0)->text() == account) return opening.Amount(i);
    }
    return Money(-1);
  };
  // Amounts are held scaled, so 1500 yen reads as 1500 * kMoneyScale.
  EXPECT_EQ(amountOf(S(u"現金")), 1500 * kMoneyScale);
  EXPECT_EQ(amountOf(S(u"借入金")), 250000 * kMoneyScale);
  // The opening window's own table, dragged from its heading, changes nothing.
  const std::unique_ptr<QMimeData> own(opening.OleDrag()->MakeMimeData());
  ASSERT_TRUE(DropOn(opening.Grid()->viewport(), own.get()));
  // RecordingStatus keeps every message, and the last one is this drop's.
  EXPECT_EQ(status.texts.last(), S(u"データの更新、追加は一件も行われていません。"));
}

TEST_F(GridDragDropTest, AHugeDroppedTableIsReadOnlyUpToTheLimitsAndChangesNothingItCannotMatch) {
  TKamokuLst accounts;
  accounts.InitLst(ekk一般用);
  TfrmKamoku form([](const QString&) { return false; });
  form.AssingLst(accounts);
  form.show();
  const int rows = form.Edit().RowCount();
  // Two megabytes: a heading of 200,000 columns, none of them the key.
  QByteArray html = "<table><tr>";
  while (html.size() < 2 * kClipHtmlMaxBytes) html += "<th>x</th>";
  html += "</tr><tr><td>a</td></tr></table>";
  QMimeData data;
  data.setData(QStringLiteral("text/html"), html);
  ASSERT_TRUE(DropOn(form.Grid()->viewport(), &data));
  EXPECT_EQ(form.StatusText(), S(u"ドラッグ元の表にキー列(科目)が含まれていません。"));
  EXPECT_EQ(form.Edit().RowCount(), rows);
}
