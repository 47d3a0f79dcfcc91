// Opening a book for a command, as the program's start does.
#pragma once

#include <QTemporaryDir>
#include <memory>

#include "book/book.h"
#include "cli/command.h"
#include "storage/book_lock.h"

struct CliBook {
  // The book's lock, held for the whole command (none for a reference book,
  // or where no lock file can be made): released last.
  std::unique_ptr<TBookLock> lock;
  CliPrompt prompt;
  NullStatus status;
  NullProgress progress;
  TKamokuLst accounts;
  KamokuAiteMap aite;
  // Stands in for a missing work folder: made only when none is given, in
  // the system's temporary folder under a name holding this process's id
  // (CliTempDirTemplate), so that what a killed run left can be told apart.
  std::unique_ptr<QTemporaryDir> noWork;
  std::unique_ptr<TBook> book;
  QString dir;             // the voucher folder as given
  bool reference = false;  // read as a reference book: never changed
};

// A folder that holds the sub-folder "WorkDir" is read as a reference book
// (the archive of a finished year, or a book kept for reference), with the
// work files of that sub-folder, as the program's reference start reads
// it: when no work folder is given or the one given is that sub-folder.
bool OpensForReference(const QString& dir, const QString& workDir);
// Commands that change the book refuse a book read for reference (exit 2).
void RefuseReferenceChange(const CliBook& cli);

// How long a command waits for the book's lock held by another process (a
// carry-forward, a command matching and saving vouchers) before it refuses;
// it tells the user once a second that it waits, as the network wait does.
inline constexpr std::chrono::seconds kCliBookLockWait{30};

// Opens the book of voucher folder dir with the work files of workDir when
// given (else reading every voucher file), or for reference (see above). rebuild ignores the work files.
// Throws CliUserError with the program's message when the load fails.
// user: the input-user name of the run (empty: the logon user).
std::unique_ptr<CliBook> OpenCliBook(const QString& dir, const QString& workDir, bool rebuild = false,
                                     const QString& user = QString());
// "tallyo-cli-<process id>-XXXXXX" in the system's temporary folder.
QString CliTempDirTemplate();
// Removes the folders of CliTempDirTemplate's form in the system's
// temporary folder whose process no longer runs (and that are older than a
// moment: another computer may share the folder); other names are left.
void RemoveAbandonedCliTempDirs();

// The input-user name of this process: the logon user.
QString CliInputUserName();

// A voucher as list prints it: kind, date, number, total, file.
QString ListLine(const RIDDenpyo& e);
