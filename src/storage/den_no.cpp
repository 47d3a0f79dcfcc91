#include "storage/den_no.h"

#include <signal.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QThread>
#include <cerrno>
#include <limits>

#include "core/encoding.h"
#include "core/text_util.h"
#include "platform/profile_file.h"
#include "storage/abandoned_files.h"
#include "storage/book_settings.h"
#include "storage/den_file.h"
#include "storage/dir_search.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

}  // namespace

std::optional<qint64> PlainDenNo(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  for (QChar c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
  }
  bool ok = false;
  qint64 value = text.toLongLong(&ok, 10);
  return ok ? std::optional<qint64>(value) : std::nullopt;
}

bool DenNoLess(const QString& a, const QString& b) {
  const auto na = PlainDenNo(a);
  const auto nb = PlainDenNo(b);
  if (na && nb) return *na < *nb;
  if (na.has_value() != nb.has_value()) return na.has_value();
  return a < b;
}

namespace {

std::optional<qint64> Higher(std::optional<qint64> a, std::optional<qint64> b) {
  if (!a) return b;
  if (!b) return a;
  return std::max(*a, *b);
}

// The counter as found in the settings file.
struct RCounter {
  bool present = false;
  std::optional<qint64> value;  // none when present but not a number
};

RCounter ReadCounter(const TProfileFile& ini) {
  RCounter c;
  c.present = ini.ValueExists(kBookSettingsSection, kDenNoKey);
  if (!c.present) return c;
  bool ok = false;
  qint64 value = ini.ReadString(kBookSettingsSection, kDenNoKey).trimmed().toLongLong(&ok, 10);
  if (ok) c.value = value;
  return c;
}

}  // namespace

QString BookSettingsLockPath(const QString& voucherFolder) {
  return TProfileFile(voucherFolder, kBookSettingsName).CurrentPath() + QStringLiteral(".LOCK");
}

// Polls with short random pauses rather than QLockFile's doubling ones:
// holds are short, and a waiting draw should follow right after the
// current one.
TBookSettingsLock::TBookSettingsLock(const QString& voucherFolder, std::chrono::milliseconds staleTime,
                                     std::chrono::milliseconds wait)
    : lock_(BookSettingsLockPath(voucherFolder)) {
  lock_.setStaleLockTime(static_cast<int>(staleTime.count()));
  QDeadlineTimer deadline(wait);
  // An abandoned lock is judged here, before QLockFile would take it over
  // without a word.
  const QString path = BookSettingsLockPath(voucherFolder);
  TakeOverAbandoned(path, staleTime);
  while (!lock_.tryLock(0)) {
    if (lock_.error() != QLockFile::LockFailedError || deadline.hasExpired()) return;
    QThread::msleep(2 + QRandomGenerator::global()->bounded(8));
    TakeOverAbandoned(path, staleTime);
  }
  locked_ = true;
}

// Removal is serialised through a second lock and the file judged again
// under it: two processes that both found the same abandoned file must not
// have the second remove the fresh lock the first has made meanwhile.
void TBookSettingsLock::TakeOverAbandoned(const QString& path, std::chrono::milliseconds staleTime) {
  const QString reason = RemoveAbandonedLock(path, staleTime);
  if (reason.isEmpty()) return;
  takeOverNote_ = QStringLiteral("使われていない伝票番号のロックファイルを引き継ぎました:") + path + kCrLf +
                  QLatin1Char('(') + reason + QLatin1Char(')');
}

QString TBookSettingsLock::Reason() const {
  switch (lock_.error()) {
    case QLockFile::LockFailedError: return QStringLiteral("他のプロセスが使用中です");
    case QLockFile::PermissionError: return QStringLiteral("作成する権限がありません");
    default: return QStringLiteral("作成できません");
  }
}

std::optional<qint64> HighestDenNoInFolder(const QString& folder) {
  std::optional<qint64> highest;
  for (const QString& name : FindFiles(folder, QStringLiteral("*.DEN"))) {
    QFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::ReadOnly)) continue;
    RDenpyo voucher;
    TextToDenpyo(DecodeText(file.readAll(), DenFileEncoding(name)), voucher);
    highest = Higher(highest, PlainDenNo(voucher.msDenNo.trimmed()));
  }
  return highest;
}

