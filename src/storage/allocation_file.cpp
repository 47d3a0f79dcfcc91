/*
 * Keeps the business-share table of mixed expenses in memory and turns it into the file text and
 * back. Edits go through EntryOf, which adds an account on first use. The removal functions drop
 * an entry once it holds neither shares nor a household account. AllocationText writes one line
 * per share, or one bare line for an account without shares, repeating the household account on
 * each. ParseAllocationText rebuilds the table by feeding each line to the same setters, and the
 * read and write functions add the file lookup, encoding, backup and the reference-mode refusal.
 */
#include "storage/allocation_file.h"

#include <algorithm>

#include "core/dates.h"
#include "core/file_util.h"
#include "core/numbers.h"
#include "storage/data_files.h"

namespace {

// Written as the first line; parsing skips it like any line starting with "#".
const QString kHeading = QStringLiteral("#科目\t適用開始日\t事業割合(%)\t家計科目");
const QString kCrLf = QStringLiteral("\r\n");
// More fields than this is an error. Fewer are accepted, because f.value gives an empty string for
// a missing field.
constexpr int kFields = 4;

bool EntryEmpty(const RAccountAllocation& a) { return a.shares.isEmpty() && a.msCategory.isEmpty(); }

// The reference points into table.accounts and stays valid only until the vector next grows.
RAccountAllocation& EntryOf(RAllocations& table, const QString& account) {
  if (RAccountAllocation* a = FindAllocation(table, account)) return *a;
  table.accounts.push_back({account, {}, {}});
  return table.accounts.back();
}

QString LineProblem(int lineNo, const QString& what) {
  return QString::number(lineNo) + QStringLiteral("行目: ") + what;
}

}  // namespace

RAccountAllocation* FindAllocation(RAllocations& table, const QString& account) {
  for (RAccountAllocation& a : table.accounts) {
    if (a.msAccount == account) return &a;
  }
  return nullptr;
}

const RAccountAllocation* FindAllocation(const RAllocations& table, const QString& account) {
  // The const overload reuses the non-const search; nothing is changed through the cast.
  return FindAllocation(const_cast<RAllocations&>(table), account);
}

void SetBusinessShare(RAllocations& table, const QString& account, Money percent, TDateTime from) {
  RAccountAllocation& a = EntryOf(table, account);
  const TDateTime day = DateOf(from);
  // lower_bound finds the first share not before day, which keeps shares ascending with each day
  // once. A share of the same day is overwritten; otherwise the new one is inserted before the
  // found share. With shares from days 0 and D2, setting a day D1 between them inserts it at index
  // 1.
  auto at = std::lower_bound(a.shares.begin(), a.shares.end(), day,
                             [](const RBusinessShare& s, TDateTime d) { return s.mtFrom < d; });
  if (at != a.shares.end() && at->mtFrom == day) {
    at->myPercent = percent;
  } else {
    a.shares.insert(at, RBusinessShare{day, percent});
  }
}

bool RemoveBusinessShare(RAllocations& table, const QString& account, TDateTime from) {
  RAccountAllocation* a = FindAllocation(table, account);
  if (!a) return false;
  const qsizetype before = a->shares.size();
  // Any negative from clears every share of the account.
  if (from < 0) {
    a->shares.clear();
  } else {
    const TDateTime day = DateOf(from);
    a->shares.removeIf([day](const RBusinessShare& s) { return s.mtFrom == day; });
  }
  // Measured before the entry may be removed, since removeIf on table.accounts leaves a dangling.
  const bool removed = a->shares.size() != before;
  // An entry that still names a household account is kept even with no shares left.
  if (EntryEmpty(*a)) table.accounts.removeIf([&](const RAccountAllocation& e) { return e.msAccount == account; });
  return removed;
}

void SetAllocationCategory(RAllocations& table, const QString& account, const QString& category) {
  RAccountAllocation& a = EntryOf(table, account);
  a.msCategory = category;
  // Setting an empty category on an account without shares drops the entry, including one EntryOf
  // has just added.
  if (EntryEmpty(a)) table.accounts.removeIf([&](const RAccountAllocation& e) { return e.msAccount == account; });
}

Money BusinessShareOn(const RAccountAllocation& a, TDateTime day) {
  // The loop relies on ascending order: the last share with mtFrom <= day wins, and the first
  // later share ends the search. With 50% from day 0 and 60% from day D, any day before D gives
  // 50% and D itself gives 60%; with no share at or before day, -1 stays.
  Money share = -1;
  for (const RBusinessShare& s : a.shares) {
    if (s.mtFrom > day) break;
    share = s.myPercent;
  }
  return share;
}

