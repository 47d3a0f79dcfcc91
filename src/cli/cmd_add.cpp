// tallyo-cli add, delete and invalidate: changing vouchers through the same
// operations as the voucher windows, then saving the book.
#include <QFileInfo>

#include "calc/calc_limit.h"
#include "calc/formula_cell.h"
#include "calc/parser.h"
#include "cli/open_book.h"
#include "core/amount_text.h"
#include "core/dates.h"
#include "core/den_kind.h"
#include "core/numbers.h"
#include "core/text_util.h"
#include "storage/den_file.h"
#include "storage/den_no.h"
#include "storage/input_user.h"
#include "vouchers/den_check.h"
#include "vouchers/denpyo_ops.h"
#include "vouchers/entry_model.h"

namespace {

// The time an amount expression may take; the command waits for nobody,
// so it is longer than the entry window's.
constexpr qint64 kAmountTimeoutMs = 2000;
// The amount is the exact value rounded; the result text is never used, so
// a non-terminating one is cut early.
constexpr int kAmountTextDigits = 8;

const char* const kAddUsage =
    "add DIR [--work WORKDIR] [--user NAME] [--unchecked] --kind 入|出|振|家|末 --date yyyy/mm/dd "
    "--line \"SUMMARY,DEBIT,AMOUNT,CREDIT,AMOUNT\" [--line ...]";

// The checks run without anyone to answer: a question gets No, the answer
// the program preselects, so an unlisted account or a cash split stops.
class NoAnswerPrompt : public IPrompt {
 public:
  int ShowMessage(const QString& text, int flags) override {
    PrintErr(text);
    return (flags & mb::ButtonMask) == mb::OK ? idOK : idNo;
  }
};

QString CheckedUser(const QString& user) {
  if (user.isEmpty()) return CliInputUserName();
  const QString refusal = CheckInputUserName(user);
  if (!refusal.isEmpty()) throw CliUserError(refusal);
  return user;
}

// An amount argument as an amount cell reads it: a number or a calculator
// expression (with or without "="), as its canonical money text; empty for
// no amount. Anything else, or an amount out of the money range, is refused.
QString AmountArgument(ClsParser& parser, const QString& text) {
  if (ReadAmountText(text).meKind == EAmountText::Empty) return {};
  Money value = 0;
  QString error;
  if (!ReadTypedAmount(parser, text, value, error)) {
    throw CliUserError(QStringLiteral("金額が読み取れません: ") + text.trimmed() + QStringLiteral(" (") + error + u')');
  }
  return CurrToStr(value);
}

// "SUMMARY,DEBIT,AMOUNT,CREDIT,AMOUNT" in journal form; a field may be
// quoted to hold commas.
RDenFormRow ParseLine(const QString& line) {
  QString rest = line;
  QStringList f;
  while (!rest.isEmpty() || f.size() < 5) {
    f << SplitCsvField(rest, QLatin1Char(',')).trimmed();
    if (f.size() > 5) throw CliUserError(QStringLiteral("明細の欄が多すぎます: ") + line);
  }
  return RDenFormRow{f[0], {f[1], f[3]}, {f[2], f[4]}};
}

// The rows as the entry window's format holds them. For 入金 and 出金 the
// cash side is the one the format fills itself: empty or 現金.
RDenForm BuildForm(EDenSyu kind, TDateTime date, const QString& user, const QStringList& lines) {
  RDenForm form;
  form.meDenSyu = kind;
  form.mtToriBi = date;
  form.msUpdUName = user;
  // The amounts' calculator: one for the command, so that a variable
  // assigned in one amount is known in the next, as in the entry window.
  ClsParser parser;
  TCalcLimit limit;
  limit.timeoutMs = kAmountTimeoutMs;
  limit.maxFractionDigits = kAmountTextDigits;
  parser.SetLimit(limit);
  const RDenKind& descriptor = DenKind(kind);
  for (const QString& text : lines) {
    RDenFormRow row = ParseLine(text);
    for (QString& amount : row.msKingaku) amount = AmountArgument(parser, amount);
    if (descriptor.HasCashSide()) {
      const ESide cash = descriptor.cashSide;
      if (!row.msKamoku[cash].isEmpty() && row.msKamoku[cash] != kCashAccount) {
        throw CliUserError(QString::fromUtf16(descriptor.name) + QStringLiteral("伝票の") +
                           QString::fromUtf16(SideTitle(cash)) + QStringLiteral("は現金です: ") + text);
      }
      row.msKamoku[cash].clear();
      row.msKingaku[cash].clear();
    } else if (descriptor.layout == EDenLayout::Household) {
      // Household lines: 収支対象 on the debit side, the account on the
      // credit side, one signed amount (negative: expenditure).
      if (!form.msKakeiSsiKam.isEmpty() && row.msKamoku.Debit() != form.msKakeiSsiKam) {
        throw CliUserError(QStringLiteral("家計簿の借方(収支対象)は一つです: ") + text);
      }
      form.msKakeiSsiKam = row.msKamoku.Debit();
      const QString amount = row.msKingaku.Credit().isEmpty() ? row.msKingaku.Debit() : row.msKingaku.Credit();
      row.msKamoku.Debit().clear();
      row.msKingaku = {};
      if (!amount.isEmpty()) {
        // Already read exactly (AmountArgument): a canonical money text.
        Money value = 0;
        if (!TryStrToCurr(amount, value)) throw CliUserError(QStringLiteral("金額が読み取れません: ") + amount);
        const ESide column = value < 0 ? Other(kHouseholdIncomeSide) : kHouseholdIncomeSide;
        row.msKingaku[column] = CurrToStr(value < 0 ? -value : value);
      }
    }
    form.rows << row;
  }
  return form;
}

// Saves as 全て保存 does, after its check for unfinished vouchers: the
// voucher files first, then, with a work folder, the work files. Once the
// voucher files are written the command has done its work and succeeds:
// work files that cannot be written are only reported (the next start
// rebuilds them), since a retry would enter the voucher twice.
void Save(TBook& book, bool withWork) {
  if (book.CheckBeforeSave(0) != idYes) throw CliUserError(QStringLiteral("保存しませんでした。"));
  if (!book.SaveVoucherFiles()) throw CliUserError(QStringLiteral("保存に失敗しました。"));
  if (withWork && !book.SaveBook(false)) {
    PrintErr(
        QStringLiteral("伝票は保存しましたが、作業ファイルを書き込めませんでした(次回の起動時に再構築されます)。"));
  }
}

int Add(CliArgs& args) {
  const QString work = args.TakeValue(QStringLiteral("--work"));
  const QString user = CheckedUser(args.TakeValue(QStringLiteral("--user")));
  const bool unchecked = args.TakeFlag(QStringLiteral("--unchecked"));
  const QString kindText = args.TakeValue(QStringLiteral("--kind"));
  const QString dateText = args.TakeValue(QStringLiteral("--date"));
  const QStringList lines = args.TakeValues(QStringLiteral("--line"));
  const QString dir = OneDir(args, kAddUsage);
  const EDenSyu kind = StrToDenSyu(kindText);
  if (kindText.isEmpty() || kind < eds入金 || kind > eds振期末) {
    throw CliUsageError(kAddUsage);
  }
  const TDateTime date = StrToDateYMD(dateText);
  if (!dateText.trimmed().isEmpty() && date == 0)
    throw CliUserError(QStringLiteral("日付が読み取れません: ") + dateText);

  auto cli = OpenCliBook(dir, work, false, user);
  RefuseReferenceChange(*cli);
  TBook& book = *cli->book;
  if (book.RefMode()) throw CliUserError(QStringLiteral("参照モードでは変更出来ません。"));
  RDenForm form = BuildForm(kind, date, user, lines);
  // A voucher entered as waiting for check skips the checks, as the entry
  // window's unchecked commit does; the save then refuses it.
  if (!unchecked) {
    NoAnswerPrompt prompt;
    const RDenCheck check = CheckDenForm(form, book.Accounts(), book.Settings().meKKType, prompt);
    if (!check.mbOk) return kExitUser;
    if (!check.msTip.isEmpty()) PrintErr(check.msTip);  // the status-line tip
  }
  TIniDenNo denNo(dir, cli->prompt);
  TDenpyoOps ops(book, cli->prompt, cli->status, denNo);
  TDenID id = -1;
  // An unchecked voucher cannot be saved (the save below refuses it), so it
  // draws no number: the counter is not advanced for nothing.
  const SEntDenpyoOpt opt = unchecked ? SEntDenpyoOpt{eedUnChk} : SEntDenpyoOpt{eedGetDenNo};
  const PIDDenpyo e = ops.EntDenpyo(id, DenpyoToText(DenFormToDenpyo(form, unchecked)), opt);
  if (!e) throw CliUserError(QStringLiteral("伝票を追加出来ませんでした。"));
  Save(book, !work.isEmpty());
  PrintOut(e->mrDp.msDenNo + QLatin1Char('\t') + e->msFName);
  return kExitOk;
}

// The one voucher with that number, changeable.
PIDDenpyo FindByNumber(TDenpyoOps& ops, const QString& number) {
  PIDDenpyo found = nullptr;
  for (auto& e : ops.Book().Vouchers()) {
    if (e->msDLStat.has(sds新入力行) || e->mbDelFlg || e->msLI_DenNo != number) continue;
    if (found) throw CliUserError(QStringLiteral("同じ伝票番号の伝票が複数あります: ") + number);
    found = e.get();
  }
  if (!found) throw CliUserError(QStringLiteral("伝票番号の伝票がありません: ") + number);
  if (!ops.IsCanDeleteDenpyo(found)) {
    throw CliUserError(QStringLiteral("確定済みの伝票は変更出来ません(赤伝票で訂正して下さい): ") + number);
  }
  return found;
}

int DelOrInv(CliArgs& args, bool invalidate, const char* usage) {
  const QString work = args.TakeValue(QStringLiteral("--work"));
  const QString user = CheckedUser(args.TakeValue(QStringLiteral("--user")));
  const QString number = args.TakeValue(QStringLiteral("--number"));
  const QString dir = OneDir(args, usage);
  if (number.isEmpty()) throw CliUsageError(usage);
  auto cli = OpenCliBook(dir, work, false, user);
  RefuseReferenceChange(*cli);
  TBook& book = *cli->book;
  if (book.RefMode()) throw CliUserError(QStringLiteral("参照モードでは変更出来ません。"));
  TIniDenNo denNo(dir, cli->prompt);
  TDenpyoOps ops(book, cli->prompt, cli->status, denNo);
  const PIDDenpyo e = FindByNumber(ops, number);
  const bool done = invalidate ? ops.SetInvDenpyo(e) : ops.SetDelDenpyo(e);
  if (!done) throw CliUserError(QStringLiteral("伝票を変更出来ませんでした: ") + number);
  Save(book, !work.isEmpty());
  PrintOut(invalidate ? QStringLiteral("1件を無効に設定") : QStringLiteral("1件を削除"));
  return kExitOk;
}

const char* const kEditUsage =
    "edit DIR --number N [--work WORKDIR] [--user NAME] [--date yyyy/mm/dd] [--line "
    "\"SUMMARY,DEBIT,AMOUNT,CREDIT,AMOUNT\" "
    "...] [--summary TEXT]";

// Changes a voucher as the entry window's commit does: the lines given
// replace all lines (in the voucher's own format), the date and the first
// line's summary replace theirs; the rest stays. The checks of the commit
// run (not for an invalid voucher), then the book is saved.
int Edit(CliArgs& args) {
  const QString work = args.TakeValue(QStringLiteral("--work"));
  const QString user = CheckedUser(args.TakeValue(QStringLiteral("--user")));
  const QString number = args.TakeValue(QStringLiteral("--number"));
  const QString dateText = args.TakeValue(QStringLiteral("--date"));
  const QStringList lines = args.TakeValues(QStringLiteral("--line"));
  const QString summary = args.TakeValue(QStringLiteral("--summary"));
  const QString dir = OneDir(args, kEditUsage);
  if (number.isEmpty() || (dateText.isEmpty() && lines.isEmpty() && summary.isEmpty())) throw CliUsageError(kEditUsage);
  const TDateTime date = StrToDateYMD(dateText);
  if (!dateText.isEmpty() && date == 0) throw CliUserError(QStringLiteral("日付が読み取れません: ") + dateText);

  auto cli = OpenCliBook(dir, work, false, user);
  RefuseReferenceChange(*cli);
  TBook& book = *cli->book;
  if (book.RefMode()) throw CliUserError(QStringLiteral("参照モードでは変更出来ません。"));
  TIniDenNo denNo(dir, cli->prompt);
  TDenpyoOps ops(book, cli->prompt, cli->status, denNo);
  const PIDDenpyo e = FindByNumber(ops, number);
  book.EnsureRead(*e);
  const EDenSyu kind = e->mrDp.meDenSyu;
  RDenForm form = lines.isEmpty() ? DenRecordForm(e->mrDp, kind) : BuildForm(kind, e->mrDp.mtToriBi, user, lines);
  form.meDenSyu = kind;
  form.msDenNo = e->mrDp.msDenNo;
  form.msUpdUName = user;
  if (date != 0) form.mtToriBi = date;
  if (!summary.isEmpty()) {
    if (form.rows.isEmpty()) form.rows << RDenFormRow{};
    form.rows[0].msTekiyo = OneLineCellText(summary);
  }
  SEntDenpyoOpt opt;
  if (e->mbInvFlg) {
    opt.include(eedInvFlg);
  } else {
    NoAnswerPrompt prompt;
    const RDenCheck check = CheckDenForm(form, book.Accounts(), book.Settings().meKKType, prompt);
    if (!check.mbOk) return kExitUser;
    if (!check.msTip.isEmpty()) PrintErr(check.msTip);
  }
  TDenID id = e->miDenID;
  if (!ops.EntDenpyo(id, DenpyoToText(DenFormRecord(form, edfmCommit)), opt))
    throw CliUserError(QStringLiteral("伝票を変更出来ませんでした: ") + number);
  Save(book, !work.isEmpty());
  PrintOut(QStringLiteral("1件を変更"));
  return kExitOk;
}

const char* const kRestoreUsage = "restore DIR --number N [--work WORKDIR] [--user NAME]";

// Makes an invalid voucher valid again, as unticking 無効 and committing in
// the entry window does (with the commit's checks), then saves.
int Restore(CliArgs& args) {
  const QString work = args.TakeValue(QStringLiteral("--work"));
  const QString user = CheckedUser(args.TakeValue(QStringLiteral("--user")));
  const QString number = args.TakeValue(QStringLiteral("--number"));
  const QString dir = OneDir(args, kRestoreUsage);
  if (number.isEmpty()) throw CliUsageError(kRestoreUsage);
  auto cli = OpenCliBook(dir, work, false, user);
  RefuseReferenceChange(*cli);
  TBook& book = *cli->book;
  TIniDenNo denNo(dir, cli->prompt);
  TDenpyoOps ops(book, cli->prompt, cli->status, denNo);
  const PIDDenpyo e = FindByNumber(ops, number);
  if (!e->mbInvFlg) throw CliUserError(QStringLiteral("無効な伝票ではありません: ") + number);
  book.EnsureRead(*e);
  RDenForm form = DenRecordForm(e->mrDp, e->mrDp.meDenSyu);
  form.msUpdUName = user;
  NoAnswerPrompt prompt;
  const RDenCheck check = CheckDenForm(form, book.Accounts(), book.Settings().meKKType, prompt);
  if (!check.mbOk) return kExitUser;
  TDenID id = e->miDenID;
  if (!ops.EntDenpyo(id, DenpyoToText(DenFormRecord(form, edfmCommit)), {}))
    throw CliUserError(QStringLiteral("伝票を変更出来ませんでした: ") + number);
  Save(book, !work.isEmpty());
  PrintOut(QStringLiteral("1件を有効に設定"));
  return kExitOk;
}

const char* const kDeleteUsage = "delete DIR --number N [--work WORKDIR] [--user NAME]";
const char* const kInvalidateUsage = "invalidate DIR --number N [--work WORKDIR] [--user NAME]";

int Delete(CliArgs& args) { return DelOrInv(args, false, kDeleteUsage); }
int Invalidate(CliArgs& args) { return DelOrInv(args, true, kInvalidateUsage); }

}  // namespace

TALLYO_CLI_COMMAND(kAddUsage, "enter one voucher", Add);
TALLYO_CLI_COMMAND(kEditUsage, "change a voucher", Edit);
TALLYO_CLI_COMMAND(kRestoreUsage, "make an invalid voucher valid again", Restore);
TALLYO_CLI_COMMAND(kDeleteUsage, "delete a voucher that is not fixed", Delete);
TALLYO_CLI_COMMAND(kInvalidateUsage, "invalidate a voucher that is not fixed", Invalidate);
