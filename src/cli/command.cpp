#include "cli/command.h"

#include <cstdio>

namespace {
QVector<CliCommand>& Registry() {
  static QVector<CliCommand> commands;
  return commands;
}
}  // namespace

CliRegistrar::CliRegistrar(const char* usage, const char* summary, CliRun run, bool draws) {
  const QString text = QString::fromUtf8(usage);
  Registry().push_back({text.section(QLatin1Char(' '), 0, 0), text, QString::fromUtf8(summary), std::move(run), draws});
}

const QVector<CliCommand>& CliCommands() { return Registry(); }

bool CliCommandDraws(const QString& name) {
  for (const CliCommand& c : Registry()) {
    if (c.name == name) return c.draws;
  }
  return false;
}

namespace {
// The line as it is written: a NUL would cut it short (and merge it with
// the next), a CR or LF would split it, other control characters would
// reach the terminal; each becomes U+FFFD. TAB separates fields and stays.
// Messages (standard error) keep their CR LF line breaks as breaks.
QByteArray OutputLine(const QString& line, bool keepBreaks) {
  QString out = line;
  if (keepBreaks) out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  for (QChar& c : out) {
    const char16_t u = c.unicode();
    if ((u < 0x20 && u != u'\t' && !(keepBreaks && u == u'\n')) || (u >= 0x7F && u < 0xA0)) c = QChar(0xFFFD);
  }
  out += QLatin1Char('\n');
  return out.toUtf8();
}

void Write(const QByteArray& bytes, std::FILE* stream) { std::fwrite(bytes.constData(), 1, bytes.size(), stream); }
}  // namespace

void PrintOut(const QString& line) { Write(OutputLine(line, false), stdout); }

void PrintErr(const QString& line) { Write(OutputLine(line, true), stderr); }

int CliPrompt::ShowMessage(const QString& text, int flags) {
  PrintErr(text);
  // A question whose safe answer is No (the second button) gets No: a
  // command never makes a change nobody agreed to.
  if ((flags & mb::ButtonMask) == mb::YesNo && (flags & mb::DefButton2)) return idNo;
  return DefaultAnswer(flags);
}

QString CliArgs::TakeValue(const QString& name) {
  const QStringList values = TakeValues(name);
  return values.isEmpty() ? QString() : values.last();
}

QStringList CliArgs::TakeValues(const QString& name) {
  QStringList values;
  for (int i = 0; i < args_.size();) {
    if (args_[i] == name) {
      if (i + 1 >= args_.size()) throw CliUserError(name + QStringLiteral(" needs a value"));
      values << args_[i + 1];
      args_.remove(i, 2);
    } else {
      ++i;
    }
  }
  return values;
}

bool CliArgs::TakeFlag(const QString& name) { return args_.removeAll(name) > 0; }

QStringList CliArgs::Positionals() const {
  for (const QString& a : args_) {
    if (a.startsWith(QStringLiteral("--"))) throw CliUserError(QStringLiteral("unknown option: ") + a);
  }
  return args_;
}

QString OneDir(CliArgs& args, const char* usage) {
  const QStringList pos = args.Positionals();
  if (pos.size() != 1) throw CliUsageError(usage);
  return pos[0];
}
