/*
 * Holds the date as a TDateTime and shows it in two forms. While focused, the edit form is fully
 * selected and the calendar button sits inside the right end; after the focus leaves, the display
 * form from Format is shown. On Enter and on focus loss, EvalTypedDate turns the text into the
 * date, and only characters that IsDateEditChar allows get in. The calendar is built on first use
 * as a child of the top-level window. An application-wide focus watch hides it once the focus
 * moves elsewhere.
 */
#include "ui/fenk_date_edit.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QToolButton>
#include <algorithm>

#include "core/dates.h"
#include "ui/date_eval.h"

namespace {
constexpr int kButtonFontPointSize = 6;
// Day 1 of the date count.
const QDate kEarliestDate(1899, 12, 31);
}  // namespace

TFenkDateTimeEdit::TFenkDateTimeEdit(QWidget* parent) : TFenkEdit(parent) {
  lcCalBtn = new QToolButton(this);
  lcCalBtn->setText(QStringLiteral("▼"));
  QFont f = lcCalBtn->font();
  f.setPointSize(kButtonFontPointSize);
  lcCalBtn->setFont(f);
  lcCalBtn->setFocusPolicy(Qt::NoFocus);
  lcCalBtn->setCursor(Qt::ArrowCursor);
  lcCalBtn->hide();
  connect(lcCalBtn, &QToolButton::clicked, this, &TFenkDateTimeEdit::ToggleCalendar);
  connect(qApp, &QApplication::focusChanged, this, &TFenkDateTimeEdit::OnFocusChanged);
}

TFenkDateTimeEdit::~TFenkDateTimeEdit() {
  // The focus leaves a widget as it is destroyed; the application must not
  // call back into this half-destroyed edit then.
  disconnect(qApp, &QApplication::focusChanged, this, &TFenkDateTimeEdit::OnFocusChanged);
  // The calendar lives on the top-level window, not inside the edit.
  delete lcCalendar.data();
}

void TFenkDateTimeEdit::SetDate(TDateTime date) {
  ltDate = DateOf(date);
  Redraw();
}

void TFenkDateTimeEdit::SetFormat(const QString& format) {
  lsFormat = format;
  Redraw();
}

void TFenkDateTimeEdit::SetDefYear(const QString& year) { lsDefYear = NormalizeDefPart(year, 9999); }
void TFenkDateTimeEdit::SetDefMon(const QString& month) { lsDefMon = NormalizeDefPart(month, 12); }

bool TFenkDateTimeEdit::DateEval() {
  // The result's date is stored even when mbOk is false, so a bad entry still replaces the old
  // date.
  const RDateEvalResult r = EvalTypedDate(text(), lsDefYear, lsDefMon, DateOf(AppNow()), liBookYear);
  ltDate = r.mtDate;
  Redraw();
  return r.mbOk;
}

void TFenkDateTimeEdit::Redraw() {
  if (hasFocus()) {
    setText(DateEditText(ltDate));
    selectAll();
  } else {
    setText(DateDisplayText(ltDate, lsFormat));
  }
}

void TFenkDateTimeEdit::ResetFont() {
  if (lcCalendar) lcCalendar->setFont(font());
}

void TFenkDateTimeEdit::keyPressEvent(QKeyEvent* event) {
  // Enter is read first and then passed on, so the base classes still see the key after the date
  // is settled.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    DateEval();
    TFenkEdit::keyPressEvent(event);
    return;
  }
  const QString typed = event->text();
  // A key whose text holds any character outside the date set is swallowed whole. Keys with no
  // text, such as the arrows, pass through.
  if (!typed.isEmpty() && !std::all_of(typed.begin(), typed.end(), IsDateEditChar)) {
    event->accept();  // dropped
    return;
  }
  TFenkEdit::keyPressEvent(event);
}

void TFenkDateTimeEdit::inputMethodEvent(QInputMethodEvent* event) {
  // Text committed by the input method obeys the same character rule.
  QString committed = event->commitString();
  committed.removeIf([](QChar c) { return !IsDateEditChar(c); });
  if (committed == event->commitString()) {
    TFenkEdit::inputMethodEvent(event);
    return;
  }
  // A changed commit string needs a new event that keeps the original's preedit, attributes and
  // replacement range.
  QInputMethodEvent filtered(event->preeditString(), event->attributes());
  filtered.setCommitString(committed, event->replacementStart(), event->replacementLength());
  TFenkEdit::inputMethodEvent(&filtered);
}

