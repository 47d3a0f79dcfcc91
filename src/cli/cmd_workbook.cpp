// tallyo-cli workbook: writes a book's workbook files as the program's
// workbook commands do, without a window. The checks before output are
// answered "continue" (their texts go to standard error); the path of every
// file written is printed.
#include <QDir>
#include <QFileInfo>

#include "assets/ks_kinds.h"
#include "cli/open_book.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "storage/den_no.h"
#include "vouchers/denpyo_ops.h"
#include "vouchers/kashi_hikate.h"
#include "workbook/cre_qz_aoiro.h"
#include "workbook/cre_qz_hojyo.h"
#include "workbook/cre_qz_shiwake.h"
#include "workbook/qz_command.h"

namespace {

const char* const kUsage =
    "workbook DIR [--work W] --book aoiro|journal|ledger|trial|cash|deposit|receivable|payable|bills-receivable|"
    "bills-payable|subsidiary --year Y [--from-month M --to-month M] [--out OUTDIR] [--file-mode] [--templates DIR] "
    "[--ledger-form standard|balance] [--accounts NAME,...]";

// The subsidiary books by their names here; subsidiary is all six.
std::vector<EHojyoBook> HojyoBooksNamed(const QString& name) {
  static const QStringList names{"cash", "deposit", "receivable", "payable", "bills-receivable", "bills-payable"};
  if (name == QLatin1String("subsidiary")) {
    return {EHojyoBook::Cash,    EHojyoBook::Deposit,         EHojyoBook::Receivable,
            EHojyoBook::Payable, EHojyoBook::BillsReceivable, EHojyoBook::BillsPayable};
  }
  const qsizetype at = names.indexOf(name);
  if (at < 0) return {};
  return {static_cast<EHojyoBook>(at)};
}
const QString kDefaultRate = QStringLiteral("5.5");  // HIK_KURIIRE_WARI

// Messages go to standard error; every question is answered "go on".
class ContinuePrompt : public IPrompt {
 public:
  int ShowMessage(const QString& text, int flags) override {
    PrintErr(text);
    switch (flags & mb::ButtonMask) {
      case mb::YesNo:
      case mb::YesNoCancel: return idYes;
      default: return idOK;
    }
  }
};

int Month(const QString& text, int fallback) {
  if (text.isEmpty()) return fallback;
  bool ok = false;
  const int m = text.toInt(&ok);
  if (!ok || m < 1 || m > 12) throw CliUserError(QStringLiteral("usage: tallyo-cli ") + QString::fromUtf8(kUsage));
  return m;
}

int Workbook(CliArgs& args) {
  const QString work = args.TakeValue(QStringLiteral("--work"));
  const QString bookName = args.TakeValue(QStringLiteral("--book"));
  const QString yearText = args.TakeValue(QStringLiteral("--year"));
  const QString fromText = args.TakeValue(QStringLiteral("--from-month"));
  const QString toText = args.TakeValue(QStringLiteral("--to-month"));
  const QString out = args.TakeValue(QStringLiteral("--out"));
  const bool fileMode = args.TakeFlag(QStringLiteral("--file-mode"));
  const QString templates = args.TakeValue(QStringLiteral("--templates"));
  const QString ledgerForm = args.TakeValue(QStringLiteral("--ledger-form"));
  const QString accountsText = args.TakeValue(QStringLiteral("--accounts"));
  const std::vector<EHojyoBook> hojyo = HojyoBooksNamed(bookName);
  const QString dir = OneDir(args, kUsage);
  bool yearOk = false;
  const int year = yearText.toInt(&yearOk);
  // journal, ledger and trial name the three books one command writes.
  const bool journal =
      bookName == QLatin1String("journal") || bookName == QLatin1String("ledger") || bookName == QLatin1String("trial");
  const bool formOk =
      ledgerForm.isEmpty() || ledgerForm == QLatin1String("standard") || ledgerForm == QLatin1String("balance");
  if ((bookName != QLatin1String("aoiro") && !journal && hojyo.empty()) || !formOk || !yearOk || year < 1 ||
      year > 9999) {
    throw CliUserError(QStringLiteral("usage: tallyo-cli ") + QString::fromUtf8(kUsage));
  }
  const int from = Month(fromText, 1);
  const int to = Month(toText, 12);

  auto cli = OpenCliBook(dir, work);
  TBook& book = *cli->book;
  ContinuePrompt prompt;
  NullStatus status;
  NullProgress progress;
  TIniDenNo denNo(dir, prompt, cli->reference);
  TDenpyoOps ops(book, prompt, status, denNo);
  if (!QZCheckBeforeOutput(book, ops, year, kDefaultDecFract, ParseHikKuriireWari(kDefaultRate), hojyo.empty(), prompt,
                           status)) {
    return kExitUser;
  }

  RQZSettings settings;
  settings.meMode = fileMode ? EQZMode::File : EQZMode::Workbook;
  if (!out.isEmpty()) {
    settings.miDirOpt = kXlDirFixed;
    settings.msDirPath = QDir(out).absolutePath();
  }
  // Without a work folder the automatic output folder goes under the
  // current folder.
  const QString base = work.isEmpty() ? QDir::currentPath() : work;
  TQZOutput output(settings, templates.isEmpty() ? DefaultTemplateFolder() : templates, base, prompt, status, progress);
  output.StartCommand();
  const RQZPeriod period = QZPeriodOf(NendoText(EncodeDate(year, to, 1)), QString::number(from), QString::number(to));
  if (!hojyo.empty()) {
    RHojyoRun run;
    run.period = period;
    if (!accountsText.isEmpty()) {
      for (EHojyoBook which : hojyo) run.chosen[static_cast<int>(which)] = accountsText.split(QLatin1Char(','));
    }
    const EQZRunResult result = CreQZHojyoBooks(book, output, run, hojyo);
    // A run without data removes the workbook it had prepared.
    for (const QString& path : output.CreateQZFLst()) {
      if (QFileInfo::exists(path)) PrintOut(QDir::toNativeSeparators(path));
    }
    return result == EQZRunResult::Done ? kExitOk : kExitUser;
  }
  if (journal) {
    RShiwakeRun run;
    run.period = period;
    run.params.form = ledgerForm == QLatin1String("balance") ? ELedgerForm::Balance : ELedgerForm::Standard;
    const EQZRunResult result = CreQZSHIWAKE(book, output, run);
    for (const QString& path : output.CreateQZFLst()) PrintOut(QDir::toNativeSeparators(path));
    return result == EQZRunResult::Done ? kExitOk : kExitUser;
  }
  RAoiroRun run;
  run.period = period;
  run.miYear = year;
  run.miDecFract = kDefaultDecFract;
  run.msUserName = book.InputUserName();
  const EQZRunResult result = CreQZAOIRO(book, output, run);
  for (const QString& path : output.CreateQZFLst()) PrintOut(QDir::toNativeSeparators(path));
  return result == EQZRunResult::Done ? kExitOk : kExitUser;
}

}  // namespace

TALLYO_CLI_COMMAND(
    "workbook",
    "workbook DIR --book aoiro|journal|...|subsidiary --year Y [--out OUTDIR] [--file-mode]  workbook files", Workbook);
