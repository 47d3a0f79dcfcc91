// The subcommands of tallyo-cli. Each command lives in its own file and
// registers itself with TALLYO_CLI_COMMAND, so adding one touches no other.
// A command's usage text is written once, as a constant beside its handler:
// the registration hands it to --help and the handler to its usage errors.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

#include "core/ui_interfaces.h"

// Exit codes of every command.
constexpr int kExitOk = 0;
constexpr int kExitInternal = 1;
constexpr int kExitUser = 2;
// 3: a check the command makes found a difference (verify, the --check
// options, the balances of a statement page or file); the commands that
// use it name it themselves.

// An error the user must know of: its text goes to standard error and the
// command exits with kExitUser.
class CliUserError : public std::runtime_error {
 public:
  explicit CliUserError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The arguments do not fit the command: the message shows its usage line.
class CliUsageError : public CliUserError {
 public:
  explicit CliUsageError(const char* usage)
      : CliUserError(QStringLiteral("usage: tallyo-cli ") + QString::fromUtf8(usage)) {}
};

// Messages go to standard error; questions get their default answer (No
// when the second button is the default).
class CliPrompt : public IPrompt {
 public:
  int ShowMessage(const QString& text, int flags) override;
};

// One line on standard output, UTF-8: whatever a field holds (NUL, CR, LF,
// other control characters) shows as U+FFFD, so each call is exactly one
// line.
void PrintOut(const QString& line);
// A message on standard error, UTF-8, the same way; its own line breaks
// (CR LF) stay breaks.
void PrintErr(const QString& line);

// Simple option reader over the arguments after the command name.
class CliArgs {
 public:
  explicit CliArgs(QStringList args) : args_(std::move(args)) {}
  // Removes "--name VALUE" and returns VALUE; empty when absent.
  QString TakeValue(const QString& name);
  // Every value of a repeatable "--name VALUE".
  QStringList TakeValues(const QString& name);
  // Removes "--name" and tells whether it was there.
  bool TakeFlag(const QString& name);
  // What is left: positional arguments. Fails on a left-over "--option".
  QStringList Positionals() const;

 private:
  QStringList args_;
};

// The one positional argument (the book folder) of a command; a usage error
// naming usage otherwise.
QString OneDir(CliArgs& args, const char* usage);

using CliRun = std::function<int(CliArgs& args)>;

struct CliCommand {
  QString name;     // the first word of usage
  QString usage;    // "NAME ARGS...": --help and the usage error show it
  QString summary;  // what the command does, for --help
  CliRun run;
  bool draws = false;  // runs with a QApplication on the offscreen platform
};

class CliRegistrar {
 public:
  CliRegistrar(const char* usage, const char* summary, CliRun run, bool draws = false);
};

const QVector<CliCommand>& CliCommands();
// Whether the command of that name draws (see CliCommand::draws).
bool CliCommandDraws(const QString& name);

#define TALLYO_CLI_CONCAT2(a, b) a##b
#define TALLYO_CLI_CONCAT(a, b) TALLYO_CLI_CONCAT2(a, b)
// usage: the same constant the handler throws with CliUsageError.
#define TALLYO_CLI_COMMAND(usage, summary, fn) \
  static const CliRegistrar TALLYO_CLI_CONCAT(cliRegistrar_, __LINE__)(usage, summary, fn)
#define TALLYO_CLI_DRAWING_COMMAND(usage, summary, fn) \
  static const CliRegistrar TALLYO_CLI_CONCAT(cliRegistrar_, __LINE__)(usage, summary, fn, true)
