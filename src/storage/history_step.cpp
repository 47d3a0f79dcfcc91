#include "storage/history_step.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QUuid>
#include <map>

#include "core/dates.h"
#include "core/file_util.h"
#include "storage/book_lock.h"
#include "storage/den_file.h"
#include "storage/history_scan.h"

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");
// How much of the history's end is read at first to find its last record.
constexpr qint64 kTailChunk = 8192;

QString Key(const QString& dir) { return QDir::cleanPath(QFileInfo(dir).absoluteFilePath()); }

QString PendingPath(const QString& dir) { return JoinPath(dir, kHistoryPendingName); }

// Flushes a written file to the disk.
bool SyncFile(QFile& f) { return f.flush() && ::fsync(f.handle()) == 0; }

// The last complete record of the history: its seq and hash. torn is set
// to the size up to the last line break when the file ends in a line cut
// short by a killed append.
struct RTail {
  qint64 miSeq = 0;
  QString msHash = kHistNoHash;
  qint64 miSize = 0;
  qint64 miWhole = 0;  // size up to and with the last line break
};

bool ReadTail(const QString& path, RTail& tail, QString* error) {
  QFile f(path);
  if (!f.exists()) return true;
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = f.errorString();
    return false;
  }
  tail.miSize = f.size();
  for (qint64 chunk = kTailChunk;; chunk *= 4) {
    const qint64 from = std::max<qint64>(0, tail.miSize - chunk);
    f.seek(from);
    const QByteArray bytes = f.read(tail.miSize - from);
    const qsizetype lastBreak = bytes.lastIndexOf('\n');
    if (lastBreak < 0 && from > 0) continue;
    tail.miWhole = lastBreak < 0 ? 0 : from + lastBreak + 1;
    if (lastBreak < 0) return true;  // no complete line
    const qsizetype start = bytes.lastIndexOf('\n', lastBreak - 1) + 1;
    if (start == 0 && from > 0) continue;  // the line may begin before the chunk
    QByteArray line = bytes.mid(start, lastBreak - start);
    if (line.startsWith(kUtf8Bom)) line.remove(0, kUtf8Bom.size());
    if (line.endsWith('\r')) line.chop(1);
    RHistRecord r;
    if (!ParseHistLine(QString::fromUtf8(line), r)) {
      if (error) *error = QStringLiteral("履歴の最後の記録が読み取れません");
      return false;
    }
    tail.miSeq = r.miSeq;
    tail.msHash = r.msHash;
    return true;
  }
}

// The step ids of the records at the history's end that have stepPrefix.
QSet<QString> TrailingSteps(const QString& path, const QString& stepPrefix) {
  QSet<QString> found;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return found;
  const QList<QByteArray> lines = f.readAll().split('\n');
  for (qsizetype i = lines.size() - 1; i >= 0; --i) {
    if (lines[i].trimmed().isEmpty()) continue;
    RHistRecord r;
    if (!ParseHistLine(QString::fromUtf8(lines[i]), r) || !r.msStep.startsWith(stepPrefix)) break;
    found.insert(r.msStep);
  }
  return found;
}

// Chains records onto the history file (made with a byte-order mark when
// new), flushed to the disk. A line cut short at the end by a killed
// append is cut off first.
bool AppendChained(const QString& dir, QVector<RHistRecord>& records, QString* error) {
  const QString path = HistoryPath(dir);
  RTail tail;
  if (!ReadTail(path, tail, error)) return false;
  QFile f(path);
  if (tail.miSize != tail.miWhole && !f.resize(tail.miWhole)) {
    if (error) *error = f.errorString();
    return false;
  }
  QByteArray bytes;
  if (tail.miWhole == 0) bytes += kUtf8Bom;
  QString prev = tail.msHash;
  qint64 seq = tail.miSeq;
  for (RHistRecord& r : records) {
    r.miSeq = ++seq;
    bytes += HistChainedLine(r, prev).toUtf8();
    bytes += '\n';
    prev = r.msHash;
  }
  if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(bytes) != bytes.size() || !SyncFile(f)) {
    if (error) *error = f.errorString();
    return false;
  }
  if (tail.miWhole == 0) SyncFolderOf(path);
  return true;
}

