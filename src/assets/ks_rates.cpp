/*
 * Holds the statutory rate tables as integer columns indexed by useful life and picks among them
 * by method and acquisition date. IsOldRuleAsset chooses the old tables, and Is250RuleAsset then
 * chooses between the 250% and 200% declining-balance tables. Lookup turns a life into a column
 * index or kNoRate. GetSyokyakuRitsu, GetKaiteiRitsu and GetHosyoRitsu combine these, and
 * RateToStr prints a rate with integer arithmetic only.
 */
#include "assets/ks_rates.h"

#include <array>

#include "core/dates.h"

namespace {

// 59 entries per table: index 0 is life kMinLife and index 58 is life kMaxLife.
constexpr int kLifeCount = kMaxLife - kMinLife + 1;

// Columns of the tables, life 2 first, in 1/100000.
const std::array<int, kLifeCount> kOldTeigaku{
    50000, 33300, 25000, 20000, 16600, 14200, 12500, 11100, 10000, 9000, 8300, 7600, 7100, 6600, 6200,
    5800,  5500,  5200,  5000,  4800,  4600,  4400,  4200,  4000,  3900, 3700, 3600, 3500, 3400, 3300,
    3200,  3100,  3000,  2900,  2800,  2700,  2700,  2600,  2500,  2500, 2400, 2400, 2300, 2300, 2200,
    2200,  2100,  2100,  2000,  2000,  2000,  1900,  1900,  1900,  1800, 1800, 1800, 1700, 1700,
};

const std::array<int, kLifeCount> kOldTeiritsu{
    68400, 53600, 43800, 36900, 31900, 28000, 25000, 22600, 20600, 18900, 17500, 16200, 15200, 14200, 13400,
    12700, 12000, 11400, 10900, 10400, 9900,  9500,  9200,  8800,  8500,  8200,  7900,  7600,  7400,  7200,
    6900,  6700,  6600,  6400,  6200,  6000,  5900,  5700,  5600,  5500,  5300,  5200,  5100,  5000,  4900,
    4800,  4700,  4600,  4500,  4400,  4300,  4300,  4200,  4100,  4000,  4000,  3900,  3800,  3800,
};

const std::array<int, kLifeCount> kTeigaku{
    50000, 33400, 25000, 20000, 16700, 14300, 12500, 11200, 10000, 9100, 8400, 7700, 7200, 6700, 6300,
    5900,  5600,  5300,  5000,  4800,  4600,  4400,  4200,  4000,  3900, 3800, 3600, 3500, 3400, 3300,
    3200,  3100,  3000,  2900,  2800,  2800,  2700,  2600,  2500,  2500, 2400, 2400, 2300, 2300, 2200,
    2200,  2100,  2100,  2000,  2000,  2000,  1900,  1900,  1900,  1800, 1800, 1800, 1700, 1700,
};

const std::array<int, kLifeCount> k250Rate{
    100000, 83300, 62500, 50000, 41700, 35700, 31300, 27800, 25000, 22700, 20800, 19200, 17900, 16700, 15600,
    14700,  13900, 13200, 12500, 11900, 11400, 10900, 10400, 10000, 9600,  9300,  8900,  8600,  8300,  8100,
    7800,   7600,  7400,  7100,  6900,  6800,  6600,  6400,  6300,  6100,  6000,  5800,  5700,  5600,  5400,
    5300,   5200,  5100,  5000,  4900,  4800,  4700,  4600,  4500,  4500,  4400,  4300,  4200,  4200,
};

// The leading -1 equals kNoRate, so a life-2 look-up in this table answers with no rate without
// any special case; the other revised and guarantee tables start the same way.
const std::array<int, kLifeCount> k250Revised{
    -1,    100000, 100000, 100000, 50000, 50000, 33400, 33400, 33400, 25000, 25000, 20000, 20000, 20000, 16700,
    16700, 14300,  14300,  14300,  12500, 12500, 11200, 11200, 11200, 10000, 10000, 9100,  9100,  8400,  8400,
    8400,  7700,   7700,   7200,   7200,  7200,  6700,  6700,  6700,  6300,  6300,  5900,  5900,  5900,  5600,
    5600,  5300,   5300,   5300,   5000,  5000,  4800,  4800,  4600,  4600,  4600,  4400,  4400,  4400,
};

const std::array<int, kLifeCount> k250Guarantee{
    -1,   2789, 5274, 6249, 5776, 5496, 5111, 4731, 4448, 4123, 3870, 3633, 3389, 3217, 3063,
    2905, 2757, 2616, 2517, 2408, 2296, 2226, 2157, 2058, 1989, 1902, 1866, 1803, 1766, 1688,
    1655, 1585, 1532, 1532, 1494, 1425, 1393, 1370, 1317, 1306, 1261, 1248, 1210, 1175, 1175,
    1153, 1126, 1102, 1072, 1053, 1036, 1028, 1015, 1007, 961,  952,  945,  934,  895,
};

const std::array<int, kLifeCount> k200Rate{
    100000, 66700, 50000, 40000, 33300, 28600, 25000, 22200, 20000, 18200, 16700, 15400, 14300, 13300, 12500,
    11800,  11100, 10500, 10000, 9500,  9100,  8700,  8300,  8000,  7700,  7400,  7100,  6900,  6700,  6500,
    6300,   6100,  5900,  5700,  5600,  5400,  5300,  5100,  5000,  4900,  4800,  4700,  4500,  4400,  4300,
    4300,   4200,  4100,  4000,  3900,  3800,  3800,  3700,  3600,  3600,  3500,  3400,  3400,  3300,
};

const std::array<int, kLifeCount> k200Revised{
    -1,    100000, 100000, 50000, 33400, 33400, 33400, 25000, 25000, 20000, 20000, 16700, 16700, 14300, 14300,
    12500, 11200,  11200,  11200, 10000, 10000, 9100,  8400,  8400,  8400,  7700,  7200,  7200,  7200,  6700,
    6700,  6300,   6300,   5900,  5900,  5600,  5600,  5300,  5300,  5000,  5000,  4800,  4600,  4600,  4400,
    4400,  4400,   4200,   4200,  4000,  3900,  3900,  3800,  3800,  3800,  3600,  3500,  3500,  3400,
};

const std::array<int, kLifeCount> k200Guarantee{
    -1,   11089, 12499, 10800, 9911, 8680, 7909, 7126, 6552, 5992, 5566, 5180, 4854, 4565, 4294,
    4038, 3884,  3693,  3486,  3335, 3182, 3052, 2969, 2841, 2716, 2624, 2568, 2463, 2366, 2286,
    2216, 2161,  2097,  2051,  1974, 1950, 1882, 1860, 1791, 1741, 1694, 1664, 1664, 1634, 1601,
    1532, 1499,  1475,  1440,  1422, 1422, 1370, 1370, 1337, 1288, 1281, 1281, 1240, 1240,
};

// Out-of-range lives return kNoRate before indexing, so no table is read past its ends. Life 10,
// for instance, reads index 8.
std::int64_t Lookup(const std::array<int, kLifeCount>& table, int life) {
  if (life < kMinLife || life > kMaxLife) return kNoRate;
  return table[life - kMinLife];
}

// Means strictly before the first day of that month, so a date within the month itself is not
// before. A date that DecodeDate cannot turn into a valid QDate gives false, so it counts as a
// new-rule acquisition.
bool Before(TDateTime date, int year, int month) {
  const QDate d = DecodeDate(date);
  return d.isValid() && (d.year() < year || (d.year() == year && d.month() < month));
}

// Revised and guarantee rates exist only for declining balance outside the old rule.
bool IsNewRuleTeiritsu(int method, TDateTime acquired) { return method == ESHTeiritsu && !IsOldRuleAsset(acquired); }

}  // namespace

