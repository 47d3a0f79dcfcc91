/*
 * Names the chart kinds and prints a chart's figures as CSV lines. The kind table gives each kind
 * its window caption and its command name. ChartCsvLines writes one column per series, and for the
 * two breakdown kinds it adds a share column. That column is computed by ShareText against the
 * first series' total from SeriesTotal.
 */
#include "charts/chart_data.h"

#include "core/numbers.h"
#include "core/text_util.h"

namespace {

struct RKindNames {
  EChartKind kind;
  const char16_t* caption;
  const char* name;
};

// ChartKindCaption and ChartKindName index this table by static_cast<int>(kind), so its rows must
// follow the enum's order and there must be kChartKindCount of them.
constexpr RKindNames kKindNames[kChartKindCount] = {
    {EChartKind::Monthly, u"月別損益", "monthly"},
    {EChartKind::Expenses, u"経費の内訳", "expenses"},
    {EChartKind::HouseholdExpenses, u"家計の内訳", "household-expenses"},
    {EChartKind::Household, u"家計の月別収支", "household"},
    {EChartKind::Balance, u"残高の推移", "balance"},
};

// A share is shown in tenths of a percent.
constexpr Money kPerMille = 1000;

}  // namespace

const RChartSeries* RChartData::Series(const QString& name) const {
  for (const RChartSeries& s : series) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

QString ChartKindCaption(EChartKind kind) { return QString::fromUtf16(kKindNames[static_cast<int>(kind)].caption); }

QString ChartKindName(EChartKind kind) { return QString::fromLatin1(kKindNames[static_cast<int>(kind)].name); }

bool ChartKindOfName(const QString& name, EChartKind& kind) {
  for (const RKindNames& k : kKindNames) {
    if (name == QLatin1String(k.name)) {
      kind = k.kind;
      return true;
    }
  }
  return false;
}

bool IsBreakdownKind(EChartKind kind) { return kind == EChartKind::Expenses || kind == EChartKind::HouseholdExpenses; }

QString MonthLabel(int month) { return QString::number(month) + QStringLiteral("月"); }

QString ShareText(Money value, Money total) {
  if (total == 0) return QStringLiteral("0.0");
  // Rounded half away from zero, in tenths of a percent.
  const long double exact = static_cast<long double>(value) * kPerMille / static_cast<long double>(total);
  // Example: value 1234 over total 5000 gives an exact 246.8, which becomes 247.3 and truncates to
  // 247, printed "24.7". Value -1 over total 3000 gives -0.333, which becomes -0.833 and truncates
  // toward zero to 0, printed "0.0".
  const long long tenths = static_cast<long long>(exact < 0 ? exact - 0.5L : exact + 0.5L);
  const long long whole = tenths / 10;
  const long long tenth = tenths % 10;
  // The sign comes from tenths, not from whole, so a tenths of -5 (whole 0) still prints "-0.5".
  // Both parts are then printed as absolute values.
  const QString sign = tenths < 0 ? QStringLiteral("-") : QString();
  return sign + QString::number(whole < 0 ? -whole : whole) + QLatin1Char('.') +
         QString::number(tenth < 0 ? -tenth : tenth);
}

Money SeriesTotal(const RChartSeries& series) {
  Money total = 0;
  for (Money v : series.values) total += v;
  return total;
}

QStringList ChartCsvLines(const RChartData& data) {
  const bool breakdown = IsBreakdownKind(data.kind);
  QStringList heading{QuoteCsvText(data.labelHeader)};
  for (const RChartSeries& s : data.series) heading << QuoteCsvText(s.name);
  if (breakdown) heading << QuoteCsvText(QStringLiteral("割合"));
  QStringList lines{heading.join(QLatin1Char(','))};
  // Shares are taken of the first series only. A row it lacks reads as 0 through QVector::value.
  const Money total = breakdown && !data.series.isEmpty() ? SeriesTotal(data.series.first()) : 0;
  for (qsizetype row = 0; row < data.labels.size(); ++row) {
    QStringList fields{QuoteCsvText(data.labels[row])};
    // values.value(row) gives 0 for a series shorter than the labels, so every line has one field
    // per heading column.
    for (const RChartSeries& s : data.series) fields << CurrToStr(s.values.value(row));
    if (breakdown && !data.series.isEmpty()) fields << ShareText(data.series.first().values.value(row), total);
    lines << fields.join(QLatin1Char(','));
  }
  return lines;
}
