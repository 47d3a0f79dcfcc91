// The household book's figures per month, as its layout (TKakeiboLayout)
// shows them: the income that reached the household's own money from
// outside (the money holders' receipts that are no transfer between
// them) and the spending its category columns collect. The chart window,
// tallyo-cli chart and the .xlsx household book's chart sheets all take
// them from here. Pure functions of a finished layout; any thread.
#pragma once

#include <array>
#include <functional>

#include "workbook/cre_qz_kakeibo_data.h"
#include "workbook/qz_aoiro_data.h"

// Calls f(row, month, holder) for every posting row of the layout's
// records (the money holders first, holder true, then the counterpart
// books), with the month (1–12) it was posted in: the book shows a month
// only where it changes, so a row without one is of the month above it.
// Carries and the opening row (前期繰越) are no postings.
void ForEachKakeiboPosting(const TKakeiboLayout& layout,
                           const std::function<void(const RHChoRec& row, int month, bool holder)>& f);

struct RKakeiboMonths {
  std::array<Money, kMonths> income{};  // index 0 = January
  std::array<Money, kMonths> spending{};
};

RKakeiboMonths KakeiboMonthsOf(const TKakeiboLayout& layout);