bool RemoveAside(const QString& dir, const QString& rel) {
  const QString path = HistPath(dir, rel);
  if (path.isEmpty()) return false;
  if (IsHistImagePath(rel)) return QFile::remove(path);
  BackupExisting(path);
  return !QFileInfo::exists(path);
}

// Decides a pending record against the files: true to record it (as made,
// or as found), false to drop it (not made). A half-made change is finished
// (the old name of a rename moved aside) or undone (a rename whose new
// content was not written yet is renamed back).
bool Resolve(const QString& dir, RHistRecord& r) {
  if (r.msFile.isEmpty()) return true;
  const QString newRel = r.msFile;
  const QString oldRel = r.msFrom.isEmpty() ? r.msFile : r.msFrom;
  const bool renamed = oldRel != newRel;
  QString actualNew = HistFileHash(dir, newRel);
  if (actualNew == r.msNewHash) {
    if (renamed && !HistFileHash(dir, oldRel).isEmpty()) RemoveAside(dir, oldRel);
    return true;
  }
  if (renamed && !actualNew.isEmpty() && actualNew == r.msOldHash && HistFileHash(dir, oldRel).isEmpty()) {
    if (RenameOver(HistPath(dir, newRel), HistPath(dir, oldRel))) SyncFolderOf(HistPath(dir, oldRel));
    actualNew = HistFileHash(dir, newRel);
  }
  const QString actualOld = HistFileHash(dir, oldRel);
  if (actualOld == r.msOldHash && (!renamed || actualNew.isEmpty())) return false;
  // Neither before nor after: the record tells what is there.
  QByteArray bytes;
  r.msNewHash = actualNew;
  r.msNew = ReadHistFile(dir, newRel, bytes) ? HistContentText(newRel, bytes) : QString();
  r.msNote = QStringLiteral("recovered");
  return true;
}

bool WritePendingLine(QFile& f, const RHistRecord& r, QString* error) {
  const QByteArray line = HistBodyLine(r).toUtf8() + '\n';
  if (f.write(line) == line.size() && SyncFile(f)) return true;
  if (error) *error = f.errorString();
  return false;
}

// Starts the history of a book that has none: "begin" and a "base" record
// for every file, written whole or not at all.
bool StartHistory(const QString& dir, const QString& user, QString* error) {
  const QString path = HistoryPath(dir);
  if (QFileInfo::exists(path)) return true;
  QVector<RHistRecord> records;
  RHistRecord begin;
  begin.msTime = HistNow();
  begin.msUser = user;
  begin.msHost = QSysInfo::machineHostName();
  begin.msAction = hist::kBegin;
  begin.msNote = QStringLiteral("Tallyo history 1");
  records << begin;
  for (const QString& rel : BookFilesForHistory(dir)) {
    QByteArray bytes;
    if (!ReadHistFile(dir, rel, bytes)) continue;
    RHistRecord r = begin;
    r.msNote.clear();
    r.msAction = hist::kBase;
    r.msFile = rel;
    r.msNewHash = Sha256Hex(bytes);
    r.msNew = HistContentText(rel, bytes);
    FillHistKeys(r);
    records << r;
  }
  QByteArray bytes = kUtf8Bom;
  QString prev = kHistNoHash;
  qint64 seq = 0;
  for (RHistRecord& r : records) {
    r.miSeq = ++seq;
    bytes += HistChainedLine(r, prev).toUtf8() + '\n';
    prev = r.msHash;
  }
  return WriteFileAtomic(path, bytes, error);
}

std::map<QString, std::unique_ptr<THistoryStep::RShared>>& Active();

bool gRecorded = true;

}  // namespace

void SetHistoryRecordedForMeasurement(bool on) { gRecorded = on; }

struct THistoryStep::RShared {
  int miDepth = 0;
  std::unique_ptr<TBookLock> mpLock;
  QString msStep;
  int miCount = 0;
  QVector<RHistRecord> maPending;
  std::unique_ptr<QFile> mpPending;
};

namespace {
std::map<QString, std::unique_ptr<THistoryStep::RShared>>& Active() {
  static std::map<QString, std::unique_ptr<THistoryStep::RShared>> active;
  return active;
}
}  // namespace

