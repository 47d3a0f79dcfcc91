// tallyo-cli paste: vouchers from a saved clipboard text or HTML document,
// read as the voucher list's paste reads the clipboard.
#include <QFile>

#include "cli/clip_file.h"
#include "cli/open_book.h"
#include "core/dates.h"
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
  if (save) CheckPasted(ops, paste.mcEntered, prompt);
  for (PIDDenpyo e : paste.mcEntered) {
    Money total = 0;
    for (const RDMeisai& m : e->mrDp.mrMsi) total += m.mrK[0].myKingaku;
    PrintOut(DenSyuToStr(e->mrDp.meDenSyu) + u'\t' + DateToStrYMD(e->mrDp.mtToriBi) + u'\t' + e->mrDp.msDenNo + u'\t' +
             CurrToStr(total) + u'\t' + QString::number(e->mrDp.mrMsi.size()));
  }
  PrintErr(DenClipPasteStatus(paste, int(paste.mcEntered.size())));
  if (save) {
    if (book.CheckBeforeSave(0) != idYes) throw CliUserError(QStringLiteral("保存しませんでした。"));
    if (!book.SaveVoucherFiles()) throw CliUserError(QStringLiteral("保存に失敗しました。"));
    if (!work.isEmpty() && !book.SaveBook(false)) {
      PrintErr(
          QStringLiteral("伝票は保存しましたが、作業ファイルを書き込めませんでした(次回の起動時に再構築されます)。"));
    }
  }
  return kExitOk;
}

}  // namespace

TALLYO_CLI_COMMAND("paste", "paste DIR --from FILE [--save]  vouchers from a clipboard text or HTML document", Paste);
