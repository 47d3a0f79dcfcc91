/*
 * Fills the settings dialog from the program settings and the open book, rewrites each edit box
 * when the focus leaves it, and builds the restart and fixed-asset-count questions. Fill resets
 * the per-run state, loads every bound control, the book's red-voucher settings, the folders and
 * the next voucher number. It then sets which controls are enabled and opens on the general page.
 * The shown number, the counter read at that moment and the folder they belong to stay in fields
 * of their own. LeaveControl picks a rewrite rule by which box lost focus, and LeaveAllControls
 * runs it over every edit on every page.
 */
#include "ui/settings_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>

#include "book/folders.h"
#include "core/numbers.h"
#include "platform/profile_file.h"
#include "storage/den_no.h"
#include "ui/bllon_msg.h"
#include "ui/fenk_combo.h"
#include "ui/fenk_edit.h"
#include "ui/fenk_grid.h"
#include "ui/font_setting.h"
#include "ui/radio_group.h"
#include "ui/settings_texts.h"

namespace {

// The book's counter as it stands in the book settings file of folder.
qint64 ReadCounter(const QString& folder) {
  const TProfileFile ini(folder, kBookSettingsName, true);
  // A book settings file without the counter key reads as 1.
  return ini.ReadInt64(kBookSettingsSection, kDenNoKey, 1);
}

QString KKTypeText(EKKType type) {
  // Only the agricultural type has its own text; every other value is shown as the general type.
  return type == ekk農業所得用 ? QStringLiteral("農業所得用") : QStringLiteral("一般用");
}

// The application font is passed as the base for the stored setting.
QFont ShownFont(const RFontSetting& setting) { return SettingFont(setting, QApplication::font()); }

}  // namespace

bool AskRestartAfterFolderChange(QWidget* owner, const TConfigPrompt& prompt) {
  const auto show = [&](const QString& text, int flags) {
    // A prompt set by the caller replaces the balloon message box.
    return prompt ? prompt(owner, text, flags) : ShowBllonMsg(owner, text, flags);
  };
  // Any answer other than Yes shows the non-modal notice and returns false.
  if (show(kCfgRestartQuestion, mb::YesNo | mb::IconWarning) == idYes) return true;
  show(kCfgRestartLaterNotice, mb::NonModal | mb::IconInformation);
  return false;
}

QString KsisListCntQuestion() {
  return QStringLiteral("11") + QStringLiteral("以外を指定した場合、「") + kCreQZAOIROHint + QStringLiteral("」時に") +
         QStringLiteral("\r\n") + QStringLiteral("QZAOIRO[減価償却費の計算]シートでエラーが発生する可能性があります.") +
         QStringLiteral("\r\n") + QStringLiteral("変更を続行しますか?");
}

// BuildWindow creates the pages and fills the bind lists, which Fill and LeaveControl walk later.
TfrmConfig::TfrmConfig(TAppSettings& settings, TIniDenNo* denNo, QWidget* parent)
    : QDialog(parent), lcSettings(settings), lcDenNo(denNo) {
  setObjectName(QStringLiteral("frmConfig"));
  BuildWindow();
}

bool TfrmConfig::Execute(const RConfigOpen& open) {
  Fill(open);
  // Fill resets lrApplied, so a previous run's acceptance cannot make this run return true.
  return exec() == QDialog::Accepted && lrApplied.mbAccepted;
}

int TfrmConfig::Prompt(QWidget* owner, const QString& text, int flags) {
  return lcPrompt ? lcPrompt(owner, text, flags) : ShowBllonMsg(owner, text, flags);
}

// List rows, stack indices and EPage values share one order, which ShowPage, CurrentPage and Page
// all depend on.
void TfrmConfig::ShowPage(EPage page) { lcPageList->setCurrentRow(page); }

TfrmConfig::EPage TfrmConfig::CurrentPage() const { return static_cast<EPage>(lcPages->currentIndex()); }

QWidget* TfrmConfig::Page(EPage page) const { return lcPages->widget(page); }

