/*
 * Opens a voucher folder as a book for one command-line run. OpenCliBook first decides whether the
 * folder is read for reference, meaning it holds a "WorkDir" sub-folder. For a changeable book it
 * then takes the book's lock and settles a stopped carry-forward. After that it builds the TBook
 * over the CliBook's prompt, status, progress, account list and aite map, points it at the voucher
 * and work folders, and loads it. When no work folder applies, it first sweeps temporary folders
 * left by processes that no longer run, then makes one named after this process id.
 */
#include "cli/open_book.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "book/folders.h"
#include "core/dates.h"
#include "core/file_util.h"
#include "core/numbers.h"
#include "storage/abandoned_files.h"
#include "storage/input_user.h"
#include "vouchers/kurikoshi.h"

QString CliInputUserName() { return InitialInputUserName(LogonUserName()); }

QString ListLine(const RIDDenpyo& e) {
  // The fields are joined by tabs in the order kind, date, number, total, file name, with no line
  // end added.
  return DenSyuToStr(e.meLI_DenSyu) + QLatin1Char('\t') + DateToStrYMD(e.mtLI_ToriBi) + QLatin1Char('\t') +
         e.msLI_DenNo + QLatin1Char('\t') + CurrToStr(e.myLI_合計) + QLatin1Char('\t') + e.msFName;
}

namespace {

const QString kReferenceWorkDir = QStringLiteral("WorkDir");

QString CanonicalDir(const QString& dir) {
  const QFileInfo fi(dir);
  // Existing folders are compared by their resolved path, so links or ".." do not make one folder
  // look like two; a folder that does not exist yet falls back to its cleaned absolute path.
  return fi.exists() ? fi.canonicalFilePath() : QDir::cleanPath(fi.absoluteFilePath());
}

}  // namespace

QString CliTempDirTemplate() {
  return JoinPath(
      QDir::tempPath(),
      QStringLiteral("tallyo-cli-") + QString::number(QCoreApplication::applicationPid()) + QStringLiteral("-XXXXXX"));
}

void RemoveAbandonedCliTempDirs() {
  // The id is capped at ten digits so it always fits toLongLong, and the six trailing characters
  // are what QTemporaryDir puts in place of "XXXXXX".
  static const QRegularExpression kName(QStringLiteral("^tallyo-cli-([0-9]{1,10})-[A-Za-z0-9]{6}$"));
  const QDir temp(QDir::tempPath());
  const QDateTime now = QDateTime::currentDateTime();
  const QFileInfoList found =
      temp.entryInfoList({QStringLiteral("tallyo-cli-*")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
  for (const QFileInfo& info : found) {
    const QRegularExpressionMatch m = kName.match(info.fileName());
    // A folder is skipped when its name does not match exactly, when it is a link, or when it was
    // changed less than kAbandonedTempAge ago.
    if (!m.hasMatch() || info.isSymLink() || info.lastModified().msecsTo(now) < kAbandonedTempAge.count()) continue;
    // A folder whose recorded process still runs on this machine is kept, however old it is.
    if (ProcessIsRunning(m.captured(1).toLongLong())) continue;
    // Only what a run leaves there: its stand-in work folder, nothing else
    // (a folder holding anything more is somebody's and stays).
    const QStringList held = QDir(info.filePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // An empty folder is also removed, since a run can die before its "work" child is made.
    if (!held.isEmpty() && held != QStringList{QStringLiteral("work")}) continue;
    QDir(info.filePath()).removeRecursively();
  }
}

bool OpensForReference(const QString& dir, const QString& workDir) {
  const QString sub = JoinPath(dir, kReferenceWorkDir);
  if (!QFileInfo(sub).isDir()) return false;
  // Without the sub-folder the book is never read for reference. With it, an empty workDir, or one
  // that resolves to that same sub-folder, opens for reference; any other workDir opens the book
  // normally.
  return workDir.isEmpty() || CanonicalDir(workDir) == CanonicalDir(sub);
}

void RefuseReferenceChange(const CliBook& cli) {
  // A changeable book passes silently, and the refusal names the folder in native separators.
  if (!cli.reference) return;
  throw CliUserError(QStringLiteral("参照用のフォルダは変更出来ません: ") + QDir::toNativeSeparators(cli.dir) +
                     QStringLiteral("\r\n(「") + kReferenceWorkDir +
                     QStringLiteral("」を含むフォルダは参照用に開きます)"));
}

std::unique_ptr<CliBook> OpenCliBook(const QString& dir, const QString& workDir, bool rebuild, const QString& user) {
  const bool reference = OpensForReference(dir, workDir);
  auto cli = std::make_unique<CliBook>();
  // The book's lock first: a carry-forward or a saving command of another
  // process is waited for. A carry-forward that was stopped is then
  // finished or rolled back (never in a book read for reference).
  if (!reference) {
    // The wait callback prints how long it has waited out of kCliBookLockWait and returns true
    // each time.
    cli->lock = std::make_unique<TBookLock>(dir, kCliBookLockWait, [](int seconds) {
      PrintErr(BookLockWaitText(seconds, int(kCliBookLockWait.count())));
      return true;
    });
    // Not holding the lock refuses the command only when another process holds it; otherwise the
    // run goes on without a lock.
    if (!cli->lock->Locked() && cli->lock->HeldElsewhere()) throw CliUserError(cli->lock->Refusal());
    bool pendingOk = true;
    const QString pending = FinishPendingKurikoshi(dir, &pendingOk, workDir);
    // A false pendingOk turns the returned text into the refusal; with pendingOk true, a non-empty
    // text is only printed as a notice.
    if (!pendingOk) throw CliUserError(pending);
    if (!pending.isEmpty()) PrintErr(pending);
  }
  if (!QFileInfo(dir).isDir()) throw CliUserError(QStringLiteral("伝票フォルダが存在しません: ") + dir);
  cli->dir = dir;
  cli->reference = reference;
  cli->accounts.InitLst(ekk一般用);
  cli->book = std::make_unique<TBook>(cli->prompt, cli->status, cli->progress, cli->accounts, cli->aite);
  // A reference book always uses its own "WorkDir" sub-folder, whatever workDir was passed.
  QString work = reference ? JoinPath(dir, kReferenceWorkDir) : workDir;
  if (work.isEmpty()) {
    RemoveAbandonedCliTempDirs();
    // The QTemporaryDir is owned by CliBook, so it lives for the whole command; the book works in
    // its "work" child, which is why the sweep above accepts a folder holding only "work".
    cli->noWork = std::make_unique<QTemporaryDir>(CliTempDirTemplate());
    if (!cli->noWork->isValid())
      throw CliUserError(QStringLiteral("一時フォルダを作成できません: ") + cli->noWork->errorString());
    work = cli->noWork->filePath(QStringLiteral("work"));
  }
  cli->book->SetFolders({FolderSetting(dir), FolderSetting(work), reference});
  cli->book->SetInputUserName(user.isEmpty() ? CliInputUserName() : user);
  const RBookResult r = cli->book->OpenBook(false, rebuild);
  if (!r.mbOk) throw CliUserError(r.msFatal);
  // PostLoad runs only on a normal open, not after a rebuild, and each failure's message becomes a
  // CliUserError.
  if (!rebuild) {
    const RBookResult post = cli->book->PostLoad();
    if (!post.mbOk) throw CliUserError(post.msFatal);
  }
  return cli;
}
