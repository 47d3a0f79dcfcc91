#include "storage/network_wait.h"

#include <QEventLoop>
#include <QFileInfo>
#include <mutex>
#include <thread>

// The link from a testing thread back to the waiting object. The object
// clears it when it goes, so an answer arriving later is dropped instead of
// reaching a destroyed object.
struct TNetPathWait::RProbeLine {
  std::mutex mutex;
  QObject* receiver = nullptr;
  TNetPathWait* wait = nullptr;
};

bool TNetPathWait::FolderExists(const QString& path) { return QFileInfo(path).isDir(); }

TNetPathWait::TNetPathWait(const QString& path, std::chrono::milliseconds interval, TExists exists)
    : path_(path), exists_(std::move(exists)), line_(std::make_shared<RProbeLine>()) {
  line_->receiver = &context_;
  line_->wait = this;
  timer_.setInterval(interval);
  QObject::connect(&timer_, &QTimer::timeout, &context_, [this] { Tick(); });
}

TNetPathWait::~TNetPathWait() {
  std::lock_guard lock(line_->mutex);
  line_->receiver = nullptr;
  line_->wait = nullptr;
}

void TNetPathWait::Start() {
  remaining_ = kSteps;
  running_ = true;
  timer_.start();
  Tick();  // the first check at once
}

void TNetPathWait::Cancel() {
  if (running_) Finish(false);
}

void TNetPathWait::Tick() {
  if (!running_) return;
  if (--remaining_ <= 0) {
    Finish(false);
    return;
  }
  if (onProgress_) onProgress_(kSteps - remaining_);
  if (running_ && !probing_) Probe();  // the progress may have cancelled
}

void TNetPathWait::Probe() {
  probing_ = true;
  std::thread([line = line_, path = path_, exists = exists_] {
    bool found = false;
    try {
      found = exists(path);
    } catch (...) {
      found = false;  // an error while testing: not there yet
    }
    std::lock_guard lock(line->mutex);
    if (!line->receiver) return;
    TNetPathWait* wait = line->wait;
    QMetaObject::invokeMethod(
        line->receiver, [wait, found] { wait->ProbeAnswered(found); }, Qt::QueuedConnection);
  }).detach();
}

void TNetPathWait::ProbeAnswered(bool exists) {
  probing_ = false;
  if (running_ && exists) Finish(true);
}

void TNetPathWait::Finish(bool found) {
  running_ = false;
  timer_.stop();
  if (onFinished_) onFinished_(found);
}

bool TNetPathWait::Exec() {
  QEventLoop loop;
  bool found = false;
  auto previous = onFinished_;
  onFinished_ = [&](bool f) {
    found = f;
    if (previous) previous(f);
    loop.quit();
  };
  Start();
  if (running_) loop.exec();
  onFinished_ = previous;
  return found;
}

bool WaitForNetPath(const QString& path) { return TNetPathWait(path).Exec(); }
