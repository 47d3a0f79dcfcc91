/*
 * Builds the voucher image panel: a three-column grid of state, name and file time, a row of
 * buttons and a popup menu. Buttons, menu and double-click all go through Run, which hands the
 * command to the installed runner or calls the matching operation directly. Each operation asks
 * lfEntry for the voucher shown and works through TDenImages. Reload then rebuilds the grid, and
 * UpdateButtons re-derives what is enabled. Files dropped on the grid or the add button arrive
 * through eventFilter and take the same AddFiles path as the open dialog. ImagesChanged is emitted
 * only when something was actually added or deleted.
 */
#include "ui/den_img_window.h"

#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "exchange/den_img_clip.h"
#include "images/den_images.h"
#include "ui/ole_grid_table.h"

namespace {

// The notice when every selected image is confirmed and must be kept.
const QString kDenImgKeptNotice = QStringLiteral("確定済みの伝票イメージファイルは削除出来ません。");

// Column order of the grid; kColumnCount sizes the table and must stay last.
enum EImgColumn { kColState, kColName, kColTime, kColumnCount };

// The local files among dropped data; empty when any dropped thing is not one.
QStringList DroppedFiles(const QMimeData* data) {
  QStringList files;
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    // One dropped thing that is not a local file, such as a folder or a remote link, rejects the
    // whole drop instead of adding part of it.
    if (!url.isLocalFile() || !QFileInfo(url.toLocalFile()).isFile()) return {};
    files << url.toLocalFile();
  }
  return files;
}

}  // namespace