void TfrmConfig::Fill(const RConfigOpen& open) {
  lrOpen = open;
  lrApplied = RConfigApplied{};
  lbKsisListCntChanged = false;
  FillBindings();
  FillBook(open.mrBook);
  txtIniDenDir->SetTextQuiet(lcSettings.Folder(QStringLiteral("DENPYODIR")));
  txtIniWorkDir->SetTextQuiet(lcSettings.Folder(QStringLiteral("WORKDIR")));
  lsShownDenDir = lcSettings.Folder(QStringLiteral("DENPYODIR"));
  lsShownDenNo.clear();
  // With a numbering object for an open book, the number shown is the one it keeps, and the folder
  // is taken from it. Otherwise the counter of an existing configured voucher folder is shown as
  // it stands. With neither, the box stays empty.
  if (lcDenNo && !lcDenNo->IniDir().isEmpty()) {
    // The number the next voucher will get, held like the entry window's.
    lsShownDenNo = lcDenNo->KeepNo();
    liCounterAtShow = ReadCounter(lcDenNo->IniDir());
    lsShownDenDir = FolderSetting(lcDenNo->IniDir());
  } else if (!lsShownDenDir.isEmpty() && QFileInfo(lsShownDenDir).isDir()) {
    liCounterAtShow = ReadCounter(lsShownDenDir);
    lsShownDenNo = QString::number(liCounterAtShow);
  }
  txtIniStartDenNo->SetTextQuiet(lsShownDenNo);

  btnCancel->setVisible(!open.mbFirstRun);
  // An example: settings folder "C:/cfg" presets "C:/cfg/WorkDir", passed through FolderSetting.
  if (open.mbFirstRun && txtIniWorkDir->text().isEmpty())
    txtIniWorkDir->SetTextQuiet(FolderSetting(QDir(open.msSettingsFolder).filePath(QStringLiteral("WorkDir"))));
  // UpdateEnabling does nothing in reference mode, and ApplyReferenceMode then disables the locked
  // pages.
  UpdateEnabling();
  ApplyReferenceMode();
  ShowPage(pgGeneral);
}

void TfrmConfig::FillBindings() {
  for (const RCheckBind& b : lcChecks) b.mcBox->setChecked(lcSettings.Bool(b.msKey));
  for (const RRadioBind& b : lcRadios) b.mcGroup->SetValue(lcSettings.Int(b.msKey));
  for (const RIntBind& b : lcInts) b.mcEdit->SetTextQuiet(QString::number(lcSettings.Int(b.msKey)));
  for (const RTextBind& b : lcTexts)
    b.mcEdit->SetTextQuiet(b.mbFolder ? lcSettings.Folder(b.msKey) : lcSettings.Str(b.msKey));
  cmbKkdLimit->setCurrentIndex(lcSettings.Int(QStringLiteral("KKD_LIMIT")));
  // Row r of grid column 1 holds the key kLinesPerPageKeys[r], so that array must have an entry
  // for every grid row.
  for (int r = 0; r < dgXLLinPPLst->rowCount(); ++r)
    dgXLLinPPLst->SetCell(1, r, QString::number(lcSettings.Int(kLinesPerPageKeys[r])));
  // Cleared first so that fonts chosen in a cancelled run are not kept.
  lcFonts.clear();
  for (const RFontBind& b : lcFontBinds) {
    lcFonts.insert(b.msPrefix, lcSettings.Font(b.msPrefix));
    ShowFont(b);
  }
}

void TfrmConfig::FillBook(const RBookSettings& book) {
  rgAkaDenGenType->SetValue(book.meAkaDenGenType);
  txtAkaDenPrefix->SetTextQuiet(book.msAkaDenPrefix);
  txtKKType->SetTextQuiet(KKTypeText(book.meKKType));
}

void TfrmConfig::ShowFont(const RFontBind& bind) {
  const RFontSetting setting = lcFonts.value(bind.msPrefix);
  const QFont font = ShownFont(setting);
  QString text = font.family();
  // For example, a 12-point font shows its family followed by " 12pt"; fonts without a size show
  // the family only.
  if (bind.mbHasSize) text += QStringLiteral(" %1pt").arg(font.pointSize());
  bind.mcButton->setText(text);
  QFont shown = font;
  shown.setPointSize(QApplication::font().pointSize());  // the page keeps its size
  bind.mcButton->setFont(shown);
}

