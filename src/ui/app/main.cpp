// tallyo: the desktop program.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QProcess>
#include <QSysInfo>
#include <QTimer>
#include <memory>

#include "book/folders.h"
#include "core/version_info.h"
#include "platform/single_instance.h"
#include "storage/input_user.h"
#include "ui/japanese_texts.h"
#include "ui/main_window.h"

namespace {

RStartEnv StartEnv(const QStringList& args) {
  RStartEnv env;
  env.mlArgs = args;
  env.msCurrentDir = QDir::currentPath();
  env.msProgramName = QStringLiteral("tallyo");
  env.msComputerName = QSysInfo::machineHostName();
  env.msLogonUserName = LogonUserName();
  env.msProductName = ProductNameText();
  return env;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("tallyo"));
  InstallQtJapanese(app);
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/share/tallyo.png")));
  const QStringList args = app.arguments().mid(1);

  // One ordinary instance per user: a plain second start hands over to it.
  auto single = std::make_unique<TSingleInstance>();
  if (args.isEmpty()) {
    RHandOver mine{QCoreApplication::applicationPid(), QDir::currentPath(), QCoreApplication::applicationFilePath()};
    if (single->Claim(mine) == TSingleInstance::ERole::HandedOver) return 0;
  }

  const RResolvedFolders folders = ResolveFolders(StartEnv(args));
  TAppSettings settings(folders.msSettingsFolder, folders.msSettingsName, folders.msInputUserName,
                        folders.msComputerSection, folders.mbRefMode);
  settings.Load();
  TfrmTallyo window(folders, settings);
  single->SetOnHandOver([&window](const RHandOver& handOver) { window.HandOver(handOver); });
  // A reference window registers itself, so that the ordinary window can
  // bring it to front or close it.
  TRefProcessEntry reference;
  if (folders.mbRefMode) {
    reference.SetOnCommand([&window](ERefCommand command) {
      if (command == ERefCommand::Close) {
        window.close();
      } else {
        window.showNormal();
        window.raise();
        window.activateWindow();
      }
    });
    reference.Register(folders.msDenpyoDir, folders.msCaption);
  }
  window.show();
  if (!folders.msFatal.isEmpty()) {
    QTimer::singleShot(0, &window, [&window, &folders] {
      window.Prompt().ShowMessage(folders.msFatal, mb::IconError);
      QApplication::exit(1);
    });
    return app.exec();
  }
  QTimer::singleShot(0, &window, [&window] {
    if (!window.FirstActivation()) QApplication::exit(1);
  });
  const int rc = app.exec();
  // The ordinary window asks the reference windows to close with it.
  if (!folders.mbRefMode) TRefProcessRegistry().CloseAll();
  if (window.RestartRequested()) {
    single.reset();  // the new process becomes the ordinary one
    QProcess::startDetached(QCoreApplication::applicationFilePath(), args, folders.msSettingsFolder);
  }
  return rc;
}
