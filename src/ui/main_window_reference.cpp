// Reference books from the main window: 伝票の参照, its reopen list and the
// hand-over from a second start of the program.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMenu>

#include "book/folders.h"
#include "core/file_util.h"
#include "storage/data_files.h"
#include "ui/bllon_msg.h"
#include "ui/main_window.h"

namespace {

// The settings keys are this prefix with 1 to 5 appended, slot 1 holding the most recently opened
// folder.
const QString kReopenKey = QStringLiteral("REOPEN_STARTREF");
constexpr int kReopenMost = 5;

}  // namespace

// Slots are read in order and empty ones are skipped, so a gap in the settings never becomes an
// empty menu entry.
void TfrmTallyo::ReadReopenList() {
  reopen_.clear();
  for (int i = 1; i <= kReopenMost; ++i) {
    const QString folder = settings_.Str(kReopenKey + QString::number(i));
    if (!folder.isEmpty()) reopen_ << folder;
  }
}

void TfrmTallyo::WriteReopenList() {
  if (lbRefMode) return;
  for (int i = 1; i <= kReopenMost; ++i) {
    const QString key = kReopenKey + QString::number(i);
    // Past the end of the list, value() gives an empty string, so a shorter list clears the slots
    // after it; only changed keys are written.
    const QString folder = reopen_.value(i - 1);
    if (settings_.Str(key) != folder) settings_.SetStr(key, folder);
  }
}

void TfrmTallyo::RebuildReopenMenu() {
  reopenMenu_->clear();
  for (int i = 0; i < reopen_.size(); ++i) {
    const QString folder = reopen_[i];
    // The number before each folder is its accelerator key in the menu.
    reopenMenu_->addAction(QStringLiteral("&%1 - %2").arg(i + 1).arg(folder), this, [this, folder] {
      if (PreCommand(ECmd::StartRef)) OpenReference(folder);
    });
  }
  reopenMenu_->setEnabled(!reopen_.isEmpty());
}

// Moves the folder to the front without duplicates. With [A,B,C,D,E], pushing C gives [C,A,B,D,E],
// and pushing F gives [F,A,B,C,D], with E dropped by the trim.
void TfrmTallyo::PushReopen(const QString& folder) {
  reopen_.removeAll(folder);
  reopen_.prepend(folder);
  while (reopen_.size() > kReopenMost) reopen_.removeLast();
  WriteReopenList();
  RebuildReopenMenu();
}

void TfrmTallyo::StartRefExecute() {
  SetAllEnabled(false);
  QString folder;
  // With Ctrl held, the folder is typed instead of chosen in a dialog.
  if (QApplication::keyboardModifiers().testFlag(Qt::ControlModifier)) {
    folder = QInputDialog::getText(this, QStringLiteral("入力"), QStringLiteral("伝票の参照"));
  } else {
    folder = QFileDialog::getExistingDirectory(this, QStringLiteral("伝票の参照"));
  }
  SetAllEnabled(true);
  // Input that is only whitespace opens nothing.
  if (!folder.trimmed().isEmpty()) OpenReference(folder.trimmed());
}

void TfrmTallyo::OpenReference(const QString& chosen) {
  const QString folder = FolderSetting(chosen);
  ETextEncoding encoding;
  // A folder counts as valid only if its account file can be read.
  if (folder.isEmpty() || DataFileForRead(folder, QStringLiteral("KAMOKU.DAT"), encoding).isEmpty()) {
    ShowBllonMsg(this, QStringLiteral("無効な伝票フォルダです。\r\n[") + chosen + QStringLiteral("]"), mb::IconWarning);
    return;
  }
  // A reference window of this folder comes to the front instead.
  if (const std::optional<RRefProcess> open = refProcesses_.FindByFolder(folder)) {
    refProcesses_.Send(open->miPid, ERefCommand::BringToFront);
    return;
  }
  // The list changes only when a new reference process is started.
  PushReopen(folder);
  startProcess_(RunSelfCommand(QCoreApplication::applicationFilePath(), folder,
                               settings_.Bool(QStringLiteral("SKIP_REF_QZ_INI")), QDir::currentPath()));
}

void TfrmTallyo::HandOver(const RHandOver& handOver) {
  showNormal();
  raise();
  activateWindow();
  HandleHandOver(handOver, QDir::currentPath(), prompt_, *this, [this](const QString& folder, const QString& program) {
    startProcess_(RunSelfRefCommand(QCoreApplication::applicationFilePath(), folder, program));
  });
}
