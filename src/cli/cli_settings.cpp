#include "cli/cli_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

#include "cli/command.h"
#include "cli/open_book.h"

namespace {

// The desktop program's own settings file name.
const QString kProgramSettingsName = QStringLiteral("tallyo.INI");

}  // namespace

std::unique_ptr<TAppSettings> OpenCliSettings(const QString& path) {
  QString folder = QDir::currentPath();
  QString name = kProgramSettingsName;
  if (!path.isEmpty()) {
    const QFileInfo file(path);
    if (!file.isFile()) throw CliUserError(QStringLiteral("設定ファイルが見つかりません: ") + path);
    folder = file.absolutePath();
    name = file.fileName();
    // "%name" is the current form of "name"; both are read through the plain name.
    if (name.startsWith(QLatin1Char('%'))) name.remove(0, 1);
  }
  const QString host = QSysInfo::machineHostName();
  auto settings = std::make_unique<TAppSettings>(folder, name, CliInputUserName(),
                                                 host.isEmpty() ? QStringLiteral("GENERAL") : host, true);
  settings->Load();
  return settings;
}
