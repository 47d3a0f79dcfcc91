// tallyo-cli copy: the clipboard form of vouchers picked by number, as the
// voucher list's copy puts them on the clipboard.
#include <cstdio>

#include "cli/open_book.h"
#include "exchange/den_clip.h"
#include "storage/den_no.h"
#include "vouchers/denpyo_ops.h"

namespace {

const char* const kCopyUsage = "copy DIR [--work WORKDIR] --number N [--number N ...] [--html]";

int Copy(CliArgs& args) {
  const QString work = args.TakeValue(QStringLiteral("--work"));
  const QStringList numbers = args.TakeValues(QStringLiteral("--number"));
  const bool html = args.TakeFlag(QStringLiteral("--html"));
  const QString dir = OneDir(args, kCopyUsage);
  if (numbers.isEmpty()) throw CliUsageError(kCopyUsage);
  auto cli = OpenCliBook(dir, work);
  TBook& book = *cli->book;
  TIniDenNo denNo(dir, cli->prompt, true);
  TDenpyoOps ops(book, cli->prompt, cli->status, denNo);
  // The vouchers in the order their numbers were given, each once.
  QList<PIDDenpyo> rows;
  for (const QString& number : numbers) {
    bool found = false;
    for (auto& e : book.Vouchers()) {
      if (e->msDLStat.has(sds新入力行) || e->mbDelFlg || e->msLI_DenNo != number) continue;
      found = true;
      if (!e->mbSelItem) rows << e.get();
      e->mbSelItem = true;
    }
    if (!found) throw CliUserError(QStringLiteral("伝票番号の伝票がありません: ") + number);
  }
  TMemoryClipHTML clip;
  const RDenClipCopy copy = DenpyoTxtClipCopy(rows, ops, html ? edtHTMLFormat : edtTextFormat, clip);
  // The exact bytes: the text form with its CR LF, or the HTML document.
  const QByteArray out = html ? clip.HtmlBytes() : clip.Text().toUtf8();
  std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
  std::fflush(stdout);
  PrintErr(DenClipCopyStatus(copy.miCount));
  if (html && copy.mbImages) PrintErr(DenClipImageNotice());
  return kExitOk;
}

}  // namespace

TALLYO_CLI_COMMAND(kCopyUsage, "the clipboard text (or HTML document) of vouchers", Copy);
