/*
 * Keeps the reopen list of reference folders in step with the settings and with the frame's reopen
 * menu. It opens a reference folder by starting this program again on it through the replaceable
 * starter. OpenReference checks the folder and brings forward a reference process already showing
 * it. Otherwise it records the folder with PushReopen before starting the process.
 */
#include "ui/reference_books.h"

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

const QString kReopenKey = QStringLiteral("REOPEN_STARTREF");
constexpr int kReopenMost = 5;

}  // namespace

TReferenceBooks::TReferenceBooks(TfrmTallyo& frame) : frame_(frame) {}

void TReferenceBooks::ReadReopenList() {
  reopen_.clear();
  // Empty settings are skipped, so gaps in the numbered keys close up in the list.
  for (int i = 1; i <= kReopenMost; ++i) {
    const QString folder = frame_.Settings().Str(kReopenKey + QString::number(i));
    if (!folder.isEmpty()) reopen_ << folder;
  }
}

void TReferenceBooks::WriteReopenList() {
  if (frame_.lbRefMode) return;
  TAppSettings& settings = frame_.Settings();
  for (int i = 1; i <= kReopenMost; ++i) {
    const QString key = kReopenKey + QString::number(i);
    // Slots past the list's end get an empty string, which clears keys left from a longer list.
    // Only keys whose value changed are written.
    const QString folder = reopen_.value(i - 1);
    if (settings.Str(key) != folder) settings.SetStr(key, folder);
  }
}

void TReferenceBooks::RebuildReopenMenu() {
  QMenu* menu = frame_.ReopenMenu();
  menu->clear();
  for (int i = 0; i < reopen_.size(); ++i) {
    const QString folder = reopen_[i];
    // The folder is captured by value so each item opens its own folder, and only after the
    // frame's pre-command step passes.
    menu->addAction(QStringLiteral("&%1 - %2").arg(i + 1).arg(folder), &frame_, [this, folder] {
      if (frame_.PreCommand(ECmd::StartRef)) OpenReference(folder);
    });
  }
  menu->setEnabled(!reopen_.isEmpty());
}

void TReferenceBooks::PushReopen(const QString& folder) {
  // Removing before prepending keeps each folder once; the list is then cut to kReopenMost
  // entries.
  reopen_.removeAll(folder);
  reopen_.prepend(folder);
  while (reopen_.size() > kReopenMost) reopen_.removeLast();
  WriteReopenList();
  RebuildReopenMenu();
}

void TReferenceBooks::StartRefExecute() {
  // The frame is disabled while the modal prompt is up and enabled again whatever the answer; a
  // cancelled or blank answer opens nothing.
  frame_.SetAllEnabled(false);
  QString folder;
  if (QApplication::keyboardModifiers().testFlag(Qt::ControlModifier)) {
    folder = QInputDialog::getText(&frame_, QStringLiteral("入力"), QStringLiteral("伝票の参照"));
  } else {
    folder = QFileDialog::getExistingDirectory(&frame_, QStringLiteral("伝票の参照"));
  }
  frame_.SetAllEnabled(true);
  if (!folder.trimmed().isEmpty()) OpenReference(folder.trimmed());
}

void TReferenceBooks::OpenReference(const QString& chosen) {
  // The chosen text is resolved to a folder setting first. It is refused when that gives nothing
  // or the folder has no readable KAMOKU.DAT, and the warning shows the text as chosen.
  const QString folder = FolderSetting(chosen);
  ETextEncoding encoding;
  if (folder.isEmpty() || DataFileForRead(folder, QStringLiteral("KAMOKU.DAT"), encoding).isEmpty()) {
    ShowBllonMsg(&frame_, QStringLiteral("無効な伝票フォルダです。\r\n[") + chosen + QStringLiteral("]"),
                 mb::IconWarning);
    return;
  }
  // A reference window of this folder comes to the front instead.
  if (const std::optional<RRefProcess> open = refProcesses_.FindByFolder(folder)) {
    refProcesses_.Send(open->miPid, ERefCommand::BringToFront);
    return;
  }
  PushReopen(folder);
  startProcess_(RunSelfCommand(QCoreApplication::applicationFilePath(), folder,
                               frame_.Settings().Bool(QStringLiteral("SKIP_REF_QZ_INI")), QDir::currentPath()));
}

void TReferenceBooks::HandOver(const RHandOver& handOver) {
  frame_.showNormal();
  frame_.raise();
  frame_.activateWindow();
  HandleHandOver(handOver, QDir::currentPath(), frame_.Prompt(), frame_,
                 [this](const QString& folder, const QString& program) {
                   startProcess_(RunSelfRefCommand(QCoreApplication::applicationFilePath(), folder, program));
                 });
}
