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

inline CliResult RunCli(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral(TALLYO_CLI_PATH), args);
  p.waitForFinished(120000);
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}
