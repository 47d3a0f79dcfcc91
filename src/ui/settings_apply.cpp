// The checks of 設定 and applying the settings window.
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include "book/folders.h"
#include "core/numbers.h"
#include "platform/profile_file.h"
#include "storage/den_no.h"
#include "ui/fenk_combo.h"
#include "ui/fenk_edit.h"
#include "ui/fenk_grid.h"
#include "ui/radio_group.h"
#include "ui/settings_texts.h"
#include "ui/settings_window.h"

namespace {

// A folder box names an existing folder; an empty box (or a bare "\" or
// "/", what an empty setting leaves) names none.
bool ExistingFolder(const QString& text) {
  const QString folder = FolderSetting(text);
  return !folder.isEmpty() && QFileInfo(folder).isDir();
}

bool SameVolume(const QString& a, const QString& b) {
  const QStorageInfo sa(FolderSetting(a)), sb(FolderSetting(b));
  return sa.isValid() && sb.isValid() && sa.rootPath() == sb.rootPath() && sa.device() == sb.device();
}

}  // namespace

// Runs the checks in a fixed order. The first fault found is shown and OK fails. The list-count
// question can still cancel after that. Only when both pass does Apply run, so a refused OK writes
// nothing to the settings file or the book settings.
bool TfrmConfig::TryAccept() {
  LeaveAllControls();
  if (const std::optional<RFault> fault = FirstFault()) return ShowFault(*fault);
  if (!ConfirmKsisListCnt()) return false;
  Apply();
  return true;
}

// Checks the boxes roughly in page order and returns only the first fault, or nullopt when every
// check passes. Each fault names its page and control, and for the grid also its row, so ShowFault
// can take the user straight there.
std::optional<TfrmConfig::RFault> TfrmConfig::FirstFault() {
  if (!ExistingFolder(txtIniDenDir->text())) return RFault{pgGeneral, txtIniDenDir, kCfgBadDenDir};
  const QString work = FolderSetting(txtIniWorkDir->text());
  // The work folder is created only on the first run, and only when it equals the WorkDir folder
  // under the settings folder, both normalised by FolderSetting. For example, with settings folder
  // C:/S on the first run, a missing C:/S/WorkDir is made and then rechecked. Any other missing
  // work folder is a fault.
  const QString firstRunWork = FolderSetting(QDir(lrOpen.msSettingsFolder).filePath(QStringLiteral("WorkDir")));
  if (!work.isEmpty() && !QFileInfo(work).isDir() && lrOpen.mbFirstRun && work == firstRunWork) QDir().mkpath(work);
  if (!ExistingFolder(work)) return RFault{pgGeneral, txtIniWorkDir, kCfgBadWorkDir};
  // The escape-image folder is optional, so a blank box skips both of its checks. A filled box
  // must name an existing folder. Unless the duplicate-volume box is ticked, it must also not
  // share a volume with the voucher folder.
  if (!txtIniEscDenImgDir->text().trimmed().isEmpty()) {
    if (!ExistingFolder(txtIniEscDenImgDir->text())) return RFault{pgGeneral, txtIniEscDenImgDir, kCfgBadEscImgDir};
    if (!chkIniDupVolEscDenImg->isChecked() && SameVolume(txtIniEscDenImgDir->text(), txtIniDenDir->text()))
      return RFault{pgGeneral, txtIniEscDenImgDir, kCfgSameVolEscImgDir};
  }
  // The interval is checked only while watching is ticked, so a bad interval with watching off
  // passes.
  if (chkIniWatchDenDir->isChecked() && LenientStrToInt(txtIniWIntervalDenDir->text()) < 1)
    return RFault{pgGeneral, txtIniWIntervalDenDir, kCfgBadWatchInterval};
  // An output folder is required only when the second choice (value 1, a chosen output folder) is
  // selected.
  if (rgXLDirOpt->Value() == 1 && !ExistingFolder(txtXLDirPath->text()))
    return RFault{pgXLBasic, txtXLDirPath, kCfgBadXLDir};
  // Every rows-per-page cell must read as at least 2. The fault carries the grid row so the
  // offending line can be selected.
  for (int r = 0; r < dgXLLinPPLst->rowCount(); ++r) {
    if (LenientStrToInt(dgXLLinPPLst->Cell(1, r)) < 2) return RFault{pgXLBasic, dgXLLinPPLst, kCfgBadLinesPerPage, r};
  }
  for (TFenkEdit* edit : {txtMaxDenLin, txtMaxKakeiLin}) {
    if (LenientStrToInt(edit->text()) < 1) return RFault{pgDenpyo, edit, kCfgBadMaxLines};
  }
  return std::nullopt;
}

