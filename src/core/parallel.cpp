#include "core/parallel.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Items are handed out in blocks: few enough atomic operations per item,
// small enough that the in-order step never waits long for the next one.
constexpr int kBlock = 32;
constexpr int kMinForThreads = 4 * kBlock;

class TBlockRun {
 public:
  TBlockRun(int count, const std::function<void(int, int)>& prepare)
      : count_(count), blocks_((count + kBlock - 1) / kBlock), prepare_(prepare), done_(blocks_) {}

  int Blocks() const { return blocks_; }

  // Takes the next block nobody has taken and prepares it; false when none
  // is left or the run was stopped.
  bool PrepareNext(int slot) {
    if (stopped_.load(std::memory_order_relaxed)) return false;
    const int b = next_.fetch_add(1, std::memory_order_relaxed);
    if (b >= blocks_) return false;
    const int end = std::min(count_, (b + 1) * kBlock);
    for (int i = b * kBlock; i < end; ++i) prepare_(i, slot);
    done_[b].store(true, std::memory_order_release);
    done_[b].notify_all();
    return true;
  }

  // Waits until block b is prepared, preparing others meanwhile.
  void AwaitBlock(int b) {
    while (!done_[b].load(std::memory_order_acquire)) {
      if (!PrepareNext(0)) done_[b].wait(false, std::memory_order_acquire);
    }
  }

  void Stop() { stopped_.store(true, std::memory_order_relaxed); }

 private:
  const int count_;
  const int blocks_;
  const std::function<void(int, int)>& prepare_;
  std::atomic<int> next_{0};
  std::atomic<bool> stopped_{false};
  std::vector<std::atomic<bool>> done_;
};

int HelperCount(int count, int maxThreads) {
  if (count < kMinForThreads) return 0;
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int threads = std::min(kMaxPrepareThreads, maxThreads > 0 ? maxThreads : cores);
  return std::max(0, threads - 1);
}

}  // namespace

bool PrepareInParallel(int count, const std::function<void(int, int)>& prepare, const std::function<bool(int)>& finish,
                       int maxThreads) {
  if (count <= 0) return true;
  TBlockRun run(count, prepare);
  std::vector<std::jthread> helpers;
  // Helpers are stopped and joined however the in-order step ends, also
  // when it throws.
  struct StopOnExit {
    TBlockRun& run;
    ~StopOnExit() { run.Stop(); }
  };
  const int helperCount = HelperCount(count, maxThreads);
  helpers.reserve(helperCount);
  StopOnExit stopOnExit{run};  // declared after helpers: runs before they are joined
  for (int h = 0; h < helperCount; ++h) {
    try {
      helpers.emplace_back([&run, slot = h + 1] {
        while (run.PrepareNext(slot)) {
        }
      });
    } catch (const std::system_error&) {
      break;  // no thread to spare: the calling thread prepares the rest
    }
  }
  for (int b = 0; b < run.Blocks(); ++b) {
    run.AwaitBlock(b);
    const int end = std::min(count, (b + 1) * kBlock);
    for (int i = b * kBlock; i < end; ++i) {
      if (!finish(i)) return false;
    }
  }
  return true;
}
