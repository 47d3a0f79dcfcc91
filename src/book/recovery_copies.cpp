/*
 * Keeps each committed but unsaved entry as a copy file in a locked per-run folder, and returns
 * the copies of the owner's runs that died. The first Write makes and locks the run folder; later
 * Writes replace copies, each numbered by a run-wide sequence. TakeDeadRuns holds the locks of the
 * runs it read until DiscardDeadRuns deletes them or ReleaseDeadRuns leaves them in place. The
 * destructor releases those runs and ends this one.
 */
#include "book/recovery_copies.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <algorithm>

#include "core/file_util.h"
#include "storage/input_user.h"

namespace {

// Bytes with any other first line are not read as copies.
const QByteArray kMagic = "TALLYO RECOVERY 1";
// Hex digits of the owner's hash in a run folder's name.
constexpr qsizetype kOwnerKeyDigits = 16;
// Digits of the run's start time in a run folder's name: ms since the
// epoch, zero-padded so that the names sort by start.
constexpr int kStartDigits = 13;
const QStringList kCopyPatterns{QStringLiteral("D*.txt"), QStringLiteral("K*.txt")};

QByteArray Flag(bool on) { return on ? "1" : "0"; }

// Removes what a run folder holds of ours, then the folder if empty.
void RemoveRunDir(const QString& dir) {
  // An empty path would make QDir name the current directory.
  if (dir.isEmpty()) return;
  QDir d(dir);
  QStringList patterns = kCopyPatterns;
  patterns << QStringLiteral("*.TMP");
  for (const QString& name : d.entryList(patterns, QDir::Files)) d.remove(name);
  d.remove(kRecoveryRunLockName);
  QDir().rmdir(dir);
  // The recovery folder goes with its last run (rmdir takes only an empty
  // folder, and only ours by its name).
  const QString root = QFileInfo(dir).absolutePath();
  if (QFileInfo(root).fileName() == kRecoveryFolderName) QDir().rmdir(root);
}

}  // namespace

QByteArray RecoveryCopyToBytes(const RRecoveryCopy& c) {
  // Header lines come first, then an empty line, then the file text unchanged. A voucher written
  // third in its run, for example, carries "kind=voucher" and "seq=3".
  QByteArray out = kMagic + '\n';
  out += "kind=" + QByteArray(c.mbLedger ? "ledger" : "voucher") + '\n';
  out += "file=" + c.msFName.toUtf8() + '\n';
  out += "invalid=" + Flag(c.mbInvFlg) + '\n';
  out += "unchecked=" + Flag(c.mbUnchecked) + '\n';
  out += "karijime=" + Flag(c.mbKariJime) + '\n';
  out += "seq=" + QByteArray::number(c.miSeq) + '\n';
  out += '\n';
  out += c.msText.toUtf8();
  return out;
}

bool RecoveryCopyFromBytes(const QByteArray& bytes, RRecoveryCopy& c) {
  // The first empty line ends the header, so the text after it may hold empty lines of its own.
  const qsizetype end = bytes.indexOf("\n\n");
  if (end < 0) return false;
  const QList<QByteArray> lines = bytes.left(end).split('\n');
  if (lines.value(0) != kMagic) return false;
  c = {};
  bool kind = false;
  for (const QByteArray& line : lines.mid(1)) {
    const qsizetype eq = line.indexOf('=');
    if (eq < 0) return false;
    const QByteArray key = line.left(eq);
    const QByteArray value = line.mid(eq + 1);
    if (key == "kind") {
      if (value != "ledger" && value != "voucher") return false;
      c.mbLedger = value == "ledger";
      kind = true;
    } else if (key == "file") {
      c.msFName = QString::fromUtf8(value);
    } else if (key == "invalid") {
      c.mbInvFlg = value == "1";
    } else if (key == "unchecked") {
      c.mbUnchecked = value == "1";
    } else if (key == "karijime") {
      c.mbKariJime = value == "1";
    } else if (key == "seq") {
      c.miSeq = value.toLongLong();
    }
  }
  c.msText = QString::fromUtf8(bytes.mid(end + 2));
  // Only kind is required: bytes without it are rejected even when every other key is there.
  return kind;
}

QString RecoveryOwnerKey(const QString& user, const QString& computer) {
  const QByteArray owner = (user + u'@' + computer).toUtf8();
  // The first 16 hex digits of the SHA-256 of "user@computer": letters and digits only, fit for a
  // folder name.
  return QString::fromLatin1(QCryptographicHash::hash(owner, QCryptographicHash::Sha256).toHex().left(kOwnerKeyDigits));
}

QString RecoveryOwnerKey() { return RecoveryOwnerKey(LogonUserName(), QSysInfo::machineHostName()); }

