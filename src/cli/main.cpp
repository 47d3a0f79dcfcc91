// tallyo-cli: headless commands on a book folder.
#include <QApplication>
#include <QCoreApplication>
#include <exception>
#include <memory>

#include "cli/command.h"

namespace {

void PrintHelp() {
  PrintOut(QStringLiteral("usage: tallyo-cli COMMAND [ARGS...]"));
  PrintOut(QString());
  PrintOut(QStringLiteral("Commands:"));
  // A usage of several lines: the lines after the first are indented as
  // the summary is.
  for (const CliCommand& c : CliCommands()) {
    const QStringList lines = c.usage.split(QLatin1Char('\n'));
    PrintOut(QStringLiteral("  ") + lines.first());
    for (qsizetype i = 1; i < lines.size(); ++i) PrintOut(QStringLiteral("    ") + lines[i]);
    PrintOut(QStringLiteral("      ") + c.summary);
  }
  PrintOut(QString());
  PrintOut(
      QStringLiteral("Exit codes: 0 success, 2 an error to act on (message on standard error), 1 an internal error,"));
  PrintOut(
      QStringLiteral("3 a check found a difference (verify, the --check options, the balances of web-paste and "
                     "csv-import)."));
}

// A command that draws gets a QApplication on the offscreen platform, so
// that it needs no display; the others a QCoreApplication.
std::unique_ptr<QCoreApplication> MakeApplication(int& argc, char** argv) {
  if (argc > 1 && CliCommandDraws(QString::fromLocal8Bit(argv[1]))) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
  }
  return std::make_unique<QCoreApplication>(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
  const std::unique_ptr<QCoreApplication> app = MakeApplication(argc, argv);
  QStringList args = app->arguments().mid(1);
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
