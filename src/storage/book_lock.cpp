#include "storage/book_lock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QThread>
#include <map>
#include <memory>

#include "storage/abandoned_files.h"

namespace {

// How often a waiting process looks again.
constexpr std::chrono::milliseconds kPollInterval{100};
constexpr int kPollsPerTick = 10;

// The locks this process holds: path -> the lock file and how many
// TBookLock objects share it.
struct RHeld {
  std::unique_ptr<QLockFile> mpFile;
  int miCount = 0;
};
QMutex& HeldMutex() {
  static QMutex mutex;
  return mutex;
}
std::map<QString, RHeld>& Held() {
  static std::map<QString, RHeld> held;
  return held;
}

QString Holder(const QString& path) {
  qint64 pid = 0;
  QString host, app;
  if (!QLockFile(path).getLockInfo(&pid, &host, &app)) return QString();
  return QStringLiteral(" (%1 %2 プロセス %3)").arg(host, app).arg(pid);
}

}  // namespace

QString BookLockPath(const QString& voucherDir) {
  QString dir = QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(voucherDir)).absoluteFilePath());
  while (dir.size() > 1 && dir.endsWith(QLatin1Char('/'))) dir.chop(1);
  return dir + QStringLiteral(".lock");
}

QString BookLockWaitText(int seconds, int most) {
  return QStringLiteral("他のプロセスがこの帳簿を使用中です。待機しています... (%1/%2)").arg(seconds).arg(most);
}

TBookLock::TBookLock(const QString& voucherDir, std::chrono::milliseconds wait, const TWaitTick& tick)
    : path_(BookLockPath(voucherDir)) {
  QMutexLocker guard(&HeldMutex());
  if (auto it = Held().find(path_); it != Held().end()) {
    ++it->second.miCount;
    locked_ = true;
    return;
  }
  auto file = std::make_unique<QLockFile>(path_);
  // Never stale by age: only a lock of a process that is gone is taken over.
  file->setStaleLockTime(0);
  QDeadlineTimer deadline(wait);
  // A lock file a killed process left empty or cut short names no process
  // to wait for: it is removed once it is older than a write of it takes.
  const auto tryLock = [&] {
    RemoveAbandonedLock(path_, std::chrono::milliseconds(0));
    return file->tryLock(0);
  };
  for (int polls = 1; !tryLock(); ++polls) {
    if (file->error() != QLockFile::LockFailedError) {
      refusal_ = QStringLiteral("ロックファイルを作成できません:") + QDir::toNativeSeparators(path_);
      return;
    }
    const bool more = !deadline.hasExpired() && (polls % kPollsPerTick != 0 || !tick || tick(polls / kPollsPerTick));
    if (!more) {
      heldElsewhere_ = true;
      refusal_ = QStringLiteral("他のプロセスがこの帳簿を使用中です(繰越処理など)。後で再度実行してください:") +
                 QDir::toNativeSeparators(path_) + Holder(path_);
      return;
    }
    QThread::msleep(static_cast<unsigned long>(kPollInterval.count()));
  }
  Held().emplace(path_, RHeld{std::move(file), 1});
  locked_ = true;
}

bool TBookLock::AnyHeldHere() {
  QMutexLocker guard(&HeldMutex());
  return !Held().empty();
}

TBookLock::~TBookLock() {
  if (!locked_) return;
  QMutexLocker guard(&HeldMutex());
  auto it = Held().find(path_);
  if (it == Held().end() || --it->second.miCount > 0) return;
  it->second.mpFile->unlock();
  Held().erase(it);
}
