/*
 * Manages the image files attached to the vouchers of a book. CopyDenImgFile puts a file into a
 * voucher's image folder, State classifies each file, DeleteImage removes files in the states that
 * allow it, and SetDenDLSSub folds those states into the entry's list flags. A voucher without a
 * saved file gets a temporary folder recorded in ownTemp_. A saved voucher instead gets files
 * prefixed with kDenImgProvisional, whose names are kept in added_. VoucherSaved renames or merges
 * these into the voucher's folder, and ClrDImgUndefine and DiscardUnsaved remove only what
 * ownTemp_ and added_ record.
 */
#include "images/den_images.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <optional>

#include "core/file_util.h"
#include "core/link_guard.h"
#include "core/text_util.h"
#include "storage/den_file.h"
#include "storage/den_img_folder.h"
#include "storage/history_step.h"

namespace {

// Joins the lines of the messages shown through prompt_.
const QString kCrLf = QStringLiteral("\r\n");
// How much of a refused path a message shows.
constexpr qsizetype kShownPathChars = 400;
// The marker on an entry whose saved folder holds provisional files.
const QString& kMarker = kDenImgProvisional;
// Files are compared in blocks of this many bytes.
constexpr qint64 kCompareBlock = 4096;

// Returns false when either file cannot be opened, so an unreadable file never counts as a
// duplicate. The sizes are compared first, so the two files reach their end together in the block
// loop.
bool SameBytes(const QString& a, const QString& b) {
  QFile fa(a), fb(b);
  if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly)) return false;
  if (fa.size() != fb.size()) return false;
  while (!fa.atEnd()) {
    // A block that differs, including a shorter read on one side, ends the comparison.
    if (fa.read(kCompareBlock) != fb.read(kCompareBlock)) return false;
  }
  return true;
}

// Regular files only, hidden and system ones included and subfolders excluded, sorted by name. A
// folder that does not exist gives an empty list.
QStringList FilesOf(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

}  // namespace

// Gives an empty text for e伝イメ_無 and for any other value not listed.
QString DenImgStateText(E伝イメ状態 state) {
  switch (state) {
    case e伝イメ_仮コピ: return QStringLiteral("仮コピ");
    case e伝イメ_確定: return QStringLiteral("確定");
    case e伝イメ_削除可: return QStringLiteral("削除可");
    default: return QString();
  }
}

// Registers itself so the book calls VoucherSaved and VoucherDeleting. The destructor sets the
// hooks back to null, which uses book_, so the book must outlive this object.
TDenImages::TDenImages(TBook& book, IPrompt& prompt) : book_(book), prompt_(prompt) { book_.SetImageHooks(this); }

TDenImages::~TDenImages() { book_.SetImageHooks(nullptr); }

// The new input line keeps its images in newInputTemp_ rather than in a name on the entry.
bool TDenImages::IsNewInput(const RIDDenpyo& e) const { return e.msDLStat.has(sds新入力行); }

// ms伝票イメTpDName holds either a temporary folder name or kMarker; only the first is a folder of its
// own.
bool TDenImages::HasTempFolder(const RIDDenpyo& e) const {
  return !e.ms伝票イメTpDName.isEmpty() && e.ms伝票イメTpDName != kMarker;
}

// Chooses in this order: the new input's temporary folder, empty until its first add; then the
// folder derived from the saved file name; then the recorded temporary folder. A voucher with a
// file name therefore resolves to its saved folder even while a temporary name is still recorded.
QString TDenImages::FolderOf(const RIDDenpyo& e) const {
  const QString& dir = book_.Folders().msDenpyoDir;
  if (IsNewInput(e)) return newInputTemp_.isEmpty() ? QString() : JoinPath(dir, newInputTemp_);
  if (!e.msFName.isEmpty()) return PathInFolder(dir, DenImgFolderName(e.msFName));
  if (HasTempFolder(e)) return JoinPath(dir, e.ms伝票イメTpDName);
  return QString();
}

