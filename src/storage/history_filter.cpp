/*
 * Sorts record actions into the coarser kinds a view filters by, tests one record against a
 * filter, gathers the records of one file across its renames, and lists the input users.
 * HistRecordsOfFile walks the records from the end, adding to its sets of names and stems whenever
 * it meets a rename. In that way, earlier records under a name the file used to have count as its
 * own. Image records are matched by the stem of their folder, not by name.
 */
#include "storage/history_filter.h"

#include <QSet>

#include "storage/history_scan.h"

namespace {

// "X.DEN" and "X.FLDR" of one voucher share the stem "X".
QString StemOf(const QString& name) {
  // Only the last extension is dropped, and a name with no dot stays whole: "X.DEN" gives "X".
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? name : name.left(dot);
}

}  // namespace

EHistKind HistKindOf(const QString& action) {
  if (action == hist::kAdd) return EHistKind::Add;
  if (action == hist::kChange) return EHistKind::Change;
  if (action == hist::kInvalidate) return EHistKind::Invalidate;
  if (action == hist::kRestore) return EHistKind::Restore;
  if (action == hist::kDelete) return EHistKind::Delete;
  if (action == hist::kImageAdd || action == hist::kImageRemove) return EHistKind::Image;
  if (action == hist::kItemAdd || action == hist::kItemChange || action == hist::kItemDelete) return EHistKind::Item;
  if (action == hist::kAccounts) return EHistKind::Accounts;
  // Any action not listed, such as begin, base or carry-forward, falls to Other.
  return EHistKind::Other;
}

QString HistKindText(EHistKind kind) {
  static const QStringList texts = {QStringLiteral("すべて"),   QStringLiteral("追加"),
                                    QStringLiteral("変更"),     QStringLiteral("無効化"),
                                    QStringLiteral("有効化"),   QStringLiteral("削除"),
                                    QStringLiteral("イメージ"), QStringLiteral("固定資産台帳"),
                                    QStringLiteral("勘定科目"), QStringLiteral("開始・繰越など")};
  // The texts follow the enum's order; an index out of range gives an empty string.
  return texts.value(static_cast<int>(kind));
}

bool HistRecordPasses(const RHistRecord& r, const RHistFilter& filter) {
  if (filter.meKind != EHistKind::All && HistKindOf(r.msAction) != filter.meKind) return false;
  if (!filter.msUser.isEmpty() && r.msUser != filter.msUser) return false;
  // When either bound is set, a record with no valid day fails.
  if (filter.mdFrom.isValid() || filter.mdTo.isValid()) {
    const QDate day = HistRecordDate(r);
    if (!day.isValid()) return false;
    if (filter.mdFrom.isValid() && day < filter.mdFrom) return false;
    if (filter.mdTo.isValid() && day > filter.mdTo) return false;
  }
  return !filter.mbLateOnly || IsLateHistEntry(r, filter.miLateMonths);
}

QVector<int> HistRecordsOfFile(const QVector<RHistRecord>& records, const QString& relPath) {
  // Walking back from the last record: a record leaving one of the file's
  // names belongs to it, and the name it came from becomes one of them.
  QSet<QString> names = {relPath};
  QSet<QString> stems = {StemOf(relPath)};
  QVector<int> found;
  // Walking backwards means a name learnt from a rename only applies to records before that
  // rename.
  for (qsizetype i = records.size() - 1; i >= 0; --i) {
    const RHistRecord& r = records[i];
    const bool image = IsHistImagePath(r.msFile);
    // An image of "X.DEN" lies in "X.FLDR", and both share the stem "X". Image records never add
    // names.
    const bool mine = image ? stems.contains(StemOf(HistImageFolderOf(r.msFile))) : names.contains(r.msFile);
    if (!mine) continue;
    // Prepending keeps the indexes in ascending file order.
    found.prepend(static_cast<int>(i));
    if (!image && !r.msFrom.isEmpty()) {
      names.insert(r.msFrom);
      stems.insert(StemOf(r.msFrom));
    }
  }
  return found;
}

QStringList HistUsers(const QVector<RHistRecord>& records) {
  QSet<QString> users;
  for (const RHistRecord& r : records) {
    if (!r.msUser.isEmpty()) users.insert(r.msUser);
  }
  // Sorted because the QSet's order is arbitrary.
  QStringList list(users.begin(), users.end());
  list.sort();
  return list;
}
