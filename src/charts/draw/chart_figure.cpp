/*
 * Draws chart figures with Qt Charts into a new QChart, a raster image or an SVG or PNG file.
 * NewChart applies the shared title, locale and legend settings, then picks one of three layouts
 * by kind: bars with lines for the monthly kinds, one horizontal bar per category for the
 * breakdowns, and daily lines for balances. Money values become yen doubles through Yen. The
 * amount axis always spans zero and reaches at least kLeastTop. ChartImage and WriteChartFile both
 * draw through Paint, which puts a new chart in a temporary scene, forces its layout and renders
 * it.
 */
#include "charts/draw/chart_figure.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QHorizontalBarSeries>
#include <QLineSeries>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QValueAxis>
#include <algorithm>

#include "core/numbers.h"

namespace {

// Colours of the series: income, spending, the line, then further lines.
const QColor kIncome(54, 118, 189);
const QColor kSpending(230, 126, 34);
const QColor kLine(39, 140, 70);
const QColor kMoreLines[] = {QColor(54, 118, 189), QColor(230, 126, 34), QColor(39, 140, 70),  QColor(155, 89, 182),
                             QColor(192, 57, 43),  QColor(22, 160, 133), QColor(127, 140, 141)};

// Font sizes in points.
constexpr int kTitlePoints = 13;
constexpr int kLabelPoints = 9;
constexpr qreal kLineWidth = 2.5;
// Grid lines of the amount axis.
constexpr int kAmountTicks = 6;
constexpr int kMonthsInYear = 12;
// The top of the amount axis of a chart without amounts, in yen.
constexpr double kLeastTop = 1000;

// Divides by kMoneyScale to give yen as a double, so fractions of a yen survive on the axes.
double Yen(Money value) { return static_cast<double>(value) / static_cast<double>(kMoneyScale); }

QLocale JapaneseLocale() { return QLocale(QLocale::Japanese, QLocale::Japan); }

QFont LabelFont() {
  QFont f;
  f.setPointSize(kLabelPoints);
  return f;
}

void SetUpChart(QChart& chart, const RChartData& data) {
  chart.setTitle(data.title);
  QFont title;
  title.setPointSize(kTitlePoints);
  title.setBold(true);
  chart.setTitleFont(title);
  // Amounts on the axes and in the labels with thousands separators.
  chart.setLocalizeNumbers(true);
  chart.setLocale(JapaneseLocale());
  chart.setBackgroundRoundness(0);
  chart.legend()->setAlignment(Qt::AlignBottom);
  chart.legend()->setFont(LabelFont());
}

QValueAxis* AmountAxis(double low, double high) {
  auto* axis = new QValueAxis;
  axis->setLabelFormat(QStringLiteral("%.0f"));
  axis->setLabelsFont(LabelFont());
  axis->setTitleText(QStringLiteral("金額(円)"));
  axis->setTitleFont(LabelFont());
  // The range always includes zero and tops out at no less than kLeastTop, so a chart whose
  // amounts are all zero still gets a usable axis. applyNiceNumbers may then widen it to round
  // tick values.
  axis->setRange(std::min(0.0, low), std::max(high, kLeastTop));
  axis->setTickCount(kAmountTicks);
  axis->applyNiceNumbers();
  return axis;
}

// The time axis below and the amount axis at the left, both attached to
// every series of the chart.
void AttachAxes(QChart& chart, QAbstractAxis* time, double low, double high) {
  chart.addAxis(time, Qt::AlignBottom);
  QValueAxis* amounts = AmountAxis(low, high);
  chart.addAxis(amounts, Qt::AlignLeft);
  // Only series already added to the chart get attached here, so every caller adds all its series
  // before calling this.
  for (QAbstractSeries* s : chart.series()) {
    s->attachAxis(time);
    s->attachAxis(amounts);
  }
}

void Bounds(const RChartSeries& s, double& low, double& high) {
  for (Money v : s.values) {
    low = std::min(low, Yen(v));
    high = std::max(high, Yen(v));
  }
}

// Bars per label, and lines over the same labels.
void BarsAndLines(QChart& chart, const RChartData& data) {
  auto* bars = new QBarSeries;
  QVector<QLineSeries*> lines;
  // Starting both bounds at 0 keeps zero inside the range even when every amount is positive, or
  // every amount is negative.
  double low = 0, high = 0;
  int bar = 0;
  for (const RChartSeries& s : data.series) {
    if (s.show == EChartShow::Hidden) continue;
    Bounds(s, low, high);
    if (s.show == EChartShow::Bar) {
      auto* set = new QBarSet(s.name);
      for (Money v : s.values) set->append(Yen(v));
      // Only the first drawn bar series gets kIncome; every later bar series gets kSpending.
      set->setColor(bar++ == 0 ? kIncome : kSpending);
      set->setBorderColor(set->color());
      bars->append(set);
    } else {
      auto* line = new QLineSeries;
      line->setName(s.name);
      // x is the label index, which matches the positions of the bar category axis, so the line
      // points sit over their bars.
      for (int i = 0; i < s.values.size(); ++i) line->append(i, Yen(s.values[i]));
      line->setPen(QPen(kLine, kLineWidth));
      line->setPointsVisible(true);
      lines << line;
    }
  }
  chart.addSeries(bars);
  for (QLineSeries* l : lines) chart.addSeries(l);
  auto* months = new QBarCategoryAxis;
  months->append(data.labels);
  months->setLabelsFont(LabelFont());
  AttachAxes(chart, months, low, high);
}

// One bar per category, the largest at the top, each labelled with its
// amount and share.
void Breakdown(QChart& chart, const RChartData& data) {
  chart.legend()->hide();
  if (data.series.isEmpty()) return;
  const RChartSeries& s = data.series.first();
  const Money total = SeriesTotal(s);
  auto* set = new QBarSet(s.name);
  set->setColor(data.kind == EChartKind::Expenses ? kSpending : kIncome);
  set->setBorderColor(set->color());
  QStringList labels;
  double high = 0;
  // Walks from the last value to the first, so the first category is appended last and is drawn at
  // the top of the horizontal bar axis.
  for (int i = static_cast<int>(s.values.size()) - 1; i >= 0; --i) {
    set->append(Yen(s.values[i]));
    high = std::max(high, Yen(s.values[i]));
    // Each category label carries its amount and its share of the series total. A value without a
    // label gets an empty name through QStringList::value.
    labels << QStringLiteral("%1  %2円 (%3%)")
                  .arg(data.labels.value(i), FormatMoneyInt(s.values[i]), ShareText(s.values[i], total));
  }
  auto* bars = new QHorizontalBarSeries;
  bars->append(set);
  chart.addSeries(bars);
  auto* names = new QBarCategoryAxis;
  names->append(labels);
  names->setLabelsFont(LabelFont());
  chart.addAxis(names, Qt::AlignLeft);
  // Passing 0 as low fixes the bottom of the amount axis at zero for a breakdown.
  QValueAxis* amounts = AmountAxis(0, high);
  chart.addAxis(amounts, Qt::AlignBottom);
  bars->attachAxis(names);
  bars->attachAxis(amounts);
  // Replaces the plain title that SetUpChart set, appending the total of the first series.
  chart.setTitle(data.title + QStringLiteral("  合計 ") + FormatMoneyInt(total) + QStringLiteral("円"));
}

// A line per account over the days of the year, the months marked below.
void DailyLines(QChart& chart, const RChartData& data) {
  double low = 0, high = 0;
  int colour = 0;
  for (const RChartSeries& s : data.series) {
    Bounds(s, low, high);
    auto* line = new QLineSeries;
    line->setName(s.name);
    // x is the day's offset from the first label, so every series is read as starting on the day
    // of labels[0].
    for (int day = 0; day < s.values.size(); ++day) line->append(day, Yen(s.values[day]));
    line->setPen(QPen(kMoreLines[colour++ % std::size(kMoreLines)], kLineWidth));
    chart.addSeries(line);
  }
  // Each month's label stands in the middle of its days.
  auto* months = new QCategoryAxis;
  months->setLabelsFont(LabelFont());
  // The first label, in yyyy/MM/dd form, anchors the month marks. When it does not parse, the axis
  // gets no month labels and no range of its own.
  const QDate first = QDate::fromString(data.labels.value(0), QStringLiteral("yyyy/MM/dd"));
  if (first.isValid()) {
    for (int m = 1; m <= kMonthsInYear; ++m) {
      // A QCategoryAxis label spans from the previous end value to its own, so each month ends at
      // the offset of the next month's first day. For a year starting on January 1 of a non-leap
      // year, January ends at 31 and February at 59. Months are taken in first.year().
      months->append(MonthLabel(m), first.daysTo(QDate(first.year(), m, 1).addMonths(1)));
    }
    // The range is the number of days from the first label to the same day a year later: 365 or
    // 366.
    months->setRange(0, first.daysTo(first.addYears(1)));
  }
  AttachAxes(chart, months, low, high);
}

// Draws a chart laid out at size onto painter.
void Paint(const RChartData& data, QPainter& painter, QSize size) {
  // The scene is on the stack and owns the chart after addItem, so the chart is deleted when Paint
  // returns.
  QGraphicsScene scene;
  QChart* chart = NewChart(data);
  scene.addItem(chart);  // the scene owns it
  chart->setGeometry(QRectF(QPointF(0, 0), size));
  // The chart lays itself out when the layout request is handled.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  const QRectF area(QPointF(0, 0), size);
  scene.setSceneRect(area);
  scene.render(&painter, area, area);
}

}  // namespace

