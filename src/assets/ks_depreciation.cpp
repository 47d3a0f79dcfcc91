#include "assets/ks_depreciation.h"

#include <algorithm>

#include "assets/ks_rates.h"
#include "assets/ks_round.h"
#include "core/dates.h"
#include "core/numbers.h"

const QString kKintoSyokyaku = QStringLiteral("均等償却");
const QString kNothingToWrite = QStringLiteral("自動書込みする項目は有りませんでした。");

namespace {

// Old-rule assets reaching their lower limit are depreciated equally over
// five years, from the year after the limit but not before this year.
constexpr int kFirstEqualYear = 2008;
constexpr int kEqualYears = 5;
constexpr int kMonthsPerYear = 12;
constexpr int kIkkatsuYears = 3;

// Everything of the item the yearly amounts depend on.
struct RDepBasis {
  int method = ESHTeigaku;
  bool old = false;
  int acqYear = 0;
  int acqMonth = 0;
  int life = 0;
  std::int64_t rate = 0;
  std::int64_t revisedRate = kNoRate;
  std::optional<Money> guarantee;
  Money cost = 0;   // B: the amount depreciation starts from
  Money basis = 0;  // K
  Money floor = 0;  // F: the lower limit
  int mode = kDefaultDecFract;
};

// One year's line to write.
struct RYearLine {
  bool write = false;
  Money amount = 0;
  QString rateText;
  bool equal = false;  // five-year equal depreciation
};

// The state a run carries from year to year.
struct RRunState {
  bool switched = false;  // new-rule 定率法 on the revised rate
  Money revisedCost = 0;  // Q: the book value at the start of the switch year
};

Money Round(const RExactAmount& x, int mode) { return RoundByDecFract(x, mode); }

// months / 12 × amount × rate.
RExactAmount Prorated(Money amount, std::int64_t rate, int months) {
  return {WideInt(amount) * rate * months, WideInt(kRateScale) * kMonthsPerYear};
}

// Five-year equal depreciation of an old-rule asset that reached its lower
// limit in an earlier year: each year the statutory amount (limit − 1 yen) / 5,
// a ceiling and so cut to the yen below (kept to four decimals without
// rounding), until 1 yen is left; a year with less left than that takes
// the rest down to 1 yen, which may be a sixth year when the cut left some.
RYearLine EqualYear(const RDepBasis& b, int year, Money value) {
  RYearLine y;
  if (year < kFirstEqualYear || value <= kOneYen) return y;
  const int mode = b.mode == edfNone ? edfNone : edfRoundDown;
  y.amount = Round({WideInt(b.floor - kOneYen), kEqualYears}, mode);
  if (value - y.amount < kOneYen) y.amount = value - kOneYen;
  y.write = y.amount > 0;
  y.equal = true;
  return y;
}

RYearLine TeigakuYear(const RDepBasis& b, int year, Money value) {
  RYearLine y;
  y.rateText = RateToStr(b.rate);
  const int end = b.acqYear + b.life;
  const int months = GetSyokyakuKikan(b.acqYear, b.acqMonth, b.life, kMonthsPerYear, year);
  if (!b.old) {
    if (year > end || months <= 0) return y;
    y.amount =
        year < end ? std::min(Round(Prorated(b.basis, b.rate, months), b.mode), value - b.floor) : value - b.floor;
    y.write = y.amount > 0;
    return y;
  }
  const Money annual = Round(Prorated(b.basis, b.rate, kMonthsPerYear), b.mode);
  if (year < end) {
    if (months <= 0) return y;
    y.amount = std::min(Round(Prorated(b.basis, b.rate, months), b.mode), value - b.floor);
    y.write = y.amount > 0;
    return y;
  }
  // After its life an old-rule asset goes on with the annual amount until it
  // reaches its lower limit, then has its equal years.
  if (value > b.floor) {
    y.amount = std::min(annual, value - b.floor);
    y.write = y.amount > 0;
    return y;
  }
  return EqualYear(b, year, value);
}

RYearLine OldTeiritsuYear(const RDepBasis& b, int year, Money value) {
  if (value <= b.floor) return EqualYear(b, year, value);
  RYearLine y;
  y.rateText = RateToStr(b.rate);
  const int months = year == b.acqYear ? kMonthsPerYear + 1 - b.acqMonth : kMonthsPerYear;
  y.amount = Round(Prorated(value, b.rate, months), b.mode);
  if (value - y.amount <= b.floor) y.amount = value - b.floor;
  y.write = y.amount > 0;
  return y;
}

// The switch to the revised rate is decided on the annual amount before
// the months: book value × rate below cost × guarantee rate.
void UpdateSwitch(const RDepBasis& b, Money value, RRunState& state) {
  if (state.switched || !b.guarantee || b.revisedRate == kNoRate) return;
  if (CompareExact({WideInt(value) * b.rate, kRateScale}, {*b.guarantee, 1}) < 0) {
    state.switched = true;
    state.revisedCost = value;
  }
}

RYearLine NewTeiritsuYear(const RDepBasis& b, int year, Money value, const RRunState& state) {
  RYearLine y;
  if (value <= kOneYen) return y;
  const int months = year == b.acqYear ? kMonthsPerYear + 1 - b.acqMonth : kMonthsPerYear;
  const std::int64_t rate = state.switched ? b.revisedRate : b.rate;
  y.amount = Round(Prorated(state.switched ? state.revisedCost : value, rate, months), b.mode);
  if (y.amount >= value) y.amount = value - kOneYen;
  y.rateText = RateToStr(rate);
  y.write = y.amount > 0;
  return y;
}

RYearLine IkkatsuYear(const RDepBasis& b, int year, Money value) {
  RYearLine y;
  y.rateText = QStringLiteral("1/3");
  if (value <= 0) return y;
  y.amount = Round({WideInt(b.basis), kIkkatsuYears}, b.mode);
  if (y.amount > value || year == b.acqYear + kIkkatsuYears - 1) y.amount = value;
  y.write = y.amount > 0;
  return y;
}

RYearLine SyogakuYear(const RDepBasis& b, Money value) {
  RYearLine y;
  if (value <= 0) return y;
  y.amount = b.basis;
  y.write = y.amount > 0;
  return y;
}

// Writes a 新規購入 line from the text of the amount dialog.
void WritePurchaseLine(TKSMeisaiGrid& grid, const QString& text) {
  int row = -1;
  for (int r = 0; r < grid.RowCount(); ++r) {
    if (IsEmptyKSLine(grid.Line(r))) {
      row = r;
      break;
    }
  }
  if (row < 0) {
    grid.Item().mrKMsi.append(RKMeisai{});
    row = grid.RowCount() - 1;
  }
  RKMeisai& m = grid.Line(row);
  m = RKMeisai{};
  m.mtTsukiHi = grid.Item().mtSyutokuBi;
  m.msTekiyo = KTKndToStr(EKTKounyuu);
  qsizetype sep = text.indexOf(QLatin1Char('*'));
  if (sep < 0) sep = text.indexOf(QLatin1Char('x'));
  if (sep < 0) sep = text.indexOf(QChar(0x00D7));  // ×
  if (sep >= 0) {
    m.msySytSuryo = text.left(sep).trimmed();
    m.msySytTanka = text.mid(sep + 1).trimmed();
  } else {
    m.msySytSuryo = QStringLiteral("1");
    m.msySytKingaku = text.trimmed();
  }
  grid.RecalcKSMeisaiLin(row);
}

void WriteYearLine(TKSMeisaiGrid& grid, int target, int year, const RYearLine& y) {
  if (target < 0) {
    grid.Item().mrKMsi.append(RKMeisai{});
    target = grid.RowCount() - 1;
  }
  RKMeisai& m = grid.Line(target);
  m = RKMeisai{};
  m.mtTsukiHi = EncodeDate(year, 12, 31);
  m.msTekiyo = KTKndToStr(EKTSyokyaku);
  m.msySyokyakuGaku = CurrToStr(y.amount);
  if (y.equal) {
    m.msBkoSonota = kKintoSyokyaku;
  } else {
    m.msdSyoRitsuOrKai = y.rateText;
  }
  grid.RecalcKSMeisaiLin(target);
}

}  // namespace

