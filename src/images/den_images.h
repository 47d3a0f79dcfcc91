// The image files of the vouchers: adding files to a voucher (provisional
// until the voucher is saved), their states, deleting them under the rules
// of which images may go, confirming them and copying them to the escape
// folder when their voucher is saved, and discarding the provisional ones.
//
// Where the images of a voucher live: a saved voucher's in the folder named
// like its file with ".FLDR" (provisional ones with the prefix "[仮]"); a
// voucher without a file yet in a temporary folder "TMP…" of the voucher
// folder that this run made, named on the entry (ms伝票イメTpDName).
//
// Nothing is written, moved or deleted through a symbolic link that leads
// out of the voucher folder (an image folder made a link to another place):
// the user is told which path was refused.
//
// Only what this run added is ever discarded or confirmed: the provisional
// files of another user of a shared voucher folder, and every folder this
// run did not make (the shared "_UNDEF_.FLDR" among them), are left as they
// are.
//
// Threads: user-interface thread only. The book is borrowed; this object
// installs itself as the book's image hooks and removes itself when it dies.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>

#include "book/book.h"
#include "core/ui_interfaces.h"

// The state of one image file of a voucher is E伝イメ状態 (core/types.h):
// e伝イメ_無 no such file, e伝イメ_仮コピ provisional (added since the
// voucher was last saved), e伝イメ_確定 confirmed and kept, e伝イメ_削除可
// confirmed and deletable.

// One row of a voucher's image list.
struct RDenImgFile {
  QString msName;    // without "[仮]"
  QDateTime mtTime;  // last write
  E伝イメ状態 meState = e伝イメ_無;
};

struct RDenImgSettings {
  QString msEscDir;               // "ESCDENIMGDIR": escape copies go here; empty: none
  bool mbUnsetTimeStamp = false;  // "ADDDENIFL_UNSET_TS": added files keep their time
};

class TDenImages : public BookImageHooks {
 public:
  TDenImages(TBook& book, IPrompt& prompt);
  ~TDenImages() override;
  TDenImages(const TDenImages&) = delete;
  TDenImages& operator=(const TDenImages&) = delete;

  void SetSettings(const RDenImgSettings& settings) { settings_ = settings; }
  const RDenImgSettings& Settings() const { return settings_; }

  // Adds the file at source to the voucher of entry (CopyDenImgFile). On
  // success storedName is the name it was stored under (without "[仮]")
  // and time its file time. False, with the message shown, when the folder
  // cannot be made, the copy fails or the file's name holds a line break
  // or another control character; false without a message when the user
  // declined to add a file whose content is already there.
  bool CopyDenImgFile(RIDDenpyo& entry, const QString& source, QString& storedName, QDateTime& time);
  // The state of the image name (shown form) of entry, and its path when
  // it exists (f伝イメ状態確認).
  E伝イメ状態 State(const RIDDenpyo& entry, const QString& name, QString* path = nullptr) const;
  // Deletes the image when its state allows (f伝イメファイル削除).
  bool DeleteImage(RIDDenpyo& entry, const QString& name);
  // The path of the image to open (DenImgFileShell); empty when it is gone.
  QString OpenPath(const RIDDenpyo& entry, const QString& name) const;
  // Every image file of entry, sorted by name (GetDenImgFnFirst/Next).
  QVector<RDenImgFile> Images(const RIDDenpyo& entry) const;
  // Recomputes the entry's three image flags and its list columns
  // (SetDenDLSSub).
  void SetDenDLSSub(RIDDenpyo& entry) const;
  // Discards the images this run added to entry and did not save yet
  // (ClrDImgUndefine).
  void ClrDImgUndefine(RIDDenpyo& entry);
  // At the close without saving: the unsaved images of every entry.
  void DiscardUnsaved(IProgress* progress = nullptr);
  // Adding is allowed for entry (GetAddDenImgFlEnabled).
  bool AddEnabled(const RIDDenpyo& entry) const;
  // The new input became the voucher entry: its images go with it.
  void AdoptNewInput(RIDDenpyo& entry);
  // The folder that holds the images of entry (may not exist).
  QString FolderOf(const RIDDenpyo& entry) const;

  // Copies the file name of the image folder at folderPath to the escape
  // folder as "<folder name without extension>_<name>", overwriting; false
  // (with the warning when messages) on failure.
  bool EscapeCopy(const QString& folderPath, const QString& name, bool messages);
  // Copies every file of every ".FLDR" folder of the voucher folder to the
  // escape folder, after asking; with progress and Esc.
  void EscapeExisting(IStatus& status, IProgress& progress);

  // --- the book's hooks -------------------------------------------------------
  void VoucherSaved(RIDDenpyo& entry) override;
  void VoucherDeleting(RIDDenpyo& entry) override;

 private:
  bool IsNewInput(const RIDDenpyo& entry) const;
  bool HasTempFolder(const RIDDenpyo& entry) const;
  QString MakeTempFolderName() const;
  // The first file of folder with the same content as source; empty if none.
  QString SameContent(const QString& folder, const QString& source) const;
  void ConfirmTempFolder(RIDDenpyo& entry);
  void ConfirmProvisional(RIDDenpyo& entry);
  void RemoveOwnTempFolder(const QString& name);
  // Whether path stays inside the voucher folder with its links followed;
  // shows which path was refused otherwise.
  bool Confined(const QString& path) const;

  TBook& book_;
  IPrompt& prompt_;
  RDenImgSettings settings_;
  QString newInputTemp_;                // the temporary folder of the new input
  QHash<TDenID, QSet<QString>> added_;  // provisional names this run put in saved vouchers' folders
  QSet<QString> ownTemp_;               // temporary folders this run made
};

// The texts of the image commands.
inline const QString kDenImgFolderFail = QStringLiteral("フォルダ作成に失敗しました: ");
inline const QString kDenImgFolderRenameFail = QStringLiteral("伝票イメージフォルダ名称変更に失敗しました:");
inline const QString kDenImgFileRenameFail = QStringLiteral("伝票イメージファイル名称変更に失敗しました: ");
// The state text of the image list ("仮コピ", "確定", "削除可").
QString DenImgStateText(E伝イメ状態 state);
