/*
 * Shows a book's change history in a modal dialog. The constructor builds the widgets and reads
 * every record once into all_; Refresh then keeps in shown_ the indices into all_ of records that
 * are in scope (one file, or the whole book) and pass the date, user, kind and late filters.
 * THistRecordTable reads both vectors by reference, so Refresh resets it after rebuilding shown_.
 * Moving in the list fills the lower field table through ShowFields; activating a row or pressing
 * the voucher button narrows the scope to that record's file, and the whole-book button clears the
 * scope again.
 */
#include "ui/history_window.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "storage/history_check.h"
#include "storage/history_scan.h"
#include "storage/history_view.h"

namespace {

const QString kDayFormat = QStringLiteral("yyyy/MM/dd");
const QString kAllUsers = QStringLiteral("(全員)");
const QString kLateText = QStringLiteral("遅延入力");
const QString kChangedMark = QStringLiteral("≠");
const QColor kChangedBack(255, 236, 160);
const QColor kLateBack(255, 205, 205);
const QColor kLateInk(170, 0, 0);
// Chain breaks named above the list; more are counted.
constexpr int kProblemsShown = 3;

// "2025-03-19T12:34:56.789+09:00" as "2025/03/19 12:34:56".
QString TimeText(const QString& time) {
  // The first 19 characters keep date and time down to the second; fractions and the zone are
  // dropped.
  QString t = time.left(19);
  t.replace(u'T', u' ');
  t.replace(u'-', u'/');
  return t;
}

// An empty box: no bound; otherwise its day, invalid when unreadable.
QDate DayOfBox(const QLineEdit* box, bool* readable) {
  // readable starts true, so an empty box counts as readable: it sets no bound.
  const QString text = box->text().trimmed();
  *readable = true;
  if (text.isEmpty()) return QDate();
  QDate d = QDate::fromString(text, kDayFormat);
  // A second format takes days and months without leading zeros, such as 2025/3/9.
  if (!d.isValid()) d = QDate::fromString(text, QStringLiteral("yyyy/M/d"));
  *readable = d.isValid();
  return d;
}

}  // namespace

// The list's rows: the records shown, their texts made as they are drawn
// (a long history is not read through for the texts of rows never seen).
class THistRecordTable : public QAbstractTableModel {
 public:
  // The model keeps references to the dialog's all_ and shown_, not copies, so it must not outlive
  // them and must be reset whenever shown_ changes.
  THistRecordTable(const QVector<RHistRecord>& all, const QVector<int>& shown, int lateMonths, QObject* parent)
      : QAbstractTableModel(parent), all_(all), shown_(shown), lateMonths_(lateMonths) {}

  // An empty reset is enough: no data is cached here, the views only learn that the row count and
  // every cell may have changed.
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  int rowCount(const QModelIndex& parent = {}) const override {
    // A flat table: only the invisible root has rows, one per shown record.
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : TfrmHistory::ehcCount;
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    static const QStringList headers = {QStringLiteral("日時"), QStringLiteral("入力者"),   QStringLiteral("種類"),
                                        QStringLiteral("番号"), QStringLiteral("伝票日付"), QStringLiteral("変更内容"),
                                        QStringLiteral("遅延")};
    // value() answers an empty string for a section beyond the headings.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return headers.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= shown_.size()) return {};
    const RHistRecord& r = all_[shown_[index.row()]];
    // Lateness is worked out only for the late column; elsewhere late stays false, so the late
    // colours mark just that cell.
    const bool late = index.column() == TfrmHistory::ehcLate && IsLateHistEntry(r, lateMonths_);
    if (role == Qt::BackgroundRole) return late ? QVariant(kLateBack) : QVariant();
    if (role == Qt::ForegroundRole) return late ? QVariant(kLateInk) : QVariant();
    // Hints give the same text as the cell, so a change list cut short by the column can be read
    // whole.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    switch (index.column()) {
      case TfrmHistory::ehcTime: return TimeText(r.msTime);
      case TfrmHistory::ehcUser: return r.msUser;
      case TfrmHistory::ehcKind: return HistActionText(r.msAction);
      case TfrmHistory::ehcNumber: return r.msNumber;
      case TfrmHistory::ehcDate: return r.msDate;
      case TfrmHistory::ehcChanges: return HistChanges(r).join(QStringLiteral("; "));
      case TfrmHistory::ehcLate: return late ? kLateText : QString();
      default: return {};
    }
  }

 private:
  const QVector<RHistRecord>& all_;
  const QVector<int>& shown_;
  int lateMonths_;
};

