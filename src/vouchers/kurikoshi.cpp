#include "vouchers/kurikoshi.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "accounts/kamoku_file.h"
#include "book/work_files.h"
#include "core/dates.h"
#include "core/file_util.h"
#include "core/link_guard.h"
#include "core/numbers.h"
#include "core/sides.h"
#include "core/tallyo_error.h"
#include "storage/abandoned_files.h"
#include "storage/allocation_file.h"
#include "storage/book_lock.h"
#include "storage/book_settings.h"
#include "storage/data_files.h"
#include "storage/den_file.h"
#include "storage/den_img_folder.h"
#include "storage/den_no.h"
#include "storage/history_check.h"
#include "storage/history_step.h"
#include "vouchers/denpyo_ops.h"
#include "vouchers/kari_jime.h"
#include "vouchers/kisyu_zan.h"

namespace {

const QString kHint = QStringLiteral("繰越処理");
const QString kWriteDataCaption = QStringLiteral("全て保存");
const QString kArchiveWorkDir = QStringLiteral("WorkDir");
const QString kInventoryAccount = QStringLiteral("棚卸資産");

// Marker phases: the staging folder is being filled (nothing has moved), or
// it is complete and the renames and the archive's finishing may follow, or
// the archive is finished and only the new year's work files remain.
const QString kPhaseStaging = QStringLiteral("staging");
const QString kPhaseStaged = QStringLiteral("staged");
const QString kPhaseArchived = QStringLiteral("archived");

QString NoSlash(const QString& dir) {
  QString d = QDir::cleanPath(QDir::fromNativeSeparators(dir));
  while (d.size() > 1 && d.endsWith(QLatin1Char('/'))) d.chop(1);
  return d;
}
QString WithSlash(const QString& dir) { return NoSlash(dir) + QLatin1Char('/'); }
// The marker holds absolute paths: the next start may run elsewhere.
QString Absolute(const QString& dir) { return NoSlash(QFileInfo(NoSlash(dir)).absoluteFilePath()); }

bool Exists(const QString& path) { return QFileInfo::exists(path); }

// Everything the next start needs to finish or roll back.
struct RMarker {
  QString msPhase;
  QString msVoucherDir;  // all without trailing delimiter
  QString msArchiveDir;
  QString msStagingDir;
  QString msWorkDir;
  QString msWorkRel;  // the work folder's place inside the voucher folder
  bool mbWorkInside = false;
  bool mbProvisional = false;
  QString msProgramSettings;
  QStringList mlMovedBack;  // voucher files staged in the new year (provisional)
  QStringList mlDeleted;    // deleted vouchers' files to move aside in the archive
  QString msUser;           // the input user who carries forward (for the history)
};

QJsonArray ToJson(const QStringList& list) { return QJsonArray::fromStringList(list); }
QStringList FromJson(const QJsonValue& v) {
  QStringList out;
  for (const QJsonValue& x : v.toArray()) out << x.toString();
  return out;
}

bool WriteMarker(const QString& path, const RMarker& m, QString* error) {
  QJsonObject o{{"phase", m.msPhase},
                {"voucherDir", m.msVoucherDir},
                {"archiveDir", m.msArchiveDir},
                {"stagingDir", m.msStagingDir},
                {"workDir", m.msWorkDir},
                {"workRel", m.msWorkRel},
                {"workInside", m.mbWorkInside},
                {"provisional", m.mbProvisional},
                {"programSettings", m.msProgramSettings},
                {"movedBack", ToJson(m.mlMovedBack)},
                {"deleted", ToJson(m.mlDeleted)},
                {"user", m.msUser}};
  return WriteFileAtomic(path, QJsonDocument(o).toJson(), error);
}

// The finished year's history ends with the carry-forward (the new year
// started its own with the opening vouchers). Once: a carry-forward that
// the next start finishes after a kill may have recorded it already.
void RecordCarryForward(const RMarker& m, QString* error) {
  if (!QFileInfo::exists(HistoryPath(m.msArchiveDir))) return;
  const RHistoryRead read = ReadHistory(m.msArchiveDir, false);
  if (!read.maRecords.isEmpty() && read.maRecords.last().msAction == hist::kCarryForward) return;
  RHistRecord carried;
  carried.msAction = hist::kCarryForward;
  carried.msNote = QStringLiteral("繰越処理: 新年度の伝票フォルダ ") + QDir::toNativeSeparators(m.msVoucherDir);
  AppendHistoryRecords(m.msArchiveDir, m.msUser, {carried}, error);
}

bool ReadMarker(const QString& path, RMarker& m) {
  QByteArray bytes;
  if (!ReadFileBytes(path, bytes)) return false;
  const QJsonObject o = QJsonDocument::fromJson(bytes).object();
  if (o.isEmpty()) return false;
  m.msPhase = o.value("phase").toString();
  m.msVoucherDir = o.value("voucherDir").toString();
  m.msArchiveDir = o.value("archiveDir").toString();
  m.msStagingDir = o.value("stagingDir").toString();
  m.msWorkDir = o.value("workDir").toString();
  m.msWorkRel = o.value("workRel").toString();
  m.mbWorkInside = o.value("workInside").toBool();
  m.msUser = o.value("user").toString();
  m.mbProvisional = o.value("provisional").toBool();
  m.msProgramSettings = o.value("programSettings").toString();
  // The marker is a file in a shared folder: only plain voucher file names
  // are taken from it, so that no name can reach outside the archive.
  const auto voucherNames = [](QStringList names) {
    names.removeIf([](const QString& name) { return !IsBookFileName(name, QStringLiteral(".DEN")); });
    return names;
  };
  m.mlMovedBack = voucherNames(FromJson(o.value("movedBack")));
  m.mlDeleted = voucherNames(FromJson(o.value("deleted")));
  return !m.msVoucherDir.isEmpty() && !m.msArchiveDir.isEmpty() && !m.msStagingDir.isEmpty();
}

// Copies a file over target (replacing it). False when it could not.
bool CopyOver(const QString& source, const QString& target) {
  const QString temp = TempNameFor(target);
  if (!QFile::copy(source, temp)) return false;
  if (!RenameOver(temp, target)) {
    QFile::remove(temp);
    return false;
  }
  return true;
}

// Copies a folder with everything in it; target must not exist.
bool CopyFolder(const QString& source, const QString& target) {
  if (!QDir().mkpath(target)) return false;
  QDirIterator it(source, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QFileInfo fi = it.nextFileInfo();
    const QString to = target + QLatin1Char('/') + QDir(source).relativeFilePath(fi.filePath());
    if (fi.isDir() ? !QDir().mkpath(to) : !CopyOver(fi.filePath(), to)) return false;
  }
  return true;
}

// The account file, the book settings file and the business-share table,
// in the forms that exist.
QStringList BookFileNames(const QString& dir) {
  QStringList out;
  for (const QString& name : {kKamokuFileName, kBookSettingsName, kAllocationFileName}) {
    for (const QString& form : {QStringLiteral("$") + name, QStringLiteral("%") + name, name}) {
      if (QFileInfo(JoinPath(dir, form)).isFile()) out << form;
    }
  }
  return out;
}

// The work-file names of a folder: the list, users and balance files, with
// their ".BAK" forms; provisional: the ".KAR" snapshot only.
QStringList WorkFileNames(const QString& dir, bool provisional) {
  QStringList patterns;
  for (const QString& base : {kDenLstName, kZanUserName, QStringLiteral("KGZANDAKA*.DAT")}) {
    const QStringList exts =
        provisional ? QStringList{QStringLiteral(".KAR")} : QStringList{QStringLiteral(".DAT"), QStringLiteral(".BAK")};
    for (const QString& ext : exts) {
      const QString name = ChangeFileExt(base, ext);
      patterns << name << QStringLiteral("$") + name;
    }
  }
  return QDir(dir).entryList(patterns, QDir::Files);
}

QString OldWorkDir(const RMarker& m) {
  return m.mbWorkInside ? NoSlash(m.msArchiveDir + QLatin1Char('/') + m.msWorkRel) : m.msWorkDir;
}

// The archive's finishing, each part done again harmlessly after a stop:
// its "WorkDir" with the year's work files and the program settings copy,
// the vouchers staged in the new year taken out, deleted vouchers' files
// moved aside. Answers an error text, empty on success.
QString FinishArchive(const RMarker& m, bool skipWork = false) {
  const QString workDir = m.msArchiveDir + QLatin1Char('/') + kArchiveWorkDir;
  if (!QDir().mkpath(workDir)) return QStringLiteral("フォルダ作成に失敗しました:") + workDir;
  // A run stopped while copying left the temporary files of its writes here;
  // the book's lock, held now, tells that no other process writes here.
  RemoveAbandonedTempFiles(
      workDir, QDir(workDir).entryList(QDir::Files | QDir::Hidden | QDir::System), [](const QString&) { return true; },
      std::chrono::milliseconds(0));
  if (!m.msProgramSettings.isEmpty() && QFileInfo(m.msProgramSettings).isFile()) {
    CopyOver(m.msProgramSettings, JoinPath(workDir, QFileInfo(m.msProgramSettings).fileName()));
  }
  const QString oldWork = OldWorkDir(m);
  for (const QString& name : skipWork ? QStringList() : WorkFileNames(oldWork, m.mbProvisional)) {
    const QString source = JoinPath(oldWork, name);
    const QString target = JoinPath(workDir, m.mbProvisional ? ChangeFileExt(name, QStringLiteral(".DAT")) : name);
    if (QFileInfo(source).absoluteFilePath().compare(QFileInfo(target).absoluteFilePath(), Qt::CaseInsensitive) == 0) {
      continue;
    }
    if (!CopyOver(source, target)) return QStringLiteral("ファイルの書き込みに失敗しました:") + target;
    QFile::remove(source);
  }
  for (const QString& name : m.mlMovedBack) {
    // Taken out of the archive only once the new year holds it.
    if (!QFileInfo(JoinPath(m.msVoucherDir, name)).isFile()) continue;
    QFile::remove(JoinPath(m.msArchiveDir, name));
    const QString images = ChangeFileExt(JoinPath(m.msArchiveDir, name), QStringLiteral(".FLDR"));
    if (QFileInfo(ChangeFileExt(JoinPath(m.msVoucherDir, name), QStringLiteral(".FLDR"))).isDir() &&
        QFileInfo(images).isDir()) {
      // A link loses only itself: nothing is deleted through it.
      if (QFileInfo(images).isSymLink()) {
        QFile::remove(images);
      } else {
        QDir(images).removeRecursively();
      }
    }
  }
  for (const QString& name : m.mlDeleted) {
    const QString path = JoinPath(m.msArchiveDir, name);
    if (Exists(path)) BackupExisting(path);
    const QString images = ChangeFileExt(path, kDenImgFolderExt);
    if (!QFileInfo(images).isDir()) continue;
    // As a save moves a deleted voucher's images aside: an older aside
    // folder keeps its images, and nothing moves through a link that
    // leaves the archive.
    const QString aside = ChangeFileExt(path, kDenImgFolderBakExt);
    const bool asideThere = Exists(aside) || QFileInfo(aside).isSymLink();
    if (!StaysInside(images, m.msArchiveDir) || (asideThere && !StaysInside(aside, m.msArchiveDir))) continue;
    if (asideThere) {
      MergeDenImgFolder(images, aside);
    } else {
      QDir().rename(images, aside);
    }
  }
  return QString();
}

// Moves the new year's work files aside, so that the next load rebuilds
// them from the voucher folder.
void ClearNewWorkFiles(const RMarker& m) {
  const QString work = m.mbWorkInside ? NoSlash(m.msVoucherDir + QLatin1Char('/') + m.msWorkRel) : m.msWorkDir;
  for (const QString& name : WorkFileNames(work, false)) {
    if (!name.endsWith(QStringLiteral(".BAK"), Qt::CaseInsensitive)) BackupExisting(JoinPath(work, name));
  }
}

// The closing inventory vouchers, to be carried over reversed.
QVector<RDenpyo> ClosingInventory(TBook& book) {
  QVector<RDenpyo> out;
  auto& list = book.Vouchers();
  for (size_t i = 0; i + 1 < list.size(); ++i) {
    RIDDenpyo& e = *list[i];
    if (!IsCreateTargetDen(book, e) || e.meLI_DenSyu != eds振期末) continue;
    if (!e.msLI_SKamokuLst.Debit().contains(kInventoryAccount)) continue;
    if (book.EnsureRead(e)) out << e.mrDp;
  }
  return out;
}

QString FoldersState(const RMarker& m) {
  const bool voucher = Exists(m.msVoucherDir), archive = Exists(m.msArchiveDir), staging = Exists(m.msStagingDir);
  return QStringLiteral("\r\n伝票フォルダ:") + m.msVoucherDir +
         (voucher ? QStringLiteral(" (あり)") : QStringLiteral(" (なし)")) + QStringLiteral("\r\n保管フォルダ:") +
         m.msArchiveDir + (archive ? QStringLiteral(" (あり)") : QStringLiteral(" (なし)")) +
         QStringLiteral("\r\n作成途中のフォルダ:") + m.msStagingDir +
         (staging ? QStringLiteral(" (あり)") : QStringLiteral(" (なし)"));
}

// Drops the staging folder and the marker: the old book is untouched. A
// staging name that is a symbolic link loses only the link.
void RollBackStaging(const RMarker& m, const QString& markerPath) {
  const QFileInfo staging(m.msStagingDir);
  if (m.msStagingDir.endsWith(QStringLiteral(".carry-forward.new"))) {
    if (staging.isSymLink()) {
      QFile::remove(m.msStagingDir);
    } else if (staging.isDir()) {
      QDir(m.msStagingDir).removeRecursively();
    }
  }
  QFile::remove(markerPath);
}

// A work folder's place inside the voucher folder as the routine writes it:
// relative, without "." or ".." steps, ending in a delimiter.
bool PlainRelativeDir(const QString& rel) {
  if (rel.isEmpty()) return true;
  if (!rel.endsWith(QLatin1Char('/')) || QDir::isAbsolutePath(rel) || rel.contains(QLatin1Char('\\'))) return false;
  const QStringList steps = rel.chopped(1).split(QLatin1Char('/'));
  return std::none_of(steps.begin(), steps.end(), [](const QString& step) {
    return step.isEmpty() || step == QStringLiteral(".") || step == QStringLiteral("..");
  });
}

// The marker is a file in a shared folder, so nothing in it is taken on
// trust: every path must be the one the routine makes for this voucher
// folder and work folder (workDir: the caller's, empty when it has none).
// The archive must be beside the voucher folder under the voucher folder's
// name and a further extension (the proposed form "DENPYO.令和6"), and no
// symbolic link. The work folder outside the voucher folder must be the
// caller's; when the caller has none the work files are left alone
// (skipWork). The program settings copy is not made again. Answers why the
// marker is refused, empty when it is accepted.
QString ForeignMarkerPath(RMarker& m, const QString& voucherDir, const QString& workDir, bool& skipWork) {
  skipWork = false;
  const QString voucher = Absolute(voucherDir);
  if (Absolute(m.msVoucherDir) != voucher) return QStringLiteral("伝票フォルダ");
  if (Absolute(m.msStagingDir) != Absolute(KurikoshiStagingDir(voucher))) return QStringLiteral("作成途中のフォルダ");
  const QFileInfo archive(Absolute(m.msArchiveDir));
  const QString prefix = QFileInfo(voucher).fileName() + QLatin1Char('.');
  if (archive.absolutePath() != QFileInfo(voucher).absolutePath() || !archive.fileName().startsWith(prefix) ||
      archive.fileName().size() == prefix.size() || archive.isSymLink() ||
      archive.absoluteFilePath() == Absolute(KurikoshiStagingDir(voucher)) ||
      archive.absoluteFilePath() == Absolute(KurikoshiMarkerPath(voucher))) {
    return QStringLiteral("保管フォルダ");
  }
  if (m.mbWorkInside) {
    if (!PlainRelativeDir(m.msWorkRel)) return QStringLiteral("作業フォルダ");
    if (!workDir.isEmpty() && Absolute(workDir) != Absolute(voucher + QLatin1Char('/') + m.msWorkRel)) {
      return QStringLiteral("作業フォルダ");
    }
    m.msWorkDir = Absolute(voucher + QLatin1Char('/') + m.msWorkRel);
  } else if (workDir.isEmpty()) {
    skipWork = true;
  } else if (Absolute(m.msWorkDir) != Absolute(workDir)) {
    return QStringLiteral("作業フォルダ");
  }
  m.msProgramSettings.clear();
  return QString();
}

}  // namespace