QChart* NewChart(const RChartData& data) {
  auto* chart = new QChart;
  SetUpChart(*chart, data);
  switch (data.kind) {
    case EChartKind::Monthly:
    case EChartKind::Household: BarsAndLines(*chart, data); break;
    case EChartKind::Expenses:
    case EChartKind::HouseholdExpenses: Breakdown(*chart, data); break;
    case EChartKind::Balance: DailyLines(*chart, data); break;
  }
  return chart;
}

QImage ChartImage(const RChartData& data, QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  // Filled white first, so anything the chart leaves unpainted comes out white rather than
  // transparent.
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  Paint(data, painter, size);
  painter.end();
  return image;
}

bool WriteChartFile(const RChartData& data, const QString& path, QSize size, QString& error) {
  // Only the suffix decides the format: "svg" in any case gives SVG, and every other name is
  // written as PNG.
  const bool svg = QFileInfo(path).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0;
  // QSaveFile writes to a temporary file and replaces path only on commit, so a cancelled or
  // failed write leaves any existing file as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    error = file.errorString();
    return false;
  }
  if (svg) {
    QSvgGenerator generator;
    generator.setOutputDevice(&file);
    generator.setSize(size);
    // The view box equals the pixel size, so the SVG's coordinates match those of the PNG export.
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(data.title);
    QPainter painter;
    if (!painter.begin(&generator)) {
      error = QStringLiteral("SVGを書き出せません");
      // Discards the temporary file, so path is left untouched.
      file.cancelWriting();
      return false;
    }
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    Paint(data, painter, size);
    painter.end();
  } else if (!ChartImage(data, size).save(&file, "PNG")) {
    error = QStringLiteral("PNGを書き出せません");
    file.cancelWriting();
    return false;
  }
  // The commit itself can fail, for example when the temporary file cannot replace path; the
  // file's error text is reported.
  if (!file.commit()) {
    error = file.errorString();
    return false;
  }
  return true;
}
