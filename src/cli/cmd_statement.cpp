// tallyo-cli statement: the numbered lines of page 1 of the blue-return
// statement (青色申告決算書) of a book's year, as "number TAB name TAB
// amount" lines under a "#" heading per form, computed from the figures the
// linkage workbook is written from (the same numbers its statement sheets
// show once the spreadsheet program computes them).
//
// tallyo-cli statement-info: lists or sets the statement's inputs that the
// book cannot know (the file "$決算書情報.txt" of the voucher folder).
#include <QDir>

#include "cli/open_book.h"
#include "core/dates.h"
#include "workbook/qz_aoiro_data.h"
#include "workbook/qz_text.h"
#include "workbook/statement_figures.h"
#include "workbook/statement_info.h"

namespace {

const char* const kStatementUsage = "statement DIR [--work W] --year Y [--farm|--general]";
const char* const kInfoUsage = "statement-info DIR [--work W] (--list | --set KEY=VALUE ...)";

void PrintForm(const RAoiroData& data, const TStatementInfo& info, bool farm, int year) {
  PrintOut(
      QStringLiteral("# %1年分 青色申告決算書(%2) 損益計算書")
          .arg(NendoText(EncodeDate(year, 12, 31)), farm ? QStringLiteral("農業所得用") : QStringLiteral("一般用")));
  for (const RStatementLine& line : StatementLines(data, info, farm)) {
    PrintOut(line.no + QLatin1Char('\t') + line.name + QLatin1Char('\t') + AmountText(line.amount));
  }
}

int Statement(CliArgs& args) {
  const QString work = args.TakeValue(QStringLiteral("--work"));
  const QString yearText = args.TakeValue(QStringLiteral("--year"));
  const bool farm = args.TakeFlag(QStringLiteral("--farm"));
  const bool general = args.TakeFlag(QStringLiteral("--general"));
  const QString dir = OneDir(args, kStatementUsage);
  bool ok = false;
  const int year = yearText.toInt(&ok);
  if (!ok || year < 1 || year > 9999 || (farm && general)) throw CliUsageError(kStatementUsage);
  auto cli = OpenCliBook(dir, work);
  TStatementInfo info;
  QString error;
  if (!info.Load(TStatementInfo::PathIn(dir), &error)) throw CliUserError(error);
  RAoiroData data;
  if (!CollectAoiroData(*cli->book, RDenpyoOpsSettings{}, cli->progress, data)) return kExitUser;
  const EStatementForm form = farm ? EStatementForm::Farm : general ? EStatementForm::General : info.Form(data.meType);
  if (form != EStatementForm::Farm) PrintForm(data, info, false, year);
  if (form != EStatementForm::General) PrintForm(data, info, true, year);
  return kExitOk;
}

int StatementInfo(CliArgs& args) {
  const QString work = args.TakeValue(QStringLiteral("--work"));
  const QStringList sets = args.TakeValues(QStringLiteral("--set"));
  const bool list = args.TakeFlag(QStringLiteral("--list"));
  const QString dir = OneDir(args, kInfoUsage);
  if (sets.isEmpty() == !list) throw CliUsageError(kInfoUsage);
  auto cli = OpenCliBook(dir, work);
  const QString path = TStatementInfo::PathIn(dir);
  TStatementInfo info;
  QString error;
  if (!info.Load(path, &error)) throw CliUserError(error);
  if (!sets.isEmpty()) {
    RefuseReferenceChange(*cli);
    for (const QString& set : sets) {
      QString key;
      QString value;
      if (!SplitKeyValue(set, key, value)) throw CliUsageError(kInfoUsage);
      const QString reason = info.Set(key, value);
      if (!reason.isEmpty()) throw CliUserError(reason);
    }
    if (!info.Save(path, &error)) throw CliUserError(error);
  }
  for (const auto& [key, value] : info.Entries()) {
    QString shown = value;
    shown.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    PrintOut(key + QLatin1Char('=') + shown);
  }
  return kExitOk;
}

}  // namespace

TALLYO_CLI_COMMAND(kStatementUsage, "numbered lines of the blue-return statement", Statement);
TALLYO_CLI_COMMAND(kInfoUsage, "the statement's inputs the book does not hold", StatementInfo);
