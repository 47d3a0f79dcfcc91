// A date field: an edit holding one date (0 for none) that reads short and
// era forms as typed, shows the date in a display format when left, and
// offers a month calendar from a small button at its right end.
#pragma once

#include <QCalendarWidget>
#include <QPointer>

#include "core/types.h"
#include "ui/fenk_edit.h"
class QToolButton;

class TFenkDateTimeEdit : public TFenkEdit {
  Q_OBJECT

 public:
  explicit TFenkDateTimeEdit(QWidget* parent = nullptr);
  ~TFenkDateTimeEdit() override;

  TDateTime Date() const { return ltDate; }
  void SetDate(TDateTime date);
  // Display format after leaving ("m" month, "d" day); empty: "yyyy/mm/dd".
  const QString& Format() const { return lsFormat; }
  void SetFormat(const QString& format);
  // The year and month used when the typed text has none; empty for none.
  const QString& DefYear() const { return lsDefYear; }
  void SetDefYear(const QString& year);
  // The western year of the open book, taken by a date typed without one
  // when no default year is set; 0: today's year.
  void SetBookYear(int year) { liBookYear = year; }
  const QString& DefMon() const { return lsDefMon; }
  void SetDefMon(const QString& month);

  // Reads the typed text into the date and redraws it. False when the text
  // was not a possible date (the date is then today's).
  bool DateEval();
  // Gives the calendar the edit's font.
  void ResetFont();

  // Called after a day was picked in the calendar.
  TNotifyEvent OnCalChange;

  QToolButton* CalendarButton() const { return lcCalBtn; }
  QCalendarWidget* Calendar() const { return lcCalendar; }  // null until first opened
  bool CalendarVisible() const;
  void ToggleCalendar();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Redraw();
  void PlaceButton();
  void ShowCalendar();
  void HideCalendarAndButton();
  void OnFocusChanged(QWidget* old, QWidget* now);
  void OnDayPicked(const QDate& date);
  bool InsideCalendar(const QWidget* w) const;

  TDateTime ltDate = 0;
  QString lsFormat;
  QString lsDefYear;
  QString lsDefMon;
  int liBookYear = 0;
  QToolButton* lcCalBtn = nullptr;
  QPointer<QCalendarWidget> lcCalendar;
};
