// tallyo-cli carry-forward: the finished year moved to its archive folder
// and the new year started with its opening vouchers, then saved; the
// questions are answered yes. Prints the archive folder and the opening
// vouchers made.
#include <QDate>
#include <QDir>

#include "cli/open_book.h"
#include "core/dates.h"
#include "vouchers/kurikoshi.h"

namespace {

const char* const kUsage =
    "carry-forward DIR [--work W] [--archive PATH] [--start YYYY/MM/DD] [--with-inventory] [--year NENDO]";

int CarryForward(CliArgs& args) {
  const QString work = args.TakeValue(QStringLiteral("--work"));
  QString archive = args.TakeValue(QStringLiteral("--archive"));
  const QString startText = args.TakeValue(QStringLiteral("--start"));
  QString nendo = args.TakeValue(QStringLiteral("--year"));
  const bool inventory = args.TakeFlag(QStringLiteral("--with-inventory"));
  const QString dir = OneDir(args, kUsage);

  auto cli = OpenCliBook(dir, work);
  TBook& book = *cli->book;
  RefuseReferenceChange(*cli);
  if (!KurikoshiMayStart(book, cli->prompt, cli->status, {})) return kExitUser;
  if (nendo.isEmpty()) {
    // The book year of today, before April the previous one.
    const QDate today = QDate::currentDate();
    nendo = NendoText(EncodeDate(today.month() < 4 ? today.year() - 1 : today.year(), today.month(), 1));
  }
  if (archive.isEmpty()) archive = DefaultArchiveDir(book.Folders().msDenpyoDir, nendo);
  TDateTime start = DefaultKurikoshiStart(nendo);
  if (!startText.isEmpty()) {
    start = StrToDateYMD(startText);
    if (start == 0) throw CliUsageError(kUsage);
  }
  RKurikoshiPlan plan;
  plan.msArchiveDir = archive;
  plan.mrInput = KurikoshiProposal(book, start, true);
  plan.mbCarryInventory = inventory;
  const RKurikoshiResult r = KurikoshiSyori(book, cli->prompt, cli->status, plan);
  if (!r.mbOk) return kExitUser;
  PrintOut(QDir::toNativeSeparators(QDir::cleanPath(archive)));
  for (const QString& line : r.mlOpening) PrintOut(line);
  return kExitOk;
}

}  // namespace

TALLYO_CLI_COMMAND(kUsage, "move the finished year aside and start the new one", CarryForward);
