// tallyo-cli csv-import: a bank or card statement file (CSV) read as the
// desktop's CSV import reads it, with the layout remembered for its heading
// row (or the one named by --profile) from the settings file; a file whose
// heading row is not recognised is read with the row given by --header-row
// (its line) and the roles given by --columns (statement_columns.h), which
// the settings file cannot remember: tallyo-cli never writes it, but a
// layout chosen in the desktop window is found from then on. The vouchers
// it would make are printed as list prints them, each followed by its lines;
// --other puts an account on the side the rows leave empty, so that --save
// can save them. Exit 2 when the file cannot be read (nothing is made),
// 3 when its balances do not follow from one row to the next or do not
// agree with the book (nothing is saved).
#include <QFile>

#include "cli/cli_settings.h"
#include "cli/made_vouchers.h"
#include "cli/open_book.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "exchange/statement_book.h"
#include "exchange/statement_columns.h"
#include "exchange/statement_profile.h"
#include "exchange/statement_staging.h"
#include "storage/den_no.h"
#include "vouchers/denpyo_ops.h"

namespace {

const char* const kCsvImportUsage =
    "csv-import DIR [--work WORKDIR] --file FILE [--account NAME] [--other NAME] [--profile NAME] [--settings FILE] "
    "[--header-row LINE] [--columns ROLES] [--save]\n"
    "  ROLES: one per column, comma-separated: date, paydate, out, in, amount (signed), balance, summary (up to 3), "
    "- (none)";
constexpr int kExitBalanceDiffers = 3;

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw CliUserError(QStringLiteral("ファイルを読めません: ") + path + QStringLiteral(" (") + file.errorString() +
                       u')');
  }
  return file.readAll();
}

// The layout the user gives: the heading row's line and the columns' roles.
struct RChosenLayout {
  int miHeaderLine = 0;
  QString msColumns;
  bool Given() const { return miHeaderLine > 0 || !msColumns.isEmpty(); }
};

[[noreturn]] void Refuse(const RStatement& statement) {
  QString message = statement.msError;
  if (statement.mbChoiceNeeded) {
    message += QStringLiteral("\r\n見出しの行を --header-row 行番号 で、列の役割を --columns で指定出来ます。");
  }
  throw CliUserError(message + QStringLiteral("\r\n何も取り込みませんでした。"));
}

bool ReadChosen(const QByteArray& bytes, const QString& year, const RChosenLayout& chosen, RStatement& statement) {
  RStatementOptions options;
  options.msDefYear = year;
  options.miHeaderLine = chosen.miHeaderLine;
  RStatementLayout layout;
  if (!chosen.msColumns.isEmpty()) {
    QString error;
    if (!ParseStatementColumns(chosen.msColumns, layout, error))
      throw CliUserError(QStringLiteral("--columns: ") + error);
    options.mpLayout = &layout;
  }
  return ReadStatementCsv(bytes, options, statement);
}

// The statement read with the layout given, the profile named, or the one
// its heading row is remembered under. account: the profile's, when not given.
RStatement ReadStatement(const QByteArray& bytes, const QString& profileName, const RChosenLayout& chosen,
                         const QString& settingsFile, QString& account, const TKamokuLst& accounts) {
  const QVector<RStatementProfile> profiles =
      ReadStatementProfiles(OpenCliSettings(settingsFile)->Str(kStatementProfilesKey));
  const QString year = QString::number(DecodeDate(AppNow()).year());
  RStatement statement;
  const RStatementProfile* used = nullptr;
  bool read = false;
  if (!profileName.isEmpty()) {
    used = FindProfileByName(profiles, profileName);
    if (!used) throw CliUserError(QStringLiteral("プロファイルがありません: ") + profileName);
  }
  if (chosen.Given()) {  // a profile named gives only the account
    read = ReadChosen(bytes, year, chosen, statement);
  } else if (used) {
    read = ReadStatementWithProfile(bytes, year, *used, statement);
  } else {
    read = ReadStatementRemembered(bytes, year, profiles, false, used, statement);
  }
  if (!read) Refuse(statement);
  if (account.isEmpty() && used) account = accounts.SLS(used->msAccount);
  return statement;
}

