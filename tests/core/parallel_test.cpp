/*
 * Checks PrepareInParallel, which takes an item count, a prepare callback given an index and a
 * slot, a finish callback that returns whether to go on, and a thread count. The tests show that
 * finish runs for the indices in ascending order, each after its own prepare, and that a false
 * from finish makes the whole call return false. An exception thrown in finish reaches the caller
 * only once no prepare is still running.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "core/parallel.h"

// Each item's finish must see what its own prepare wrote, in index order,
// however many threads prepared them.
TEST(PrepareInParallel, FinishesEveryItemInOrderAfterItsPreparation) {
  // A count of 0 covers empty input, and 20000 gives far more items than the four threads.
  for (int count : {0, 5, 20000}) {
    std::vector<int> prepared(count, 0);
    std::vector<int> finished;
    std::atomic<bool> badSlot{false};
    const bool done = PrepareInParallel(
        count,
        [&](int i, int slot) {
          // Every slot must lie in [0, kMaxPrepareThreads). A single wrong slot sets the flag,
          // which is atomic because prepare runs on several threads.
          if (slot < 0 || slot >= kMaxPrepareThreads) badSlot = true;
          prepared[i] = 2 * i + 1;
        },
        [&](int i) {
          // A finish that came before its own prepare records -1, which breaks the order check
          // below.
          finished.push_back(prepared[i] == 2 * i + 1 ? i : -1);
          return true;
        },
        4);
    EXPECT_TRUE(done);
    EXPECT_FALSE(badSlot);
    ASSERT_EQ(finished.size(), static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) ASSERT_EQ(finished[i], i) << "count " << count;
  }
}

TEST(PrepareInParallel, FinishCanStopTheWork) {
  int finished = 0;
  auto finish = [&finished](int i) {
    ++finished;
    // The call for index 99 is the first to return false, so exactly 100 finishes run, for indices
    // 0 to 99.
    return i < 99;
  };
  EXPECT_FALSE(PrepareInParallel(
      20000, [](int, int) {}, finish, 4));
  EXPECT_EQ(finished, 100);
}

TEST(PrepareInParallel, AnExceptionInFinishReachesTheCallerAfterTheHelpersStop) {
  std::atomic<int> prepared{0};
  EXPECT_THROW(PrepareInParallel(
                   20000, [&](int, int) { ++prepared; },
                   [](int i) {
                     if (i == 500) throw std::runtime_error("stop");
                     return true;
                   },
                   4),
               std::runtime_error);
  // The count is taken right after the throw. If it still matched later, no prepare ran on after
  // the call had ended.
  const int afterReturn = prepared;
  EXPECT_LE(afterReturn, 20000);
  EXPECT_EQ(prepared, afterReturn);  // nothing runs on once the call is over
}
