// tallyo-cli paste: vouchers from a saved clipboard text or HTML document,
// read as the voucher list's paste reads the clipboard.
#include <QFile>

#include "cli/clip_file.h"
#include "cli/open_book.h"
#include "cli/paste_journal.h"
#include "core/dates.h"
#include "core/money_range.h"
#include "core/numbers.h"
#include "exchange/den_clip.h"
#include "storage/den_file.h"
#include "storage/den_no.h"
#include "vouchers/den_check.h"
#include "vouchers/denpyo_ops.h"
#include "vouchers/entry_model.h"

namespace {

const char* const kPasteUsage = "paste DIR [--work WORKDIR] --from FILE [--save]";

// The paste's question gets Yes (the command was asked for); every other
// message is shown and gets its default answer.
class PastePrompt : public IPrompt {
 public:
  int ShowMessage(const QString& text, int flags) override {
    if (text.endsWith(QStringLiteral("件の伝票をクリップボードから取得しますか?")) ||
        text.contains(QStringLiteral("件の伝票をクリップボードから取得しますか?\r\n"))) {
      return idYes;
    }
    PrintErr(text);
    return (flags & mb::ButtonMask) == mb::OK ? idOK : idNo;
  }
};

// The pasted vouchers wait for check; a save needs them checked, so each
// is checked as the list's content check does and entered as checked. The
// first one refused stops the command with nothing saved.
void CheckPasted(TDenpyoOps& ops, const QList<PIDDenpyo>& entered, IPrompt& prompt) {
  TBook& book = ops.Book();
  for (PIDDenpyo e : entered) {
    RDenForm form = DenRecordForm(e->mrDp, e->mrDp.meDenSyu);
    const RDenCheck check = CheckDenForm(form, book.Accounts(), book.Settings().meKKType, prompt, true);
    if (!check.mbOk) {
      throw CliUserError(QStringLiteral("伝票番号 ") + e->mrDp.msDenNo +
                         QStringLiteral(" はチェックを通りません。保存しませんでした。"));
    }
    TDenID id = e->miDenID;
    if (!ops.EntDenpyo(id, DenpyoToText(e->mrDp), {}))
      throw CliUserError(QStringLiteral("伝票を登録出来ませんでした。"));
  }
}

// A paste of the same document that was stopped while saving (killed,
// disk full) left its record: its vouchers that were saved then are left
// out now and named, so that a rerun saves the rest and nothing twice. The
// record of this run is written before anything is saved.
QList<PIDDenpyo> LeaveOutSavedBefore(TDenpyoOps& ops, const TPasteJournal& journal, const QList<PIDDenpyo>& entered) {
  const QStringList previous = journal.Previous();
  QStringList numbers, savedBefore;
  QList<PIDDenpyo> left;
  for (qsizetype i = 0; i < entered.size(); ++i) {
    PIDDenpyo e = entered[i];
    if (i < previous.size() && SavedVoucherNumbered(ops.Book(), previous[i])) {
      numbers << previous[i];
      savedBefore << previous[i];
      ops.SetDelDenpyo(e);
      continue;
    }
    numbers << e->mrDp.msDenNo;
    left << e;
  }
  if (!savedBefore.isEmpty()) {
    PrintErr(QStringLiteral("前回中断した同じ貼り付けで保存済みの伝票は保存しません: 伝票番号 ") +
             savedBefore.join(QStringLiteral(", ")));
  }
  QString error;
  if (!journal.Write(numbers, &error)) {
    throw CliUserError(QStringLiteral("ファイルの書き込みに失敗しました:") + journal.Path() + QStringLiteral(" (") +
                       error + QStringLiteral(")。保存しませんでした。"));
  }
  return left;
}

// The message of a save that stopped part way: which vouchers were saved
// and which were not (a rerun of the same document saves only those).
QString SaveFailure(const QList<PIDDenpyo>& entered, const TPasteJournal& journal) {
  QStringList saved, unsaved;
  for (PIDDenpyo e : entered) {
    const bool done = !e->msFName.isEmpty() && !e->msDLStat.has(sds未登録);
    (done ? saved : unsaved) << e->mrDp.msDenNo;
  }
  return QStringLiteral("保存に失敗しました。\r\n保存済みの伝票番号: ") +
         (saved.isEmpty() ? QStringLiteral("なし") : saved.join(QStringLiteral(", "))) +
         QStringLiteral("\r\n未保存の伝票番号: ") + unsaved.join(QStringLiteral(", ")) +
         QStringLiteral("\r\n同じファイルで再実行すると未保存の伝票だけを保存します(記録:") + journal.Path() +
         QStringLiteral(")");
}

int Paste(CliArgs& args) {
  const QString work = args.TakeValue(QStringLiteral("--work"));
  const QString from = args.TakeValue(QStringLiteral("--from"));
  const bool save = args.TakeFlag(QStringLiteral("--save"));
  const QString dir = OneDir(args, kPasteUsage);
  if (from.isEmpty()) throw CliUsageError(kPasteUsage);
  QFile file(from);
  if (!file.open(QIODevice::ReadOnly)) {
    throw CliUserError(QStringLiteral("ファイルを読めません: ") + from + QStringLiteral(" (") + file.errorString() +
                       u')');
  }
  const QByteArray bytes = ReadWholeClipFile(file, from);
  // As the clipboard holds a copy: the text, and the same bytes as HTML.
  TMemoryClipHTML clip;
  clip.SetAsHTMLTextU8(QString::fromUtf8(bytes), bytes);

  auto cli = OpenCliBook(dir, work);
  if (save) RefuseReferenceChange(*cli);
  TBook& book = *cli->book;
  if (book.RefMode()) throw CliUserError(QStringLiteral("参照モードでは変更出来ません。"));
  TIniDenNo denNo(dir, cli->prompt, cli->reference);
  denNo.SetPreview(!save);  // vouchers only shown use up no numbers
  TDenpyoOps ops(book, cli->prompt, cli->status, denNo);
  PastePrompt prompt;
  const RDenClipPaste paste = DenpyoTxtClipPaste(ops, clip, prompt, false);
  if (paste.mcEntered.isEmpty()) return kExitUser;
  // A voucher the operations refused (a balance would leave the money
  // range; they said which) stops the paste: a save takes all or nothing.
  if (save && paste.mcEntered.size() < paste.miFound) {
    throw CliUserError(QStringLiteral("伝票番号 ") + paste.mcEntered.last()->mrDp.msDenNo +
                       QStringLiteral(" の次の伝票を取得出来ませんでした。保存しませんでした。"));
  }
  if (save) CheckPasted(ops, paste.mcEntered, prompt);
  QList<PIDDenpyo> entered = paste.mcEntered;
  const TPasteJournal journal(book.Folders().msDenpyoDir, bytes);
  if (save) entered = LeaveOutSavedBefore(ops, journal, entered);
  for (PIDDenpyo e : entered) {
    Money total = 0;
    for (const RDMeisai& m : e->mrDp.mrMsi) {
      if (!AddMoney(total, m.mrK.Debit().myKingaku)) {
        throw CliUserError(QStringLiteral("伝票番号 ") + e->mrDp.msDenNo +
                           QStringLiteral(" の合計が金額の範囲を超えています。"));
      }
    }
    PrintOut(DenSyuToStr(e->mrDp.meDenSyu) + u'\t' + DateToStrYMD(e->mrDp.mtToriBi) + u'\t' + e->mrDp.msDenNo + u'\t' +
             CurrToStr(total) + u'\t' + QString::number(e->mrDp.mrMsi.size()));
  }
  PrintErr(DenClipPasteStatus(paste, int(paste.mcEntered.size())));
  if (save) {
    if (book.CheckBeforeSave(0) != idYes) throw CliUserError(QStringLiteral("保存しませんでした。"));
    if (!book.SaveVoucherFiles()) throw CliUserError(SaveFailure(entered, journal));
    journal.Remove();
    if (!work.isEmpty() && !book.SaveBook(false)) {
      PrintErr(
          QStringLiteral("伝票は保存しましたが、作業ファイルを書き込めませんでした(次回の起動時に再構築されます)。"));
    }
  }
  return kExitOk;
}

}  // namespace

TALLYO_CLI_COMMAND(kPasteUsage, "vouchers from a clipboard text or HTML document", Paste);