QString TDenImages::MakeTempFolderName() const {
  // A fresh name the file system gave out, whose file goes at once.
  QTemporaryFile probe(JoinPath(book_.Folders().msDenpyoDir, QStringLiteral("TMPXXXXXX")));
  // An empty result makes CopyDenImgFile report the folder failure.
  if (!probe.open()) return QString();
  const QString name = QFileInfo(probe.fileName()).fileName();
  probe.close();
  // The probe file is removed so its name, only the last path part such as "TMPab12Cd", can be
  // used for a folder.
  probe.remove();
  return name;
}

bool TDenImages::Confined(const QString& path) const {
  if (StaysInside(path, book_.Folders().msDenpyoDir)) return true;
  prompt_.ShowMessage(LinkOutsideRefusal(path), mb::OK | mb::IconError);
  return false;
}

// Adding is refused in reference mode and for entries with mbInvFlg set.
bool TDenImages::AddEnabled(const RIDDenpyo& e) const { return !book_.RefMode() && !e.mbInvFlg; }

// Sizes are compared before bytes, so only same-size files are read. The returned name is the
// stored form, which the caller shows through DenImgPlainName.
QString TDenImages::SameContent(const QString& folder, const QString& source) const {
  const qint64 size = QFileInfo(source).size();
  for (const QString& name : FilesOf(folder)) {
    const QString path = JoinPath(folder, name);
    if (QFileInfo(path).size() == size && SameBytes(path, source)) return name;
  }
  return QString();
}

// The file is written with the provisional prefix when the voucher is saved, and under its plain
// name in a temporary folder otherwise. On success the entry's list flags are recomputed.
bool TDenImages::CopyDenImgFile(RIDDenpyo& e, const QString& source, QString& storedName, QDateTime& time) {
  if (!AddEnabled(e) || !QFileInfo(source).isFile()) return false;
  const QString sourceName = QFileInfo(source).fileName();
  // The voucher list keeps the image names one line per voucher: a name
  // holding a line break or another control character is not stored.
  if (std::any_of(sourceName.begin(), sourceName.end(),
                  [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; })) {
    prompt_.ShowMessage(QStringLiteral("ファイル名に改行などの制御文字が含まれているため追加できません:") +
                            SafeText(source, kShownPathChars),
                        mb::OK | mb::IconError);
    return false;
  }
  const QString& dir = book_.Folders().msDenpyoDir;
  // Only a saved voucher's additions carry the provisional prefix and are tracked in added_.
  const bool saved = !IsNewInput(e) && !e.msFName.isEmpty();
  QString folder = FolderOf(e);
  // There is no folder yet, so a temporary one is named. It is recorded in ownTemp_ so discarding
  // may later remove it, and stored either on this object for the new input or on the entry.
  if (folder.isEmpty()) {
    const QString temp = MakeTempFolderName();
    if (temp.isEmpty()) {
      prompt_.ShowMessage(kDenImgFolderFail + JoinPath(dir, QStringLiteral("TMP")), mb::OK | mb::IconError);
      return false;
    }
    folder = JoinPath(dir, temp);
    ownTemp_.insert(temp);
    if (IsNewInput(e))
      newInputTemp_ = temp;
    else
      e.ms伝票イメTpDName = temp;
  }
  if (!Confined(folder)) return false;
  // mkpath also succeeds when the folder exists; the isDir check catches a file standing at that
  // path.
  if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
    prompt_.ShowMessage(kDenImgFolderFail + folder, mb::OK | mb::IconError);
    return false;
  }

  QString name = QFileInfo(source).fileName();
  // A source name that IsDenImgProvisional already accepts is prefixed with '#', so the stored
  // plain name does not take that form.
  if (IsDenImgProvisional(name)) name.prepend(QLatin1Char('#'));
  // Declining returns false without a message, as the header states.
  if (const QString same = SameContent(folder, source); !same.isEmpty()) {
    const QString question = QStringLiteral("同一内容ファイルが既に存在します\"") + DenImgPlainName(same) +
                             QStringLiteral("\"") + kCrLf + QStringLiteral("ファイル追加を継続しますか");
    if (prompt_.ShowMessage(question, mb::YesNo | mb::IconInformation) != idYes) return false;
  }
  name = FreeDenImgName(folder, name);
  // For example, "a.jpg" added to a saved voucher is written as kDenImgProvisional + "a.jpg",
  // while storedName is "a.jpg".
  const QString target = JoinPath(folder, saved ? kDenImgProvisional + name : name);
  if (!Confined(target)) return false;
  // QFile::copy does not overwrite an existing file, so whatever stands at the target is removed
  // first.
  QFile::remove(target);
  QFile in(source);
  if (!in.copy(target)) {
    prompt_.ShowMessage(QStringLiteral("ファイルの書き込みに失敗しました:") + target + kCrLf + QLatin1Char('(') +
                            in.errorString() + QLatin1Char(')'),
                        mb::OK | mb::IconError);
    return false;
  }
  QFile out(target);
  // Owner read and write are granted so the ReadWrite open below can succeed even when the source
  // was read-only.
  out.setPermissions(out.permissions() | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
  const QDateTime stamp = settings_.mbUnsetTimeStamp ? QFileInfo(source).lastModified() : QDateTime::currentDateTime();
  // If the file cannot be opened, the copy keeps the time it was given and the add still succeeds.
  if (out.open(QIODevice::ReadWrite)) {
    out.setFileTime(stamp, QFileDevice::FileModificationTime);
    out.close();
  }
  // The time reported is read back from the stored file, not taken from stamp.
  time = QFileInfo(target).lastModified();
  storedName = name;
  book_.SetImagesCopied(true);
  if (saved) {
    // kMarker tells ClrDImgUndefine and VoucherSaved that prefixed files wait in the saved folder;
    // a recorded temporary folder name is left in place.
    if (!HasTempFolder(e)) e.ms伝票イメTpDName = kMarker;
    added_[e.miDenID].insert(name);
  }
  if (!IsNewInput(e)) SetDenDLSSub(e);
  return true;
}