// The balance checks; true when the balances follow and agree.
bool CheckBalances(TBook& book, const QString& account, const RStatement& statement, TTmpDenLst& lst) {
  bool ok = true;
  if (const int broken = FirstBalanceBreak(statement); broken >= 0) {
    PrintErr(QStringLiteral("%1行目: 残高が前の残高と入出金から続きません。").arg(statement.mcRows[broken].miLine));
    ok = false;
  }
  if (lst.IsCard()) return ok;
  const RStatementBase base = StatementBalanceBase(book, account, statement);
  TScanMeisaiState scan(book);
  scan.InitScanMeisai();
  const bool agrees = lst.BalanceCheckRows(account, base.myBase,
                                           [&scan](const QString& a, const QString& r, const QString& p, TDateTime d,
                                                   const QString& s) { return scan.ScanMeisai(a, r, p, d, s); });
  for (int i = 0; i < lst.RowCount(); ++i) {
    if (!lst.InBook(i)) continue;
    PrintErr(QStringLiteral("帳簿に登録済み: ") + DateToStrYMD(lst.GetToriBi(i)) + u' ' +
             (lst.GetSyuunyuu(i).isEmpty() ? u'-' + lst.GetShisyutsu(i) : lst.GetSyuunyuu(i)) + u' ' +
             lst.GetTekiyo(i).trimmed());
  }
  if (!base.mbHasBalances) {
    PrintErr(QStringLiteral("残高の列がないため、残高は確かめていません。"));
    return ok;
  }
  PrintErr(lst.Status());
  return ok && agrees;
}

int CsvImport(CliArgs& args) {
  const QString work = args.TakeValue(QStringLiteral("--work"));
  const QString path = args.TakeValue(QStringLiteral("--file"));
  QString account = args.TakeValue(QStringLiteral("--account"));
  const QString other = args.TakeValue(QStringLiteral("--other"));
  const QString profileName = args.TakeValue(QStringLiteral("--profile"));
  const QString settingsFile = args.TakeValue(QStringLiteral("--settings"));
  RChosenLayout chosen;
  const QString headerRow = args.TakeValue(QStringLiteral("--header-row"));
  chosen.msColumns = args.TakeValue(QStringLiteral("--columns"));
  const bool save = args.TakeFlag(QStringLiteral("--save"));
  const QString dir = OneDir(args, kCsvImportUsage);
  if (path.isEmpty()) throw CliUsageError(kCsvImportUsage);
  if (!headerRow.isEmpty()) {
    bool ok = false;
    chosen.miHeaderLine = headerRow.toInt(&ok);
    if (!ok || chosen.miHeaderLine < 1) throw CliUsageError(kCsvImportUsage);
  }
  const QByteArray bytes = ReadFile(path);

  auto cli = OpenCliBook(dir, work);
  if (save) RefuseReferenceChange(*cli);
  TBook& book = *cli->book;
  const RStatement statement = ReadStatement(bytes, profileName, chosen, settingsFile, account, book.Accounts());
  if (book.RefMode()) throw CliUserError(QStringLiteral("参照モードでは変更出来ません。"));
  const bool card = statement.mrLayout.mbCard;
  if (!card && account.isEmpty()) throw CliUserError(QStringLiteral("科目を指定して下さい。"));
  for (const QString& name : {account, other}) {
    if (!name.isEmpty() && !book.Accounts().IsVldKamoku(name)) {
      throw CliUserError(QStringLiteral("科目がありません: ") + name);
    }
  }
  TTmpDenLst lst;
  lst.lsDefYear = QString::number(DecodeDate(AppNow()).year());
  StageStatement(statement, lst);
  const bool balanced = CheckBalances(book, account, statement, lst);

  TIniDenNo denNo(dir, cli->prompt, cli->reference);
  denNo.SetPreview(!save || !balanced);  // vouchers only shown use up no numbers
  TDenpyoOps ops(book, cli->prompt, cli->status, denNo);
  const RWebPasteResult made = MakeWebPasteVouchers(ops, lst, account);
  FillOtherSide(ops, made.mcMade, other);
  PrintMadeVouchers(made.mcMade);
  PrintErr(made.msStatus);
  if (!balanced) {
    if (save) PrintErr(QStringLiteral("残高が合わないため保存しませんでした。"));
    return kExitBalanceDiffers;
  }
  if (save) SaveMadeVouchers(*cli, ops, made.mcMade, work);
  return kExitOk;
}

}  // namespace

TALLYO_CLI_COMMAND(kCsvImportUsage, "vouchers from a bank or card statement file", CsvImport);
