#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "storage/network_wait.h"
#include "support/temp_dir.h"

using namespace std::chrono_literals;

namespace {

void EnsureApp() {
  static int argc = 1;
  static char name[] = "tests_storage";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);  // lives for the whole run
}

class NetworkWaitTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureApp(); }
  void Watch(TNetPathWait& wait) {
    wait.SetOnProgress([this](int p) { positions_.push_back(p); });
  }
  std::vector<int> positions_;
};

TEST_F(NetworkWaitTest, SucceedsWhenTheFolderAppears) {
  std::atomic<int> probes{0};
  TNetPathWait wait("//server/share/", 5ms, [&](const QString& path) {
    EXPECT_EQ(path, "//server/share/");
    return ++probes >= 3;
  });
  Watch(wait);
  EXPECT_TRUE(wait.Exec());
  EXPECT_EQ(probes, 3);
  // A slow test thread may let a check pass without a new test.
  ASSERT_GE(positions_.size(), 3u);
  for (size_t i = 0; i < positions_.size(); ++i) EXPECT_EQ(positions_[i], int(i) + 1);
}

TEST_F(NetworkWaitTest, GivesUpAfterThirtyChecks) {
  std::atomic<int> probes{0};
  TNetPathWait wait("//server/share/", 1ms, [&](const QString&) {
    ++probes;
    return false;
  });
  Watch(wait);
  EXPECT_FALSE(wait.Exec());
  std::vector<int> expected;
  for (int i = 1; i < 30; ++i) expected.push_back(i);
  EXPECT_EQ(positions_, expected) << "the bar shows 30 - remaining; at 0 the wait fails";
  EXPECT_LE(probes, 29);
  EXPECT_GE(probes, 1);
}

TEST_F(NetworkWaitTest, ErrorsWhileTestingCountAsNotThereYet) {
  std::atomic<int> calls{0};
  TNetPathWait wait("//server/share/", 1ms, [&](const QString&) -> bool {
    if (++calls < 3) throw std::runtime_error("network name not found");
    return true;
  });
  EXPECT_TRUE(wait.Exec());
}

// A test that hangs (an unreachable server) neither blocks the wait nor is
// started again while it runs; cancelling ends the wait at once.
TEST_F(NetworkWaitTest, AHangingTestDoesNotBlockCancel) {
  // Shared with the testing thread, which outlives the wait.
  struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    int probes = 0;
  };
  auto gate = std::make_shared<Gate>();
  auto wait = std::make_unique<TNetPathWait>("//server/share/", 2ms, [gate](const QString&) {
    std::unique_lock lock(gate->m);
    ++gate->probes;
    gate->cv.notify_all();
    gate->cv.wait(lock, [&] { return gate->release; });
    return true;  // answers only after the wait is gone
  });
  int probesSeen = -1;
  wait->SetOnProgress([&](int p) {
    positions_.push_back(p);
    if (p == 2) {
      // However late the testing thread starts on a busy machine, the first
      // test is running (and hanging) before the later checks come due.
      std::unique_lock lock(gate->m);
      gate->cv.wait(lock, [&] { return gate->probes > 0; });
    }
    if (p == 3) {
      std::lock_guard lock(gate->m);
      probesSeen = gate->probes;
      wait->Cancel();
    }
  });
  int finished = 0;
  bool outcome = true;
  wait->SetOnFinished([&](bool found) {
    ++finished;
    outcome = found;
  });
  EXPECT_FALSE(wait->Exec());
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(outcome);
  EXPECT_EQ(probesSeen, 1) << "a second test started while the first hung";
  EXPECT_EQ(positions_, (std::vector<int>{1, 2, 3})) << "the bar went on while the test hung";
  wait.reset();
  {
    std::lock_guard lock(gate->m);
    gate->release = true;
    EXPECT_EQ(gate->probes, 1);
  }
  gate->cv.notify_all();
  // The late answer reaches nobody.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_EQ(finished, 1);
}

TEST_F(NetworkWaitTest, AnExistingFolderIsFoundAtTheFirstCheck) {
  TestTempDir dir;
  TNetPathWait wait(dir.path(), 10s);  // the default test, no second check needed
  Watch(wait);
  EXPECT_TRUE(wait.Exec());
  EXPECT_EQ(positions_, std::vector<int>{1});
  EXPECT_FALSE(TNetPathWait::FolderExists(dir.filePath("missing")));
}

}  // namespace