// Entering always rewrites the text from the stored date, so text left over from a failed entry
// never returns.
void TFenkDateTimeEdit::focusInEvent(QFocusEvent* event) {
  TFenkEdit::focusInEvent(event);
  setText(DateEditText(ltDate));
  selectAll();
  PlaceButton();
  lcCalBtn->show();
  // Typed text must not run under the button.
  setTextMargins(0, 0, lcCalBtn->width(), 0);
}

// The focus is already gone here, so DateEval's redraw shows the display form. The button stays
// until OnFocusChanged sees where the focus went, so a move into the calendar keeps it.
void TFenkDateTimeEdit::focusOutEvent(QFocusEvent* event) {
  TFenkEdit::focusOutEvent(event);
  DateEval();
}

void TFenkDateTimeEdit::resizeEvent(QResizeEvent* event) {
  TFenkEdit::resizeEvent(event);
  PlaceButton();
}

void TFenkDateTimeEdit::changeEvent(QEvent* event) {
  TFenkEdit::changeEvent(event);
  if (event->type() == QEvent::EnabledChange && !isEnabled()) HideCalendarAndButton();
}

void TFenkDateTimeEdit::PlaceButton() {
  // The button is a square of the edit's height at its right edge. For example, an edit 120 by 22
  // puts it at x 98, sized 22 by 22.
  const int side = height();
  lcCalBtn->setGeometry(width() - side, 0, side, side);
}

bool TFenkDateTimeEdit::CalendarVisible() const { return lcCalendar && lcCalendar->isVisible(); }

void TFenkDateTimeEdit::ToggleCalendar() {
  if (CalendarVisible()) {
    lcCalendar->hide();
  } else {
    ShowCalendar();
  }
}

void TFenkDateTimeEdit::ShowCalendar() {
  QWidget* top = window();
  if (!lcCalendar) {
    lcCalendar = new QCalendarWidget(top);
    lcCalendar->setMinimumDate(kEarliestDate);
    lcCalendar->setAutoFillBackground(true);
    lcCalendar->setFont(font());
    lcCalendar->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    lcCalendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Only a day clicked or chosen with Enter is a pick; paging months is not.
    connect(lcCalendar, &QCalendarWidget::clicked, this, &TFenkDateTimeEdit::OnDayPicked);
    connect(lcCalendar, &QCalendarWidget::activated, this, &TFenkDateTimeEdit::OnDayPicked);
  } else if (lcCalendar->parentWidget() != top) {
    lcCalendar->setParent(top);
  }
  const QDate current = DecodeDate(ltDate);
  if (current.isValid()) {
    lcCalendar->setSelectedDate(current);
    lcCalendar->setCurrentPage(current.year(), current.month());
  }
  lcCalendar->adjustSize();
  const QPoint buttonBottomRight = lcCalBtn->mapTo(top, QPoint(lcCalBtn->width(), lcCalBtn->height()));
  // The calendar is right-aligned with the button, just below it, and clamped at the window's left
  // edge. With the button's bottom-right at (300, 80), a calendar 250 wide gets left 50 and top
  // 80; one 350 wide gets left 0.
  const int left = std::max(0, buttonBottomRight.x() - lcCalendar->width());
  lcCalendar->move(left, buttonBottomRight.y());
  lcCalendar->raise();
  lcCalendar->show();
}

void TFenkDateTimeEdit::HideCalendarAndButton() {
  if (lcCalendar) lcCalendar->hide();
  lcCalBtn->hide();
  setTextMargins(0, 0, 0, 0);
}

bool TFenkDateTimeEdit::InsideCalendar(const QWidget* w) const {
  return lcCalendar && w && (w == lcCalendar || lcCalendar->isAncestorOf(w));
}

void TFenkDateTimeEdit::OnFocusChanged(QWidget*, QWidget* now) {
  // Focus leaving the program's windows altogether changes nothing.
  if (!now || now == this || now == lcCalBtn || InsideCalendar(now)) return;
  if (lcCalBtn->isVisible() || CalendarVisible()) HideCalendarAndButton();
}

void TFenkDateTimeEdit::OnDayPicked(const QDate& date) {
  ltDate = EncodeDate(date);
  lcCalendar->hide();
  setFocus(Qt::OtherFocusReason);
  Redraw();
  if (OnCalChange) OnCalChange(this);
}
