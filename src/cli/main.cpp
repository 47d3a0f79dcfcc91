// tallyo-cli: headless commands on a book folder.
#include <QCoreApplication>
#include <exception>

#include "cli/command.h"

namespace {

void PrintHelp() {
  PrintOut(QStringLiteral("usage: tallyo-cli COMMAND [ARGS...]"));
  PrintOut(QString());
  PrintOut(QStringLiteral("Commands:"));
  for (const CliCommand& c : CliCommands()) PrintOut(QStringLiteral("  ") + c.usage);
  PrintOut(QString());
  PrintOut(
      QStringLiteral("Exit codes: 0 success, 2 an error to act on (message on standard error), 1 an internal error."));
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  if (args.isEmpty() || args[0] == QStringLiteral("--help") || args[0] == QStringLiteral("-h") ||
      args[0] == QStringLiteral("help")) {
    PrintHelp();
    return args.isEmpty() ? kExitUser : kExitOk;
  }
  const QString name = args.takeFirst();
  for (const CliCommand& c : CliCommands()) {
    if (c.name != name) continue;
    try {
      CliArgs cliArgs(args);
      return c.run(cliArgs);
    } catch (const CliUserError& e) {
      PrintErr(QString::fromUtf8(e.what()));
      return kExitUser;
    } catch (const std::exception& e) {
      PrintErr(QStringLiteral("internal error: ") + QString::fromUtf8(e.what()));
      return kExitInternal;
    }
  }
  PrintErr(QStringLiteral("unknown command: ") + name + QStringLiteral(" (see tallyo-cli --help)"));
  return kExitUser;
}
