/*
 * Watches every object shown in the application. When a Qt file dialog with a tree view appears
 * without a proxy model, the watch gives it a proxy whose date column shows the file system
 * model's modification time as yyyy/MM/dd HH:mm. All other cells and roles pass through unchanged.
 */
#include "ui/japanese_file_dialog.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTreeView>

namespace {

const QString kFileTimeFormat = QStringLiteral("yyyy/MM/dd HH:mm");

class TFileDialogWatch : public QObject {
 public:
  explicit TFileDialogWatch(QObject& owner) : QObject(&owner) { qApp->installEventFilter(this); }
  ~TFileDialogWatch() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      auto* dialog = qobject_cast<QFileDialog*>(watched);
      // Only Qt's own dialog has views to give a model to.
      if (dialog && !dialog->proxyModel() && dialog->findChild<QTreeView*>()) {
        // The dialog becomes the proxy's parent, so the proxy is deleted with it. The proxyModel
        // check stops a dialog that is shown again from getting a second proxy.
        dialog->setProxyModel(new TJapaneseFileModel(dialog));
      }
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

QVariant TJapaneseFileModel::data(const QModelIndex& index, int role) const {
  if (role == Qt::DisplayRole && index.column() == kDateColumn) {
    if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel())) {
      const QDateTime time = files->lastModified(mapToSource(index));
      // A file without a valid time shows an empty date.
      return time.isValid() ? time.toString(kFileTimeFormat) : QString();
    }
  }
  return QIdentityProxyModel::data(index, role);
}

QObject* InstallJapaneseFileDialogs(QObject& owner) { return new TFileDialogWatch(owner); }
