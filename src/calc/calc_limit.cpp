/*
 * Installs a budget as the thread's current one for its lifetime and restores the previous one on
 * destruction. Each check first lets pending input run at most every kProgressIntervalMs, then
 * fails once the shared flag is set or the timeout has passed.
 */
#include "calc/calc_limit.h"

namespace {
thread_local TCalcBudget* tlCurrentBudget = nullptr;
}

TCalcBudget::TCalcBudget(const TCalcLimit& limit, std::atomic<bool>& cancelFlag)
    : limit_(limit), cancel_(cancelFlag), previous_(tlCurrentBudget) {
  clock_.start();
  tlCurrentBudget = this;
}

TCalcBudget::~TCalcBudget() { tlCurrentBudget = previous_; }

TCalcBudget* TCalcBudget::Current() { return tlCurrentBudget; }

bool TCalcBudget::Expired() {
  const qint64 now = clock_.elapsed();
  if (limit_.processInput && now - lastInputMs_ >= kProgressIntervalMs) {
    lastInputMs_ = now;
    limit_.processInput();
  }
  if (cancel_.load(std::memory_order_relaxed)) return true;
  return limit_.timeoutMs > 0 && now >= limit_.timeoutMs;
}

void TCalcBudget::Check() {
  if (Expired()) {
    // Setting the shared flag makes every later check against the same flag fail at once.
    cancel_.store(true, std::memory_order_relaxed);
    throw TCalcCancel{};
  }
}
