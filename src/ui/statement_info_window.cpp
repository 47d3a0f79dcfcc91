/*
 * Builds the 決算書情報 dialog: it loads the statement-information file into a two-column grid of key
 * and value, and on OK turns every row into a fresh TStatementInfo and saves it. The constructor
 * loads the file, and Fill lists the single keys first and then the other entries. Save rebuilds
 * the whole object from the grid, so a row deleted from the grid is gone from the file. Line
 * breaks inside values are shown as the two characters \n and turned back into breaks on saving.
 */
#include "ui/statement_info_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/ui_interfaces.h"
#include "ui/bllon_msg.h"

namespace {

constexpr int kKeyCol = 0;
constexpr int kValueCol = 1;
constexpr int kKeyWidth = 180;
constexpr int kGridWidth = 520;
constexpr int kGridHeight = 320;

QString Help() {
  return QStringLiteral(
      "帳簿から分からない決算書の記入事項です。人・支払先・作物ごとの項目は「項目:名前」と書きます"
      "(年齢:山田花子、続柄:山田良子、従事月数:山田良子、住所:○○税理士事務所、借入金:○○銀行、"
      "物件:○○不動産、作付面積:米)。様式は 一般用・農業所得用・両方、控除額は 65・55・10・0(万円)です。");
}

}  // namespace

TfrmStatementInfo::TfrmStatementInfo(const QString& voucherFolder, bool referenceMode, QWidget* parent)
    : QDialog(parent), path_(TStatementInfo::PathIn(voucherFolder)), readOnly_(referenceMode) {
  setObjectName(QStringLiteral("frmStatementInfo"));
  setWindowTitle(QStringLiteral("決算書情報"));
  auto* help = new QLabel(Help());
  help->setWordWrap(true);
  grid_ = new QTableWidget(0, 2);
  grid_->setObjectName(QStringLiteral("dgStatementInfo"));
  grid_->setHorizontalHeaderLabels({QStringLiteral("項目"), QStringLiteral("値")});
  grid_->verticalHeader()->hide();
  grid_->setColumnWidth(kKeyCol, kKeyWidth);
  grid_->horizontalHeader()->setSectionResizeMode(kValueCol, QHeaderView::Stretch);
  grid_->setMinimumSize(kGridWidth, kGridHeight);
  // In reference mode no cell can be edited, and below, Add and OK are disabled, so only Cancel
  // closes the dialog.
  if (readOnly_) grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  btnAdd_ = new QPushButton(QStringLiteral("行の追加(&A)"));
  btnOk_ = new QPushButton(QStringLiteral("OK"));
  btnOk_->setDefault(true);
  btnCancel_ = new QPushButton(QStringLiteral("キャンセル(&C)"));
  btnAdd_->setEnabled(!readOnly_);
  btnOk_->setEnabled(!readOnly_);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnAdd_);
  buttons->addStretch();
  buttons->addWidget(btnOk_);
  buttons->addWidget(btnCancel_);
  auto* all = new QVBoxLayout(this);
  all->addWidget(help);
  all->addWidget(grid_, 1);
  all->addLayout(buttons);
  // The new empty row becomes current and its key cell opens for editing at once.
  connect(btnAdd_, &QPushButton::clicked, this, [this] {
    AddRow(QString(), QString());
    grid_->setCurrentCell(grid_->rowCount() - 1, kKeyCol);
    grid_->editItem(grid_->item(grid_->rowCount() - 1, kKeyCol));
  });
  connect(btnOk_, &QPushButton::clicked, this, [this] {
    if (Save()) accept();
  });
  connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);

  QString error;
  // A load failure is reported, yet Fill still runs with what info_ holds, so the single keys are
  // listed anyway.
  if (!info_.Load(path_, &error)) ShowBllonMsg(this, error, mb::OK | mb::IconWarning);
  Fill(info_);
}

void TfrmStatementInfo::AddRow(const QString& key, const QString& value) {
  const int row = grid_->rowCount();
  grid_->insertRow(row);
  grid_->setItem(row, kKeyCol, new QTableWidgetItem(key));
  QString shown = value;
  // A real line break is shown as the two characters backslash and n, so "a" break "b" appears as
  // a\nb; Save turns the pair back into a break.
  shown.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
  grid_->setItem(row, kValueCol, new QTableWidgetItem(shown));
}

void TfrmStatementInfo::Fill(const TStatementInfo& info) {
  grid_->setRowCount(0);
  for (const QString& key : TStatementInfo::SingleKeys()) AddRow(key, info.Value(key));
  for (const auto& [key, value] : info.Entries()) {
    // The single keys were listed above, so here they are skipped to avoid a second row for the
    // same key.
    if (!TStatementInfo::SingleKeys().contains(key)) AddRow(key, value);
  }
}

bool TfrmStatementInfo::Save() {
  if (readOnly_) return false;
  TStatementInfo edited;
  for (int row = 0; row < grid_->rowCount(); ++row) {
    const QString key = grid_->item(row, kKeyCol) ? grid_->item(row, kKeyCol)->text().trimmed() : QString();
    QString value = grid_->item(row, kValueCol) ? grid_->item(row, kValueCol)->text() : QString();
    value.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    // Rows with both cells empty are dropped, so an added but unused row does no harm.
    if (key.isEmpty() && value.isEmpty()) continue;
    const QString reason = edited.Set(key, value.trimmed());
    // A refused value is still kept when it equals what the loaded file held for that key, so
    // entries Set does not accept survive a save unchanged. Any other refusal selects the row's
    // value, shows the reason and saves nothing.
    if (!reason.isEmpty() && info_.Value(key) == value) {
      edited.Keep(key, value);  // an entry of the file this version does not know
    } else if (!reason.isEmpty()) {
      grid_->setCurrentCell(row, kValueCol);
      ShowBllonMsg(this, reason, mb::OK | mb::IconWarning);
      return false;
    }
  }
  QString error;
  if (!edited.Save(path_, &error)) {
    ShowBllonMsg(this, error, mb::OK | mb::IconError);
    return false;
  }
  // info_ follows the grid only after a successful save, so later comparisons use what is on disk.
  info_ = edited;
  return true;
}
