/*
 * Reads the history file into records while checking each record's own hash and its link to the
 * one before, replays those records into a map of relative path to hash, and compares that map
 * with the files now in the voucher folder. CheckHistory uses ReadHistory without content and
 * folds its records through ApplyHistRecord in file order. The order matters because renames and
 * deletions move or drop the image entries kept under a voucher's image folder. Differences come
 * out as chain breaks first, then changed, added and removed files.
 */
#include "storage/history_check.h"

#include <QFile>
#include <QSet>

#include "core/parallel.h"
#include "storage/den_img_folder.h"
#include "storage/history_scan.h"
#include "storage/history_step.h"

namespace {

// Stripped once from the start of the file so that the first record parses.
const QByteArray kUtf8Bom("\xEF\xBB\xBF");

// Removes every image of the voucher file name from files.
void DropImagesOf(THistFiles& files, const QString& voucher) {
  // The trailing slash keeps a folder whose name only begins with this one from matching.
  const QString prefix = DenImgFolderName(voucher) + QLatin1Char('/');
  for (auto it = files.begin(); it != files.end();) {
    if (it.key().startsWith(prefix))
      it = files.erase(it);
    else
      ++it;
  }
}

// Moves the images of voucher from to the folder of voucher to.
void MoveImagesOf(THistFiles& files, const QString& from, const QString& to) {
  const QString prefix = DenImgFolderName(from) + QLatin1Char('/');
  const QString target = DenImgFolderName(to) + QLatin1Char('/');
  // Collected aside and inserted after the loop, because inserting into the QHash while erasing
  // through its iterators would disturb the walk.
  THistFiles moved;
  for (auto it = files.begin(); it != files.end();) {
    if (it.key().startsWith(prefix)) {
      // A key "F/x.jpg" under prefix "F/" becomes "T/x.jpg" when the target is "T/".
      moved.insert(target + it.key().mid(prefix.size()), it.value());
      it = files.erase(it);
    } else {
      ++it;
    }
  }
  // An image already under the target folder with the same name is overwritten.
  files.insert(moved);
}

QString RecordName(const RHistRecord& r) { return QStringLiteral("記録 %1").arg(r.miSeq); }

}  // namespace

RHistoryRead ReadHistory(const QString& voucherDir, bool withContent) {
  RHistoryRead read;
  QFile f(HistoryPath(voucherDir));
  if (!f.exists()) return read;
  read.mbFound = true;
  if (!f.open(QIODevice::ReadOnly)) {
    read.msError = f.errorString();
    return read;
  }
  QByteArray all = f.readAll();
  if (all.startsWith(kUtf8Bom)) all.remove(0, kUtf8Bom.size());
  // The first record must therefore have seq 1 and the chain's start value as its prev.
  QString prev = kHistNoHash;
  qint64 seq = 0;
  qsizetype at = 0;
  int lineNo = 0;
  while (at < all.size()) {
    qsizetype end = all.indexOf('\n', at);
    // A final line with no line break is still parsed, but reported as cut short.
    const bool cut = end < 0;
    if (cut) end = all.size();
    const QString line = QString::fromUtf8(all.constData() + at, end - at);
    at = end + 1;
    ++lineNo;
    // Empty lines are skipped yet counted, so the line numbers in messages match the file.
    if (line.isEmpty()) continue;
    RHistRecord r;
    // An unreadable line leaves prev and seq unchanged, so the record after it is also reported as
    // not linking.
    if (!ParseHistLine(line, r, withContent)) {
      read.maProblems << QStringLiteral("%1行目: 記録として読み取れません").arg(lineNo);
      continue;
    }
    if (cut) read.maProblems << QStringLiteral("%1: 最後の記録が途中で切れています").arg(RecordName(r));
    // The link is only checked when the hash is right, so one record gets at most one of these two
    // messages.
    if (ExpectedHistHash(line) != r.msHash) {
      read.maProblems << QStringLiteral("%1 (%2行目): 記録が書き換えられています").arg(RecordName(r)).arg(lineNo);
    } else if (r.msPrev != prev || r.miSeq != seq + 1) {
      read.maProblems << QStringLiteral("%1 (%2行目): 前の記録とつながりません(記録の削除・入れ替え)")
                             .arg(RecordName(r))
                             .arg(lineNo);
    }
    // Taken from the record even when it failed, so a single rewritten record does not make every
    // later one report a break.
    prev = r.msHash;
    seq = r.miSeq;
    read.maRecords << r;
  }
  return read;
}

void ApplyHistRecord(THistFiles& files, const RHistRecord& r) {
  if (r.msAction == hist::kBegin) {
    files.clear();
    return;
  }
  // Records without a file, and accounts records, leave the map unchanged.
  if (r.msFile.isEmpty() || r.msAction == hist::kAccounts) return;
  // The old name's entry goes and its images move to the new name's folder before the new hash is
  // set.
  if (!r.msFrom.isEmpty() && r.msFrom != r.msFile) {
    files.remove(r.msFrom);
    MoveImagesOf(files, r.msFrom, r.msFile);
  }
  // An empty new hash means the file is gone. Only a deletion also drops the voucher's images; an
  // image-remove of "F/x.jpg" removes just that key.
  if (r.msNewHash.isEmpty()) {
    files.remove(r.msFile);
    if (r.msAction == hist::kDelete) DropImagesOf(files, r.msFile);
  } else {
    files.insert(r.msFile, r.msNewHash);
  }
}

RHistoryCheck CheckHistory(const QString& voucherDir) {
  RHistoryCheck check;
  const RHistoryRead read = ReadHistory(voucherDir, false);
  check.mbFound = read.mbFound;
  check.msError = read.msError;
  if (!read.mbFound || !read.msError.isEmpty()) return check;
  check.maDifferences = read.maProblems;
  check.miRecords = static_cast<int>(read.maRecords.size());
  THistFiles recorded;
  for (const RHistRecord& r : read.maRecords) ApplyHistRecord(recorded, r);

  // Passing the recorded voucher names makes the image folders of vouchers whose file is gone be
  // scanned too.
  QSet<QString> knownVouchers;
  for (auto it = recorded.cbegin(); it != recorded.cend(); ++it) {
    if (IsHistVoucherFile(it.key())) knownVouchers.insert(it.key());
  }
  const QStringList present = BookFilesForHistory(voucherDir, knownVouchers);
  check.miFiles = static_cast<int>(present.size());
  // The files are read and hashed on every core.
  QVector<QString> hashes(present.size());
  // Each call writes only its own slot of hashes.
  PrepareInParallel(
      static_cast<int>(present.size()), [&](int i, int) { hashes[i] = HistFileHash(voucherDir, present[i]); },
      [](int) { return true; });
  QSet<QString> seen;
  QStringList changed, added, removed;
  for (qsizetype i = 0; i < present.size(); ++i) {
    const QString& rel = present[i];
    seen.insert(rel);
    const auto it = recorded.constFind(rel);
    if (it == recorded.cend())
      added << QStringLiteral("履歴にないファイルがあります(プログラム外での追加): ") + rel;
    else if (it.value() != hashes[i])
      changed << QStringLiteral("ファイルが履歴の最後の内容と違います(プログラム外での変更): ") + rel;
  }
  for (auto it = recorded.cbegin(); it != recorded.cend(); ++it) {
    if (!seen.contains(it.key()))
      removed << QStringLiteral("履歴にあるファイルがありません(プログラム外での削除): ") + it.key();
  }
  // The QHash order is arbitrary; changed and added already follow the sorted order of present.
  removed.sort();
  check.maDifferences << changed << added << removed;
  return check;
}
