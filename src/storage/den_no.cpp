#include "storage/den_no.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QRandomGenerator>
#include <QThread>
#include <limits>

#include "core/encoding.h"
#include "platform/profile_file.h"
#include "storage/book_settings.h"
#include "storage/den_file.h"
#include "storage/dir_search.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A voucher number made of decimal digits only (red vouchers carry a prefix
// and repeat the number of the voucher they reverse).
std::optional<qint64> PlainNumber(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  for (QChar c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
  }
  bool ok = false;
  qint64 value = text.toLongLong(&ok, 10);
  return ok ? std::optional<qint64>(value) : std::nullopt;
}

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

// The number a counter hands out when it is usable: a number, or missing in
// a book without numbered vouchers (then "1").
std::optional<qint64> UsableValue(const RCounter& c, bool bookHasNumbers) {
  if (c.value) return c.value;
  if (!c.present && !bookHasNumbers) return 1;
  return std::nullopt;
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
  while (!lock_.tryLock(0)) {
    if (lock_.error() != QLockFile::LockFailedError || deadline.hasExpired()) return;
    QThread::msleep(2 + QRandomGenerator::global()->bounded(8));
  }
  locked_ = true;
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
    highest = Higher(highest, PlainNumber(voucher.msDenNo.trimmed()));
  }
  return highest;
}

TIniDenNo::TIniDenNo(const QString& iniDir, IPrompt& prompt, bool referenceMode)
    : lsIniDir(iniDir), prompt_(prompt), referenceMode_(referenceMode) {}

void TIniDenNo::Reset(const QString& iniDir) {
  CancelNo();
  lsIniDir = iniDir;
}

void TIniDenNo::SetLockTimes(std::chrono::milliseconds staleTime, std::chrono::milliseconds wait) {
  staleTime_ = staleTime;
  lockWait_ = wait;
}

QString TIniDenNo::SettingsPath() const {
  return TProfileFile(lsIniDir, kBookSettingsName).CurrentPath();
}

QString TIniDenNo::LockPath() const { return BookSettingsLockPath(lsIniDir); }

void TIniDenNo::ShowWriteError(const QString& detail) {
  prompt_.ShowMessage(QStringLiteral("INIファイルの書き込みに失敗しました:") + SettingsPath() + kCrLf + u'(' +
                          detail + u')',
                      mb::OK | mb::IconError);
}

std::optional<qint64> TIniDenNo::RecoveredNext() {
  std::optional<qint64> highest = HighestDenNoInFolder(lsIniDir);
  if (highestNo_) highest = Higher(highest, highestNo_());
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

QString TIniDenNo::Draw() {
  // The book's vouchers are read only when the counter looks wrong, and
  // before the lock is taken: a large folder on a slow share must not keep
  // the other users waiting.
  std::optional<qint64> recovered;
  auto recover = [&]() -> std::optional<qint64> {
    if (!recovered) recovered = RecoveredNext();
    return recovered;
  };
  {
    TProfileFile peek(lsIniDir, kBookSettingsName, true);
    RCounter c = ReadCounter(peek);
    if (!c.value) recover();
  }

  if (referenceMode_) {
    RCounter c = ReadCounter(TProfileFile(lsIniDir, kBookSettingsName, true));
    std::optional<qint64> next = UsableValue(c, c.value ? false : recover().has_value());
    return QString::number(next ? *next : recover().value_or(1));
  }

  // The user is told only once the lock is released: a message left open
  // must not hold up the other users' draws.
  qint64 next = 1;
  bool recoveredNow = false;
  QString writeError;
  {
    TBookSettingsLock lock(lsIniDir, staleTime_, lockWait_);
    if (!lock.Locked()) {
      prompt_.ShowMessage(QStringLiteral("伝票番号のロックファイルを確保できません:") + LockPath() + kCrLf + u'(' +
                              lock.Reason() + u')' + kCrLf + QStringLiteral("ロックせずに採番します。"),
                          mb::OK | mb::IconWarning);
    }
    TProfileFile ini(lsIniDir, kBookSettingsName);
    RCounter c = ReadCounter(ini);
    std::optional<qint64> usable = UsableValue(c, c.value ? false : recover().has_value());
    recoveredNow = !usable;
    next = usable ? *usable : recover().value_or(1);
    if (next == std::numeric_limits<qint64>::max()) {
      writeError = QStringLiteral("伝票番号が上限に達しました");
    } else if (!ini.WriteInt64(kBookSettingsSection, kDenNoKey, next + 1)) {
      writeError = ini.LastError();
    }
  }
  if (recoveredNow) {
    prompt_.ShowMessage(QStringLiteral("伝票番号(SEC_DEN_NO)が読み取れません:") + SettingsPath() + kCrLf +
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
  if (held.isEmpty() || lsIniDir.isEmpty() || referenceMode_) return;
  std::optional<qint64> heldNo = PlainNumber(held);
  if (!heldNo || *heldNo == std::numeric_limits<qint64>::max()) return;

  QString error;
  {
    TBookSettingsLock lock(lsIniDir, staleTime_, lockWait_);
    TProfileFile ini(lsIniDir, kBookSettingsName);
    RCounter c = ReadCounter(ini);
    if (c.value != *heldNo + 1) return;  // someone drew a number since
    if (!ini.WriteInt64(kBookSettingsSection, kDenNoKey, *heldNo)) error = ini.LastError();
  }
  if (!error.isEmpty()) {
    prompt_.ShowMessage(QStringLiteral("INIファイルの書き込みに失敗しました(r):") + SettingsPath() + kCrLf + u'(' +
                            error + u')',
                        mb::OK | mb::IconError);
  }
}

bool TIniDenNo::SetCounter(qint64 next) {
  FlushNo();
  if (lsIniDir.isEmpty() || referenceMode_) return false;
  QString error;
  {
    TBookSettingsLock lock(lsIniDir, staleTime_, lockWait_);
    TProfileFile ini(lsIniDir, kBookSettingsName);
    if (ini.WriteInt64(kBookSettingsSection, kDenNoKey, next)) return true;
    error = ini.LastError();
  }
  ShowWriteError(error);
  return false;
}