TfrmAddDenImgFl::TfrmAddDenImgFl(TDenImages& images, IPrompt& prompt, IStatus& status,
                                 std::function<RIDDenpyo*()> entry, QWidget* parent)
    : QWidget(parent), lcImages(images), lcPrompt(prompt), lcStatus(status), lfEntry(std::move(entry)) {
  setObjectName(QStringLiteral("frmAddDenImgFl"));
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(0, 0, 0, 0);
  dgDenImgFl = new QTableWidget(0, kColumnCount, this);
  dgDenImgFl->setObjectName(QStringLiteral("dgDenImgFl"));
  dgDenImgFl->setHorizontalHeaderLabels(
      {QStringLiteral("状態"), QStringLiteral("伝票イメージファイル名"), QStringLiteral("タイムスタンプ")});
  dgDenImgFl->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dgDenImgFl->setSelectionBehavior(QAbstractItemView::SelectRows);
  dgDenImgFl->setSelectionMode(QAbstractItemView::ExtendedSelection);
  dgDenImgFl->verticalHeader()->hide();
  dgDenImgFl->horizontalHeader()->setSectionResizeMode(kColName, QHeaderView::Stretch);
  dgDenImgFl->setColumnWidth(kColState, 56);
  dgDenImgFl->setColumnWidth(kColTime, 120);
  dgDenImgFl->setContextMenuPolicy(Qt::CustomContextMenu);
  // Drops are delivered to the viewport, not to the table itself, so the viewport must accept them
  // and is filtered by this panel.
  dgDenImgFl->setAcceptDrops(true);
  dgDenImgFl->viewport()->setAcceptDrops(true);
  dgDenImgFl->viewport()->installEventFilter(this);
  // The data cells drag the list out as a table, its heading cells on the
  // grid's fixed colour.
  const QColor fixed = palette().color(QPalette::Button);
  // The fixed colour is passed as six upper-case hex digits of its RGB, with alpha masked off; for
  // example, 0xFFF0F0F0 becomes "F0F0F0".
  lcOleDrag = NewGridDrag(dgDenImgFl, EOleDragStart::DataCells,
                          QStringLiteral("%1").arg(fixed.rgb() & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper());
  top->addWidget(dgDenImgFl, 1);

  auto* buttons = new QHBoxLayout;
  auto button = [this, buttons](const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    buttons->addWidget(b);
    return b;
  };
  btnAddFl = button("btnAddFl", QStringLiteral("追加(&A)"));
  btnAddFl->setToolTip(QStringLiteral("伝票イメージファイルを追加する"));
  // The add button takes drops too, handled by the same filter as the grid.
  btnAddFl->setAcceptDrops(true);
  btnAddFl->installEventFilter(this);
  btnOpen = button("btnOpen", QStringLiteral("開く(&O)"));
  btnDel = button("btnDel", QStringLiteral("削除(&D)"));
  btnInv = button("btnInv", QStringLiteral("無効(&I)"));
  buttons->addStretch(1);
  btnClose = button("btnClose", QStringLiteral("閉じる(&C)"));
  top->addLayout(buttons);

  lcPopup = new QMenu(this);
  lcPopup->addAction(QStringLiteral("伝票イメージファイルを開く(&O)"), this, [this] { Run(ECmd::OpenDenImgFl); });
  lcPopup->addAction(QStringLiteral("伝票イメージファイルを削除(&D)"), this, [this] { Run(ECmd::DelDenImgFl); });
  lcPopup->addAction(QStringLiteral("ファイル名をクリップボートへコピー(&C)"), this,
                     [this] { Run(ECmd::DenImgFlTxtClipCopy); });

  connect(btnAddFl, &QPushButton::clicked, this, [this] { Run(ECmd::AddDenImgFl); });
  connect(btnOpen, &QPushButton::clicked, this, [this] { Run(ECmd::OpenDenImgFl); });
  connect(btnDel, &QPushButton::clicked, this, [this] { Run(ECmd::DelDenImgFl); });
  connect(btnInv, &QPushButton::clicked, this, [this] { Run(ECmd::InvDenImgFl); });
  connect(btnClose, &QPushButton::clicked, this, [this] { emit CloseRequested(); });
  connect(dgDenImgFl, &QTableWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { lcPopup->popup(dgDenImgFl->viewport()->mapToGlobal(at)); });
  connect(dgDenImgFl, &QTableWidget::cellDoubleClicked, this, [this] { Run(ECmd::OpenDenImgFl); });
  connect(dgDenImgFl, &QTableWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });

  // Default picker and opener; SetFilePicker and SetFileOpener can replace them.
  lfPick = [this](const QString& title) { return QFileDialog::getOpenFileNames(this, title); };
  lfOpen = [](const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
  UpdateButtons();
}

void TfrmAddDenImgFl::Run(ECmd command) {
  // With a runner installed, every command goes to it and the switch below is skipped.
  if (lfRun) {
    lfRun(command);
    return;
  }
  switch (command) {
    case ECmd::AddDenImgFl: AddDenImgFSub(); break;
    case ECmd::OpenDenImgFl: OpenDenImgFSub(); break;
    case ECmd::DelDenImgFl: DelDenImgFSub(); break;
    case ECmd::InvDenImgFl: InvDenImgFSub(); break;
    // DenImgFlTxtClipCopy needs a clipboard argument, so without a runner it does nothing here.
    default: break;
  }
}

int TfrmAddDenImgFl::Count() const { return dgDenImgFl->rowCount(); }

// Adding needs a voucher to be shown and TDenImages to allow adding to it. The delete button
// reuses this same check.
bool TfrmAddDenImgFl::AddEnabled() const {
  const RIDDenpyo* e = lfEntry ? lfEntry() : nullptr;
  return e && lcImages.AddEnabled(*e);
}

void TfrmAddDenImgFl::Reload() {
  // Cleared first, so the grid ends up empty when no voucher is shown.
  dgDenImgFl->setRowCount(0);
  const RIDDenpyo* e = lfEntry ? lfEntry() : nullptr;
  if (e) {
    for (const RDenImgFile& f : lcImages.Images(*e)) {
      const int row = dgDenImgFl->rowCount();
      dgDenImgFl->insertRow(row);
      dgDenImgFl->setItem(row, kColState, new QTableWidgetItem(DenImgStateText(f.meState)));
      dgDenImgFl->setItem(row, kColName, new QTableWidgetItem(f.msName));
      auto* time = new QTableWidgetItem(DenImgTimeText(f.mtTime));
      time->setTextAlignment(Qt::AlignCenter);
      dgDenImgFl->setItem(row, kColTime, time);
    }
  }
  UpdateButtons();
}

void TfrmAddDenImgFl::UpdateButtons() {
  // Open needs only a selection; delete needs a selection and the same permission as adding.
  const bool any = !dgDenImgFl->selectedItems().isEmpty();
  btnAddFl->setEnabled(AddEnabled());
  btnOpen->setEnabled(any);
  btnDel->setEnabled(any && AddEnabled());
  btnInv->setEnabled(false);  // reserved
}

QStringList TfrmAddDenImgFl::SelectedNames() const {
  QStringList names;
  // One name per selected row, read from the name column.
  for (const QModelIndex& i : dgDenImgFl->selectionModel()->selectedRows(kColName)) names << i.data().toString();
  return names;
}

void TfrmAddDenImgFl::AddDenImgFSub() {
  if (!AddEnabled()) return;
  // The add button's tooltip is used as the dialog title.
  AddFiles(lfPick(btnAddFl->toolTip()));
}

int TfrmAddDenImgFl::AddFiles(const QStringList& paths) {
  RIDDenpyo* e = lfEntry ? lfEntry() : nullptr;
  // Checked again here because drops and direct calls do not pass through the button's enabled
  // state.
  if (!e || !lcImages.AddEnabled(*e)) return 0;
  int added = 0;
  QString lastStored;
  for (const QString& path : paths) {
    QString stored;
    QDateTime time;
    // A failed copy is skipped without a message and is not counted.
    if (!lcImages.CopyDenImgFile(*e, path, stored, time)) continue;
    ++added;
    const QString source = QFileInfo(path).fileName();
    // When the stored name differs from the source file name, the status shows both; for example,
    // a.pdf stored as b.pdf shows "a.pdf → b.pdf".
    lcStatus.ShowStatus(QStringLiteral("1件の伝票イメージファイルを追加: ") +
                            (stored == source ? stored : source + QStringLiteral(" → ") + stored),
                        EStatusStyle::Normal);
    lastStored = stored;
  }
  // After the reload, the row named like the last stored file is selected, so the newest addition
  // is highlighted.
  Reload();
  for (int r = 0; r < dgDenImgFl->rowCount(); ++r) {
    if (dgDenImgFl->item(r, kColName)->text() == lastStored) dgDenImgFl->selectRow(r);
  }
  if (added) emit ImagesChanged();
  return added;
}

void TfrmAddDenImgFl::OpenDenImgFSub() {
  const RIDDenpyo* e = lfEntry ? lfEntry() : nullptr;
  if (!e) return;
  QStringList failed;
  for (const QString& name : SelectedNames()) {
    const QString path = lcImages.OpenPath(*e, name);
    // An empty path or a failed open puts the name on the failure list. One non-modal warning then
    // names them all, joined by "、".
    if (path.isEmpty() || !lfOpen(path)) failed << name;
  }
  if (!failed.isEmpty()) {
    lcPrompt.ShowMessage(QStringLiteral("ファイルを開けません。: ") + failed.join(QStringLiteral("、")),
                         mb::OK | mb::IconWarning | mb::NonModal);
  }
}

void TfrmAddDenImgFl::DelDenImgFSub() {
  RIDDenpyo* e = lfEntry ? lfEntry() : nullptr;
  const QStringList names = SelectedNames();
  if (!e || names.isEmpty()) return;
  // Confirmed images of a voucher that must be kept are not offered at all.
  QStringList deletable;
  // Only the 仮コピ and 削除可 states may be deleted; every other state counts as kept.
  for (const QString& name : names) {
    const E伝イメ状態 state = lcImages.State(*e, name);
    if (state == e伝イメ_仮コピ || state == e伝イメ_削除可) deletable << name;
  }
  const int kept = int(names.size() - deletable.size());
  // When every selected image is kept, the notice goes both to the status bar and to a message
  // box, and nothing is asked.
  if (deletable.isEmpty()) {
    lcStatus.ShowStatus(kDenImgKeptNotice, EStatusStyle::Highlighted);
    lcPrompt.ShowMessage(kDenImgKeptNotice, mb::OK | mb::IconInformation | mb::NonModal);
    return;
  }
  const QString question = QStringLiteral("指定された伝票イメージファイル ") + QString::number(deletable.size()) +
                           QStringLiteral("件を削除します。\r\n宜しいですか?");
  // The question counts only the deletable images; the kept ones are reported afterwards in the
  // status.
  if (lcPrompt.ShowMessage(question, mb::YesNo | mb::IconInformation) != idYes) return;
  int deleted = 0;
  for (const QString& name : deletable) deleted += lcImages.DeleteImage(*e, name) ? 1 : 0;
  Reload();
  QString status = QString::number(deleted) + QStringLiteral("件の伝票イメージファイルを削除しました。");
  if (kept > 0)
    status += QStringLiteral("(") + QString::number(kept) + QStringLiteral("件は確定済みのため削除出来ません)");
  // Highlighted when any image was kept or any deletion failed. For example, with 3 selected, 1
  // kept and only 1 of the 2 deletable removed, the status reads "1件…(1件は確定済み…)" in highlight.
  lcStatus.ShowStatus(status,
                      kept > 0 || deleted < deletable.size() ? EStatusStyle::Highlighted : EStatusStyle::Normal);
  if (deleted) emit ImagesChanged();
}

void TfrmAddDenImgFl::DenImgFlTxtClipCpySub(TClipHTML& clip, EDenTxtClipFormat format) {
  QList<int> rows;
  for (const QModelIndex& i : dgDenImgFl->selectionModel()->selectedRows()) rows << i.row();
  // With no selection, every row is copied.
  if (rows.isEmpty()) {
    for (int r = 0; r < dgDenImgFl->rowCount(); ++r) rows << r;
  }
  // Sorted so the copy follows grid order, whatever order the rows were selected in.
  std::sort(rows.begin(), rows.end());
  QVector<RDenImgClipRow> copied;
  const RIDDenpyo* e = lfEntry ? lfEntry() : nullptr;
  // Without a voucher, the function returns before touching the clipboard or the status.
  if (!e) return;
  const QVector<RDenImgFile> files = lcImages.Images(*e);
  for (int r : rows) {
    const QString name = dgDenImgFl->item(r, kColName)->text();
    // The time comes from the stored file list, matched by name, not from the grid's text; every
    // entry with that name is copied.
    for (const RDenImgFile& f : files) {
      if (f.msName == name) copied << RDenImgClipRow{f.msName, f.mtTime};
    }
  }
  const QString status =
      DenImgFlTxtClipCopy(clip, copied, format, {dgDenImgFl->columnWidth(kColName), dgDenImgFl->columnWidth(kColTime)});
  lcStatus.ShowStatus(status, EStatusStyle::Normal);
}

bool TfrmAddDenImgFl::eventFilter(QObject* watched, QEvent* event) {
  // Only the grid's viewport and the add button are handled here; every other watched object goes
  // to the base filter.
  const bool target = watched == dgDenImgFl->viewport() || watched == btnAddFl;
  if (!target) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDropEvent*>(event);
      // Entering and moving are both checked, so the cursor offers a copy only where a drop would
      // add files. Returning true keeps these events from the default handling.
      if (AddEnabled() && !DroppedFiles(drag->mimeData()).isEmpty()) {
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
      } else {
        drag->ignore();
      }
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const QStringList files = DroppedFiles(drop->mimeData());
      // Checked again at drop time, because the voucher shown may have changed since the drag
      // entered.
      if (files.isEmpty() || !AddEnabled()) {
        drop->ignore();
        return true;
      }
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
      AddFiles(files);
      return true;
    }
    default: return QWidget::eventFilter(watched, event);
  }
}
