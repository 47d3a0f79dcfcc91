#include "cli/open_book.h"

#include <QFileInfo>

#include "core/dates.h"
#include "core/numbers.h"
#include "storage/book/folders.h"
#include "storage/input_user.h"
#include "vouchers/kurikoshi.h"

QString CliInputUserName() { return InitialInputUserName(LogonUserName()); }

QString ListLine(const RIDDenpyo& e) {
  return DenSyuToStr(e.meLI_DenSyu) + QLatin1Char('\t') + DateToStrYMD(e.mtLI_ToriBi) + QLatin1Char('\t') +
         e.msLI_DenNo + QLatin1Char('\t') + CurrToStr(e.myLI_合計) + QLatin1Char('\t') + e.msFName;
}

std::unique_ptr<CliBook> OpenCliBook(const QString& dir, const QString& workDir, bool rebuild, const QString& user) {
  // A carry-forward that was stopped is finished or rolled back first.
  bool pendingOk = true;
  const QString pending = FinishPendingKurikoshi(dir, &pendingOk);
  if (!pendingOk) throw CliUserError(pending);
  if (!pending.isEmpty()) PrintErr(pending);
  if (!QFileInfo(dir).isDir()) throw CliUserError(QStringLiteral("伝票フォルダが存在しません: ") + dir);
  auto cli = std::make_unique<CliBook>();
  cli->accounts.InitLst(ekk一般用);
  cli->book = std::make_unique<TBook>(cli->prompt, cli->status, cli->progress, cli->accounts, cli->aite);
  const QString work = workDir.isEmpty() ? cli->noWork.filePath(QStringLiteral("work")) : workDir;
  cli->book->SetFolders({FolderSetting(dir), FolderSetting(work), false});
  cli->book->SetInputUserName(user.isEmpty() ? CliInputUserName() : user);
  const RBookResult r = cli->book->OpenBook(false, rebuild);
  if (!r.mbOk) throw CliUserError(r.msFatal);
  if (!rebuild) {
    const RBookResult post = cli->book->PostLoad();
    if (!post.mbOk) throw CliUserError(post.msFatal);
  }
  return cli;
}