QString HistoryPath(const QString& voucherDir) { return JoinPath(voucherDir, kHistoryFileName); }

QString HistContentText(const QString& relPath, const QByteArray& bytes) {
  if (IsHistImagePath(relPath)) return QString();
  if (IsHistVoucherFile(relPath) || IsHistItemFile(relPath)) return DecodeText(bytes, DenFileEncoding(relPath));
  return DecodeText(bytes, relPath.startsWith(QLatin1Char('$')) ? ETextEncoding::Utf8 : ETextEncoding::Ansi);
}

void FillHistKeys(RHistRecord& r) {
  const QString& text = r.msNew.isEmpty() ? r.msOld : r.msNew;
  const QString rel = r.msFile.isEmpty() ? r.msFrom : r.msFile;
  if (IsHistVoucherFile(rel)) {
    RDenpyo d;
    TextToDenpyo(text, d);
    r.msNumber = d.msDenNo;
    r.msDate = d.mtToriBi > 0 ? DateToStrYMD(d.mtToriBi) : QString();
  } else if (IsHistItemFile(rel)) {
    RKoteiShisan k;
    TextToKoteiShisan(text, k);
    r.msNumber = k.msBango;
  }
}

RHistRecord FileWriteRecord(const QString& action, const QString& voucherDir, const QString& oldName,
                            const QString& newName, const QByteArray& bytes, const QString& text) {
  RHistRecord r;
  r.msAction = action;
  r.msFile = newName;
  if (!oldName.isEmpty() && oldName != newName) r.msFrom = oldName;
  QByteArray old;
  if (!oldName.isEmpty() && ReadHistFile(voucherDir, oldName, old)) {
    r.msOldHash = Sha256Hex(old);
    r.msOld = HistContentText(oldName, old);
  }
  r.msNewHash = Sha256Hex(bytes);
  r.msNew = text;
  FillHistKeys(r);
  return r;
}

RHistRecord FileRemoveRecord(const QString& action, const QString& voucherDir, const QString& name) {
  RHistRecord r;
  r.msAction = action;
  r.msFile = name;
  QByteArray old;
  if (ReadHistFile(voucherDir, name, old)) {
    r.msOldHash = Sha256Hex(old);
    r.msOld = HistContentText(name, old);
  }
  FillHistKeys(r);
  return r;
}

RHistRecord ImageRecord(const QString& action, const QString& voucherDir, const QString& relPath,
                        const QString& source) {
  RHistRecord r;
  r.msAction = action;
  r.msFile = relPath;
  if (action == hist::kImageAdd) {
    QFile f(source);
    if (f.open(QIODevice::ReadOnly)) r.msNewHash = Sha256Hex(f.readAll());
  } else {
    r.msOldHash = HistFileHash(voucherDir, relPath);
  }
  return r;
}

THistoryStep::THistoryStep(const QString& voucherDir, const QString& user, std::chrono::milliseconds wait)
    : dir_(voucherDir), user_(user) {
  if (!gRecorded) {
    ok_ = off_ = true;
    return;
  }
  auto& active = Active();
  const QString key = Key(dir_);
  if (auto it = active.find(key); it != active.end()) {
    ++it->second->miDepth;
    ok_ = true;
    return;
  }
  auto shared = std::make_unique<RShared>();
  shared->mpLock = std::make_unique<TBookLock>(dir_, wait);
  if (!shared->mpLock->Locked()) {
    refusal_ = shared->mpLock->Refusal();
    return;
  }
  QString error;
  if (!SettlePendingHistory(dir_, &error) || !StartHistory(dir_, user_, &error)) {
    refusal_ = QStringLiteral("履歴を記録できません:") + QDir::toNativeSeparators(HistoryPath(dir_)) +
               QStringLiteral(" (") + error + QLatin1Char(')');
    return;
  }
  shared->miDepth = 1;
  shared->msStep = QUuid::createUuid().toString(QUuid::WithoutBraces);
  active.emplace(key, std::move(shared));
  ok_ = outer_ = true;
}

