// Draws the main window with the fixed-asset ledger beside the voucher list,
// on items of all four methods with a long asset name, into a PNG file under
// the temporary folder for a look by eye, and checks what a look would find:
// header lines cut off by their columns.
#include <gtest/gtest.h>

#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>

#include "assets/ks_kinds.h"
#include "assets/ks_list_row.h"
#include "assets/ks_meisai.h"
#include "core/dates.h"
#include "storage/den_file.h"
#include "support/main_window_fixture.h"
#include "ui/entry_window.h"
#include "ui/ks_window.h"
#include "ui/list_window.h"

namespace {

// Enters four items, one for each depreciation method, gives each its first year's depreciation
// through the editor, then sets the voucher list and the ledger side by side in a window of fixed
// size and saves a grab as a PNG in the temporary folder. Line builds one detail line, Enter
// writes a whole item straight into the ledger's first empty row, and FrameOf finds the subwindow
// that holds a form. The checks then measure every header caption after the first column against
// its column's width and the header's height, in both the list grid and the detail grid.
constexpr int kYear = 2025;

// A 新規購入 line takes the amount as its purchase price and leaves the depreciation empty; any other
// kind puts the amount into the depreciation field. Either way value becomes the line's book
// value, so Line(d, "新規購入", "150000", "150000") gives purchase 150000 and value 150000.
RKMeisai Line(TDateTime date, const QString& kind, const QString& amount, const QString& value) {
  RKMeisai m;
  m.mtTsukiHi = date;
  m.msTekiyo = kind;
  m.msySyokyakuGaku = kind == QStringLiteral("新規購入") ? QString() : amount;
  m.msySytKingaku = kind == QStringLiteral("新規購入") ? amount : QString();
  m.msyGenKingaku = value;
  return m;
}

// method is the kind index turned to text by SHKndToStr; every item is acquired on 2024/7/1 with
// one purchase line whose value equals its cost.
void Enter(TfrmSubKoteiShisan* ledger, const QString& name, const QString& account, int method, int life,
           const QString& cost) {
  RKoteiShisan k;
  k.msSKamSyurui = account;
  k.msShisanMei = name;
  k.mtSyutokuBi = EncodeDate(2024, 7, 1);
  k.miTaiyoNensu = life;
  k.msSyokayuHouhou = SHKndToStr(method);
  k.miDefSenWariai = 100;
  k.miZanzonWariai = 10;
  k.miSKanoGendoWariai = 5;
  k.mrKMsi << Line(k.mtSyutokuBi, QStringLiteral("新規購入"), cost, cost);
  RKsis* e = ledger->ListModel().Entry(ledger->ListModel().FirstEmptyRow());
  ledger->Ops().EntDaicho(e->miDenID, true, KoteiShisanToText(k), {}, kYear);
}

// Returns null when no subwindow holds the form, which the test's ASSERT_NE checks.
QMdiSubWindow* FrameOf(TfrmTallyo& window, QWidget* form) {
  for (QMdiSubWindow* w : window.WorkSpace()->subWindowList()) {
    if (w->widget() == form) return w;
  }
  return nullptr;
}

using KsSnapshotTest = MainWindowFixture;

TEST_F(KsSnapshotTest, TheLedgerBesideTheVoucherListShowsItsHeadersWhole) {
  auto window = Open();
  TBalloonAnswers answers;
  // A fixed size keeps the columns the checks measure the same from run to run.
  window->resize(1366, 740);
  TfrmSubKoteiShisan* ledger = window->Ledger();
  Enter(ledger, QStringLiteral("トラクター(乗用型・四輪駆動・ロータリー作業機付き)"), QStringLiteral("機械装置"),
        ESHTeigaku, 7, "3200000");
  Enter(ledger, QStringLiteral("軽トラック"), QStringLiteral("車両運搬具"), ESHTeiritsu, 4, "1000000");
  Enter(ledger, QStringLiteral("事務用パソコン一式"), QStringLiteral("工具器具備品"), ESHIkkatsu, 3, "150000");
  Enter(ledger, QStringLiteral("作業用タブレット"), QStringLiteral("工具器具備品"), ESHSyogaku, 4, "250000");
  // 2024 is the acquisition year, so the depreciation written next is each item's first.
  ledger->SetYear(2024);
  // Each item gets its first year's depreciation through the editor.
  for (int row = 0; row < 4; ++row) {
    ASSERT_TRUE(ledger->OpenRow(row));
    ledger->SetGenkaSyokyaku();
    ASSERT_TRUE(ledger->FlushEditDaicho());
  }
  ledger->SetVwKsisList(true);
  ledger->SetAssistOpen(true);  // the detail lines' assistant is in the picture too
  QMdiSubWindow* list = FrameOf(*window, window->DenList());
  QMdiSubWindow* frame = FrameOf(*window, ledger);
  ASSERT_NE(list, nullptr);
  ASSERT_NE(frame, nullptr);
  // The subwindow leaves any maximized or minimized state so the geometry set below takes effect.
  frame->showNormal();
  const QSize area = window->WorkSpace()->size();
  // The voucher list is 430 pixels wide at the left and the ledger fills the remaining width; both
  // take the full height.
  list->setGeometry(0, 0, 430, area.height());
  frame->setGeometry(430, 0, area.width() - 430, area.height());
  FrameOf(*window, window->Denpyo())->showMinimized();
  window->WorkSpace()->setActiveSubWindow(frame);
  ledger->ListGrid()->scrollToTop();
  // Pending layout and paint events are handled so the grab shows the final arrangement.
  QApplication::processEvents();
  EXPECT_TRUE(window->grab().save(QDir::temp().filePath(QStringLiteral("tallyo_ui_ledger.png"))));

  for (QTableView* grid : {ledger->ListGrid(), ledger->MeisaiGrid()}) {
    const QHeaderView* header = grid->horizontalHeader();
    const QFontMetrics fm(header->font());
    // Column 0 is skipped; the loop starts at column 1.
    for (int c = 1; c < grid->model()->columnCount(); ++c) {
      // Captions are split on line breaks: the widest line must fit the section, and the header
      // must be tall enough for all lines, e.g. a two-line caption needs a height of at least 2 ×
      // lineSpacing.
      const QStringList lines = grid->model()->headerData(c, Qt::Horizontal).toString().split(QLatin1Char('\n'));
      int widest = 0;
      for (const QString& l : lines) widest = std::max(widest, fm.horizontalAdvance(l));
      EXPECT_LE(widest, header->sectionSize(c)) << grid->objectName().toStdString() << " column " << c;
      EXPECT_GE(header->height(), static_cast<int>(lines.size()) * fm.lineSpacing())
          << grid->objectName().toStdString() << " column " << c;
    }
  }
  // No balloon may have been shown anywhere in the test.
  EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join(" | ").toStdString();
  window->Book().SetModified(false);
}

}  // namespace