// Looks for the plain name first and then for the prefixed one. A missing folder or missing file
// gives e伝イメ_無.
E伝イメ状態 TDenImages::State(const RIDDenpyo& e, const QString& shown, QString* path) const {
  const QString folder = FolderOf(e);
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return e伝イメ_無;
  const QString name = DenImgPlainName(shown);
  const QString plain = JoinPath(folder, name);
  const QString provisional = JoinPath(folder, kDenImgProvisional + name);
  // A voucher without a saved file has only provisional images.
  const bool temp = IsNewInput(e) || e.msFName.isEmpty();
  if (QFileInfo(plain).isFile()) {
    if (path) *path = plain;
    if (temp || IsDenImgProvisional(name)) return e伝イメ_仮コピ;
    // For example, with reference mode off, a plain file of an eds家計 voucher is e伝イメ_削除可. With
    // reference mode on, the same file is e伝イメ_確定.
    const bool deletable =
        !book_.RefMode() && (e.meLI_DenSyu == eds家計 || e.mbLI_CanDeleteFlg || IsInvalidDenName(e.msFName));
    return deletable ? e伝イメ_削除可 : e伝イメ_確定;
  }
  if (QFileInfo(provisional).isFile()) {
    if (path) *path = provisional;
    return e伝イメ_仮コピ;
  }
  return e伝イメ_無;
}

