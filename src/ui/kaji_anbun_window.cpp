/*
 * A dialog for a year's split of expense accounts between business and household (家事按分). It reads
 * the allocation table from the voucher folder. The user sets each account's business percent from
 * the first day of the year and its household category, and the grid shows the plan that
 * PlanAllocation makes from them. Each edit changes table_ in memory and rebuilds the whole grid
 * through Refresh. Grid signals are ignored while filling_ is set and run as queued calls, so the
 * grid is never rebuilt from inside its own signal. 保存 writes the table under the book lock; 計上
 * saves first and then passes the year to the runner.
 */
#include "ui/kaji_anbun_window.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <chrono>

#include "accounts/allocation_category.h"
#include "book/book.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/ui_interfaces.h"
#include "storage/book_lock.h"

namespace {

constexpr int kFirstYear = 1990;
constexpr int kLastYear = 2100;
// How long SaveTable waits for the book lock.
constexpr std::chrono::seconds kTableLockWait{10};

// These become the grid's column headings in this order, so the order must match the column values
// used with setItem.
const char16_t* const kHeadings[] = {u"科目",   u"本年合計", u"事業割合(%)", u"期中の変更",
                                     u"家事分", u"事業分",   u"家計科目",    u"計上"};

QTableWidgetItem* Cell(const QString& text, bool editable = false, bool number = false) {
  auto* item = new QTableWidgetItem(text);
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (editable) flags |= Qt::ItemIsEditable;
  item->setFlags(flags);
  if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return item;
}

// The shares of the year after its first day, as "7/1から50%".
QString LaterShares(const RAccountAllocation* a, int year) {
  if (!a) return QString();
  const TDateTime first = EncodeDate(year, 1, 1);
  const TDateTime last = EncodeDate(year, 12, 31);
  QStringList parts;
  for (const RBusinessShare& s : a->shares) {
    // A share starting on or before 1 January is the year's opening share, which goes in the
    // percent column. A share starting after 31 December belongs to a later year. Only the shares
    // in between are listed: for example, one from 1 July at 50 gives 7/1から followed by the
    // percent text.
    if (s.mtFrom <= first || s.mtFrom > last) continue;
    const QDate d = DecodeDate(s.mtFrom);
    parts << QStringLiteral("%1/%2から").arg(d.month()).arg(d.day()) + SharePercentText(s.myPercent);
  }
  return parts.join(QLatin1Char(' '));
}

}  // namespace

