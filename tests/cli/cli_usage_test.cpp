// Each command's usage text is written once: --help shows it, a call that
// does not fit shows it, and the README lists the same commands with the
// same options.
#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include "cli/cli_runner.h"

namespace {

// Command name -> the first line of its usage, from the "Commands:" part of
// --help: a usage's first line is indented by two spaces, its further lines
// and its summary below it by more.
QMap<QString, QString> HelpUsages() {
  const CliResult r = RunCli({"--help"});
  EXPECT_EQ(r.exitCode, 0);
  QMap<QString, QString> usages;
  for (const QString& line : r.out.split(QLatin1Char('\n'))) {
    if (line.startsWith(QLatin1String("  ")) && !line.at(2).isSpace()) {
      const QString usage = line.mid(2);
      usages.insert(usage.section(QLatin1Char(' '), 0, 0), usage);
    }
  }
  return usages;
}

QSet<QString> Options(const QString& text) {
  static const QRegularExpression option(QStringLiteral("--[a-z][a-z-]*"));
  QSet<QString> found;
  for (const QRegularExpressionMatch& m : option.globalMatch(text)) found.insert(m.captured());
  return found;
}

// Command name -> every option its lines in the README's first command
// block name (a line "tallyo-cli NAME|NAME ..." and the indented lines
// under it).
QMap<QString, QSet<QString>> ReadmeOptions() {
  QFile file(QStringLiteral(TALLYO_SOURCE_DIR "/README.md"));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  const QString readme = QString::fromUtf8(file.readAll());
  const int start = readme.indexOf(QLatin1String("```sh\n"), readme.indexOf(QLatin1String("\n## tallyo-cli\n")));
  const int end = readme.indexOf(QLatin1String("```"), start + 3);
  EXPECT_GE(start, 0);
  QMap<QString, QSet<QString>> commands;
  QStringList current;
  for (const QString& line : readme.mid(start, end - start).split(QLatin1Char('\n')).mid(1)) {
    if (line.startsWith(QLatin1String("tallyo-cli "))) {
      current = line.section(QLatin1Char(' '), 1, 1).split(QLatin1Char('|'));
      current.removeAll(QStringLiteral("--help"));
    } else if (!line.startsWith(QLatin1Char(' '))) {
      current.clear();
    }
    for (const QString& name : current) commands[name] |= Options(line);
  }
  return commands;
}

}  // namespace

TEST(CliUsage, AMisfitCallShowsTheUsageThatHelpShows) {
  const QMap<QString, QString> usages = HelpUsages();
  ASSERT_GT(usages.size(), 30);
  for (auto it = usages.begin(); it != usages.end(); ++it) {
    if (it.key() == QLatin1String("calc")) continue;  // no arguments: nothing to evaluate, not a misfit
    const CliResult r = RunCli({it.key()});
    EXPECT_EQ(r.exitCode, 2) << it.key().toStdString();
    // The drawing commands' platform may add a line of its own.
    EXPECT_TRUE(r.err.contains(QStringLiteral("usage: tallyo-cli ") + it.value()))
        << it.key().toStdString() << ": " << r.err.toStdString();
  }
}

TEST(CliUsage, TheReadmeListsTheCommandsAndOptionsOfHelp) {
  const QMap<QString, QString> usages = HelpUsages();
  const QMap<QString, QSet<QString>> readme = ReadmeOptions();
  EXPECT_EQ(QStringList(readme.keys()), QStringList(usages.keys()));
  for (auto it = usages.begin(); it != usages.end(); ++it) {
    QStringList inHelp(Options(it.value()).values()), inReadme(readme.value(it.key()).values());
    inHelp.sort();
    inReadme.sort();
    EXPECT_EQ(inReadme, inHelp) << it.key().toStdString();
  }
}

TEST(CliUsage, HelpNamesEveryExitCode) {
  const QString help = RunCli({"--help"}).out;
  for (const char* code : {"0 success", "1 an internal error", "2 an error", "3 a check found a difference"}) {
    EXPECT_TRUE(help.contains(QLatin1String(code))) << code;
  }
}
