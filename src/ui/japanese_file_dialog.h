// Qt's own file dialogs (open, save, choose a folder) with their date column
// in Japanese: Qt formats it in the system locale, which on a desktop
// without a Japanese locale gives month/day/year in English. Every file
// dialog the program opens, whoever opens it, gets a view of its files whose
// date column reads "yyyy/MM/dd HH:mm"; the type column comes from Qt's
// translations (japanese_texts). Dialogs of the desktop itself (a platform
// theme's native dialog) are left alone: they follow the desktop's locale.
#pragma once

#include <QIdentityProxyModel>

class QObject;

// The files of a file dialog as Qt lists them, with the modification date
// as this program writes dates.
class TJapaneseFileModel : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  static constexpr int kDateColumn = 3;  // the file system model's "Date Modified"
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

// Watches the application for file dialogs being shown and gives each one
// the Japanese view of its files. The returned watcher is a child of owner;
// deleting it stops the watch.
QObject* InstallJapaneseFileDialogs(QObject& owner);