// Switches to the fault's page. For a grid fault it also moves to the value column of that row and
// selects it, then focuses the control and shows a non-modal warning. It always returns false, so
// TryAccept can return its result directly.
bool TfrmConfig::ShowFault(const RFault& fault) {
  ShowPage(fault.mePage);
  if (fault.miGridRow >= 0) {
    dgXLLinPPLst->MoveColRow(1, fault.miGridRow);
    dgXLLinPPLst->selectRow(fault.miGridRow);
  }
  fault.mcControl->setFocus();
  Prompt(fault.mcControl, fault.msText, mb::NonModal | mb::IconWarning);
  return false;
}

// Asks only when the user typed in the box and the value is not 11. Typing 12 asks the question,
// and only Yes lets OK go on. Typing 11 back asks nothing, even though the edit flag is set.
bool TfrmConfig::ConfirmKsisListCnt() {
  if (!lbKsisListCntChanged || LenientStrToInt(txtKsisListCnt->text()) == 11) return true;
  ShowPage(pgKoteiShisan);
  txtKsisListCnt->setFocus();
  return Prompt(txtKsisListCnt, KsisListCntQuestion(), mb::YesNo | mb::IconWarning) == idYes;
}

void TfrmConfig::ShowWriteError(const QString& text) {
  if (!text.isEmpty()) Prompt(this, text, mb::OK | mb::IconError);
}

// Old folders are read from the settings before anything is written, so the caller can compare old
// and new. The changed-font list is built before ApplySettings, which uses it. Section kinds are
// applied first because ApplySettings reads mbSectionsChanged. The book settings come last.
void TfrmConfig::Apply() {
  RConfigApplied& a = lrApplied;
  a.mbAccepted = true;
  a.mbFirstRun = lrOpen.mbFirstRun;
  a.msOldWorkDir = lcSettings.Folder(QStringLiteral("WORKDIR"));
  a.msOldDenpyoDir = lcSettings.Folder(QStringLiteral("DENPYODIR"));
  a.msOldEscImgDir = lcSettings.Folder(QStringLiteral("ESCDENIMGDIR"));
  a.msNewWorkDir = FolderSetting(txtIniWorkDir->text());
  a.msNewDenpyoDir = FolderSetting(txtIniDenDir->text());
  a.msNewEscImgDir = FolderSetting(txtIniEscDenImgDir->text());
  a.miKsisListCnt = LenientStrToInt(txtKsisListCnt->text());
  // The change is judged against the stored setting, not against the edit flag, so typing and then
  // restoring the old value counts as unchanged.
  a.mbKsisListCntChanged = a.miKsisListCnt != lcSettings.Int(QStringLiteral("KSISLIST_CNT"));
  a.mrBook = lrOpen.mrBook;
  // Radio value 1 selects the minus-value method; any other value selects reverse entries.
  a.mrBook.meAkaDenGenType = rgAkaDenGenType->Value() == 1 ? adgtマイナス値 : adgt逆仕訳;
  a.mrBook.msAkaDenPrefix = txtAkaDenPrefix->text().trimmed();
  for (const RFontBind& b : lcFontBinds)
    if (lcFonts.value(b.msPrefix) != lcSettings.Font(b.msPrefix)) a.mlChangedFonts.append(b.msPrefix);

  ApplySectionKinds();
  // The numbering follows the voucher folder (a held number is given back).
  if (lcDenNo && a.DenpyoDirChanged()) lcDenNo->Reset(a.msNewDenpyoDir);
  ApplySettings();
  ApplyBookSettings();
}

// Starts from the current kinds and overwrites only entries whose radio key is found in
// kSectionKeys; other radios give index == size and are skipped. If nothing differs, nothing is
// written and the flag stays false. A failed write still leaves the flag set.
void TfrmConfig::ApplySectionKinds() {
  TSectionKinds kinds = lcSettings.SectionKinds();
  for (const RRadioBind& b : lcRadios) {
    const int index =
        static_cast<int>(std::find(kSectionKeys.begin(), kSectionKeys.end(), b.msKey) - kSectionKeys.begin());
    if (index < static_cast<int>(kSectionKeys.size())) kinds[index] = static_cast<ESecKind>(b.mcGroup->Value());
  }
  if (kinds == lcSettings.SectionKinds()) return;
  lrApplied.mbSectionsChanged = true;
  if (!lcSettings.SetSectionKinds(kinds)) ShowWriteError(lcSettings.WriteErrorText());
}

