/*
 * Keeps the statement information as a map from key to value and moves it to and from a text file
 * of "key=value" lines. Set is the checked way in: it accepts only the single keys and
 * "field:name" keys of the known fields, and tests each value with CheckValue. Load takes every
 * well-formed line unchecked. Values are escaped on Save and unescaped on Load, so multi-line text
 * fits on one line. The typed getters read the map and fall back to defaults when an entry is
 * unset or unreadable.
 */
#include "workbook/statement_info.h"

#include <QDir>
#include <QFileInfo>

#include "storage/data_files.h"

namespace {

const QString kForm = QStringLiteral("様式");
const QString kDeduction = QStringLiteral("控除額");
const QString kFees = QStringLiteral("報酬の科目");
const QString kDefaultFeeAccount = QStringLiteral("支払報酬");
constexpr int kDefaultDeduction = 65;
constexpr int kMaxAge = 150;
constexpr int kMaxMonths = 12;

QString Escaped(const QString& value) {
  QString out = value;
  // Backslashes are doubled before line breaks become "\n", so the backslashes those replacements
  // add are not doubled again. CRLF is replaced before a lone LF so that no stray CR is left
  // behind.
  out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  out.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
  out.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
  return out;
}

QString Unescaped(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (qsizetype i = 0; i < value.size(); ++i) {
    if (value[i] == QLatin1Char('\\') && i + 1 < value.size()) {
      const QChar next = value[++i];
      // A backslash takes the next character literally, except "n", which becomes a line break. So
      // C:\\new in the file reads back as C:\new. A backslash at the very end of the value is kept
      // as it is.
      out += next == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : next;
    } else {
      out += value[i];
    }
  }
  return out;
}

bool IsWholeNumberIn(const QString& text, int low, int high) {
  bool ok = false;
  const int n = text.toInt(&ok);
  // toInt fails on "", on "3.5" and on numbers with other text around them, so those are refused
  // along with values out of range.
  return ok && n >= low && n <= high;
}

// The reason a value does not fit its key, or "".
QString CheckValue(const QString& key, const QString& field, const QString& value) {
  if (key == kForm && !QStringList{"一般用", "農業所得用", "両方"}.contains(value))
    return QStringLiteral("様式は 一般用・農業所得用・両方 のどれかです");
  if (key == kDeduction && !QStringList{"65", "55", "10", "0"}.contains(value))
    return QStringLiteral("控除額は 65・55・10・0 のどれかです(万円)");
  if (field == QStringLiteral("年齢") && !IsWholeNumberIn(value, 0, kMaxAge))
    return QStringLiteral("年齢は 0 から 150 までの整数です");
  if (field == QStringLiteral("従事月数") && !IsWholeNumberIn(value, 0, kMaxMonths))
    return QStringLiteral("従事月数は 0 から 12 までの整数です");
  if (field == QStringLiteral("借入金")) {
    bool ok = false;
    // The parsed number is not kept; only whether the text reads as a number matters.
    value.toDouble(&ok);
    if (!ok) return QStringLiteral("借入金は金額(数字)です");
  }
  return {};
}

}  // namespace

QString TStatementInfo::FileName() { return QStringLiteral("$決算書情報.txt"); }

QString TStatementInfo::PathIn(const QString& voucherFolder) { return QDir(voucherFolder).filePath(FileName()); }

const QStringList& TStatementInfo::SingleKeys() {
  static const QStringList keys{QStringLiteral("氏名"),
                                QStringLiteral("屋号"),
                                QStringLiteral("業種名"),
                                QStringLiteral("電話番号"),
                                kForm,
                                kDeduction,
                                QStringLiteral("特殊事情"),
                                kFees};
  return keys;
}

const QStringList& TStatementInfo::NamedFields() {
  static const QStringList fields{QStringLiteral("年齢"),    QStringLiteral("続柄"),   QStringLiteral("従事月数"),
                                  QStringLiteral("住所"),    QStringLiteral("借入金"), QStringLiteral("物件"),
                                  QStringLiteral("作付面積")};
  return fields;
}

