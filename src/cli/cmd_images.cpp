// tallyo-cli attach and images: adding image files to a voucher (confirmed
// by the save that follows) and listing a voucher's images with their state.
#include <QFileInfo>

#include "cli/open_book.h"
#include "exchange/den_img_clip.h"
#include "images/den_images.h"

namespace {

const char* const kAttachUsage = "attach DIR [--work WORKDIR] --number N [--escape ESCDIR] [--keep-time] FILE...";
const char* const kImagesUsage = "images DIR [--work WORKDIR] --number N";

// The one voucher with that number that is not deleted.
RIDDenpyo& VoucherNumbered(TBook& book, const QString& number) {
  RIDDenpyo* found = nullptr;
  for (auto& e : book.Vouchers()) {
    if (e->msDLStat.has(sds新入力行) || e->mbDelFlg || e->msLI_DenNo != number) continue;
    if (found) throw CliUserError(QStringLiteral("同じ伝票番号の伝票が複数あります: ") + number);
    found = e.get();
  }
  if (!found) throw CliUserError(QStringLiteral("伝票番号の伝票がありません: ") + number);
  return *found;
}

// The first positional is DIR and the rest are image files, so at least one file is needed. The
// escape folder and every file are checked before the book opens. Files CopyDenImgFile declines
// are skipped, and an error follows only if none was added. The work file is saved only when
// --work is given, and its failure only warns. The names added are printed before a failed escape
// returns kExitUser.
int Attach(CliArgs& args) {
  const QString work = args.TakeValue(QStringLiteral("--work"));
  const QString number = args.TakeValue(QStringLiteral("--number"));
  RDenImgSettings settings;
  settings.msEscDir = args.TakeValue(QStringLiteral("--escape"));
  settings.mbUnsetTimeStamp = args.TakeFlag(QStringLiteral("--keep-time"));
  QStringList files = args.Positionals();
  if (number.isEmpty() || files.size() < 2) throw CliUsageError(kAttachUsage);
  const QString dir = files.takeFirst();
  if (!settings.msEscDir.isEmpty() && !QFileInfo(settings.msEscDir).isDir())
    throw CliUserError(QStringLiteral("正しい退避フォルダ名または、空(退避せず)を指定してください。"));
  for (const QString& f : files) {
    if (!QFileInfo(f).isFile()) throw CliUserError(QStringLiteral("ファイルがありません: ") + f);
  }

  auto cli = OpenCliBook(dir, work);
  TBook& book = *cli->book;
  if (book.RefMode()) throw CliUserError(QStringLiteral("参照モードでは変更出来ません。"));
  RIDDenpyo& e = VoucherNumbered(book, number);
  if (e.mbInvFlg) throw CliUserError(QStringLiteral("無効伝票にはイメージファイルを追加出来ません: ") + number);
  TDenImages images(book, cli->prompt);
  images.SetSettings(settings);
  QStringList added;
  for (const QString& f : files) {
    QString stored;
    QDateTime time;
    if (images.CopyDenImgFile(e, f, stored, time)) added << stored;
  }
  if (added.isEmpty()) throw CliUserError(QStringLiteral("追加したファイルはありません。"));
  // The save confirms the images; a failed save leaves them provisional.
  if (book.CheckBeforeSave(0) != idYes) throw CliUserError(QStringLiteral("保存しませんでした。"));
  if (!book.SaveVoucherFiles()) throw CliUserError(QStringLiteral("保存に失敗しました。"));
  if (!work.isEmpty() && !book.SaveBook(false)) {
    PrintErr(QStringLiteral("作業ファイルを書き込めませんでした(次回の起動時に再構築されます)。"));
  }
  for (const QString& name : added) PrintOut(name);
  if (e.mb伝票イ退避失敗) return kExitUser;
  return kExitOk;
}

// The voucher is read and its list columns refreshed before its images are listed, one
// tab-separated line each: state, name, time.
int Images(CliArgs& args) {
  const QString work = args.TakeValue(QStringLiteral("--work"));
  const QString number = args.TakeValue(QStringLiteral("--number"));
  const QString dir = OneDir(args, kImagesUsage);
  if (number.isEmpty()) throw CliUsageError(kImagesUsage);
  auto cli = OpenCliBook(dir, work);
  TBook& book = *cli->book;
  RIDDenpyo& e = VoucherNumbered(book, number);
  book.EnsureRead(e);
  book.RefreshListColumns(e);
  TDenImages images(book, cli->prompt);
  for (const RDenImgFile& f : images.Images(e))
    PrintOut(DenImgStateText(f.meState) + QLatin1Char('\t') + f.msName + QLatin1Char('\t') + DenImgTimeText(f.mtTime));
  return kExitOk;
}

}  // namespace

TALLYO_CLI_COMMAND(kAttachUsage, "add image files to a voucher and save", Attach);
TALLYO_CLI_COMMAND(kImagesUsage, "a voucher's image files: state, name, time", Images);