void TfrmConfig::ChooseFont(const RFontBind& bind) {
  bool ok = false;
  // A cancelled font dialog leaves the stored choice unchanged.
  const QFont chosen = QFontDialog::getFont(&ok, ShownFont(lcFonts.value(bind.msPrefix)), this);
  if (!ok) return;
  RFontSetting setting;
  setting.msName = chosen.family();
  // Fonts bound without a size store 0.
  setting.miSize = bind.mbHasSize ? chosen.pointSize() : 0;
  setting.msStyle = FontStyleText(chosen.bold(), chosen.italic(), chosen.underline(), chosen.strikeOut());
  // Only lcFonts changes here; nothing is written to the settings.
  lcFonts.insert(bind.msPrefix, setting);
  ShowFont(bind);
}

TfrmConfig::~TfrmConfig() {
  // This cuts every connection from each edit to this window, including the editingFinished
  // lambdas made by ConnectLeaving.
  for (TFenkEdit* edit : findChildren<TFenkEdit*>()) disconnect(edit, nullptr, this, nullptr);
}

void TfrmConfig::ConnectLeaving(TFenkEdit* edit) {
  connect(edit, &QLineEdit::editingFinished, this, [this, edit] { LeaveControl(edit); });
}

void TfrmConfig::LeaveControl(QWidget* control) {
  auto* edit = qobject_cast<TFenkEdit*>(control);
  if (!edit) return;
  if (edit == txtIniDenDir) return LeaveDenDir();
  // The red-voucher prefix loses its surrounding spaces.
  if (edit == txtAkaDenPrefix) return edit->SetTextQuiet(edit->text().trimmed());
  // The value is parsed and formatted again as currency, so it is always shown in one form.
  if (edit == txtHikKuriireWari) return edit->SetTextQuiet(CurrToStr(LenientStrToCurr(edit->text())));
  if (edit == txtIniStartDenNo) {
    // An empty box stays empty: no number is shown without a book.
    if (!edit->text().trimmed().isEmpty()) edit->SetTextQuiet(QString::number(LenientStrToInt64(edit->text())));
    return;
  }
  for (const RIntBind& b : lcInts) {
    if (b.mcEdit != edit) continue;
    int value = LenientStrToInt(edit->text());
    // Calculation time limits: four digits at most, 50 milliseconds at least.
    if (b.mbTimer) value = std::max(value % 10000, 50);
    edit->SetTextQuiet(QString::number(value));
  }
}

void TfrmConfig::LeaveDenDir() {
  const QString folder = FolderSetting(txtIniDenDir->text());
  // Nothing is reread when the folder is empty, is missing, or is the same folder as before, so a
  // number the user typed for that folder stays.
  if (folder.isEmpty() || !QFileInfo(folder).isDir() || folder == lsShownDenDir) return;
  // Another book: show its settings and its next number (read, not drawn).
  FillBook(ReadBookSettings(folder));
  liCounterAtShow = ReadCounter(folder);
  lsShownDenNo = QString::number(liCounterAtShow);
  lsShownDenDir = folder;
  txtIniStartDenNo->SetTextQuiet(lsShownDenNo);
}

void TfrmConfig::LeaveAllControls() {
  for (TFenkEdit* edit : findChildren<TFenkEdit*>()) LeaveControl(edit);
}

void TfrmConfig::UpdateEnabling() {
  if (lcSettings.ReferenceMode()) return;
  // The output folder path is editable only while output option 1 is chosen.
  txtXLDirPath->setEnabled(rgXLDirOpt->Value() == 1);
}

void TfrmConfig::ApplyReferenceMode() {
  if (!lcSettings.ReferenceMode()) return;
  // A referenced book is only looked at: its folders, numbering and the
  // shared options stay as they are.
  for (int p = pgGeneral; p <= pgSecKind; ++p) {
    for (QWidget* w : Page(static_cast<EPage>(p))->findChildren<QWidget*>()) {
      // The check box and every widget containing it stay enabled; its siblings inside those
      // containers are disabled one by one.
      if (w == chkSkipRefQZINI || w->isAncestorOf(chkSkipRefQZINI)) continue;
      w->setEnabled(false);
    }
  }
}