TfrmHistory::TfrmHistory(const QString& voucherDir, int lateMonths, const RHistScope& scope, QWidget* parent)
    : QDialog(parent), scopeFile_(scope.msFile), scopeTitle_(scope.msTitle), lateMonths_(lateMonths) {
  setObjectName(QStringLiteral("frmHistory"));
  BuildWindow();
  // Records are read after the widgets exist, since reading fills the problem label and the user
  // list.
  ReadRecords(voucherDir);
  // Setting the kind can already run Refresh through its signal; the explicit call covers a kind
  // at index 0, which is already current and sends no signal.
  kind_->setCurrentIndex(static_cast<int>(scope.meKind));
  Refresh();
  resize(980, 640);
}

void TfrmHistory::BuildWindow() {
  auto* layout = new QVBoxLayout(this);
  auto* filters = new QHBoxLayout;
  // The label becomes the box's buddy, so its & mnemonic moves focus to the box.
  const auto labelled = [this, filters](const QString& caption, QWidget* w) {
    auto* label = new QLabel(caption, this);
    label->setBuddy(w);
    filters->addWidget(label);
    filters->addWidget(w);
  };
  from_ = new QLineEdit(this);
  to_ = new QLineEdit(this);
  for (QLineEdit* box : {from_, to_}) {
    box->setPlaceholderText(QStringLiteral("yyyy/mm/dd"));
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00")) + 16);
    // Every keystroke filters again; FilterOfBoxes marks a text that is no day in red.
    connect(box, &QLineEdit::textChanged, this, [this] { Refresh(); });
  }
  labelled(QStringLiteral("変更日(&F)"), from_);
  labelled(QStringLiteral("～(&T)"), to_);
  user_ = new QComboBox(this);
  labelled(QStringLiteral("入力者(&U)"), user_);
  kind_ = new QComboBox(this);
  // Items are added in EHistKind order, so a combo index casts straight back to the kind.
  for (int k = 0; k < kHistKindCount; ++k) kind_->addItem(HistKindText(static_cast<EHistKind>(k)));
  labelled(QStringLiteral("種類(&K)"), kind_);
  lateOnly_ = new QCheckBox(QStringLiteral("遅延入力のみ(&L)"), this);
  lateOnly_->setToolTip(QStringLiteral("伝票日付から%1か月を過ぎて追加・変更された伝票").arg(lateMonths_));
  filters->addWidget(lateOnly_);
  filters->addStretch();
  layout->addLayout(filters);
  connect(user_, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
  connect(kind_, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
  connect(lateOnly_, &QCheckBox::toggled, this, [this] { Refresh(); });

  problems_ = new QLabel(this);
  problems_->setWordWrap(true);
  problems_->setStyleSheet(QStringLiteral("color: #b00000;"));
  problems_->hide();
  layout->addWidget(problems_);

  auto* split = new QSplitter(Qt::Vertical, this);
  // The table model is made on the dialog's own vectors, before any record is read.
  table_ = new THistRecordTable(all_, shown_, lateMonths_, this);
  records_ = new QTableView(split);
  records_->setModel(table_);
  records_->setSelectionBehavior(QAbstractItemView::SelectRows);
  records_->setSelectionMode(QAbstractItemView::SingleSelection);
  records_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  records_->verticalHeader()->hide();
  records_->verticalHeader()->setDefaultSectionSize(records_->fontMetrics().height() + 6);
  records_->horizontalHeader()->setStretchLastSection(false);
  records_->horizontalHeader()->setSectionResizeMode(ehcChanges, QHeaderView::Stretch);
  const QFontMetrics m = records_->fontMetrics();
  records_->setColumnWidth(ehcTime, m.horizontalAdvance(QStringLiteral("0000/00/00 00:00:00")) + 12);
  records_->setColumnWidth(ehcUser, m.horizontalAdvance(QStringLiteral("入力者名入力")) + 12);
  records_->setColumnWidth(ehcKind, m.horizontalAdvance(QStringLiteral("台帳項目追加")) + 12);
  records_->setColumnWidth(ehcNumber, m.horizontalAdvance(QStringLiteral("000000")) + 12);
  records_->setColumnWidth(ehcDate, m.horizontalAdvance(QStringLiteral("0000/00/00")) + 12);
  records_->setColumnWidth(ehcLate, m.horizontalAdvance(kLateText) + 12);
  // The field table follows the list's current row, also when Refresh moves it.
  connect(records_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { ShowFields(); });
  connect(records_, &QTableView::activated, this, [this] { ShowRecordFile(); });

  fields_ = new QTableWidget(0, ehfCount, split);
  fields_->setHorizontalHeaderLabels(
      {QString(), QStringLiteral("項目"), QStringLiteral("変更前"), QStringLiteral("変更後")});
  fields_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  fields_->setSelectionBehavior(QAbstractItemView::SelectRows);
  fields_->verticalHeader()->hide();
  fields_->verticalHeader()->setDefaultSectionSize(fields_->fontMetrics().height() + 6);
  fields_->setColumnWidth(ehfMark, m.horizontalAdvance(kChangedMark) + 16);
  fields_->setColumnWidth(ehfLabel, m.horizontalAdvance(QStringLiteral("10行目 借方金額")) + 16);
  fields_->horizontalHeader()->setSectionResizeMode(ehfOld, QHeaderView::Stretch);
  fields_->horizontalHeader()->setSectionResizeMode(ehfNew, QHeaderView::Stretch);
  split->addWidget(records_);
  split->addWidget(fields_);
  // The fields of one record want room as much as the list does.
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 1);
  layout->addWidget(split, 1);

  auto* buttons = new QHBoxLayout;
  count_ = new QLabel(this);
  buttons->addWidget(count_);
  buttons->addStretch();
  voucher_ = new QPushButton(QStringLiteral("この伝票の履歴(&V)"), this);
  whole_ = new QPushButton(QStringLiteral("全体(&A)"), this);
  auto* close = new QPushButton(QStringLiteral("閉じる"), this);
  // Enter on the list narrows it; no button takes Enter from the list.
  for (QPushButton* b : {voucher_, whole_, close}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  connect(voucher_, &QPushButton::clicked, this, [this] { ShowRecordFile(); });
  connect(whole_, &QPushButton::clicked, this, [this] { ShowWholeBook(); });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  records_->setFocus();
}

void TfrmHistory::ReadRecords(const QString& voucherDir) {
  RHistoryRead read = ReadHistory(voucherDir);
  QStringList problems;
  // A book without history yet gets a notice instead of an empty, unexplained list.
  if (!read.mbFound) problems << QStringLiteral("この帳簿にはまだ履歴がありません(最初の保存で始まります)。");
  if (!read.msError.isEmpty()) problems << QStringLiteral("履歴を読み込めません:") + read.msError;
  // At most kProblemsShown are named; e.g. with five problems three are named and one line counts
  // the other two.
  for (int i = 0; i < read.maProblems.size() && i < kProblemsShown; ++i) problems << read.maProblems[i];
  if (read.maProblems.size() > kProblemsShown)
    problems << QStringLiteral("ほか %1 件の異常があります。").arg(read.maProblems.size() - kProblemsShown);
  problems_->setText(problems.join(u'\n'));
  // The label shows only when there is something to say.
  problems_->setVisible(!problems.isEmpty());
  all_ = std::move(read.maRecords);
  // Signals of the user list are blocked while it is filled, so adding the first item, which
  // becomes current, runs no Refresh; the constructor's own Refresh follows.
  const QSignalBlocker block(user_);
  user_->addItem(kAllUsers);
  user_->addItems(HistUsers(all_));
}

RHistFilter TfrmHistory::FilterOfBoxes() const {
  RHistFilter f;
  bool fromOk = true;
  bool toOk = true;
  f.mdFrom = DayOfBox(from_, &fromOk);
  f.mdTo = DayOfBox(to_, &toOk);
  // Red text marks a box whose text reads as no day; its date is then invalid.
  from_->setStyleSheet(fromOk ? QString() : QStringLiteral("color: #b00000;"));
  to_->setStyleSheet(toOk ? QString() : QStringLiteral("color: #b00000;"));
  // Index 0 is the all-users item and gives an empty user, meaning any user.
  f.msUser = user_->currentIndex() > 0 ? user_->currentText() : QString();
  // qMax turns -1, the index of a combo with no current item, into the first kind.
  f.meKind = static_cast<EHistKind>(qMax(0, kind_->currentIndex()));
  f.mbLateOnly = lateOnly_->isChecked();
  f.miLateMonths = lateMonths_;
  return f;
}

void TfrmHistory::Refresh() {
  const RHistFilter filter = FilterOfBoxes();
  QVector<int> candidates;
  // Without a scope every record is a candidate; otherwise HistRecordsOfFile picks those of the
  // scope file.
  if (scopeFile_.isEmpty()) {
    candidates.reserve(all_.size());
    for (int i = 0; i < all_.size(); ++i) candidates << i;
  } else {
    candidates = HistRecordsOfFile(all_, scopeFile_);
  }
  shown_.clear();
  for (int i : candidates) {
    if (HistRecordPasses(all_[i], filter)) shown_ << i;
  }
  // The reset must come after shown_ is rebuilt and before a row is made current, or the view
  // would use stale rows.
  table_->Reset();
  // The last shown row becomes current and is scrolled to by the view.
  if (!shown_.isEmpty()) records_->setCurrentIndex(table_->index(static_cast<int>(shown_.size()) - 1, ehcTime));
  // Called directly as well, so an empty list, where no row becomes current, clears the field
  // table.
  ShowFields();
  count_->setText(QStringLiteral("%1 件を表示(記録 全 %2 件)").arg(shown_.size()).arg(all_.size()));
  // The whole-book button only makes sense while the list is narrowed to one file.
  whole_->setEnabled(!scopeFile_.isEmpty());
  UpdateCaption();
}

void TfrmHistory::UpdateCaption() {
  QString what = QStringLiteral("帳簿全体");
  // The caption names the narrowed scope; otherwise the deleted-vouchers kind gets its own name;
  // otherwise the whole book.
  if (!scopeFile_.isEmpty())
    what = scopeTitle_;
  else if (kind_->currentIndex() == static_cast<int>(EHistKind::Delete))
    what = QStringLiteral("削除された伝票");
  setWindowTitle(QStringLiteral("変更履歴 - ") + what);
}

const RHistRecord* TfrmHistory::RecordAt(int row) const {
  // Null for no current row (-1) or a row outside the shown records.
  return row >= 0 && row < shown_.size() ? &all_[shown_[row]] : nullptr;
}

QString TfrmHistory::CellText(int row, int column) const {
  // The same text the list draws for that cell.
  return table_->data(table_->index(row, column), Qt::DisplayRole).toString();
}

int TfrmHistory::RowCount() const { return table_->rowCount(); }

void TfrmHistory::ShowFields() {
  const RHistRecord* r = RecordAt(records_->currentIndex().row());
  fields_->setRowCount(0);
  // The button is enabled under the same conditions ShowRecordFile checks, so it never does
  // nothing.
  voucher_->setEnabled(r && !r->msFile.isEmpty() && r->msFile != scopeFile_);
  if (!r) return;
  QVector<RHistFieldPair> pairs = HistFieldPairs(*r);
  // A hash row is added when either side has a hash, marked changed when they differ.
  if (!r->msOldHash.isEmpty() || !r->msNewHash.isEmpty())
    pairs << RHistFieldPair{QStringLiteral("SHA-256"), r->msOldHash, r->msNewHash, r->msOldHash != r->msNewHash};
  // The note appears on the new side only and is never marked changed.
  if (!r->msNote.isEmpty()) pairs << RHistFieldPair{QStringLiteral("備考"), QString(), r->msNote, false};
  fields_->setRowCount(static_cast<int>(pairs.size()));
  QFont bold = fields_->font();
  bold.setBold(true);
  for (int i = 0; i < pairs.size(); ++i) {
    const RHistFieldPair& p = pairs[i];
    const QStringList texts = {p.mbChanged ? kChangedMark : QString(), p.msLabel, p.msOld, p.msNew};
    for (int c = 0; c < ehfCount; ++c) {
      auto* item = new QTableWidgetItem(texts[c]);
      // Each cell also carries the changed flag under kChangedRole, besides the colour and bold
      // font.
      item->setData(kChangedRole, p.mbChanged);
      if (p.mbChanged) {
        item->setBackground(kChangedBack);
        item->setFont(bold);
      }
      fields_->setItem(i, c, item);
    }
  }
}

void TfrmHistory::ShowRecordFile() {
  const RHistRecord* r = RecordAt(records_->currentIndex().row());
  if (!r || r->msFile.isEmpty() || r->msFile == scopeFile_) return;
  QString file = r->msFile;
  // An image's record leads to its voucher ("X.FLDR/a.jpg": "X.DEN").
  if (IsHistImagePath(file)) {
    const QString folder = HistImageFolderOf(file);
    // The voucher file is the image folder's name up to its last dot, with .DEN added.
    file = folder.left(folder.lastIndexOf(u'.')) + QStringLiteral(".DEN");
  }
  const QString number = r->msNumber;
  // An action starting with item- belongs to a ledger item, so the title names the ledger instead
  // of a voucher.
  const bool item = r->msAction.startsWith(QStringLiteral("item-"));
  scopeFile_ = file;
  scopeTitle_ = (item ? QStringLiteral("固定資産台帳 ") : QStringLiteral("伝票 ")) + number;
  // A deleted voucher's versions are all its kinds of change.
  const QSignalBlocker block(kind_);
  // With the kind's signal blocked, Refresh below runs only once, with the new scope already set.
  kind_->setCurrentIndex(static_cast<int>(EHistKind::All));
  Refresh();
}

void TfrmHistory::ShowWholeBook() {
  // Only the scope is cleared; the date, user, kind and late filters stay as they are.
  scopeFile_.clear();
  scopeTitle_.clear();
  Refresh();
}