QString KurikoshiMarkerPath(const QString& voucherDir) {
  return NoSlash(voucherDir) + QStringLiteral(".carry-forward");
}
QString KurikoshiStagingDir(const QString& voucherDir) {
  return NoSlash(voucherDir) + QStringLiteral(".carry-forward.new");
}

QString DefaultArchiveDir(const QString& voucherDir, const QString& nendoText) {
  return NoSlash(voucherDir) + QLatin1Char('.') + nendoText;
}

TDateTime DefaultKurikoshiStart(const QString& nendoText) {
  return EncodeDate(EraYearToYear(nendoText, LenientStrToInt(nendoText)) + 1, 1, 1);
}

QString ExistingInAnyCase(const QString& path) {
  const QFileInfo fi(NoSlash(path));
  if (fi.fileName().isEmpty()) return QString();
  const QDir parent = fi.absoluteDir();
  for (const QString& name : parent.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
    if (name.compare(fi.fileName(), Qt::CaseInsensitive) == 0) return parent.filePath(name);
  }
  return QString();
}

QString ArchiveRefusal(const QString& voucherDir, const QString& archiveDir) {
  const QString archive = NoSlash(archiveDir);
  const QString voucher = NoSlash(voucherDir);
  if (archive.isEmpty()) return QStringLiteral("保管フォルダが指定されていません");
  if (!voucher.isEmpty() && (archive.compare(voucher, Qt::CaseInsensitive) == 0 ||
                             archive.startsWith(WithSlash(voucher), Qt::CaseInsensitive))) {
    return QStringLiteral("伝票フォルダの中には保管出来ません:") + archive;
  }
  const QDir parent = QFileInfo(archive).absoluteDir();
  if (!parent.exists()) return QStringLiteral("保管フォルダの親フォルダが存在しません:") + parent.path();
  // Also a name differing only in letter case: on a case-insensitive file
  // system the rename would meet it.
  if (const QString existing = ExistingInAnyCase(archive); !existing.isEmpty()) {
    return QStringLiteral("既に存在するフォルダです:") + existing;
  }
  return QString();
}