// Saving and 計上 stay disabled when the table cannot be read or the book is in RefMode.
TfrmKajiAnbun::TfrmKajiAnbun(TBook& book, IPrompt& prompt, int year, TRun run, QWidget* parent)
    : QDialog(parent), book_(book), prompt_(prompt), runner_(std::move(run)) {
  setObjectName(QStringLiteral("frmKajiAnbun"));
  setWindowTitle(QStringLiteral("家事按分"));
  auto* top = new QVBoxLayout(this);

  auto* head = new QHBoxLayout;
  year_ = new QSpinBox(this);
  year_->setObjectName(QStringLiteral("edtYear"));
  year_->setRange(kFirstYear, kLastYear);
  year_->setValue(year);
  head->addWidget(new QLabel(QStringLiteral("年度"), this));
  head->addWidget(year_);
  head->addStretch();
  top->addLayout(head);

  grid_ = new QTableWidget(0, ecCount, this);
  grid_->setObjectName(QStringLiteral("grdAnbun"));
  QStringList headings;
  for (const char16_t* h : kHeadings) headings << QString::fromUtf16(h);
  grid_->setHorizontalHeaderLabels(headings);
  grid_->verticalHeader()->hide();
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setMinimumWidth(760);
  top->addWidget(grid_, 1);

  state_ = new QLabel(this);
  state_->setObjectName(QStringLiteral("lblState"));
  top->addWidget(state_);

  auto* buttons = new QHBoxLayout;
  save_ = new QPushButton(QStringLiteral("保存(&S)"), this);
  save_->setObjectName(QStringLiteral("btnSave"));
  run_ = new QPushButton(QStringLiteral("計上(&R)"), this);
  run_->setObjectName(QStringLiteral("btnRun"));
  auto* close = new QPushButton(QStringLiteral("閉じる(&C)"), this);
  close->setObjectName(QStringLiteral("btnClose"));
  buttons->addStretch();
  buttons->addWidget(save_);
  buttons->addWidget(run_);
  buttons->addWidget(close);
  top->addLayout(buttons);

  QString error;
  // If reading fails, the error is shown and readable_ stays false, which makes SaveTable refuse;
  // a table that could not be read is never written over.
  readable_ = ReadAllocationFile(book_.Folders().msDenpyoDir, table_, &error);
  if (!readable_) prompt_.ShowMessage(error, mb::OK | mb::IconError);
  const bool changeable = readable_ && !book_.RefMode();
  save_->setEnabled(changeable);
  run_->setEnabled(changeable);

  connect(year_, &QSpinBox::valueChanged, this, [this] { Refresh(); });
  connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    // Only the percent column is editable here. The item changes made by Refresh itself are
    // skipped through filling_.
    if (filling_ || item->column() != ecShare) return;
    // The grid is filled anew: not while it is still in this signal.
    const int row = item->row();
    // The row and text are copied now, because refilling the grid deletes this item.
    const QString text = item->text();
    QMetaObject::invokeMethod(
        this,
        [this, row, text] {
          // A text that does not parse leaves table_ unchanged and beeps. The grid is still
          // refilled, which puts the stored percent back in the cell.
          if (!SetShareText(row, text)) QApplication::beep();
        },
        Qt::QueuedConnection);
  });
  connect(save_, &QPushButton::clicked, this, [this] { SaveTable(); });
  connect(run_, &QPushButton::clicked, this, &TfrmKajiAnbun::RunNow);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  // Fills the grid for the starting year.
  Refresh();
  resize(sizeHint().width(), 420);
}

// Returns empty for a row that is outside the grid or has no account cell.
QString TfrmKajiAnbun::AccountAt(int row) const {
  const QTableWidgetItem* item = grid_->item(row, ecAccount);
  return item ? item->text() : QString();
}

// Rows are rebuilt on every refresh, so a deferred change finds its row again by account name.
// Returns -1 if the account is no longer listed.
int TfrmKajiAnbun::RowOf(const QString& account) const {
  for (int row = 0; row < grid_->rowCount(); ++row) {
    if (AccountAt(row) == account) return row;
  }
  return -1;
}

// An empty or blank text removes the account's share; any other text must parse as a percent.
// Returns false only when the text does not parse.
bool TfrmKajiAnbun::SetShareText(int row, const QString& text) {
  const QString account = AccountAt(row);
  if (account.isEmpty()) return false;
  bool ok = true;
  if (text.trimmed().isEmpty()) {
    RemoveBusinessShare(table_, account, 0);
  } else {
    Money percent = 0;
    ok = ParseSharePercent(text, percent);
    if (ok) SetBusinessShare(table_, account, percent, 0);
  }
  Refresh();
  return ok;
}

void TfrmKajiAnbun::SetCategory(int row, const QString& category) {
  const QString account = AccountAt(row);
  // With row -1, AccountAt gives an empty name, so a category chosen for an account that has since
  // left the grid is dropped.
  if (account.isEmpty() || filling_) return;
  SetAllocationCategory(table_, account, category);
  Refresh();
}

// Returns true only when the table was written.
bool TfrmKajiAnbun::SaveTable() {
  if (!readable_) return false;
  QString error;
  const TBookLock lock(book_.Folders().msDenpyoDir, kTableLockWait);
  // A lock that was not taken blocks the write only when someone else holds it; any other failure
  // to lock lets the write go ahead.
  if (!lock.Locked() && lock.HeldElsewhere()) {
    prompt_.ShowMessage(lock.Refusal(), mb::OK | mb::IconError);
    return false;
  }
  // The lock lives until this function returns, so it covers the write.
  if (!WriteAllocationFile(book_.Folders().msDenpyoDir, table_, book_.RefMode(), &error)) {
    prompt_.ShowMessage(error, mb::OK | mb::IconError);
    return false;
  }
  return true;
}

