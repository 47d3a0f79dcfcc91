/*
 * Turns history records into what a person reads. Actions map to fixed labels. A file's content is
 * split into labelled fields: voucher text is parsed into header and per-line fields, and any
 * other text gives one field per line. The fields of the old and new content are matched by label
 * into before/after rows, and HistChanges filters those rows into a short list of changes.
 * IsLateHistEntry compares the time a record was written with the date of its voucher.
 */
#include "storage/history_view.h"

#include <QDateTime>
#include <QHash>

#include "core/dates.h"
#include "core/numbers.h"
#include "core/text_util.h"
#include "storage/den_file.h"
#include "storage/history_scan.h"

namespace {

const QString kUpdateStamp = QStringLiteral("更新日時");
const QString kUpdateUser = QStringLiteral("更新者");
const QString kArrow = QStringLiteral(" → ");

// Row indices count from zero but labels count from one: i = 1 gives "2行目" followed by the field
// name.
QString LineLabel(int i, const QString& what) { return QStringLiteral("%1行目 %2").arg(i + 1).arg(what); }

QVector<RHistField> VoucherFields(const QString& text) {
  RDenpyo d;
  TextToDenpyo(text, d);
  QVector<RHistField> f;
  f << RHistField{QStringLiteral("種別"), DenSyuToStr(d.meDenSyu)};
  // An unset date (zero) gives an empty value, so it compares equal to a field missing on the
  // other side, whose value is also empty.
  f << RHistField{QStringLiteral("日付"), d.mtToriBi > 0 ? DateToStrYMD(d.mtToriBi) : QString()};
  f << RHistField{QStringLiteral("番号"), d.msDenNo};
  f << RHistField{QStringLiteral("入力者"), d.msEntUName};
  f << RHistField{kUpdateUser, d.msUpdUName};
  f << RHistField{kUpdateStamp, d.mtUpdDateTime > 0 ? DateTimeToStamp(d.mtUpdDateTime) : QString()};
  for (int i = 0; i < d.mrMsi.size(); ++i) {
    const RDMeisai& m = d.mrMsi[i];
    f << RHistField{LineLabel(i, QStringLiteral("摘要")), m.msTekiyo};
    f << RHistField{LineLabel(i, QStringLiteral("借方科目")), m.mrK.Debit().msSKamoku};
    // A zero amount is shown as empty rather than as a number, so a side without an amount does
    // not show as a change.
    f << RHistField{LineLabel(i, QStringLiteral("借方金額")),
                    m.mrK.Debit().myKingaku ? CurrToStr(m.mrK.Debit().myKingaku) : QString()};
    f << RHistField{LineLabel(i, QStringLiteral("貸方科目")), m.mrK.Credit().msSKamoku};
    f << RHistField{LineLabel(i, QStringLiteral("貸方金額")),
                    m.mrK.Credit().myKingaku ? CurrToStr(m.mrK.Credit().myKingaku) : QString()};
  }
  return f;
}

QVector<RHistField> LineFields(const QString& text) {
  QVector<RHistField> f;
  // Empty lines are skipped, so line numbers count only non-empty lines.
  const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  for (int i = 0; i < lines.size(); ++i) {
    // Tabs become spaces so a tab-separated line reads as one value.
    f << RHistField{QStringLiteral("%1行目").arg(i + 1),
                    QString(lines[i]).replace(QLatin1Char('\t'), QLatin1Char(' '))};
  }
  return f;
}

}  // namespace

QString HistActionText(const QString& action) {
  static const QHash<QString, QString> texts = {
      {hist::kBegin, QStringLiteral("履歴開始")},
      {hist::kBase, QStringLiteral("開始時の内容")},
      {hist::kAdd, QStringLiteral("追加")},
      {hist::kChange, QStringLiteral("変更")},
      {hist::kInvalidate, QStringLiteral("無効化")},
      {hist::kRestore, QStringLiteral("有効化")},
      {hist::kDelete, QStringLiteral("削除")},
      {hist::kImageAdd, QStringLiteral("イメージ追加")},
      {hist::kImageRemove, QStringLiteral("イメージ削除")},
      {hist::kItemAdd, QStringLiteral("台帳項目追加")},
      {hist::kItemChange, QStringLiteral("台帳項目変更")},
      {hist::kItemDelete, QStringLiteral("台帳項目削除")},
      {hist::kAccounts, QStringLiteral("勘定科目の変更")},
      {hist::kCarryForward, QStringLiteral("繰越処理")},
  };
  // An action missing from the table is shown as its own code rather than as nothing.
  return texts.value(action, action);
}