std::optional<Money> GetHosyoGaku(int method, int life, TDateTime acquired, std::optional<Money> cost) {
  const std::int64_t rate = GetHosyoRitsu(life, method, acquired);
  if (!cost || rate == kNoRate) return std::nullopt;
  return RoundByDecFract(Scaled(*cost, rate, kRateScale), edfNone);
}

std::optional<Money> GetSyokyakuKisoGaku(int method, int residual, TDateTime acquired, std::optional<Money> cost) {
  if (!cost) return std::nullopt;
  if (method != ESHTeigaku || !IsOldRuleAsset(acquired)) return cost;
  return RoundByDecFract(Scaled(*cost, kFullShare - residual, kFullShare), edfNone);
}

int GetSyokyakuKikan(int a, int m, int l, int endMonth, int y) {
  if (y == a) return endMonth + 1 - m;
  if (y > a && y < a + l) return endMonth;
  if (y == a + l) return m - 1;
  return 0;
}

int FindKounyuuLin(const TKSMeisaiGrid& grid) {
  for (int r = grid.RowCount() - 1; r >= 0; --r) {
    const EKTKnd k = grid.Kind(r);
    if (k == EKTKounyuu || k == EKTIdo) return r;
  }
  return -1;
}

Money SumKounyuuKingaku(const TKSMeisaiGrid& grid, int row) {
  Money sum = 0;
  for (int r = 0; r <= row && r < grid.RowCount(); ++r) {
    if (grid.Kind(r) == EKTKounyuu) sum += KSMoney(grid.Line(r).msySytKingaku);
  }
  return sum;
}