bool KurikoshiMayStart(TBook& book, IPrompt& prompt, IStatus& status, const std::function<bool()>& yearEndChecks) {
  if (book.RefMode()) {
    status.ShowStatus(QStringLiteral("参照モードです。処理を中断しました"), EStatusStyle::Highlighted);
    return false;
  }
  const auto& list = book.Vouchers();
  if (list.empty() || !list.back()->msDLStat.has(sds新入力行)) {
    throw ETallyoError(QStringLiteral("frmMain"), QStringLiteral("0099"));
  }
  // Unsaved images must be confirmed before their vouchers move to the
  // archive, as unsaved vouchers must be saved.
  if (book.Modified() || book.ImagesCopied()) {
    prompt.ShowMessage(QStringLiteral("データを「") + kWriteDataCaption + QStringLiteral("」してから、再度、「") +
                           kHint + QStringLiteral("」を実施してください"),
                       mb::OK | mb::IconInformation | mb::NonModal);
    return false;
  }
  if (yearEndChecks && !yearEndChecks()) {
    status.ShowStatus(QStringLiteral("処理中断"), EStatusStyle::Normal);
    return false;
  }
  if (book.KariJimeMode()) {
    bool marked = false;
    for (const auto& e : list) marked = marked || (e->mbKariJime && !e->mbDelFlg);
    if (!marked) {
      prompt.ShowMessage(QStringLiteral("仮〆伝票を一件以上、設定してください"),
                         mb::OK | mb::IconInformation | mb::NonModal);
      return false;
    }
  }
  return true;
}