THistoryStep::~THistoryStep() {
  if (!ok_ || off_) return;
  auto& active = Active();
  auto it = active.find(Key(dir_));
  if (it == active.end() || --it->second->miDepth > 0) return;
  // A history that cannot be written now keeps its pending file: the next
  // step records the changes.
  Commit();
  active.erase(it);
}

bool THistoryStep::Intend(RHistRecord r, QString* error) {
  if (!ok_) {
    if (error) *error = refusal_;
    return false;
  }
  if (off_ || (!r.msFile.isEmpty() && r.msOldHash == r.msNewHash && r.msFrom.isEmpty())) return true;
  RShared& s = *Active().at(Key(dir_));
  r.msTime = HistNow();
  r.msUser = user_;
  r.msHost = QSysInfo::machineHostName();
  r.msStep = s.msStep + QLatin1Char('.') + QString::number(++s.miCount);
  if (!s.mpPending) {
    s.mpPending = std::make_unique<QFile>(PendingPath(dir_));
    if (!s.mpPending->open(QIODevice::WriteOnly | QIODevice::Append)) {
      if (error) *error = s.mpPending->errorString();
      s.mpPending.reset();
      return false;
    }
    SyncFolderOf(PendingPath(dir_));
  }
  if (!WritePendingLine(*s.mpPending, r, error)) return false;
  s.maPending << r;
  return true;
}

bool THistoryStep::Commit(QString* error) {
  if (!ok_ || !outer_ || off_) return true;
  RShared& s = *Active().at(Key(dir_));
  if (!s.mpPending) return true;
  QVector<RHistRecord> made;
  for (RHistRecord& r : s.maPending) {
    if (Resolve(dir_, r)) made << r;
  }
  if (!made.isEmpty() && !AppendChained(dir_, made, error)) return false;
  s.mpPending->close();
  s.mpPending.reset();
  s.maPending.clear();
  QFile::remove(PendingPath(dir_));
  SyncFolderOf(PendingPath(dir_));
  return true;
}

bool SettlePendingHistory(const QString& voucherDir, QString* error) {
  const QString pending = PendingPath(voucherDir);
  if (!QFileInfo::exists(pending)) return true;
  TBookLock lock(voucherDir, kHistoryLockWait);
  if (!lock.Locked()) {
    if (error) *error = lock.Refusal();
    return false;
  }
  // Another step of this process holds the pending file open: not left by
  // a killed one.
  if (Active().count(Key(voucherDir)) || !QFileInfo::exists(pending)) return true;
  QFile f(pending);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = f.errorString();
    return false;
  }
  QVector<RHistRecord> records;
  const QByteArray all = f.readAll();
  f.close();
  // A last line without its line break was being written when the process
  // died: its change was never begun.
  const QList<QByteArray> lines = all.left(all.lastIndexOf('\n') + 1).split('\n');
  for (const QByteArray& line : lines) {
    RHistRecord r;
    if (ParseHistLine(QString::fromUtf8(line), r)) records << r;
  }
  const QString prefix = records.isEmpty() ? QString() : records.first().msStep.section(QLatin1Char('.'), 0, 0);
  const QSet<QString> done =
      prefix.isEmpty() ? QSet<QString>() : TrailingSteps(HistoryPath(voucherDir), prefix + QLatin1Char('.'));
  QVector<RHistRecord> made;
  for (RHistRecord& r : records) {
    if (!done.contains(r.msStep) && Resolve(voucherDir, r)) made << r;
  }
  if (!made.isEmpty() && !AppendChained(voucherDir, made, error)) return false;
  QFile::remove(pending);
  SyncFolderOf(pending);
  return true;
}

bool AppendHistoryRecords(const QString& voucherDir, const QString& user, QVector<RHistRecord> records,
                          QString* error) {
  THistoryStep step(voucherDir, user);
  if (!step.Ok()) {
    if (error) *error = step.Refusal();
    return false;
  }
  for (RHistRecord& r : records) {
    if (r.msTime.isEmpty()) r.msTime = HistNow();
    if (r.msUser.isEmpty()) r.msUser = user;
    if (r.msHost.isEmpty()) r.msHost = QSysInfo::machineHostName();
  }
  return AppendChained(voucherDir, records, error);
}