bool IsOldRuleAsset(TDateTime acquired) { return Before(acquired, 2007, 4); }
bool Is250RuleAsset(TDateTime acquired) { return Before(acquired, 2012, 4); }

std::int64_t OldTeigakuRate(int life) { return Lookup(kOldTeigaku, life); }
std::int64_t OldTeiritsuRate(int life) { return Lookup(kOldTeiritsu, life); }
std::int64_t TeigakuRate(int life) { return Lookup(kTeigaku, life); }
std::int64_t TeiritsuRate(int life, bool rule250) { return Lookup(rule250 ? k250Rate : k200Rate, life); }
std::int64_t TeiritsuRevisedRate(int life, bool rule250) { return Lookup(rule250 ? k250Revised : k200Revised, life); }
std::int64_t TeiritsuGuaranteeRate(int life, bool rule250) {
  return Lookup(rule250 ? k250Guarantee : k200Guarantee, life);
}

// Methods other than the two switch cases get 0, not kNoRate, so callers see a zero rate instead
// of a missing one.
std::int64_t GetSyokyakuRitsu(int life, int method, TDateTime acquired) {
  const bool old = IsOldRuleAsset(acquired);
  switch (method) {
    case ESHTeigaku: return old ? OldTeigakuRate(life) : TeigakuRate(life);
    // The 250/200 choice applies only to new-rule declining balance; old-rule assets use their own
    // table whatever the acquisition date.
    case ESHTeiritsu: return old ? OldTeiritsuRate(life) : TeiritsuRate(life, Is250RuleAsset(acquired));
    default: return 0;
  }
}

// Like GetHosyoRitsu below, gives kNoRate both for assets outside new-rule declining balance and
// for gaps in the table such as life 2.
std::int64_t GetKaiteiRitsu(int life, int method, TDateTime acquired) {
  return IsNewRuleTeiritsu(method, acquired) ? TeiritsuRevisedRate(life, Is250RuleAsset(acquired)) : kNoRate;
}

std::int64_t GetHosyoRitsu(int life, int method, TDateTime acquired) {
  return IsNewRuleTeiritsu(method, acquired) ? TeiritsuGuaranteeRate(life, Is250RuleAsset(acquired)) : kNoRate;
}

// Prints the integer part, then the remainder padded to five digits with trailing zeros dropped.
// For example, 33400 gives "0" and "33400", trimmed to "0.334". 100000 gives "1", because its
// remainder trims to nothing. 6552 pads to "06552" and prints "0.06552".
QString RateToStr(std::int64_t rate) {
  // Negative values, kNoRate among them, print as plain integers such as "-1".
  if (rate < 0) return QString::number(rate);
  QString frac = QStringLiteral("%1").arg(rate % kRateScale, 5, 10, QLatin1Char('0'));
  while (frac.endsWith(QLatin1Char('0'))) frac.chop(1);
  const QString whole = QString::number(rate / kRateScale);
  return frac.isEmpty() ? whole : whole + QLatin1Char('.') + frac;
}
