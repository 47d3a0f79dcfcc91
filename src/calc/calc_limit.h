// The time limit and the cancel request of one evaluation. Every caller
// sets its own: a cell 50 ms, the balance list a second, tests what they
// need. The limit covers the whole evaluation, not only the writing of the
// result, because every long loop of the calculator calls CalcCheckpoint().
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <atomic>
#include <functional>

// Thrown by CalcCheckpoint() when the limit ran out or the cancel request
// was set; the parser turns it into "..." or the partial result.
struct TCalcCancel {
  QString sText = QStringLiteral("キャンセル指示有り");
};

// An error the user should read as the result of an evaluation
// (imaginary roots, values too large to compute, ...).
struct TCalcError {
  QString sText;
};

struct TCalcLimit {
  // Milliseconds for the whole evaluation; 0 or less means no limit.
  qint64 timeoutMs = 0;
  // Digits behind the point after which a non-terminating result is cut
  // off like a cancelled one; 0 or less means no limit.
  int maxFractionDigits = 0;
  // Lets pending user input be processed; called at most every
  // kProgressIntervalMs while an evaluation runs. May set the cancel flag.
  std::function<void()> processInput;
};

constexpr qint64 kProgressIntervalMs = 5;

// Defaults of the settings DEN_UNI_INTERVAL (amount cells of the voucher,
// opening balance and fixed-asset windows) and SMEMO_UNI_INTERVAL (cells
// of the current balance list), in milliseconds.
constexpr qint64 DEN_UNI_INTERVAL_DEFAULT = 50;
constexpr qint64 SMEMO_UNI_INTERVAL_DEFAULT = 1000;

// The running evaluation's budget. Only one exists at a time on a thread:
// evaluations are not re-entrant.
class TCalcBudget {
 public:
  TCalcBudget(const TCalcLimit& limit, std::atomic<bool>& cancelFlag);
  ~TCalcBudget();
  TCalcBudget(const TCalcBudget&) = delete;
  TCalcBudget& operator=(const TCalcBudget&) = delete;

  // Processes pending input now and then, then throws TCalcCancel when the
  // time is up or cancellation was requested.
  void Check();
  bool Expired();
  int MaxFractionDigits() const { return limit_.maxFractionDigits; }

  static TCalcBudget* Current();

 private:
  TCalcLimit limit_;
  std::atomic<bool>& cancel_;
  QElapsedTimer clock_;
  qint64 lastInputMs_ = -kProgressIntervalMs;  // the first check processes input
  TCalcBudget* previous_ = nullptr;
};

// Called from every long loop; does nothing outside an evaluation.
inline void CalcCheckpoint() {
  if (TCalcBudget* b = TCalcBudget::Current()) b->Check();
}
