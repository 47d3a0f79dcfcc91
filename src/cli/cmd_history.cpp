// tallyo-cli history and verify: the book's history of changes read back,
// one line per record, and the check that the book is what its history
// says (docs/history-format.md).
#include <QDate>

#include "cli/cli_settings.h"
#include "cli/open_book.h"
#include "storage/history_check.h"
#include "storage/history_step.h"
#include "storage/history_view.h"

namespace {

// verify found a difference between the book and its history.
constexpr int kExitDiffers = 3;

const char* const kHistoryUsage =
    "history DIR [--work W] [--number N] [--from yyyy/mm/dd --to yyyy/mm/dd] [--settings FILE]";
const char* const kVerifyUsage = "verify DIR [--work W]";

QDate ParseDay(const QString& text, const char* usage) {
  if (text.isEmpty()) return QDate();
  const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("yyyy/MM/dd"));
  if (!d.isValid()) throw CliUsageError(usage);
  return d;
}

// A save a killed run left half-recorded is settled first (not for a book
// read for reference, which is never written).
void SettleFirst(const QString& dir, const QString& work) {
  if (OpensForReference(dir, work)) return;
  QString error;
  if (!SettlePendingHistory(dir, &error)) throw CliUserError(QStringLiteral("履歴を記録できません:") + error);
}

int History(CliArgs& args) {
  args.TakeValue(QStringLiteral("--work"));
  const QString number = args.TakeValue(QStringLiteral("--number"));
  const QDate from = ParseDay(args.TakeValue(QStringLiteral("--from")), kHistoryUsage);
  const QDate to = ParseDay(args.TakeValue(QStringLiteral("--to")), kHistoryUsage);
  // The period after which an entry is late: the desktop program's setting.
  const int lateMonths =
      OpenCliSettings(args.TakeValue(QStringLiteral("--settings")))->Int(kHistLateMonthsKey, kDefaultLateMonths);
  const QString dir = OneDir(args, kHistoryUsage);
  SettleFirst(dir, QString());
  const RHistoryRead read = ReadHistory(dir);
  if (!read.mbFound) throw CliUserError(QStringLiteral("この帳簿には履歴がありません(最初の保存で始まります)。"));
  if (!read.msError.isEmpty()) throw CliUserError(QStringLiteral("履歴を読み込めません:") + read.msError);
  for (const RHistRecord& r : read.maRecords) {
    if (!number.isEmpty() && r.msNumber != number) continue;
    const QDate day = HistRecordDate(r);
    if ((from.isValid() && day < from) || (to.isValid() && day > to)) continue;
    QString line = r.msTime + u'\t' + r.msUser + u'\t' + HistActionText(r.msAction) + u'\t' + r.msNumber + u'\t' +
                   HistChanges(r).join(QStringLiteral("; "));
    if (IsLateHistEntry(r, lateMonths)) line += QStringLiteral("\t[遅延入力]");
    PrintOut(line);
  }
  for (const QString& p : read.maProblems) PrintErr(p);
  return kExitOk;
}

int Verify(CliArgs& args) {
  const QString work = args.TakeValue(QStringLiteral("--work"));
  const QString dir = OneDir(args, kVerifyUsage);
  SettleFirst(dir, work);
  const RHistoryCheck check = CheckHistory(dir);
  if (!check.mbFound) throw CliUserError(QStringLiteral("この帳簿には履歴がありません(最初の保存で始まります)。"));
  if (!check.msError.isEmpty()) throw CliUserError(QStringLiteral("履歴を読み込めません:") + check.msError);
  for (const QString& d : check.maDifferences) PrintOut(d);
  if (!check.maDifferences.isEmpty()) return kExitDiffers;
  PrintOut(QStringLiteral("履歴と一致しています(記録 %1 件、ファイル %2 件)").arg(check.miRecords).arg(check.miFiles));
  return kExitOk;
}

}  // namespace

TALLYO_CLI_COMMAND(kHistoryUsage, "the book's changes, one line each", History);
TALLYO_CLI_COMMAND(kVerifyUsage, "check the book against its history (3: differs)", Verify);
