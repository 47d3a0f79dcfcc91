/*
 * Builds the chart window's controls once and draws through one path. Combo choices and account
 * toggles call Refresh at once, while book changes call RefreshLater, which marks the chart stale
 * and restarts a single-shot timer. Refresh draws only when the window is visible and mayBuild
 * allows; it builds new data from Request and the current settings and swaps the view's chart.
 * Reload refills years, users and accounts, keeping choices still offered, and showEvent runs it
 * when the chart went stale while hidden. Saving and copying use the last drawn data at ImageSize.
 */
#include "ui/chart_window.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "charts/draw/chart_figure.h"
#include "core/tallyo_error.h"
#include "core/ui_interfaces.h"
#include "ui/bllon_msg.h"

namespace {

// Changes that come in a row (a paste of many vouchers) draw once, this
// long after the last.
constexpr int kRefreshDelayMs = 300;
constexpr int kMonthsInYear = 12;

const QString kWholeBook = QStringLiteral("(総合)");

// ShowChoicesOfKind and Request both consult this, so a hidden user box never adds a user to the
// request.
bool HasUser(EChartKind kind) {
  return kind == EChartKind::Household || kind == EChartKind::HouseholdExpenses || kind == EChartKind::Balance;
}

}  // namespace

TfrmChart::TfrmChart(TBook& book, std::function<RChartSettings()> settings, std::function<bool()> mayBuild,
                     const std::function<QAction*(ECmd)>& actionOf, QWidget* parent)
    : TTallyoSubForm(parent), book_(book), settings_(std::move(settings)), mayBuild_(std::move(mayBuild)) {
  setObjectName(QStringLiteral("frmChart"));
  setWindowTitle(QStringLiteral("グラフ"));
  // Every start replaces the pending timeout, and Refresh stops the timer, so a direct draw
  // cancels a waiting one.
  refresh_.setSingleShot(true);
  refresh_.setInterval(kRefreshDelayMs);
  connect(&refresh_, &QTimer::timeout, this, [this] { Refresh(); });
  BuildControls(actionOf);
}

TfrmChart::~TfrmChart() = default;

void TfrmChart::BuildControls(const std::function<QAction*(ECmd)>& actionOf) {
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(2, 2, 2, 2);
  top->setSpacing(2);
  auto* bar = new QHBoxLayout;
  bar->setSpacing(6);
  top->addLayout(bar);
  auto label = [&](const QString& text) {
    auto* l = new QLabel(text, this);
    bar->addWidget(l);
    return l;
  };
  label(QStringLiteral("種類"));
  kind_ = new QComboBox(this);
  kind_->setObjectName(QStringLiteral("cmbChartKind"));
  // Each item's data is its enum value, which Kind and Choose rely on.
  for (int i = 0; i < kChartKindCount; ++i) kind_->addItem(ChartKindCaption(static_cast<EChartKind>(i)), i);
  bar->addWidget(kind_);
  label(QStringLiteral("年"));
  year_ = new QComboBox(this);
  year_->setObjectName(QStringLiteral("cmbChartYear"));
  bar->addWidget(year_);
  monthLabel_ = label(QStringLiteral("月"));
  month_ = new QComboBox(this);
  month_->setObjectName(QStringLiteral("cmbChartMonth"));
  // Month data 0 means the whole year and 1 to 12 the months; Request passes it only for breakdown
  // kinds.
  month_->addItem(QStringLiteral("年間"), 0);
  for (int m = 1; m <= kMonthsInYear; ++m) month_->addItem(MonthLabel(m), m);
  bar->addWidget(month_);
  userLabel_ = label(QStringLiteral("入力者"));
  user_ = new QComboBox(this);
  user_->setObjectName(QStringLiteral("cmbChartUser"));
  bar->addWidget(user_);
  accounts_ = new QToolButton(this);
  accounts_->setObjectName(QStringLiteral("btnChartAccounts"));
  accounts_->setText(QStringLiteral("科目"));
  accounts_->setPopupMode(QToolButton::InstantPopup);
  accountMenu_ = new QMenu(accounts_);
  accounts_->setMenu(accountMenu_);
  bar->addWidget(accounts_);
  bar->addStretch(1);
  for (ECmd id : {ECmd::ChartSaveImage, ECmd::ChartCopyImage}) {
    auto* button = new QToolButton(this);
    button->setDefaultAction(actionOf(id));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(button);
  }

  view_ = new QChartView(this);
  view_->setObjectName(QStringLiteral("chartView"));
  view_->setRenderHint(QPainter::Antialiasing);
  view_->setFrameShape(QFrame::NoFrame);
  // The view starts with a chart of the empty data, so it always holds one for Refresh to replace.
  view_->setChart(NewChart(data_));
  top->addWidget(view_, 1);

  // Activating any box re-applies which choices the kind shows, then draws at once instead of
  // after the delay.
  for (QComboBox* box : {kind_, year_, month_, user_}) {
    connect(box, &QComboBox::activated, this, [this] {
      ShowChoicesOfKind();
      Refresh();
    });
  }
  ShowChoicesOfKind();
}