RKisyuZanInput KurikoshiProposal(const TBook& book, TDateTime start, bool zenkiKurikoshi) {
  RKisyuZanInput in;
  in.mbInit = false;
  in.mtToriKaishiBi = start;
  in.msNyuuryokuSya = book.InputUserName();
  in.mbZenkiKurikoshi = zenkiKurikoshi;
  for (const QString& line : KisyuZanBalanceLines(book)) {
    RZandaka z;
    ParseBalanceLine(line, z);
    in.msAccounts << z.msSKamoku;
    in.myAmounts << z.myGenZan;
  }
  return in;
}

RKurikoshiResult KurikoshiSyori(TBook& book, IPrompt& prompt, IStatus& status, RKurikoshiPlan plan,
                                const KurikoshiStopHook& stop) {
  RKurikoshiResult result;
  const auto stopAt = [&](EKurikoshiStep step) { return stop && stop(step) && (result.mbStopped = true); };
  const RBookFolders folders = book.Folders();
  RMarker m;
  m.msVoucherDir = Absolute(folders.msDenpyoDir);
  m.msArchiveDir = Absolute(plan.msArchiveDir);
  m.msStagingDir = KurikoshiStagingDir(m.msVoucherDir);
  m.msWorkDir = Absolute(folders.msWorkDir);
  m.mbWorkInside = WithSlash(m.msWorkDir).startsWith(WithSlash(m.msVoucherDir), Qt::CaseInsensitive);
  if (m.mbWorkInside) m.msWorkRel = WithSlash(m.msWorkDir).mid(WithSlash(m.msVoucherDir).size());
  m.mbProvisional = book.KariJimeMode();
  m.msProgramSettings = plan.msProgramSettings;
  m.msUser = book.InputUserName();
  const QString markerPath = KurikoshiMarkerPath(m.msVoucherDir);
  const auto fail = [&](const QString& text) {
    result.msMessage = text;
    prompt.ShowMessage(text, mb::OK | mb::IconError);
    return result;
  };

  // The book's lock is held from here to the end: no other process finishes
  // or rolls back this run as a stopped one, or saves into the folders
  // while they move.
  const TBookLock lock(m.msVoucherDir, std::chrono::milliseconds(0));
  if (!lock.Locked()) return fail(lock.Refusal());

  // Refused before anything moves.
  if (const QString refusal = ArchiveRefusal(m.msVoucherDir, m.msArchiveDir); !refusal.isEmpty()) return fail(refusal);
  if (Exists(markerPath) || Exists(m.msStagingDir)) {
    return fail(QStringLiteral("前回の繰越処理が完了していません:") + markerPath);
  }

  book.RecalcGenZanExecute();
  if (plan.mrInput.mbZenkiKurikoshi && plan.mbCarryInventory) plan.mrInput.mrInventory = ClosingInventory(book);
  if (m.mbProvisional && !book.SaveBook(true)) {
    return fail(QStringLiteral("仮〆データの保存に失敗しました。伝票フォルダは変更されていません:") + m.msVoucherDir);
  }

  // The new year is built in the staging folder; nothing of the old one
  // moves until it is complete.
  const QString untouched = QStringLiteral("\r\n伝票フォルダは変更されていません:") + m.msVoucherDir;
  m.msPhase = kPhaseStaging;
  QString error;
  if (!WriteMarker(markerPath, m, &error)) {
    return fail(QStringLiteral("ファイルの書き込みに失敗しました:") + markerPath + QStringLiteral(" (") + error +
                QLatin1Char(')') + untouched);
  }
  if (stopAt(EKurikoshiStep::MarkerWritten)) return result;
  const auto rollBack = [&](const QString& text) {
    RollBackStaging(m, markerPath);
    return fail(text + untouched);
  };
  if (!QDir().mkpath(m.msStagingDir)) return rollBack(QStringLiteral("フォルダ作成に失敗しました:") + m.msStagingDir);
  for (const QString& name : BookFileNames(m.msVoucherDir)) {
    if (!CopyOver(JoinPath(m.msVoucherDir, name), JoinPath(m.msStagingDir, name))) {
      return rollBack(QStringLiteral("ファイルの書き込みに失敗しました:") + JoinPath(m.msStagingDir, name));
    }
  }
  if (m.mbWorkInside && !m.msWorkRel.isEmpty() && !QDir().mkpath(m.msStagingDir + QLatin1Char('/') + m.msWorkRel)) {
    return rollBack(QStringLiteral("(作業)フォルダ作成に失敗しました:") + m.msStagingDir + QLatin1Char('/') +
                    m.msWorkRel);
  }

  // The later vouchers of a provisional closing are copied into the new
  // year. The list stays whole until nothing can fail any more: a message
  // shown meanwhile lets the windows repaint from it.
  auto& list = book.Vouchers();
  std::vector<size_t> keep;
  for (size_t i = 0; i + 1 < list.size(); ++i) {
    RIDDenpyo& e = *list[i];
    if (e.mbDelFlg) {
      if (!e.msFName.isEmpty()) m.mlDeleted << e.msFName;
      continue;
    }
    if (!m.mbProvisional || e.mbKariJime) continue;
    if (!e.msFName.isEmpty()) {
      const QString from = JoinPath(m.msVoucherDir, e.msFName);
      if (Exists(from)) {
        if (!CopyOver(from, JoinPath(m.msStagingDir, e.msFName))) {
          return rollBack(QStringLiteral("ファイルの書き込みに失敗しました:") + JoinPath(m.msStagingDir, e.msFName));
        }
        const QString images = ChangeFileExt(from, QStringLiteral(".FLDR"));
        if (QFileInfo(images).isDir() &&
            !CopyFolder(images, ChangeFileExt(JoinPath(m.msStagingDir, e.msFName), QStringLiteral(".FLDR")))) {
          return rollBack(QStringLiteral("ファイルの書き込みに失敗しました:") + images);
        }
        m.mlMovedBack << e.msFName;
        e.miLI_FileSize = -1;  // the copy has a time of its own: the list keeps none for it
      } else {
        e.msDLStat.include(sds未登録);
      }
    }
    keep.push_back(i);
  }
  if (stopAt(EKurikoshiStep::StagingFilled)) return result;

  // The finished year leaves the memory.
  std::vector<std::unique_ptr<RIDDenpyo>> kept;
  for (size_t i : keep) kept.push_back(std::move(list[i]));
  if (m.mbProvisional) {
    for (int u = 0; u < book.Balances().UserCount(); ++u) {
      for (RZandakaAl& row : book.Balances().List(u)) {
        row.mrZ = row.mrKariZ;
        row.miNewUpdDen = row.miKariNewUpdDen;
        row.miExtUpdDen = row.miKariExtUpdDen;
      }
    }
  }
  list = std::move(kept);
  book.EnsureNewInputRow(false);
  for (auto& k : book.LedgerItems()) {
    // Padding rows have no data: no header-only file for them.
    if (k->mbDelFlg || k->mbEmptyFlg) continue;
    k->msKLStat = SDLStat{sds未登録};
    k->mrKs.msSKamSyurui = book.Accounts().SLS(k->mrKs.msSKamSyurui);
  }

  // The opening vouchers, written with the ledger items into the staging
  // folder.
  book.SetFolders({WithSlash(m.msStagingDir), folders.msWorkDir, false});
  {
    TIniDenNo denNo(m.msStagingDir, prompt);
    TDenpyoOps ops(book, prompt, status, denNo);
    result.miOpening = KisyuZanSyoriEnter(ops, plan.mrInput, prompt);
  }
  book.SetNeedsOpeningBalances(false);
  if (!book.SaveVoucherFiles()) {
    book.SetFolders(folders);
    return rollBack(QStringLiteral("ファイルの書き込みに失敗しました:") + m.msStagingDir);
  }
  for (const auto& e : book.Vouchers()) {
    if (e->mbLI_KisyuFlg && !e->msDLStat.has(sds新入力行)) {
      result.mlOpening << DenSyuToStr(e->meLI_DenSyu) + QLatin1Char('\t') + DateToStrYMD(e->mtLI_ToriBi) +
                              QLatin1Char('\t') + e->msLI_DenNo + QLatin1Char('\t') + CurrToStr(e->myLI_合計) +
                              QLatin1Char('\t') + e->msFName;
    }
  }
  if (stopAt(EKurikoshiStep::VouchersStaged)) return result;
  m.msPhase = kPhaseStaged;
  if (!WriteMarker(markerPath, m, &error)) {
    book.SetFolders(folders);
    return rollBack(QStringLiteral("ファイルの書き込みに失敗しました:") + markerPath);
  }
  if (stopAt(EKurikoshiStep::MarkerStaged)) return result;

  // The two renames. The archive is looked for again: a folder made there
  // meanwhile (an empty one would be replaced by the rename) stops the run.
  if (const QString refusal = ArchiveRefusal(m.msVoucherDir, m.msArchiveDir); !refusal.isEmpty()) {
    book.SetFolders(folders);
    return rollBack(refusal);
  }
  if (!QDir().rename(m.msVoucherDir, m.msArchiveDir)) {
    book.SetFolders(folders);
    return rollBack(QStringLiteral("フォルダ名称変更に失敗しました:") + m.msArchiveDir);
  }
  if (stopAt(EKurikoshiStep::YearArchived)) return result;
  if (!QDir().rename(m.msStagingDir, m.msVoucherDir)) {
    book.SetFolders(folders);
    if (QDir().rename(m.msArchiveDir, m.msVoucherDir)) {
      return rollBack(QStringLiteral("フォルダ名称変更に失敗しました:") + m.msVoucherDir);
    }
    return fail(QStringLiteral("フォルダ名称変更に失敗しました:") + m.msVoucherDir +
                QStringLiteral("\r\n前年度は保管フォルダにあります。次回起動時に繰越処理を完了します。") +
                FoldersState(m));
  }
  if (stopAt(EKurikoshiStep::NewYearInPlace)) return result;
  book.SetFolders(folders);

  if (const QString text = FinishArchive(m); !text.isEmpty()) {
    return fail(text + QStringLiteral("\r\n新年度は伝票フォルダにあります。次回起動時に保管フォルダを整えます。") +
                FoldersState(m));
  }
  m.msPhase = kPhaseArchived;
  WriteMarker(markerPath, m, &error);
  RecordCarryForward(m, &error);
  if (stopAt(EKurikoshiStep::ArchiveFinished)) return result;

  if (!book.SaveBook(false)) {
    ClearNewWorkFiles(m);
  }
  if (stopAt(EKurikoshiStep::NewYearSaved)) return result;
  QFile::remove(markerPath);
  result.mbOk = true;
  return result;
}

