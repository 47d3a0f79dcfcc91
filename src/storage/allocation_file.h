// The business shares of mixed expenses (家事按分): for an expense account
// that is partly private (rent, electricity, phone, a car), the share in
// percent that is a business expense, from a day on, and the household
// account (an account of kind 事業主貸, such as 住居･光熱) that takes the
// private share at the year end.
//
// The table is kept with the book in the voucher folder, in the file
// "$KAJIANBUN.DAT" (UTF-8 with a byte-order mark, CR LF lines), so every user
// of a shared book reads the same shares. Lines of four TAB-separated fields:
//
//   account  from-day  business share in percent  household account
//
// from-day is "yyyy/mm/dd", or empty for "from the start"; the share is 0 to
// 100 with up to four decimals, or empty on a line that only names the
// household account. Lines starting with "#" and empty lines are skipped; the
// program writes one "#" heading line. docs/household-share.md describes the
// file for users.
//
// Plain data and file functions; no locking here (the year-end run holds the
// book's lock around reading the table and booking).
#pragma once

#include <QString>
#include <QVector>

#include "core/types.h"

inline const QString kAllocationFileName = QStringLiteral("KAJIANBUN.DAT");

// 100 % in the money units a share is kept in.
inline constexpr Money kWholeShare = 100 * kMoneyScale;

// A business share in effect from a day on.
struct RBusinessShare {
  TDateTime mtFrom = 0;  // whole day; 0: from the start
  Money myPercent = 0;   // 0 .. kWholeShare (60 % is 600000)
  friend bool operator==(const RBusinessShare&, const RBusinessShare&) = default;
};

struct RAccountAllocation {
  QString msAccount;               // the expense account's name
  QVector<RBusinessShare> shares;  // by mtFrom ascending, each day once
  QString msCategory;              // household account; empty: the default
  friend bool operator==(const RAccountAllocation&, const RAccountAllocation&) = default;
};

struct RAllocations {
  QVector<RAccountAllocation> accounts;  // in the order first set
  friend bool operator==(const RAllocations&, const RAllocations&) = default;
};

// The entry of account (exact name); nullptr when none.
RAccountAllocation* FindAllocation(RAllocations& table, const QString& account);
const RAccountAllocation* FindAllocation(const RAllocations& table, const QString& account);
// Sets the share from a day on (0: from the start), replacing a share of
// the same day; adds the account when it has no entry.
void SetBusinessShare(RAllocations& table, const QString& account, Money percent, TDateTime from);
// Removes the share of that day (from < 0: every share of the account);
// the entry goes when it keeps neither a share nor a household account.
// False when there was nothing to remove.
bool RemoveBusinessShare(RAllocations& table, const QString& account, TDateTime from);
// Sets the household account that takes the private share.
void SetAllocationCategory(RAllocations& table, const QString& account, const QString& category);
// The business share in effect on day; -1 when no share is set for it
// (before the first from-day: the whole amount is business).
Money BusinessShareOn(const RAccountAllocation& a, TDateTime day);

// A percent text ("60", "33.5") as share units; false when it is not a
// number from 0 to 100 with at most four decimals.
bool ParseSharePercent(const QString& text, Money& percent);
// "60%" / "33.5%".
QString SharePercentText(Money percent);

// The file's text, and reading it back. ParseAllocationText answers false
// with error naming the line when a line is not of the form above.
QString AllocationText(const RAllocations& table);
bool ParseAllocationText(const QString& text, RAllocations& table, QString* error = nullptr);

// Reads the table of the book in voucherDir: an empty table when there is
// no file. False with error (naming the file) when it cannot be read or a
// line is malformed.
bool ReadAllocationFile(const QString& voucherDir, RAllocations& table, QString* error = nullptr);
// Writes the table whole or not at all, keeping the previous file as ".BAK".
// Nothing is written in reference mode (false). False with error on failure.
bool WriteAllocationFile(const QString& voucherDir, const RAllocations& table, bool referenceMode,
                         QString* error = nullptr);