bool TDenImages::DeleteImage(RIDDenpyo& e, const QString& shown) {
  if (book_.RefMode()) return false;
  QString path;
  const E伝イメ状態 state = State(e, shown, &path);
  if (state != e伝イメ_仮コピ && state != e伝イメ_削除可) return false;
  // A provisional file in a saved voucher's folder that another user of a
  // shared folder added goes only when the voucher's images may go at all.
  const QString name = DenImgPlainName(shown);
  // A provisional file in a saved folder that is not in added_ for this voucher was not added by
  // this run.
  const bool foreign =
      state == e伝イメ_仮コピ && !IsNewInput(e) && !e.msFName.isEmpty() && !added_.value(e.miDenID).contains(name);
  if (foreign && !(e.meLI_DenSyu == eds家計 || e.mbLI_CanDeleteFlg)) return false;
  if (!Confined(path)) return false;
  // A confirmed image leaves the book on record.
  std::optional<THistoryStep> history;
  if (state == e伝イメ_削除可) {
    // The deletion is recorded under the voucher folder and the input user before the file goes; a
    // refused record stops the deletion.
    history.emplace(book_.Folders().msDenpyoDir, book_.InputUserName());
    QString error;
    const QString rel = DenImgFolderName(e.msFName) + QLatin1Char('/') + QFileInfo(path).fileName();
    if (!history->Intend(ImageRecord(hist::kImageRemove, book_.Folders().msDenpyoDir, rel), &error)) {
      // Shows the step's own error when the history is usable, and its refusal text otherwise.
      prompt_.ShowMessage(history->Ok() ? error : history->Refusal(), mb::OK | mb::IconError);
      return false;
    }
  }
  // A failed removal returns false with no message.
  if (!QFile::remove(path)) return false;
  // Forgetting the name keeps ConfirmProvisional and ClrDImgUndefine from looking for the file.
  added_[e.miDenID].remove(name);
  if (!IsNewInput(e)) SetDenDLSSub(e);
  return true;
}

QString TDenImages::OpenPath(const RIDDenpyo& e, const QString& name) const {
  QString path;
  return State(e, name, &path) == e伝イメ_無 ? QString() : path;
}

// Each row holds the name without the prefix, and rows are sorted by that name, so provisional
// files sort among the others.
QVector<RDenImgFile> TDenImages::Images(const RIDDenpyo& e) const {
  QVector<RDenImgFile> rows;
  const QString folder = FolderOf(e);
  if (folder.isEmpty()) return rows;
  for (const QString& file : FilesOf(folder)) {
    RDenImgFile r;
    r.msName = DenImgPlainName(file);
    r.mtTime = QFileInfo(JoinPath(folder, file)).lastModified();
    r.meState = State(e, r.msName);
    rows << r;
  }
  std::sort(rows.begin(), rows.end(), [](const RDenImgFile& a, const RDenImgFile& b) { return a.msName < b.msName; });
  return rows;
}

// Clears the three image flags and sets at most one again. eds家計 and invalid names get
// sds伝票イ有_全確定削可, or sds伝票イメ有 in reference mode. Otherwise the first provisional or deletable file
// decides the flag. For example, files that are confirmed, confirmed and then provisional give
// sds伝票イ有_未確定含削可.
void TDenImages::SetDenDLSSub(RIDDenpyo& e) const {
  if (IsNewInput(e)) return;
  e.msDLStat.exclude(sds伝票イメ有);
  e.msDLStat.exclude(sds伝票イ有_全確定削可);
  e.msDLStat.exclude(sds伝票イ有_未確定含削可);
  book_.EnsureRead(e);
  const QString folder = FolderOf(e);
  const QStringList files = folder.isEmpty() ? QStringList() : FilesOf(folder);
  if (!files.isEmpty()) {
    const bool ref = book_.RefMode();
    if (e.meLI_DenSyu == eds家計 || IsInvalidDenName(e.msFName)) {
      e.msDLStat.include(ref ? sds伝票イメ有 : sds伝票イ有_全確定削可);
    } else {
      EDLStat flag = sds伝票イメ有;
      for (const QString& file : files) {
        // In reference mode the flag stays sds伝票イメ有.
        if (ref) break;
        const E伝イメ状態 s = State(e, file);
        if (s == e伝イメ_仮コピ) flag = sds伝票イ有_未確定含削可;
        if (s == e伝イメ_削除可) flag = sds伝票イ有_全確定削可;
        if (s == e伝イメ_仮コピ || s == e伝イメ_削除可) break;
      }
      e.msDLStat.include(flag);
    }
  }
  book_.RefreshListColumns(e);
}