QVector<RHistField> HistFields(const QString& relPath, const QString& text) {
  // No content (the old side of an addition, the new side of a removal) gives no fields, so every
  // row pairs with an empty value on the other side.
  if (text.isEmpty()) return {};
  if (IsHistVoucherFile(relPath)) return VoucherFields(text);
  return LineFields(text);
}

QVector<RHistFieldPair> HistFieldPairs(const RHistRecord& r) {
  // When the record moves a file, the old content is parsed by its former name, since the name
  // decides whether it is read as a voucher.
  const QVector<RHistField> before = HistFields(r.msFrom.isEmpty() ? r.msFile : r.msFrom, r.msOld);
  const QVector<RHistField> after = HistFields(r.msFile, r.msNew);
  QVector<RHistFieldPair> pairs;
  QHash<QString, int> at;
  for (const RHistField& f : before) {
    at.insert(f.msLabel, static_cast<int>(pairs.size()));
    pairs << RHistFieldPair{f.msLabel, f.msValue, QString(), false};
  }
  // New fields fill the row with the same label, and a label the old content lacked is appended at
  // the end. Example: a voucher going from two lines to three gets the third line's rows after all
  // the old rows.
  for (const RHistField& f : after) {
    const auto it = at.constFind(f.msLabel);
    if (it != at.cend()) {
      pairs[*it].msNew = f.msValue;
    } else {
      pairs << RHistFieldPair{f.msLabel, QString(), f.msValue, false};
    }
  }
  for (RHistFieldPair& p : pairs) p.mbChanged = p.msOld != p.msNew;
  return pairs;
}

QStringList HistChanges(const RHistRecord& r) {
  QStringList out;
  // Image records list only the hash of the bytes added or removed.
  if (r.msAction == hist::kImageAdd) return {QStringLiteral("SHA-256 ") + r.msNewHash};
  if (r.msAction == hist::kImageRemove) return {QStringLiteral("SHA-256 ") + r.msOldHash};
  // Begin and carry-forward records carry no content and show only their note.
  if (r.msAction == hist::kBegin || r.msAction == hist::kCarryForward)
    return r.msNote.isEmpty() ? out : QStringList{r.msNote};
  if (!r.msFrom.isEmpty() && r.msFrom != r.msFile) out << QStringLiteral("ファイル: ") + r.msFrom + kArrow + r.msFile;
  for (const RHistFieldPair& p : HistFieldPairs(r)) {
    if (!p.mbChanged || p.msLabel == kUpdateStamp || p.msLabel == kUpdateUser) continue;
    // A deletion lists no field rows, only the move line and the note.
    if (r.msAction == hist::kDelete || r.msAction == hist::kItemDelete) break;
    out << p.msLabel + QStringLiteral(": ") + p.msOld + kArrow + p.msNew;
  }
  if (!r.msNote.isEmpty()) out << QStringLiteral("(") + r.msNote + QStringLiteral(")");
  return out;
}

// A time that does not parse as ISO with milliseconds gives an invalid date.
QDate HistRecordDate(const RHistRecord& r) { return QDateTime::fromString(r.msTime, Qt::ISODateWithMs).date(); }

bool IsLateHistEntry(const RHistRecord& r, int months) {
  // Without a voucher date, or with a period of zero or less, nothing is late.
  if (r.msDate.isEmpty() || months <= 0) return false;
  if (r.msAction != hist::kAdd && r.msAction != hist::kChange && r.msAction != hist::kRestore) return false;
  const QDate voucher = QDate::fromString(r.msDate, QStringLiteral("yyyy/MM/dd"));
  const QDate entered = HistRecordDate(r);
  // The comparison is strict. With months = 2, a voucher dated on the 15th is late when entered on
  // the 16th of the month two months later, but not on the 15th.
  return voucher.isValid() && entered.isValid() && entered > voucher.addMonths(months);
}