TIniDenNo::TIniDenNo(const QString& iniDir, IPrompt& prompt, bool referenceMode)
    : lsIniDir(iniDir), prompt_(prompt), referenceMode_(referenceMode) {}

void TIniDenNo::Reset(const QString& iniDir) {
  CancelNo();
  lsIniDir = iniDir;
  knownHighest_.reset();
  knownHighestRead_ = false;
}

void TIniDenNo::SetLockTimes(std::chrono::milliseconds staleTime, std::chrono::milliseconds wait) {
  staleTime_ = staleTime;
  lockWait_ = wait;
}

QString TIniDenNo::SettingsPath() const { return TProfileFile(lsIniDir, kBookSettingsName).CurrentPath(); }

QString TIniDenNo::LockPath() const { return BookSettingsLockPath(lsIniDir); }

void TIniDenNo::ShowWriteError(const QString& detail) {
  prompt_.ShowMessage(
      QStringLiteral("INIファイルの書き込みに失敗しました:") + SettingsPath() + kCrLf + u'(' + detail + u')',
      mb::OK | mb::IconError);
}

void TIniDenNo::ShowLockNote(const QString& note) {
  if (!note.isEmpty()) prompt_.ShowMessage(note, mb::OK | mb::IconInformation | mb::NonModal);
}

std::optional<qint64> TIniDenNo::RecoveredNext(std::optional<qint64> folderHighest) {
  const std::optional<qint64> highest = Higher(folderHighest, KnownHighest());
  if (!highest || *highest == std::numeric_limits<qint64>::max()) return std::nullopt;
  return *highest + 1;
}

QString TIniDenNo::GetNo() {
  if (!lsKeepDenNo.isEmpty()) {
    QString held = lsKeepDenNo;
    lsKeepDenNo.clear();
    return held;
  }
  if (lsIniDir.isEmpty()) return QStringLiteral("1");
  return Draw();
}

namespace {

// Why the stored counter cannot be used as it is, or empty when it can.
// known: the highest number the book is known to hold.
QString CounterProblem(const RCounter& c, std::optional<qint64> known) {
  if (!c.present) return {};
  if (!c.value) return QStringLiteral("伝票番号(SEC_DEN_NO)が読み取れません:");
  if (*c.value < 1 || *c.value == std::numeric_limits<qint64>::max()) {
    return QStringLiteral("伝票番号(SEC_DEN_NO)が範囲外です:");
  }
  if (known && *c.value <= *known) return QStringLiteral("伝票番号(SEC_DEN_NO)が登録済みの伝票番号と重なります:");
  return {};
}

}  // namespace

std::optional<qint64> TIniDenNo::KnownHighest() {
  if (!knownHighestRead_) {
    knownHighest_ = highestNo_ ? highestNo_() : std::nullopt;
    knownHighestRead_ = true;
  }
  return knownHighest_;
}

void TIniDenNo::SetHighestNoSource(THighestNoSource source) {
  highestNo_ = std::move(source);
  knownHighestRead_ = false;
}