void TfrmChart::GetDefWinPos(int& top, int& left, int& width, int& height) const {
  const RWinStat& p = kChartDefault.mrPlacement;
  top = p.miTop;
  left = p.miLeft;
  width = p.miWidth;
  height = p.miHeight;
}

void TfrmChart::SetBookYear(int year) {
  bookYear_ = year;
  year_->clear();  // the year chosen is the book's again
  Reload();
}

void TfrmChart::FillYears() {
  // No years are offered while mayBuild is false.
  QList<int> years = mayBuild_() ? ChartYearsOf(book_) : QList<int>{};
  // The book year, unless no voucher is dated in it (a book year set
  // ahead): then the latest year of the vouchers.
  const int fallback = years.contains(bookYear_) || years.isEmpty() ? bookYear_ : years.last();
  // The current selection wins; after SetBookYear clears the box, the fallback does. For example,
  // if ChartYearsOf returns 2023 and 2024 for book year 2025, the fallback is 2024, while 2025 is
  // still added and sorted last.
  const int chosen = year_->currentData().isValid() ? year_->currentData().toInt() : fallback;
  if (bookYear_ > 0 && !years.contains(bookYear_)) years << bookYear_;
  std::sort(years.begin(), years.end());
  year_->clear();
  for (int y : years) year_->addItem(QString::number(y) + QStringLiteral("年"), y);
  // The lookup falls back from the kept choice to the fallback year to the last entry; with an
  // empty box, count() - 1 is -1 and nothing is selected.
  int at = year_->findData(chosen);
  if (at < 0) at = year_->findData(fallback);
  if (at < 0) at = year_->count() - 1;
  year_->setCurrentIndex(at);
}

void TfrmChart::FillUsers() {
  // Index 0 is the whole-book entry, so only a named user is remembered; a user no longer in the
  // book falls back to index 0.
  const QString chosen = user_->currentIndex() > 0 ? user_->currentText() : QString();
  user_->clear();
  user_->addItem(kWholeBook);
  user_->addItems(ChartUsersOf(book_));
  const int at = chosen.isEmpty() ? 0 : user_->findText(chosen);
  user_->setCurrentIndex(std::max(at, 0));
}

void TfrmChart::FillAccounts() {
  const QStringList chosen = ChosenAccounts();
  // The menu is rebuilt from AccountsOfBalanceChart, re-checking the names that were checked, and
  // each toggle draws at once.
  accountMenu_->clear();
  for (const QString& name : AccountsOfBalanceChart(book_)) {
    QAction* a = accountMenu_->addAction(name);
    a->setCheckable(true);
    a->setChecked(chosen.contains(name));
    connect(a, &QAction::toggled, this, [this] { Refresh(); });
  }
}

QStringList TfrmChart::ChosenAccounts() const {
  QStringList out;
  for (QAction* a : accountMenu_->actions()) {
    if (a->isChecked()) out << a->text();
  }
  return out;
}

void TfrmChart::ShowChoicesOfKind() {
  const EChartKind kind = Kind();
  const bool breakdown = IsBreakdownKind(kind);
  monthLabel_->setVisible(breakdown);
  month_->setVisible(breakdown);
  userLabel_->setVisible(HasUser(kind));
  user_->setVisible(HasUser(kind));
  accounts_->setVisible(kind == EChartKind::Balance);
}

EChartKind TfrmChart::Kind() const { return static_cast<EChartKind>(kind_->currentData().toInt()); }

