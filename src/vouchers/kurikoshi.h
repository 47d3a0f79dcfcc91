// The carry-forward (繰越処理) of a book to a new year, without windows:
// the starting conditions, the proposed archive folder and start date, and
// the routine that moves the finished year aside and starts the new one.
//
// No year is ever lost or split. The new voucher folder is built first in
// a staging folder beside the voucher folder (account and book settings
// files, the opening vouchers, the ledger items and, in provisional-closing
// mode, the vouchers after the closing), then two renames put the finished
// year in the archive and the staging folder in its place. A marker file
// beside the voucher folder records each phase; FinishPendingKurikoshi, run
// before a book is opened, finishes or rolls back a carry-forward that was
// stopped (kill, crash, full disk), so that the book found is either the old
// year whole or the archive whole and the new year with its opening
// vouchers. The new year's work files are written at the end (a save);
// when they are missing the load rebuilds them from the voucher folder.
//
// The routine holds the book's lock (storage/book_lock.h) for its whole
// run and refuses to start without it.
//
// Runs on the calling thread; the book, prompt and status are the caller's.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "balances/opening_balances.h"
#include "book/book.h"
#include "core/types.h"
#include "core/ui_interfaces.h"

// The marker and staging folder of a voucher folder ("D:/Books/DENPYO/"):
// "D:/Books/DENPYO.carry-forward" and "D:/Books/DENPYO.carry-forward.new".
QString KurikoshiMarkerPath(const QString& voucherDir);
QString KurikoshiStagingDir(const QString& voucherDir);

// The proposed archive: the voucher folder without its trailing delimiter,
// ".", and the book year text ("D:/Books/DENPYO.令和6").
QString DefaultArchiveDir(const QString& voucherDir, const QString& nendoText);
// 1 January of the year after the book year text's year.
TDateTime DefaultKurikoshiStart(const QString& nendoText);
// The entry beside path whose name is path's name in any letter case (a
// folder "DENPYO.R6" for "denpyo.r6"), as a case-insensitive file system
// would find it; empty when there is none.
QString ExistingInAnyCase(const QString& path);
// Why the archive folder cannot be used: it (or a name differing only in
// letter case) exists, it lies inside the voucher folder, or its parent is
// missing. Empty when it can be used.
QString ArchiveRefusal(const QString& voucherDir, const QString& archiveDir);

// The starting conditions that need no window: reference mode, the
// new-input row (#0099, raised), an unsaved book, the year-end checks
// (yearEndChecks answers false when one was answered No) and a provisional
// closing without marked voucher. Shows the message and answers false when
// the carry-forward may not start.
bool KurikoshiMayStart(TBook& book, IPrompt& prompt, IStatus& status, const std::function<bool()>& yearEndChecks);

// The whole-book balance rows as proposed opening balances (the current
// balances, the provisional ones in provisional-closing mode).
RKisyuZanInput KurikoshiProposal(const TBook& book, TDateTime start, bool zenkiKurikoshi);

struct RKurikoshiPlan {
  QString msArchiveDir;  // without trailing delimiter
  RKisyuZanInput mrInput;
  // With "「前期繰越」から開始。" ticked: the closing inventory vouchers are
  // carried over reversed.
  bool mbCarryInventory = true;
  // The program settings file copied into the archive's "WorkDir"; empty
  // when there is none.
  QString msProgramSettings;
};

// The points after which a test may stop the routine as a kill would.
enum class EKurikoshiStep {
  MarkerWritten,
  StagingFilled,
  VouchersStaged,
  MarkerStaged,
  YearArchived,
  NewYearInPlace,
  ArchiveFinished,
  NewYearSaved,
};
// Answers true to stop right there, leaving everything as it is.
using KurikoshiStopHook = std::function<bool(EKurikoshiStep)>;

struct RKurikoshiResult {
  bool mbOk = false;
  bool mbStopped = false;  // stopped by the hook
  QString msMessage;       // on failure: what went wrong and where the year is
  int miOpening = 0;       // opening vouchers made
  QStringList mlOpening;   // their list lines (kind, date, number, total, file)
};

// Moves the finished year to plan.msArchiveDir and starts the new year,
// then saves it. The book must have passed KurikoshiMayStart. On a failure
// the message says what state the folders are in; the book in memory is to
// be opened again then.
RKurikoshiResult KurikoshiSyori(TBook& book, IPrompt& prompt, IStatus& status, RKurikoshiPlan plan,
                                const KurikoshiStopHook& stop = {});

// Finishes or rolls back a carry-forward of the voucher folder that was
// stopped. Answers what it did (empty when nothing was pending); ok is
// false when the folders are in a state it does not know, the marker then
// kept. A carry-forward still running (another process holds the book's
// lock) is left alone: ok is false and the answer says who holds the lock.
// Every path of the marker must be the one this book's carry-forward makes
// (workDir: the book's work folder, empty when unknown); a marker naming
// any other is reported and nothing is touched.
QString FinishPendingKurikoshi(const QString& voucherDir, bool* ok = nullptr, const QString& workDir = QString());