void TfrmKajiAnbun::RunNow() {
  // Nothing runs unless the table was saved first. The refresh afterwards shows the states the run
  // left.
  if (!SaveTable()) return;
  if (runner_) runner_(year_->value());
  Refresh();
}

void TfrmKajiAnbun::FillRow(int row, const RAllocationRow& r, const RAccountAllocation* a) {
  const int year = year_->value();
  // -1 means the account has no allocation, which leaves its percent cell empty.
  const Money atStart = a ? BusinessShareOn(*a, EncodeDate(year, 1, 1)) : -1;
  grid_->setItem(row, ecAccount, Cell(r.msAccount));
  grid_->setItem(row, ecTotal, Cell(FormatMoneyInt(r.myTotal), false, true));
  grid_->setItem(row, ecShare, Cell(atStart < 0 ? QString() : CurrToStr(atStart), true, true));
  grid_->setItem(row, ecLater, Cell(LaterShares(a, year)));
  // The 家事分 amount is shown only for an account with shares of its own.
  const bool shared = a && !a->shares.isEmpty();
  grid_->setItem(row, ecPrivate, Cell(shared ? FormatMoneyInt(r.myPrivate) : QString(), false, true));
  grid_->setItem(row, ecBusiness, Cell(FormatMoneyInt(r.myBusiness), false, true));
  // Each row gets its own category box. A change is queued and looks up its row by account name,
  // because the row may have moved by the time it runs.
  auto* box = new QComboBox(grid_);
  box->addItems(AllocationCategories(book_.Accounts()));
  box->setCurrentText(r.msCategory);
  const QString account = r.msAccount;
  connect(box, &QComboBox::currentTextChanged, this, [this, account](const QString& text) {
    if (filling_) return;
    QMetaObject::invokeMethod(
        this, [this, account, text] { SetCategory(RowOf(account), text); }, Qt::QueuedConnection);
  });
  grid_->setCellWidget(row, ecCategory, box);
  // The state is 未計上 when mbInStep is false, 計上済 when the account has shares or a booked amount,
  // and blank otherwise.
  QString state;
  if (!r.mbInStep) {
    state = QStringLiteral("未計上");
  } else if (shared || r.myBooked != 0) {
    state = QStringLiteral("計上済");
  }
  grid_->setItem(row, ecState, Cell(state));
}

void TfrmKajiAnbun::Refresh() {
  filling_ = true;
  const int year = year_->value();
  // Every expense account is planned, those without a share as wholly
  // business, so that the window shows each one's total.
  RAllocations shown = table_;
  TKamokuLst& accounts = book_.Accounts();
  for (int i = 0; i < accounts.CountKamokuLst(); ++i) {
    const QString name = accounts.CurrentNameAt(i);
    // Accounts with an empty name or with an allocation refusal are left out.
    if (name.isEmpty() || !AllocationRefusal(book_, name).isEmpty()) continue;
    const RAccountAllocation* a = FindAllocation(shown, name);
    // For example, an account never given a share is planned at kWholeShare from the first day, so
    // its whole total counts as business.
    if (!a || a->shares.isEmpty()) SetBusinessShare(shown, name, kWholeShare, 0);
  }
  const RAllocationPlan plan = PlanAllocation(book_, shown, year);
  grid_->setRowCount(0);
  QStringList pending;
  for (const RAllocationRow& r : plan.rows) {
    // The lookup uses table_, not shown, so shared tells whether the user set a share rather than
    // picking up the filled-in default.
    const RAccountAllocation* a = FindAllocation(table_, r.msAccount);
    const bool shared = a && !a->shares.isEmpty();
    // Drops an account that has no share of its own and a zero total and booked amount.
    if (!shared && r.myTotal == 0 && r.myBooked == 0) continue;
    const int row = grid_->rowCount();
    grid_->insertRow(row);
    FillRow(row, r, a);
    if (!r.mbInStep) pending << r.msAccount;
  }
  grid_->resizeColumnsToContents();
  state_->setText(pending.isEmpty() ? QStringLiteral("%1年分の家事分は計上済みです。").arg(year)
                                    : QStringLiteral("未計上: ") + pending.join(QStringLiteral("、")));
  // This is cleared last, so edits made after this refill are acted on again.
  filling_ = false;
}