void TDenImages::RemoveOwnTempFolder(const QString& name) {
  // Only a folder this run made: another process's temporary folder in a
  // shared voucher folder is never touched.
  if (name.isEmpty() || !ownTemp_.contains(name)) return;
  QDir(JoinPath(book_.Folders().msDenpyoDir, name)).removeRecursively();
  // The name is forgotten even when removeRecursively fails.
  ownTemp_.remove(name);
}

// Nothing is discarded in reference mode.
void TDenImages::ClrDImgUndefine(RIDDenpyo& e) {
  if (book_.RefMode()) return;
  if (IsNewInput(e)) {
    RemoveOwnTempFolder(newInputTemp_);
    newInputTemp_.clear();
    return;
  }
  if (HasTempFolder(e)) RemoveOwnTempFolder(e.ms伝票イメTpDName);
  // The prefixed files are removed only when the marker is set, the voucher is saved and its
  // folder stays inside the voucher folder; this check shows no message, unlike Confined.
  if (e.ms伝票イメTpDName == kMarker && !e.msFName.isEmpty() && StaysInside(FolderOf(e), book_.Folders().msDenpyoDir)) {
    const QString folder = FolderOf(e);
    for (const QString& name : added_.value(e.miDenID)) QFile::remove(JoinPath(folder, kDenImgProvisional + name));
    QDir().rmdir(folder);  // only when nothing else is left
  }
  // The marker or temporary name is cleared whatever was removed, and the flags are recomputed.
  added_.remove(e.miDenID);
  e.ms伝票イメTpDName.clear();
  SetDenDLSSub(e);
}

// Progress counts every voucher, but only the new input and entries with a recorded name are
// cleared.
void TDenImages::DiscardUnsaved(IProgress* progress) {
  if (book_.RefMode()) return;
  const int count = static_cast<int>(book_.Vouchers().size());
  if (progress) progress->Start(ersProcessing, count);
  int done = 0;
  for (auto& e : book_.Vouchers()) {
    if (IsNewInput(*e) || !e->ms伝票イメTpDName.isEmpty()) ClrDImgUndefine(*e);
    if (progress) progress->Step(++done);
  }
  if (progress) progress->End(ersProcessing);
}

// Acts only once the entry has stopped being the new input and still has no file name.
void TDenImages::AdoptNewInput(RIDDenpyo& e) {
  if (newInputTemp_.isEmpty() || IsNewInput(e) || !e.msFName.isEmpty()) return;
  if (HasTempFolder(e)) {
    // The voucher has a folder of its own already: the images join it.
    const QString& dir = book_.Folders().msDenpyoDir;
    // When the merge fails, newInputTemp_ keeps the folder, so its images stay reachable.
    if (!MergeDenImgFolder(JoinPath(dir, newInputTemp_), JoinPath(dir, e.ms伝票イメTpDName))) return;
    // After the merge the folder is no longer this object's own, so RemoveOwnTempFolder will not
    // delete it.
    ownTemp_.remove(newInputTemp_);
  } else {
    // The folder stays in ownTemp_, so discarding the entry still removes it.
    e.ms伝票イメTpDName = newInputTemp_;
  }
  newInputTemp_.clear();
  SetDenDLSSub(e);
}