QString TIniDenNo::Draw() {
  if (preview_ && previewNext_) {
    const qint64 next = *previewNext_;
    if (next < std::numeric_limits<qint64>::max()) previewNext_ = next + 1;
    return QString::number(next);
  }
  // The book's vouchers are read only when the counter looks wrong, and
  // before the lock is taken: a large folder on a slow share must not keep
  // the other users waiting.
  std::optional<qint64> folderHighest;
  bool folderRead = false;
  auto folderHigh = [&]() {
    if (!folderRead) folderHighest = HighestDenNoInFolder(lsIniDir);
    folderRead = true;
    return folderHighest;
  };
  // The number to hand out for the counter c, and why the counter was not
  // used (empty when it was).
  auto decide = [&](const RCounter& c, QString& problem) -> qint64 {
    problem = CounterProblem(c, KnownHighest());
    if (!problem.isEmpty()) return RecoveredNext(folderHigh()).value_or(1);
    if (c.present) return *c.value;
    // A missing counter in a book whose files already hold numbers.
    if (folderHigh()) {
      problem = QStringLiteral("伝票番号(SEC_DEN_NO)が読み取れません:");
      return RecoveredNext(folderHigh()).value_or(1);
    }
    return 1;
  };
  {
    TProfileFile peek(lsIniDir, kBookSettingsName, true);
    const RCounter c = ReadCounter(peek);
    if (!c.present || !CounterProblem(c, KnownHighest()).isEmpty()) folderHigh();
  }

  if (referenceMode_ || preview_) {
    QString problem;
    const qint64 next = decide(ReadCounter(TProfileFile(lsIniDir, kBookSettingsName, true)), problem);
    if (preview_) previewNext_ = next < std::numeric_limits<qint64>::max() ? next + 1 : next;
    return QString::number(next);
  }

  // The user is told only once the lock is released: a message left open
  // must not hold up the other users' draws.
  qint64 next = 1;
  QString problem, writeError, lockNote;
  {
    TBookSettingsLock lock(lsIniDir, staleTime_, lockWait_);
    lockNote = lock.TakeOverNote();
    if (!lock.Locked()) {
      prompt_.ShowMessage(QStringLiteral("伝票番号のロックファイルを確保できません:") + LockPath() + kCrLf + u'(' +
                              lock.Reason() + u')' + kCrLf + QStringLiteral("ロックせずに採番します。"),
                          mb::OK | mb::IconWarning);
    }
    TProfileFile ini(lsIniDir, kBookSettingsName);
    next = decide(ReadCounter(ini), problem);
    if (next == std::numeric_limits<qint64>::max()) {
      writeError = QStringLiteral("伝票番号が上限に達しました");
    } else if (!ini.WriteInt64(kBookSettingsSection, kDenNoKey, next + 1)) {
      writeError = ini.LastError();
    }
  }
  if (knownHighestRead_) knownHighest_ = Higher(knownHighest_, next);
  ShowLockNote(lockNote);
  if (!problem.isEmpty()) {
    prompt_.ShowMessage(problem + SettingsPath() + kCrLf +
                            QStringLiteral("登録済みの伝票番号の次の番号 %1 から採番し直します。").arg(next),
                        mb::OK | mb::IconWarning);
  }
  // After a failed write the number is still the best one to hand out; "1"
  // would surely be a number in use.
  if (!writeError.isEmpty()) ShowWriteError(writeError);
  return QString::number(next);
}

QString TIniDenNo::KeepNo() {
  if (lsKeepDenNo.isEmpty()) lsKeepDenNo = GetNo();
  return lsKeepDenNo;
}

void TIniDenNo::FlushNo() { lsKeepDenNo.clear(); }

void TIniDenNo::CancelNo() {
  QString held = lsKeepDenNo;
  lsKeepDenNo.clear();
  if (held.isEmpty() || lsIniDir.isEmpty() || referenceMode_ || preview_) return;
  std::optional<qint64> heldNo = PlainDenNo(held);
  if (!heldNo || *heldNo == std::numeric_limits<qint64>::max()) return;

  QString error, lockNote;
  {
    TBookSettingsLock lock(lsIniDir, staleTime_, lockWait_);
    lockNote = lock.TakeOverNote();
    TProfileFile ini(lsIniDir, kBookSettingsName);
    RCounter c = ReadCounter(ini);
    if (c.value == *heldNo + 1 && !ini.WriteInt64(kBookSettingsSection, kDenNoKey, *heldNo)) error = ini.LastError();
  }
  ShowLockNote(lockNote);
  if (!error.isEmpty()) {
    prompt_.ShowMessage(
        QStringLiteral("INIファイルの書き込みに失敗しました(r):") + SettingsPath() + kCrLf + u'(' + error + u')',
        mb::OK | mb::IconError);
  }
}

bool TIniDenNo::SetCounter(qint64 next) {
  FlushNo();
  if (lsIniDir.isEmpty() || referenceMode_) return false;
  QString error, lockNote;
  {
    TBookSettingsLock lock(lsIniDir, staleTime_, lockWait_);
    lockNote = lock.TakeOverNote();
    TProfileFile ini(lsIniDir, kBookSettingsName);
    if (!ini.WriteInt64(kBookSettingsSection, kDenNoKey, next)) error = ini.LastError();
  }
  ShowLockNote(lockNote);
  if (error.isEmpty()) return true;
  ShowWriteError(error);
  return false;
}