bool TStatementInfo::Load(const QString& path, QString* error) {
  values_.clear();
  // values_ is cleared first, so a missing file leaves no entries from an earlier load.
  if (!QFileInfo::exists(path)) return true;
  QString text;
  if (!ReadTextFile(path, ETextEncoding::Utf8, text, error)) return false;
  for (QString line : text.split(QLatin1Char('\n'))) {
    // Splitting at LF and dropping a trailing CR reads files with either line ending.
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
    QString key;
    QString value;
    // Lines without "=" or with an empty key are skipped. A key that appears twice keeps its later
    // value.
    if (SplitKeyValue(line, key, value)) values_.insert(key, Unescaped(value));
  }
  return true;
}

bool TStatementInfo::Save(const QString& path, QString* error) const {
  QString text = QStringLiteral("; 青色申告決算書の入力 (tallyo-cli statement-info で編集できます)\r\n");
  for (auto it = values_.cbegin(); it != values_.cend(); ++it) {
    // Entries are written in the map's key order with CRLF line ends. Comment lines read by Load
    // are not kept; only the fixed header line is written.
    text += it.key() + QLatin1Char('=') + Escaped(it.value()) + QStringLiteral("\r\n");
  }
  return WriteTextFile(path, ETextEncoding::Utf8, text, error);
}

QString TStatementInfo::Set(const QString& key, const QString& value) {
  const qsizetype colon = key.indexOf(QLatin1Char(':'));
  const QString field = colon < 0 ? QString() : key.left(colon);
  // A single key takes no colon. A named key needs a known field and a non-empty name after the
  // colon: "年齢:" is refused, while "年齢:山田花子" is accepted.
  if (colon < 0 ? !SingleKeys().contains(key) : !NamedFields().contains(field) || colon + 1 >= key.size()) {
    return QStringLiteral("決算書情報にない項目です: ") + key;
  }
  // Removal is never checked, so an entry that would fail CheckValue can still be cleared.
  if (value.isEmpty()) {
    values_.remove(key);
    return {};
  }
  const QString reason = CheckValue(key, field, value);
  if (!reason.isEmpty()) return reason;
  values_.insert(key, value);
  return {};
}

QVector<QPair<QString, QString>> TStatementInfo::Entries() const {
  QVector<QPair<QString, QString>> out;
  for (auto it = values_.cbegin(); it != values_.cend(); ++it) out.append({it.key(), it.value()});
  return out;
}

EStatementForm TStatementInfo::Form(EKKType bookType) const {
  const QString form = Value(kForm);
  if (form == QStringLiteral("一般用")) return EStatementForm::General;
  if (form == QStringLiteral("農業所得用")) return EStatementForm::Farm;
  if (form == QStringLiteral("両方")) return EStatementForm::Both;
  // An unset or unknown 様式 falls back to the book's kind: a farm book gives Farm, and any other
  // book gives General.
  return bookType == ekk農業所得用 ? EStatementForm::Farm : EStatementForm::General;
}

int TStatementInfo::DeductionClass() const {
  bool ok = false;
  const int n = Value(kDeduction).toInt(&ok);
  // An unset entry fails to parse and gives 65; "0" is kept as 0.
  return ok ? n : kDefaultDeduction;
}

QStringList TStatementInfo::FeeAccounts() const {
  const QString set = Value(kFees);
  if (set.trimmed().isEmpty()) return {kDefaultFeeAccount};
  QStringList out;
  for (const QString& name : set.split(QLatin1Char(','))) {
    // Names are trimmed and empty pieces dropped, so "支払報酬, ,顧問料" gives two accounts.
    if (!name.trimmed().isEmpty()) out << name.trimmed();
  }
  return out;
}

bool SplitKeyValue(const QString& text, QString& key, QString& value) {
  const qsizetype at = text.indexOf(QLatin1Char('='));
  // Answers false when there is no "=" or it comes first. The key is trimmed, but the value is
  // kept exactly as it stands after the first "=", so "a = b=c" gives key "a" and value " b=c".
  if (at <= 0) return false;
  key = text.left(at).trimmed();
  value = text.mid(at + 1);
  return !key.isEmpty();
}