namespace {

// Everything the years depend on, from the item and its purchase line;
// empty when nothing can be computed (no amount, no life, no basis).
std::optional<RDepBasis> BuildBasis(const TKSMeisaiGrid& grid, int purchase) {
  const RKoteiShisan& item = grid.Item();
  RDepBasis b;
  b.method = grid.Method();
  const QDate acquired = DecodeDate(item.mtSyutokuBi);
  b.old = IsOldRuleAsset(item.mtSyutokuBi);
  b.acqYear = acquired.isValid() ? acquired.year() : 0;
  b.acqMonth = acquired.isValid() ? acquired.month() : 0;
  b.life = item.miTaiyoNensu;
  b.mode = grid.DecFract();
  std::optional<Money> cost;
  if (b.method == ESHSyogaku) {
    cost = SumKounyuuKingaku(grid, purchase);
  } else if (purchase >= 0 && IsFilledCell(grid.Line(purchase).msyGenKingaku)) {
    cost = KSMoney(grid.Line(purchase).msyGenKingaku);
  }
  const std::optional<Money> basis = GetSyokyakuKisoGaku(b.method, item.miZanzonWariai, item.mtSyutokuBi, cost);
  if (!cost || !basis || *basis == 0 || b.life == 0 || b.acqMonth == 0) return std::nullopt;
  b.rate = GetSyokyakuRitsu(b.life, b.method, item.mtSyutokuBi);
  b.revisedRate = GetKaiteiRitsu(b.life, b.method, item.mtSyutokuBi);
  b.guarantee = GetHosyoGaku(b.method, b.life, item.mtSyutokuBi, cost);
  b.cost = *cost;
  b.basis = *basis;
  b.floor = b.old ? RoundByDecFract(Scaled(b.cost, item.miSKanoGendoWariai, kFullShare), b.mode) : kOneYen;
  return b;
}

// What the lines from the purchase line down say about one year.
struct RYearScan {
  int existing = -1;  // the year's 本年分減価償却費 line
  int target = -1;    // the first empty line, where the year's line goes
  Money value = 0;    // the book value before the year
};

RYearScan ScanYear(const TKSMeisaiGrid& grid, int purchase, int year) {
  RYearScan scan;
  for (int r = purchase; r < grid.RowCount(); ++r) {
    const RKMeisai& m = grid.Line(r);
    if (IsEmptyKSLine(m)) {
      if (scan.target < 0) scan.target = r;
      continue;
    }
    if (grid.Kind(r) == EKTSyokyaku && KSLineYear(m) == year) {
      scan.existing = r;
      scan.value = grid.GetPrevGenKingaku(r);
      return scan;
    }
    if (grid.Kind(r) != EKT_OTHER) scan.value = KSMoney(m.msyGenKingaku);
  }
  return scan;
}

RYearLine YearLine(const TKSMeisaiGrid& grid, const RDepBasis& b, int year, Money value, const RRunState& state) {
  switch (b.method) {
    case ESHTeigaku: return TeigakuYear(b, year, value);
    case ESHTeiritsu: return b.old ? OldTeiritsuYear(b, year, value) : NewTeiritsuYear(b, year, value, state);
    case ESHIkkatsu: return IkkatsuYear(b, year, value);
    case ESHSyogaku: return SyogakuYear(b, value);
    default: return {};
  }
}

}  // namespace

RGenkaSyoResult SetGenkaSyoLin(TKSMeisaiGrid& grid, int lastYear, IPrompt& prompt,
                               const PurchaseAmountAsk& askPurchase) {
  RGenkaSyoResult result;
  int purchase = FindKounyuuLin(grid);
  if (purchase < 0) {
    const std::optional<QString> text = askPurchase ? askPurchase() : std::nullopt;
    if (!text) {
      result.mbCancelled = true;
      return result;
    }
    WritePurchaseLine(grid, *text);
    purchase = FindKounyuuLin(grid);
  }
  const std::optional<RDepBasis> basis = BuildBasis(grid, purchase);
  RRunState state;
  for (int year = basis ? basis->acqYear : 1; basis && year <= lastYear; ++year) {
    const RYearScan scan = ScanYear(grid, purchase, year);
    if (basis->method == ESHTeiritsu && !basis->old) UpdateSwitch(*basis, scan.value, state);
    if (scan.existing >= 0) continue;
    const RYearLine y = YearLine(grid, *basis, year, scan.value, state);
    if (!y.write) continue;
    WriteYearLine(grid, scan.target, year, y);
    result.writtenRows << (scan.target >= 0 ? scan.target : grid.RowCount() - 1);
  }
  if (result.writtenRows.isEmpty()) prompt.ShowMessage(kNothingToWrite, mb::OK | mb::IconInformation);
  return result;
}
