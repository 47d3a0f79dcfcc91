// Runs the built tallyo-cli and collects what it printed.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

struct CliResult {
  int exitCode = -1;
  QString out;
  QString err;
  QStringList lines() const { return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

// env: the environment of the run (the test's own when empty).
inline CliResult RunCli(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment()) {
  QProcess p;
  if (!env.isEmpty()) p.setProcessEnvironment(env);
  p.start(QStringLiteral(TALLYO_CLI_PATH), args);
  p.waitForFinished(120000);
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}