void TfrmConfig::ApplySettings() {
  // Only what the user changed is written: the settings file is shared by
  // every computer and user, and writing back an unchanged value would undo
  // someone else's change made while this window was open.
  QString error;
  // Keeps only the first write error, so at most one message is shown at the end however many
  // writes fail.
  const auto keep = [&](bool ok) {
    if (!ok && error.isEmpty()) error = lcSettings.WriteErrorText();
  };
  // A key not in the file yet is written too, and after a change of the
  // section keys every key of a selectable section lands in its new one.
  const auto due = [&](const QString& key, bool changed) {
    return changed || !lcSettings.HasValue(key) ||
           (lrApplied.mbSectionsChanged && FindAppSettingKey(key)->meSection >= easSortFilt);
  };
  const auto setInt = [&](const QString& key, int value) {
    if (due(key, lcSettings.Int(key) != value)) keep(lcSettings.SetInt(key, value));
  };
  const auto setStr = [&](const QString& key, const QString& value) {
    if (due(key, lcSettings.Str(key) != value)) keep(lcSettings.SetStr(key, value));
  };
  for (const RCheckBind& b : lcChecks) {
    if (due(b.msKey, lcSettings.Bool(b.msKey) != b.mcBox->isChecked()))
      keep(lcSettings.SetBool(b.msKey, b.mcBox->isChecked()));
  }
  // Section-kind radios are skipped here because ApplySectionKinds has already handled them.
  for (const RRadioBind& b : lcRadios) {
    if (std::find(kSectionKeys.begin(), kSectionKeys.end(), b.msKey) == kSectionKeys.end())
      setInt(b.msKey, b.mcGroup->Value());
  }
  for (const RIntBind& b : lcInts) setInt(b.msKey, LenientStrToInt(b.mcEdit->text()));
  for (const RTextBind& b : lcTexts) setStr(b.msKey, b.mbFolder ? FolderSetting(b.mcEdit->text()) : b.mcEdit->text());
  // The combo is stored as its index.
  setInt(QStringLiteral("KKD_LIMIT"), cmbKkdLimit->currentIndex());
  // Grid row r is written under kLinesPerPageKeys[r].
  for (int r = 0; r < dgXLLinPPLst->rowCount(); ++r)
    setInt(kLinesPerPageKeys[r], LenientStrToInt(dgXLLinPPLst->Cell(1, r)));
  // Fonts bypass the due rule: they are written only when chosen anew or when the sections
  // changed.
  for (const RFontBind& b : lcFontBinds) {
    if (lrApplied.mbSectionsChanged || lrApplied.mlChangedFonts.contains(b.msPrefix))
      keep(lcSettings.SetFont(b.msPrefix, lcFonts.value(b.msPrefix)));
  }
  ShowWriteError(error);
}

// Writes to the book settings file in the new voucher folder. It skips reference mode and an empty
// folder. The red-voucher options are compared with what is on disk, not with the window's opening
// values. The number counts as changed only when the box is non-blank and differs from what was
// shown.
void TfrmConfig::ApplyBookSettings() {
  const QString folder = lrApplied.msNewDenpyoDir;
  if (lcSettings.ReferenceMode() || folder.isEmpty()) return;
  const QString typed = txtIniStartDenNo->text().trimmed();
  const bool numberChanged = !typed.isEmpty() && typed != lsShownDenNo;
  const RBookSettings onDisk = ReadBookSettings(folder);
  const bool redChanged = onDisk.meAkaDenGenType != lrApplied.mrBook.meAkaDenGenType ||
                          onDisk.msAkaDenPrefix != lrApplied.mrBook.msAkaDenPrefix;
  if (!redChanged && !numberChanged) return;
  // The held number is dropped: the counter is about to be overwritten.
  if (numberChanged && lcDenNo) lcDenNo->FlushNo();
  QString error;
  {
    // One lock over the read and the writes: a draw by another user cannot
    // slip in between and be overwritten.
    TBookSettingsLock lock(folder);
    TProfileFile ini(folder, kBookSettingsName);
    const auto write = [&](const QString& key, const QString& value) {
      if (error.isEmpty() && !ini.WriteString(kBookSettingsSection, key, value))
        error = SettingsWriteErrorText(ini.CurrentPath(), ini.LastError());
    };
    if (redChanged) {
      write(QStringLiteral("AKADEN_GENTYPE"), QString::number(lrApplied.mrBook.meAkaDenGenType));
      write(QStringLiteral("AKADEN_PREFIX"), lrApplied.mrBook.msAkaDenPrefix);
    }
    if (numberChanged) {
      // For example, shown at counter 50, another user draws up to 55. Typing 52 is refused, while
      // typing 60 is written. If nobody drew (the file still reads 50), even 10 is written.
      // mbDenNoWritten is true only when no error occurred up to and including this write.
      const qint64 next = LenientStrToInt64(typed);
      const qint64 now = ini.ReadInt64(kBookSettingsSection, kDenNoKey, 1);
      // Someone drew numbers since the box was filled: going below their
      // counter would hand out their numbers a second time.
      const bool othersDrew = now != liCounterAtShow;
      if (!(othersDrew && next < now)) {
        write(kDenNoKey, QString::number(next));
        lrApplied.mbDenNoWritten = error.isEmpty();
      }
    }
  }
  ShowWriteError(error);
}
