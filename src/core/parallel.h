// Work on many independent items on every core, with a step that must run
// in order on the calling thread: reading a folder of voucher files, say,
// where each file is read and parsed on its own but the balances are added
// up one voucher after the other.
#pragma once

#include <functional>

// prepare(i, slot) may run on any thread and must touch nothing that
// another item's prepare touches, except what belongs to its slot: each
// thread has its own slot in [0, kMaxPrepareThreads), for caches of its own
// (memory a thread allocates is best shared and freed by that thread). It
// must not throw.
// finish(i) runs on the calling thread in index order, each after its
// prepare(i); returning false stops the work (no further finish runs; some
// prepares may have run ahead). While the next item is not prepared yet,
// the calling thread prepares items itself.
// maxThreads 0: one thread per core, at most four; a short run uses the
// calling thread only. False when finish stopped the work.
constexpr int kMaxPrepareThreads = 4;
bool PrepareInParallel(int count, const std::function<void(int, int)>& prepare, const std::function<bool(int)>& finish,
                       int maxThreads = 0);