// With no escape folder set there is nothing to copy, which counts as success.
bool TDenImages::EscapeCopy(const QString& folderPath, const QString& name, bool messages) {
  if (settings_.msEscDir.isEmpty()) return true;
  // completeBaseName drops the last extension, so "A001.FLDR" with "x.jpg" becomes "A001_x.jpg".
  const QString target =
      JoinPath(settings_.msEscDir, QFileInfo(folderPath).completeBaseName() + QLatin1Char('_') + name);
  // Removes any earlier copy first, because QFile::copy does not overwrite.
  QFile::remove(target);
  QFile in(JoinPath(folderPath, name));
  if (in.copy(target)) return true;
  if (messages) {
    prompt_.ShowMessage(QStringLiteral("伝票イメージファイルの退避に失敗しました(") + in.errorString() +
                            QStringLiteral("):\r\n") + target,
                        mb::OK | mb::IconWarning);
  }
  return false;
}

void TDenImages::ConfirmTempFolder(RIDDenpyo& e) {
  const QString& dir = book_.Folders().msDenpyoDir;
  const QString temp = JoinPath(dir, e.ms伝票イメTpDName);
  const QString folder = PathInFolder(dir, DenImgFolderName(e.msFName));
  // The temporary folder has already gone, so only its recorded name is dropped.
  if (!QFileInfo(temp).isDir()) {
    ownTemp_.remove(e.ms伝票イメTpDName);
    e.ms伝票イメTpDName.clear();
    return;
  }
  if (!Confined(folder)) return;  // the name stays recorded
  // Each image is on record before it becomes part of the book.
  THistoryStep history(dir, book_.InputUserName());
  const QString folderName = DenImgFolderName(e.msFName);
  for (const QString& name : FilesOf(temp)) {
    // Prefixed names are not recorded as additions but are still moved with the folder.
    if (IsDenImgProvisional(name)) continue;
    QString error;
    if (!history.Intend(ImageRecord(hist::kImageAdd, dir, folderName + QLatin1Char('/') + name, JoinPath(temp, name)),
                        &error)) {
      prompt_.ShowMessage(
          kDenImgFolderRenameFail + folder + QStringLiteral("\r\n") + (history.Ok() ? error : history.Refusal()),
          mb::OK | mb::IconError);
      return;  // the name stays recorded: the next save tries again
    }
  }
  // A folder of that name already there keeps its files; the new ones join.
  const bool moved = QFileInfo::exists(folder) ? MergeDenImgFolder(temp, folder) : QDir().rename(temp, folder);
  if (!moved) {
    prompt_.ShowMessage(kDenImgFolderRenameFail + folder, mb::OK | mb::IconError);
    return;  // the name stays recorded: the next save tries again
  }
  // Only after a successful move is the name forgotten, so a failure leaves it for the next save.
  ownTemp_.remove(e.ms伝票イメTpDName);
  e.ms伝票イメTpDName.clear();
  // An empty folder is not kept.
  if (FilesOf(folder).isEmpty()) {
    QDir().rmdir(folder);
    return;
  }
  bool ok = true;
  // EscapeCopy stands before the &&, so it runs for every file even after a failure; files that
  // were there before a merge are copied too.
  for (const QString& name : FilesOf(folder)) ok = EscapeCopy(folder, name, true) && ok;
  if (!ok) e.mb伝票イ退避失敗 = true;
}

// Renames each file of added_ for this voucher from its prefixed name to its plain name, choosing
// FreeDenImgName when the plain name is taken. Each rename is first recorded through the history.
void TDenImages::ConfirmProvisional(RIDDenpyo& e) {
  const QString folder = FolderOf(e);
  THistoryStep history(book_.Folders().msDenpyoDir, book_.InputUserName());
  QSet<QString> left;
  bool escaping = true;
  for (const QString& name : added_.value(e.miDenID)) {
    const QString from = JoinPath(folder, kDenImgProvisional + name);
    // A prefixed file that no longer exists is dropped from the tracked set.
    if (!QFileInfo(from).isFile()) continue;
    const QString to =
        JoinPath(folder, QFileInfo::exists(JoinPath(folder, name)) ? FreeDenImgName(folder, name) : name);
    QString error;
    const QString rel = DenImgFolderName(e.msFName) + QLatin1Char('/') + QFileInfo(to).fileName();
    if (!history.Intend(ImageRecord(hist::kImageAdd, book_.Folders().msDenpyoDir, rel, from), &error) ||
        !QFile::rename(from, to)) {
      prompt_.ShowMessage(kDenImgFileRenameFail + from, mb::OK | mb::IconError);
      // A failed name stays tracked, with the marker kept, so the next save tries it again.
      left.insert(name);
      continue;
    }
    // After the first failed escape copy, no further escape copies are tried for this save.
    if (escaping && !EscapeCopy(folder, QFileInfo(to).fileName(), true)) {
      escaping = false;
      e.mb伝票イ退避失敗 = true;
    }
  }
  if (left.isEmpty()) {
    added_.remove(e.miDenID);
    e.ms伝票イメTpDName.clear();
  } else {
    added_[e.miDenID] = left;
  }
}

