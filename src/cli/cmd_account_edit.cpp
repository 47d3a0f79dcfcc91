// tallyo-cli add-account and rename-account: the edits of the account
// settings window, with its checks and messages, applied to the book.
#include "accounts/kamoku_kinds.h"
#include "book/book_kamoku.h"
#include "cli/open_book.h"

namespace {

const char* const kAddUsage = "add-account DIR [--work WORKDIR] NAME --kind KIND [--title TITLE]";
const char* const kRenameUsage = "rename-account DIR [--work WORKDIR] OLD NEW";

// Questions about names in use get Yes: a renamed account keeps its used
// former names in its history.
class KeepHistoryPrompt : public IPrompt {
 public:
  // Answers idOK to a message that offers only OK, and idYes to every other question, so each
  // confirmation TKamokuEdit asks for is accepted.
  int ShowMessage(const QString&, int flags) override { return (flags & mb::ButtonMask) == mb::OK ? idOK : idYes; }
};

// Throws the usage error unless the positionals are exactly the folder plus the given number of
// names. Both commands take every option value before calling it.
QStringList DirAndNames(CliArgs& args, int names, const char* usage) {
  const QStringList positionals = args.Positionals();
  if (positionals.size() != 1 + names) throw CliUsageError(usage);
  return positionals;
}

// Runs the checks of acceptance, then writes the accounts and, with a work
// folder, the work files.
void Accept(CliBook& cli, TKamokuEdit& edit, bool withWork) {
  // Check runs before ApplyKamokuEdit, so a refused edit changes nothing. Saving comes only after
  // a successful apply, and only when a work folder was given.
  const RKamokuCheckFailure failure = edit.Check();
  if (failure.failed()) throw CliUserError(failure.msMessage);
  const RKamokuApplyResult applied = ApplyKamokuEdit(*cli.book, edit, cli.aite);
  if (!applied.mbOk) throw CliUserError(applied.msMessage);
  if (withWork && !cli.book->SaveBook(false)) throw CliUserError(QStringLiteral("保存に失敗しました。"));
}

// The book's accounts as the account settings window edits them.
struct AccountEdit {
  KeepHistoryPrompt prompt;
  TKamokuEdit edit;
  // prompt is declared before edit, so it is constructed first and is alive when edit is given it.
  // The lambda holds book by reference, so an AccountEdit must not outlive the book.
  explicit AccountEdit(TBook& book) : edit(prompt, [&book](const QString& name) { return UseSKam(book, name); }) {
    edit.AssingLst(book.Accounts());
    edit.SetKKType(book.Settings().meKKType);
  }
};

std::unique_ptr<CliBook> OpenForEdit(const QString& dir, const QString& work) {
  auto cli = OpenCliBook(dir, work);
  // Runs on opening, before any account is edited.
  RefuseReferenceChange(*cli);
  return cli;
}

int AddAccount(CliArgs& args) {
  const QString work = args.TakeValue(QStringLiteral("--work"));
  const QString kindText = args.TakeValue(QStringLiteral("--kind"));
  const QString title = args.TakeValue(QStringLiteral("--title"));
  const QStringList p = DirAndNames(args, 1, kAddUsage);
  const EKKind kind = KKindFromDispName(kindText);
  // An unselectable kind name is refused before the book is even opened.
  if (!TKamokuEdit::SelectableKinds().contains(kind)) {
    throw CliUserError(QStringLiteral("科目種別「") + kindText + QStringLiteral("」は指定出来ません。"));
  }
  auto cli = OpenForEdit(p[0], work);
  AccountEdit accounts(*cli->book);
  TKamokuEdit& edit = accounts.edit;
  const int row = edit.AddLin(edit.RowCount() - 1, false);
  edit.EditName(row, p[1]);
  edit.ChangeKind(row, kind);
  if (!title.isEmpty()) {
    // Asked after ChangeKind, because whether a row can take a title is checked on the row's new
    // kind.
    if (!edit.CanEditCap(row)) {
      throw CliUserError(QStringLiteral("科目種別「") + kindText + QStringLiteral("」には表題文字列がありません。"));
    }
    edit.SetCap(row, title);
  }
  Accept(*cli, edit, !work.isEmpty());
  // Prints the row's account name as it stands after the edit has been accepted.
  PrintOut(edit.Row(row).msSAKamoku);
  return kExitOk;
}

int RenameAccount(CliArgs& args) {
  const QString work = args.TakeValue(QStringLiteral("--work"));
  const QStringList p = DirAndNames(args, 2, kRenameUsage);
  auto cli = OpenForEdit(p[0], work);
  AccountEdit accounts(*cli->book);
  TKamokuEdit& edit = accounts.edit;
  const int row = edit.FindRow(p[1]);
  if (row < 0) throw CliUserError(QStringLiteral("科目「") + p[1] + QStringLiteral("」はありません。"));
  // Checked before EditName, so a built-in account is refused before its name is touched.
  if (!edit.CanEditName(row)) {
    throw CliUserError(QStringLiteral("科目「") + p[1] +
                       QStringLiteral("」は組込みの科目のため、名前を変更出来ません。"));
  }
  // The history of used former names is kept through the Yes answers that KeepHistoryPrompt gives
  // during Accept.
  edit.EditName(row, p[2]);
  Accept(*cli, edit, !work.isEmpty());
  PrintOut(edit.Row(row).msSAKamoku);
  return kExitOk;
}

}  // namespace

TALLYO_CLI_COMMAND(kAddUsage, "add an account", AddAccount);
TALLYO_CLI_COMMAND(kRenameUsage, "rename an account, keeping used names", RenameAccount);
