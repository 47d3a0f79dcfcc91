// Depreciation rates of the statutory tables by useful life (2 to 60), and
// the rule era an acquisition date selects.
//
// A rate is an exact decimal kept as an integer count of 1/100000 (the
// guarantee rates have five decimals); a missing entry (life 2 has no
// revised and no guarantee rate, a life outside 2 to 60 has nothing) is
// kNoRate. Nothing here goes through binary floating point.
#pragma once

#include <QString>
#include <cstdint>

#include "assets/ks_kinds.h"
#include "core/types.h"

constexpr int kMinLife = 2;
constexpr int kMaxLife = 60;
constexpr std::int64_t kRateScale = 100000;
constexpr std::int64_t kNoRate = -1;

// Acquired before 1 April 2007: the old methods (旧定額法, 旧定率法).
bool IsOldRuleAsset(TDateTime acquired);
// Acquired before 1 April 2012: new-rule declining balance uses the 250%
// tables, later acquisitions the 200% tables.
bool Is250RuleAsset(TDateTime acquired);

std::int64_t OldTeigakuRate(int life);
std::int64_t OldTeiritsuRate(int life);
std::int64_t TeigakuRate(int life);
// The declining-balance tables: rate, revised rate, guarantee rate.
std::int64_t TeiritsuRate(int life, bool rule250);
std::int64_t TeiritsuRevisedRate(int life, bool rule250);
std::int64_t TeiritsuGuaranteeRate(int life, bool rule250);

// The depreciation rate of a method for an asset of that life and
// acquisition date; 0 for 一括償却資産 and 少額減価償却資産.
std::int64_t GetSyokyakuRitsu(int life, int method, TDateTime acquired);
// The revised and guarantee rates of a new-rule 定率法 asset; kNoRate for
// every other asset and where the table has none.
std::int64_t GetKaiteiRitsu(int life, int method, TDateTime acquired);
std::int64_t GetHosyoRitsu(int life, int method, TDateTime acquired);

// A rate as its decimal text ("0.2", "0.334", "0.06552").
QString RateToStr(std::int64_t rate);