QString FinishPendingKurikoshi(const QString& voucherDir, bool* ok, const QString& workDir) {
  if (ok) *ok = true;
  const QString markerPath = KurikoshiMarkerPath(voucherDir);
  // A staging folder without its marker was left before the marker
  // existed: nothing had moved.
  if (!Exists(markerPath)) return QString();
  // A marker is a stopped carry-forward only when no process holds the
  // book's lock: a running one holds it from start to end. Everything is
  // looked at again under the lock, as the carry-forward may just have
  // ended.
  const TBookLock lock(voucherDir, std::chrono::milliseconds(0));
  if (!lock.Locked() && lock.HeldElsewhere()) {
    if (ok) *ok = false;
    return lock.Refusal();
  }
  if (!Exists(markerPath)) return QString();
  RMarker m;
  if (!ReadMarker(markerPath, m)) {
    if (ok) *ok = false;
    return QStringLiteral("繰越処理の記録が読めません:") + markerPath;
  }
  bool skipWork = false;
  if (const QString foreign = ForeignMarkerPath(m, voucherDir, workDir, skipWork); !foreign.isEmpty()) {
    if (ok) *ok = false;
    return QStringLiteral("繰越処理の記録が別のフォルダを指しています(") + foreign +
           QStringLiteral(")。何も変更していません:") + markerPath;
  }
  const bool voucher = Exists(m.msVoucherDir), archive = Exists(m.msArchiveDir), staging = Exists(m.msStagingDir);
  // Before the marker says "staged" nothing has moved: only the staging
  // folder goes, whatever else is found.
  if (m.msPhase == kPhaseStaging) {
    RollBackStaging(m, markerPath);
    return QStringLiteral("中断された繰越処理を取り消しました。伝票フォルダは元のままです:") + m.msVoucherDir;
  }
  if (m.msPhase == kPhaseStaged && voucher && !archive) {
    RollBackStaging(m, markerPath);
    return QStringLiteral("中断された繰越処理を取り消しました。伝票フォルダは元のままです:") + m.msVoucherDir;
  }
  if (m.msPhase == kPhaseStaged) {
    if (!voucher && archive && staging && !QDir().rename(m.msStagingDir, m.msVoucherDir)) {
      if (ok) *ok = false;
      return QStringLiteral("フォルダ名称変更に失敗しました:") + m.msVoucherDir + FoldersState(m);
    }
    if (!Exists(m.msVoucherDir) || !archive) {
      if (ok) *ok = false;
      return QStringLiteral("繰越処理を完了出来ません。") + FoldersState(m);
    }
    if (const QString text = FinishArchive(m, skipWork); !text.isEmpty()) {
      if (ok) *ok = false;
      return text + FoldersState(m);
    }
  } else if (m.msPhase != kPhaseArchived) {
    if (ok) *ok = false;
    return QStringLiteral("繰越処理の記録が読めません:") + markerPath;
  }
  QString error;
  RecordCarryForward(m, &error);
  if (!error.isEmpty()) {
    if (ok) *ok = false;
    return QStringLiteral("履歴を記録できません:") + error + FoldersState(m);
  }
  if (!skipWork) ClearNewWorkFiles(m);
  QFile::remove(markerPath);
  return QStringLiteral("中断された繰越処理を完了しました。前年度の保管フォルダ:") + m.msArchiveDir;
}
