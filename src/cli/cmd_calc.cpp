// tallyo-cli calc: evaluates expressions the way an amount cell does, in
// one session, so variables assigned in one are known in the next.
#include <QStringList>

#include "calc/parser.h"
#include "cli/command.h"

namespace {

const char* const kUsage = "calc [--timeout-ms N] [--digits N] EXPR...";

int ReadCount(CliArgs& args, const QString& name, int fallback) {
  const QString text = args.TakeValue(name);
  if (text.isEmpty()) return fallback;
  bool ok = false;
  const int value = text.toInt(&ok);
  if (!ok || value < 0) throw CliUserError(name + QStringLiteral(" needs a number of 0 or more: ") + text);
  return value;
}

// One line per expression: the result as a cell shows it ("..." marks a
// result cut off by the time or digit limit), or the error text. Errors of
// expressions are results, not failures: the exit code is 0 once every
// expression was evaluated.
int RunCalc(CliArgs& args) {
  TCalcLimit limit;
  limit.timeoutMs = ReadCount(args, QStringLiteral("--timeout-ms"), static_cast<int>(DEN_UNI_INTERVAL_DEFAULT));
  limit.maxFractionDigits = ReadCount(args, QStringLiteral("--digits"), 0);
  const QStringList expressions = args.Positionals();
  if (expressions.isEmpty()) throw CliUserError(QStringLiteral("calc needs at least one expression"));
  ClsParser parser;
  parser.SetLimit(limit);
  for (const QString& expression : expressions) {
    QString result, error;
    bool updateDen = false;
    int pos = 0, len = 0, subPos = 0, subLen = 0;
    parser.yygo(expression + u'\n', result, updateDen, error, pos, len, QString(), subPos, subLen);
    PrintOut(error.isEmpty() ? result : error);
  }
  return kExitOk;
}

}  // namespace

TALLYO_CLI_COMMAND(kUsage,
                   "evaluate expressions as an amount cell does (default limit 50 ms, 0 = none; one line per "
                   "expression, errors included; exit 0)",
                   RunCalc);
