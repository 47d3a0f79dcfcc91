/*
 * Judges and removes files left by processes that no longer run: lock files, judged by the process
 * id and host name that QLockFile records in them, and temporary files of atomic writes, judged by
 * the process id in their name. Both judgements rest on ProcessIsRunning. A lock is removed only
 * under a second lock and after a second judgement. Removing temporary files skips links and
 * entries that are not plain files.
 */
#include "storage/abandoned_files.h"

#include <signal.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <cerrno>

#include "core/file_util.h"
#include "core/text_util.h"
#include "storage/den_file.h"

// Signal 0 only tests whether the process exists. Any error other than ESRCH (EPERM for another
// user's process, for one) counts as running, so a process that cannot be probed is never judged
// gone. The pid > 0 guard keeps kill from addressing process groups.
bool ProcessIsRunning(qint64 pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH); }

QString AbandonedLockReason(const QString& path, std::chrono::milliseconds staleTime) {
  const QFileInfo info(path);
  if (!info.isFile()) return {};
  // A modification time in the future gives a negative age, which never counts as old.
  const qint64 ageMs = info.lastModified().msecsTo(QDateTime::currentDateTime());
  qint64 pid = 0;
  QString host, app;
  QLockFile probe(path);
  // A whole lock file names its process and computer: one without them
  // was cut short by a kill while it was written.
  if (info.size() == 0 || !probe.getLockInfo(&pid, &host, &app) || host.isEmpty()) {
    // An empty or unreadable file is called abandoned only after kUnwrittenLockGrace. A file 400
    // ms old is left alone, since its owner may still be writing it.
    return ageMs >= kUnwrittenLockGrace.count() ? QStringLiteral("空または読み取れないロックファイル") : QString();
  }
  // On this computer the process id alone decides, whatever the age: the lock of a running process
  // is never judged stale.
  if (host == QSysInfo::machineHostName()) {
    if (!ProcessIsRunning(pid)) return QStringLiteral("プロセス %1 は終了しています").arg(pid);
    return {};
  }
  // Another computer's process cannot be probed, so only age counts, and staleTime 0 turns this
  // off. With staleTime 60000 ms, an age of 60001 ms is stale and 60000 ms is not.
  if (staleTime.count() > 0 && ageMs > staleTime.count()) {
    return QStringLiteral("%1 のロックファイルが古くなっています").arg(SafeText(host));
  }
  return {};
}

QString RemoveAbandonedLock(const QString& path, std::chrono::milliseconds staleTime) {
  // A first judgement without the removal lock, so a held lock, the usual case, never creates the
  // ".rmlock" file.
  if (AbandonedLockReason(path, staleTime).isEmpty()) return {};
  QLockFile removal(path + QStringLiteral(".rmlock"));
  // tryLock(0) does not wait: while another process is removing, this one gives up and returns
  // empty.
  if (!removal.tryLock(0)) return {};
  // Judged again under the removal lock, because the other remover may meanwhile have removed the
  // file and a new holder taken a fresh lock.
  const QString reason = AbandonedLockReason(path, staleTime);
  if (reason.isEmpty() || !QFile::remove(path)) return {};
  return reason;
}

bool IsAbandonedTempFile(const QString& name, qint64 ageMs, const std::function<bool(const QString&)>& ownKind,
                         qint64 minAgeMs) {
  // Group 1 is the target's name and group 2 the process id (at most 10 digits, within
  // toLongLong). "BOOK.DAT.4321-7.TMP" gives target "BOOK.DAT" and pid 4321.
  static const QRegularExpression kTempName(QStringLiteral("^(.+)\\.([0-9]{1,10})-[0-9]+\\.TMP$"));
  const QRegularExpressionMatch m = kTempName.match(name);
  // The cheap checks come first, so a process is probed only for a matching, old enough file of an
  // accepted target.
  if (!m.hasMatch() || ageMs < minAgeMs || !ownKind(m.captured(1))) return false;
  return !ProcessIsRunning(m.captured(2).toLongLong());
}

int RemoveAbandonedTempFiles(const QString& folder, const QStringList& names,
                             const std::function<bool(const QString&)>& ownKind, std::chrono::milliseconds minAge) {
  int removed = 0;
  const QDateTime now = QDateTime::currentDateTime();
  for (const QString& name : names) {
    const QString path = PathInFolder(folder, name);
    if (path.isEmpty()) continue;
    const QFileInfo info(path);
    // The link test comes first because QFileInfo::isFile follows links.
    if (info.isSymLink() || !info.isFile()) continue;
    const qint64 age = info.lastModified().msecsTo(now);
    // A file whose removal fails is not counted, and no error is reported.
    if (IsAbandonedTempFile(name, age, ownKind, minAge.count()) && QFile::remove(path)) ++removed;
  }
  return removed;
}
