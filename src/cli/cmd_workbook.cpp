// tallyo-cli workbook: writes a book's workbook files as the program's
// workbook commands do, without a window. The checks before output are
// answered "continue" (their texts go to standard error); the path of every
// file written is printed. The books are laid out with the program
// settings (ledger form, rows per page, month carries, the household
// option, the file format) of the settings file the desktop program would
// read, or of --settings; --ledger-form, --rows-per-page, --month-carry and
// --format (xlsx, xml or files; --file-mode is files) override them for
// one run.
#include <QDir>
#include <QFileInfo>

#include "assets/ks_kinds.h"
#include "cli/cli_settings.h"
#include "cli/open_book.h"
#include "core/dates.h"
#include "core/link_guard.h"
#include "core/numbers.h"
#include "storage/den_no.h"
#include "vouchers/denpyo_ops.h"
#include "vouchers/kashi_hikate.h"
#include "workbook/cre_qz_aoiro.h"
#include "workbook/cre_qz_hojyo.h"
#include "workbook/cre_qz_kakeibo.h"
#include "workbook/cre_qz_shiwake.h"
#include "workbook/qz_command.h"

namespace {

const char* const kUsage =
    "workbook DIR [--work W] --book aoiro|journal|ledger|trial|cash|deposit|receivable|payable|bills-receivable|"
    "bills-payable|subsidiary|household --year Y [--from-month M --to-month M] [--out OUTDIR] [--format "
    "xlsx|xml|files] "
    "[--file-mode] [--templates DIR] [--settings FILE] [--ledger-form standard|balance] [--rows-per-page N] "
    "[--month-carry on|off] "
    "[--accounts NAME,...] [--user NAME,...]";

// The smallest and largest rows per page a run may ask for.
constexpr int kMinRowsPerPage = 4;
constexpr int kMaxRowsPerPage = 10000;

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

[[noreturn]] void Usage() { throw CliUsageError(kUsage); }

// The settings file's book settings with this run's overrides.
RQZBookSettings BookSettings(const QString& file, const QString& ledgerForm, const QString& rowsText,
                             const QString& monthCarry) {
  RQZBookSettings s = ReadQZBookSettings(*OpenCliSettings(file));
  if (!ledgerForm.isEmpty()) {
    if (ledgerForm != QLatin1String("standard") && ledgerForm != QLatin1String("balance")) Usage();
    s.form = ledgerForm == QLatin1String("balance") ? ELedgerForm::Balance : ELedgerForm::Standard;
  }
  if (!rowsText.isEmpty()) {
    bool ok = false;
    const int rows = rowsText.toInt(&ok);
    if (!ok || rows < kMinRowsPerPage || rows > kMaxRowsPerPage) Usage();
    s.rowsPerPage.fill(rows);
  }
  if (!monthCarry.isEmpty()) {
    if (monthCarry != QLatin1String("on") && monthCarry != QLatin1String("off")) Usage();
    s.addJizengetsu = monthCarry == QLatin1String("on");
  }
  return s;
}

// The format of the run: --format, --file-mode, else the settings file's.
int FileFormat(const QString& file, const QString& formatText, bool fileMode) {
  if (fileMode) {
    if (!formatText.isEmpty() && formatText != QLatin1String("files")) Usage();
    return kXlFormatFiles;
  }
  if (formatText.isEmpty()) {
    return QZFileFormatOf(ReadQZSettings(*OpenCliSettings(file)));
  }
  static const QStringList names{QStringLiteral("xlsx"), QStringLiteral("xml"), QStringLiteral("files")};
  const qsizetype at = names.indexOf(formatText);
  if (at < 0) Usage();
  return static_cast<int>(at);
}

// Prints the files of the run that exist (a run without data removes the
// workbook it had prepared).
int Finish(const TQZOutput& output, EQZRunResult result) {
  for (const QString& path : output.CreateQZFLst()) {
    if (QFileInfo::exists(path)) PrintOut(QDir::toNativeSeparators(path));
  }
  return result == EQZRunResult::Done ? kExitOk : kExitUser;
}

int Month(const QString& text, int fallback) {
  if (text.isEmpty()) return fallback;
  bool ok = false;
  const int m = text.toInt(&ok);
  if (!ok || m < 1 || m > 12) Usage();
  return m;
}

// The output folder may not be the root folder, nor the voucher folder or
// a folder inside it (files there would be taken for the book's own).
void RefuseOutputFolder(const QString& out, const QString& dir) {
  const QString resolved = ResolvedPath(out);
  if (resolved.isEmpty() || QDir(resolved).isRoot()) {
    throw CliUserError(QStringLiteral("この出力フォルダには出力出来ません: ") + QDir::toNativeSeparators(out));
  }
  if (StaysInside(out, dir)) {
    throw CliUserError(QStringLiteral("伝票フォルダの中には出力出来ません: ") + QDir::toNativeSeparators(out));
  }
}

int Workbook(CliArgs& args) {
  const QString work = args.TakeValue(QStringLiteral("--work"));
  const QString bookName = args.TakeValue(QStringLiteral("--book"));
  const QString yearText = args.TakeValue(QStringLiteral("--year"));
  const QString fromText = args.TakeValue(QStringLiteral("--from-month"));
  const QString toText = args.TakeValue(QStringLiteral("--to-month"));
  const QString out = args.TakeValue(QStringLiteral("--out"));
  const bool fileMode = args.TakeFlag(QStringLiteral("--file-mode"));
  const QString formatText = args.TakeValue(QStringLiteral("--format"));
  const QString templates = args.TakeValue(QStringLiteral("--templates"));
  const QString ledgerForm = args.TakeValue(QStringLiteral("--ledger-form"));
  const QString accountsText = args.TakeValue(QStringLiteral("--accounts"));
  const QString settingsFile = args.TakeValue(QStringLiteral("--settings"));
  const QString rowsText = args.TakeValue(QStringLiteral("--rows-per-page"));
  const QString monthCarry = args.TakeValue(QStringLiteral("--month-carry"));
  const QString usersText = args.TakeValue(QStringLiteral("--user"));
  const std::vector<EHojyoBook> hojyo = HojyoBooksNamed(bookName);
  const QString dir = OneDir(args, kUsage);
  bool yearOk = false;
  const int year = yearText.toInt(&yearOk);
  // journal, ledger and trial name the three books one command writes.
  const bool journal =
      bookName == QLatin1String("journal") || bookName == QLatin1String("ledger") || bookName == QLatin1String("trial");
  const bool household = bookName == QLatin1String("household");
  if ((bookName != QLatin1String("aoiro") && !journal && !household && hojyo.empty()) || !yearOk || year < 1 ||
      year > 9999) {
    Usage();
  }
  const int from = Month(fromText, 1);
  const int to = Month(toText, 12);
  const RQZBookSettings bookSettings = BookSettings(settingsFile, ledgerForm, rowsText, monthCarry);
  const int format = FileFormat(settingsFile, formatText, fileMode);

  if (!out.isEmpty()) RefuseOutputFolder(out, dir);
  auto cli = OpenCliBook(dir, work);
  TBook& book = *cli->book;
  ContinuePrompt prompt;
  NullStatus status;
  NullProgress progress;
  TIniDenNo denNo(dir, prompt, cli->reference);
  TDenpyoOps ops(book, prompt, status, denNo);
  const bool ledgerChecks = hojyo.empty() && !household;
  if (!QZCheckBeforeOutput(book, ops, year, kDefaultDecFract, ParseHikKuriireWari(kDefaultRate), ledgerChecks, prompt,
                           status)) {
    return kExitUser;
  }

  RQZSettings settings;
  ApplyQZFileFormat(format, settings);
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
  if (household) {
    RKakeiboRun run;
    run.period = period;
    run.entries = QStringList{KakeiboWholeBookEntry()};
    for (const QString& user : usersText.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
      if (!run.entries.contains(user.trimmed())) run.entries << user.trimmed();
    }
    ApplyQZBookSettings(bookSettings, run.params);
    return Finish(output, CreQZKakeibo(book, output, run));
  }
  if (!hojyo.empty()) {
    RHojyoRun run;
    run.period = period;
    ApplyQZBookSettings(bookSettings, run);
    if (!accountsText.isEmpty()) {
      for (EHojyoBook which : hojyo) run.chosen[static_cast<int>(which)] = accountsText.split(QLatin1Char(','));
    }
    return Finish(output, CreQZHojyoBooks(book, output, run, hojyo));
  }
  if (journal) {
    RShiwakeRun run;
    run.period = period;
    ApplyQZBookSettings(bookSettings, run.params);
    return Finish(output, CreQZSHIWAKE(book, output, run));
  }
  RAoiroRun run;
  run.period = period;
  run.miYear = year;
  run.miDecFract = kDefaultDecFract;
  run.msUserName = book.InputUserName();
  ApplyQZBookSettings(bookSettings, run);
  return Finish(output, CreQZAOIRO(book, output, run));
}

}  // namespace

TALLYO_CLI_COMMAND(kUsage, "workbook files", Workbook);