bool ParseSharePercent(const QString& text, Money& percent) {
  QString t = text.trimmed();
  // One trailing "%" is accepted, so "60%" and "60" read alike.
  if (t.endsWith(QLatin1Char('%'))) t.chop(1);
  Money value = 0;
  // The value is in share units, so the bounds are 0 and kWholeShare, both included.
  if (t.isEmpty() || !TryStrToCurr(t, value) || value < 0 || value > kWholeShare) return false;
  percent = value;
  return true;
}

QString SharePercentText(Money percent) { return CurrToStr(percent) + QLatin1Char('%'); }

// An account without shares gets empty from-day and share fields. The household account is
// repeated on every share line, so parsing sets it again to the same value.
QString AllocationText(const RAllocations& table) {
  QString text = kHeading + kCrLf;
  for (const RAccountAllocation& a : table.accounts) {
    if (a.shares.isEmpty()) {
      text += QStringList{a.msAccount, QString(), QString(), a.msCategory}.join(QLatin1Char('\t')) + kCrLf;
      continue;
    }
    for (const RBusinessShare& s : a.shares) {
      text += QStringList{a.msAccount, DateToStrYMD(s.mtFrom), CurrToStr(s.myPercent), a.msCategory}.join(
                  QLatin1Char('\t')) +
              kCrLf;
    }
  }
  return text;
}

bool ParseAllocationText(const QString& text, RAllocations& table, QString* error) {
  // Cleared first; after a failure the table holds the lines before the failing one.
  table = {};
  // Splitting on LF and then dropping one trailing CR reads both CR LF and LF files.
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (int i = 0; i < lines.size(); ++i) {
    QString line = lines[i];
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    // Only a "#" in the very first column marks a comment; an indented "#" is parsed as data.
    if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    const QStringList f = line.split(QLatin1Char('\t'));
    auto fail = [&](const QString& what) {
      if (error) *error = LineProblem(i + 1, what);
      return false;
    };
    if (f.size() > kFields) return fail(QStringLiteral("項目が多すぎます"));
    const QString account = f.value(0).trimmed();
    const QString fromText = f.value(1).trimmed();
    const QString shareText = f.value(2).trimmed();
    const QString category = f.value(3).trimmed();
    if (account.isEmpty()) return fail(QStringLiteral("科目がありません"));
    // An empty from-day gives 0, "from the start". A non-empty text that also gives 0 is taken as
    // an unreadable date.
    const TDateTime from = StrToDateYMD(fromText);
    if (!fromText.isEmpty() && from == 0) return fail(QStringLiteral("日付が正しくありません: ") + fromText);
    // The household account is set before the share is checked, so a line of account and household
    // account alone is valid.
    if (!category.isEmpty()) SetAllocationCategory(table, account, category);
    if (shareText.isEmpty()) {
      // A from-day without a share is an error, and so is a line naming only the account.
      if (!fromText.isEmpty()) return fail(QStringLiteral("事業割合がありません"));
      if (category.isEmpty()) return fail(QStringLiteral("事業割合も家計科目もありません"));
      continue;
    }
    Money percent = 0;
    if (!ParseSharePercent(shareText, percent)) return fail(QStringLiteral("事業割合は0から100の数です: ") + shareText);
    SetBusinessShare(table, account, percent, from);
  }
  return true;
}

bool ReadAllocationFile(const QString& voucherDir, RAllocations& table, QString* error) {
  table = {};
  ETextEncoding encoding;
  const QString path = DataFileForRead(voucherDir, kAllocationFileName, encoding);
  // No file is not an error: the table stays empty and reading succeeds.
  if (path.isEmpty()) return true;
  QString text;
  QString why;
  if (!ReadTextFile(path, encoding, text, &why) || !ParseAllocationText(text, table, &why)) {
    if (error)
      *error =
          QStringLiteral("家事按分ファイルを読めません:") + path + kCrLf + QLatin1Char('(') + why + QLatin1Char(')');
    return false;
  }
  return true;
}

bool WriteAllocationFile(const QString& voucherDir, const RAllocations& table, bool referenceMode, QString* error) {
  // Refused before any file lookup. After this, referenceMode is false for the call below.
  if (referenceMode) {
    if (error) *error = QStringLiteral("参照モードでは変更出来ません。");
    return false;
  }
  ETextEncoding encoding;
  const QString path = DataFileForWrite(voucherDir, kAllocationFileName, encoding, referenceMode);
  QString why;
  // EKeepBackup::Yes keeps the previous file.
  if (WriteTextFile(path, encoding, AllocationText(table), &why, EKeepBackup::Yes)) return true;
  if (error)
    *error =
        QStringLiteral("ファイルの書き込みに失敗しました:") + path + kCrLf + QLatin1Char('(') + why + QLatin1Char(')');
  return false;
}