void TDenImages::VoucherSaved(RIDDenpyo& e) {
  // Only saved vouchers with a recorded temporary folder or marker have anything to confirm.
  if (e.ms伝票イメTpDName.isEmpty() || e.msFName.isEmpty()) return;
  // The escape failure flag is reset so it reflects this save only.
  e.mb伝票イ退避失敗 = false;
  if (HasTempFolder(e))
    ConfirmTempFolder(e);
  else
    ConfirmProvisional(e);
  SetDenDLSSub(e);
}

void TDenImages::VoucherDeleting(RIDDenpyo& e) {
  if (e.ms伝票イメTpDName.isEmpty()) return;
  // Unsaved additions are discarded before the voucher goes.
  ClrDImgUndefine(e);
}

// Copies the files of every "*.FLDR" folder directly inside the voucher folder. The first failed
// copy stops the run with ersErr, and copies already made stay in place.
void TDenImages::EscapeExisting(IStatus& status, IProgress& progress) {
  if (settings_.msEscDir.isEmpty()) return;
  const QString& dir = book_.Folders().msDenpyoDir;
  const QStringList folders = QDir(dir).entryList({QStringLiteral("*.FLDR")}, QDir::Dirs | QDir::NoDotAndDotDot);
  if (folders.isEmpty()) return;
  const QString question = QStringLiteral("既存の伝票イメージファイルを「") + settings_.msEscDir +
                           QStringLiteral("」フォルダへ退避しますか");
  if (prompt_.ShowMessage(question, mb::YesNo | mb::IconInformation) != idYes) return;
  status.ShowStatus(QStringLiteral("伝票イメージファイル退避"), EStatusStyle::Normal);
  progress.Start(ersProcessing, static_cast<int>(folders.size()));
  int done = 0;
  for (const QString& f : folders) {
    progress.Step(++done);
    // Cancellation is checked after each folder's step, so the copies already done are kept.
    if (progress.CancelRequested()) {
      prompt_.ShowMessage(QStringLiteral("Escキーにより伝票イメージファイル退避処理を中断しました。"),
                          mb::OK | mb::IconWarning);
      status.ShowStatus(QStringLiteral("処理中断!"), EStatusStyle::Highlighted);
      progress.End(ersAbort);
      return;
    }
    const QString folder = JoinPath(dir, f);
    for (const QString& name : FilesOf(folder)) {
      // Messages are off, so the single warning below names the failing target.
      if (!EscapeCopy(folder, name, false)) {
        const QString target =
            JoinPath(settings_.msEscDir, QFileInfo(folder).completeBaseName() + QLatin1Char('_') + name);
        prompt_.ShowMessage(QStringLiteral("伝票イメージファイルの退避に失敗しました:") + target,
                            mb::OK | mb::IconWarning);
        status.ShowStatus(QStringLiteral("処理中断!"), EStatusStyle::Highlighted);
        progress.End(ersErr);
        return;
      }
    }
  }
  progress.End(ersProcessEnd);
  status.ShowStatus(QStringLiteral("伝票イメージファイルを退避しました。"), EStatusStyle::Normal);
}