RChartRequest TfrmChart::Request() const {
  RChartRequest r;
  r.kind = Kind();
  // Without a valid year item the book year is requested; the whole-book user entry sends no user.
  r.year = year_->currentData().isValid() ? year_->currentData().toInt() : bookYear_;
  if (IsBreakdownKind(r.kind)) r.month = month_->currentData().toInt();
  if (HasUser(r.kind) && user_->currentIndex() > 0) r.user = user_->currentText();
  if (r.kind == EChartKind::Balance) r.accounts = ChosenAccounts();
  return r;
}

void TfrmChart::Choose(EChartKind kind, int year, int month, const QString& user, const QStringList& accounts) {
  // A year missing from the box is added so it can be selected, and an unknown month or user falls
  // back to index 0. Checks change with signals blocked, so the final Refresh is the only draw.
  kind_->setCurrentIndex(kind_->findData(static_cast<int>(kind)));
  if (year_->findData(year) < 0) year_->addItem(QString::number(year) + QStringLiteral("年"), year);
  year_->setCurrentIndex(year_->findData(year));
  month_->setCurrentIndex(std::max(month_->findData(month), 0));
  user_->setCurrentIndex(user.isEmpty() ? 0 : std::max(user_->findText(user), 0));
  for (QAction* a : accountMenu_->actions()) {
    const QSignalBlocker quiet(a);
    a->setChecked(accounts.contains(a->text()));
  }
  ShowChoicesOfKind();
  Refresh();
}

void TfrmChart::Reload() {
  // While the book may not be built, refilling waits: the chart is only marked stale and tried
  // again after the delay.
  if (!mayBuild_()) {
    RefreshLater();
    return;
  }
  FillYears();
  FillUsers();
  FillAccounts();
  Refresh();
}

void TfrmChart::RefreshLater() {
  stale_ = true;
  // A hidden window keeps only the stale mark, and showEvent reloads it.
  if (isVisible()) refresh_.start();
}

void TfrmChart::Refresh() {
  refresh_.stop();
  if (!isVisible()) {
    // Drawn when shown, at the size it is shown at: a chart laid out in a
    // window not yet shown keeps the cut-short axis titles of that layout.
    stale_ = true;
    return;
  }
  if (!mayBuild_()) {
    RefreshLater();
    return;
  }
  RChartData data;
  NullProgress progress;
  try {
    // When BuildChart returns false, the previous data, chart and stale mark stay as they were.
    if (!BuildChart(book_, Request(), settings_(), progress, data)) return;
  } catch (const ETallyoError&) {
    // The book is between two states (a load under way): drawn later.
    RefreshLater();
    return;
  }
  data_ = std::move(data);
  stale_ = false;
  // setChart releases the view's ownership of the previous chart, so it is deleted here once the
  // new one is set.
  QChart* old = view_->chart();
  view_->setChart(NewChart(data_));
  delete old;
}

void TfrmChart::showEvent(QShowEvent* event) {
  TTallyoSubForm::showEvent(event);
  if (stale_) Reload();
}

QSize TfrmChart::ImageSize() const {
  const QSize size = view_->size();
  // An invalid view, or one smaller than kChartMinSide on either side, exports at
  // kChartDefaultSize.
  return size.isValid() && size.width() >= kChartMinSide && size.height() >= kChartMinSide ? size : kChartDefaultSize;
}

bool TfrmChart::SaveImageTo(const QString& path) {
  QString error;
  if (WriteChartFile(data_, path, ImageSize(), error)) return true;
  ShowBllonMsg(this, QStringLiteral("ファイル出力に失敗しました:") + path + QStringLiteral("\r\n(") + error + ')',
               mb::IconError);
  return false;
}

void TfrmChart::SaveImageExecute() {
  QString filter;
  const QString path =
      QFileDialog::getSaveFileName(this, QStringLiteral("グラフの画像を保存"), data_.title + QStringLiteral(".png"),
                                   QStringLiteral("PNG画像 (*.png);;SVG画像 (*.svg)"), &filter);
  if (path.isEmpty()) return;
  QString target = path;
  // A name without .png or .svg gets the extension of the chosen filter: .svg when the filter text
  // contains svg, .png otherwise.
  if (!target.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive) &&
      !target.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
    target += filter.contains(QStringLiteral("svg")) ? QStringLiteral(".svg") : QStringLiteral(".png");
  }
  SaveImageTo(target);
}

// The copy uses the last drawn data, not a fresh build.
void TfrmChart::CopyImageExecute() { QGuiApplication::clipboard()->setImage(ChartImage(data_, ImageSize())); }
