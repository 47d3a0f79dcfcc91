// Condition rows for the tests of the voucher and ledger searches. Header
// only; the test thread only.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "vouchers/search_match.h"

// A row of target comparing by cond with pattern.
inline RSchInf SchRow(const RTarget& target, ECond cond, const QString& pattern) {
  RSchInf r;
  r.mrTarget = target;
  r.meCond = cond;
  r.msPattern = pattern;
  return r;
}

// The rows given, the others blank, compiled with the folding options fold;
// a row that does not compile fails the test.
inline TSchInfSet CompiledSet(std::initializer_list<RSchInf> rows, SE全半検 fold = {}) {
  TSchInfSet set;
  int i = 0;
  for (const RSchInf& r : rows) set[i++] = r;
  EXPECT_TRUE(CompileSchInfSet(set, fold).isEmpty());
  return set;
}