TRecoveryCopies::TRecoveryCopies(const QString& workDir, const QString& ownerKey)
    : workDir_(workDir), ownerKey_(ownerKey) {}

TRecoveryCopies::~TRecoveryCopies() {
  // Taken dead runs are unlocked first; then this run's copies and folder are removed.
  ReleaseDeadRuns();
  EndRun();
}

void TRecoveryCopies::EndRun() {
  if (runDir_.isEmpty()) return;
  // Unlocked last: until then no other start takes the run for a dead one.
  QDir d(runDir_);
  for (const QString& name : d.entryList(kCopyPatterns, QDir::Files)) d.remove(name);
  runLock_.reset();
  RemoveRunDir(runDir_);
  runDir_.clear();
}

QString TRecoveryCopies::RunPath(const QString& name) const { return QDir(runDir_).filePath(name); }

bool TRecoveryCopies::EnsureRun(QString& error) {
  if (runLock_) return true;
  const QString root = JoinPath(workDir_, kRecoveryFolderName);
  // A smaller count is zero-padded to 13 digits, so folder names sort by start; the process id
  // tells apart runs started in the same millisecond.
  const QString start =
      QStringLiteral("%1").arg(QDateTime::currentMSecsSinceEpoch(), kStartDigits, 10, QLatin1Char('0'));
  const QString dir =
      QDir(root).filePath(ownerKey_ + u'-' + start + u'-' + QString::number(QCoreApplication::applicationPid()));
  if (!QDir().mkpath(dir)) {
    error = QStringLiteral("フォルダ作成に失敗しました:") + dir;
    return false;
  }
  auto lock = std::make_unique<QLockFile>(QDir(dir).filePath(kRecoveryRunLockName));
  lock->setStaleLockTime(0);  // held for the whole run
  // On failure the folder stays made but runLock_ stays empty, so the next Write tries again.
  if (!lock->tryLock(0)) {
    error = QStringLiteral("ロックを確保できません:") + lock->fileName();
    return false;
  }
  runDir_ = dir;
  runLock_ = std::move(lock);
  return true;
}

bool TRecoveryCopies::Write(const QString& name, RRecoveryCopy copy, QString& error) {
  if (!EnsureRun(error)) return false;
  // The sequence rises even when the write then fails, so numbers may skip but never repeat within
  // a run.
  copy.miSeq = ++seq_;
  const QString path = RunPath(name);
  if (!WriteFileAtomic(path, RecoveryCopyToBytes(copy), &error)) return false;
  SyncFolderOf(path);
  return true;
}

void TRecoveryCopies::Remove(const QString& name) {
  if (runDir_.isEmpty()) return;
  QFile::remove(RunPath(name));
}

std::vector<RRecoveryCopy> TRecoveryCopies::TakeDeadRuns() {
  // Locks from an earlier call are dropped first, so those runs are found and locked again.
  ReleaseDeadRuns();
  std::vector<RRecoveryCopy> out;
  const QDir root(JoinPath(workDir_, kRecoveryFolderName));
  // The names sort by the run's start.
  for (const QString& name : root.entryList({ownerKey_ + QStringLiteral("-*")}, QDir::Dirs, QDir::Name)) {
    const QString dir = root.filePath(name);
    if (dir == runDir_) continue;
    auto lock = std::make_unique<QLockFile>(QDir(dir).filePath(kRecoveryRunLockName));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) continue;  // a run still going
    std::vector<RRecoveryCopy> run;
    const QDir d(dir);
    for (const QString& file : d.entryList(kCopyPatterns, QDir::Files)) {
      QFile f(d.filePath(file));
      RRecoveryCopy copy;
      // Files that cannot be opened or parsed are skipped without a report.
      if (f.open(QIODevice::ReadOnly) && RecoveryCopyFromBytes(f.readAll(), copy)) run.push_back(std::move(copy));
    }
    // The listing is by file name, so the copies are put back in writing order by seq.
    std::sort(run.begin(), run.end(), [](const auto& a, const auto& b) { return a.miSeq < b.miSeq; });
    std::move(run.begin(), run.end(), std::back_inserter(out));
    // The lock stays held so that no other start takes the same run.
    deadRuns_.push_back({dir, std::move(lock)});
  }
  return out;
}

void TRecoveryCopies::DiscardDeadRuns() {
  for (RDeadRun& run : deadRuns_) {
    QDir d(run.msDir);
    for (const QString& name : d.entryList(kCopyPatterns, QDir::Files)) d.remove(name);
    // The run is unlocked before RemoveRunDir clears what is left of its folder.
    run.lock.reset();
    RemoveRunDir(run.msDir);
  }
  deadRuns_.clear();
}

// Dropping the locks unlocks the runs and leaves their files for a later start.
void TRecoveryCopies::ReleaseDeadRuns() { deadRuns_.clear(); }
