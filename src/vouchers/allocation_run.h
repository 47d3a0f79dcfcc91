// The year-end run of the business shares (家事按分): for every expense
// account of the business-share table (storage/allocation_file.h) the private
// part of the year's postings moves to a household account, as one 振期末
// voucher dated 31 December of the year with one line: debit the household
// account (kind 事業主貸, allocation_category.h) / credit the expense account,
// both with the private share.
//
// The private share is the sum over the year's postings to the account of
// amount × (100 − business share on the posting's day) %, rounded down to
// the yen once for the year (never below 0); a posting before the first
// from-day of the account's shares is wholly business.
//
// The run finds its own vouchers again by the mark in their line's summary,
// "《家事按分::" + account + "》" (the way the ledger's vouchers carry their
// tag), so a rerun books nothing when the shares and postings are unchanged.
// When they changed, the run brings its vouchers in step: its one voucher of
// the year is changed in place while it may still be changed (not yet saved
// as checked); a fixed one is cancelled by its red voucher (dated as it is)
// and a new one made. Red vouchers the user made of the run's vouchers carry
// the mark too and are counted.
//
// Planning only reads the book; applying changes the in-memory lists through
// the voucher operations; RunAllocation does both under the book's lock and
// saves through the caller's save. Called on the thread that owns the book.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <chrono>
#include <functional>

#include "core/types.h"
#include "storage/allocation_file.h"
#include "vouchers/denpyo_ops.h"

// The mark of the run's vouchers for an expense account.
QString AllocationTag(const QString& account);

struct RAllocationRow {
  QString msAccount;     // the expense account (current name)
  QString msCategory;    // the household account debited
  QString msShares;      // the shares that apply to the year, as text
  Money myTotal = 0;     // the year's postings (debits less credits), the run's own left out
  Money myPrivate = 0;   // the private share the shares give now
  Money myBusiness = 0;  // myTotal − myPrivate
  Money myBooked = 0;    // the private share the run's vouchers book now
  bool mbInStep = true;  // booked equals private, wholly on msCategory
  // The run's vouchers of the year not cancelled by a red voucher.
  QVector<PIDDenpyo> live;
  bool mbHasRed = false;  // some of the run's vouchers were cancelled
};

struct RAllocationPlan {
  int miYear = 0;
  TDateTime mtClosing = 0;       // 31 December of the year
  QVector<RAllocationRow> rows;  // in the order of the account list
  // Accounts of the table the run leaves alone, each with why.
  QStringList problems;
  bool InStep() const;
};

// Why an account cannot have a business share (empty: it can): it must be a
// listed expense account (kind 経費) other than 減価償却費, whose private
// share the fixed-asset ledger sets per asset.
QString AllocationRefusal(TBook& book, const QString& account);

// What the shares give for year, and what the run's vouchers book now.
RAllocationPlan PlanAllocation(TBook& book, const RAllocations& table, int year);

// The voucher the run books for a row (no number yet).
RDenpyo AllocationVoucher(const RAllocationPlan& plan, const RAllocationRow& row);

struct RAllocationResult {
  bool mbOk = false;
  QString msMessage;  // why nothing was done (with mbOk false)
  RAllocationPlan plan;
  int miMade = 0;      // new vouchers
  int miChanged = 0;   // vouchers changed in place
  int miReversed = 0;  // red vouchers made
  QVector<PIDDenpyo> touched;
  int Count() const { return miMade + miChanged + miReversed; }
};

// Brings the run's vouchers of every row not in step in line with the plan
// (see above). The vouchers are made entered (not waiting for a check); the
// book is not saved. Raises ETallyoError "#043" when the voucher list does
// not end in its new-input row.
RAllocationResult ApplyAllocation(TDenpyoOps& ops, const RAllocationPlan& plan);

// The whole run: takes the book's lock (waiting up to lockWait; within one
// process it is shared, so a command holding it may call this), refuses a
// book whose voucher folder holds voucher files this book has not read
// (another user saved meanwhile: the work files are to be rebuilt first),
// reads the table, plans, applies, and when something changed calls save
// while still holding the lock. mbOk false with msMessage when it could not
// run or save failed (the changes made stay in the lists, unsaved).
RAllocationResult RunAllocation(TDenpyoOps& ops, int year, std::chrono::milliseconds lockWait,
                                const std::function<bool()>& save);

// The status text of a run: "家事按分: N件の伝票を追加、M件を変更" or that
// nothing changed.
QString AllocationRunStatus(const RAllocationResult& r);
