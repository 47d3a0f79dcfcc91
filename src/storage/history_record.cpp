/*
 * Turns records into TAB-separated key=value lines with escaped values, reads such lines back, and
 * computes the hash chain. HistBodyLine writes the fields in a fixed order. HistChainedLine adds
 * prev, hashes the result and appends sha256. ExpectedHistHash hashes again the part of a line
 * before its last sha256 field, so a line is checked against exactly the bytes that were hashed.
 * The parser takes fields in any order and ignores unknown keys.
 */
#include "storage/history_record.h"

#include <QCryptographicHash>
#include <QDateTime>

namespace {

const QLatin1Char kTab('\t');
// The leading TAB keeps "new-sha256=" and "old-sha256=" from matching, and escaped values hold no
// TAB.
const QString kHashKey = QStringLiteral("\tsha256=");

void Field(QString& line, const char* key, const QString& value, bool always = false) {
  // Empty optional fields are left out, while required ones are written even when empty, as
  // "user=".
  if (value.isEmpty() && !always) return;
  if (!line.isEmpty()) line += kTab;
  line += QLatin1String(key);
  line += QLatin1Char('=');
  line += EscapeHistValue(value);
}

}  // namespace

QString EscapeHistValue(const QString& value) {
  QString out;
  // Leaves room for about one escape in sixteen characters.
  out.reserve(value.size() + value.size() / 16);
  for (const QChar c : value) {
    switch (c.unicode()) {
      case '\\': out += QStringLiteral("\\\\"); break;
      case '\t': out += QStringLiteral("\\t"); break;
      case '\r': out += QStringLiteral("\\r"); break;
      case '\n': out += QStringLiteral("\\n"); break;
      default: out += c;
    }
  }
  return out;
}

QString UnescapeHistValue(QStringView value) {
  QString out;
  out.reserve(value.size());
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value[i];
    // A backslash at the very end is kept as it is.
    if (c != QLatin1Char('\\') || i + 1 == value.size()) {
      out += c;
      continue;
    }
    const QChar n = value[++i];
    // Any other escaped character stands for itself, so a doubled backslash gives one backslash.
    out += n == QLatin1Char('t')   ? QChar('\t')
           : n == QLatin1Char('r') ? QChar('\r')
           : n == QLatin1Char('n') ? QChar('\n')
                                   : n;
  }
  return out;
}

QString HistBodyLine(const RHistRecord& r) {
  QString line;
  // The order is fixed because the hash covers the exact text.
  Field(line, "seq", QString::number(r.miSeq), true);
  Field(line, "time", r.msTime, true);
  Field(line, "user", r.msUser, true);
  Field(line, "host", r.msHost, true);
  Field(line, "action", r.msAction, true);
  Field(line, "file", r.msFile);
  Field(line, "from", r.msFrom);
  Field(line, "number", r.msNumber);
  Field(line, "date", r.msDate);
  Field(line, "old-sha256", r.msOldHash);
  Field(line, "new-sha256", r.msNewHash);
  Field(line, "note", r.msNote);
  Field(line, "step", r.msStep);
  Field(line, "old", r.msOld);
  Field(line, "new", r.msNew);
  return line;
}

QString HistChainedLine(RHistRecord& r, const QString& prev) {
  r.msPrev = prev;
  QString line = HistBodyLine(r);
  Field(line, "prev", prev, true);
  // The hash covers body plus prev, exactly what precedes kHashKey in the returned line.
  r.msHash = Sha256Hex(line.toUtf8());
  return line + kHashKey + r.msHash;
}

bool ParseHistLine(QStringView line, RHistRecord& r, bool withContent) {
  // Resets r so that fields from an earlier parse do not carry over.
  r = RHistRecord();
  bool seq = false;
  for (QStringView f : line.split(kTab)) {
    const qsizetype eq = f.indexOf(QLatin1Char('='));
    // Fields with no '=' or an empty key are skipped.
    if (eq <= 0) continue;
    const QStringView key = f.left(eq);
    // Skipped before unescaping, which saves the work on long content.
    if (!withContent && (key == u"old" || key == u"new")) continue;
    const QString value = UnescapeHistValue(f.mid(eq + 1));
    // When a key repeats, the last value wins; seq records whether the last seq parsed as a
    // number.
    if (key == u"seq") {
      r.miSeq = value.toLongLong(&seq);
    } else if (key == u"time") {
      r.msTime = value;
    } else if (key == u"user") {
      r.msUser = value;
    } else if (key == u"host") {
      r.msHost = value;
    } else if (key == u"action") {
      r.msAction = value;
    } else if (key == u"file") {
      r.msFile = value;
    } else if (key == u"from") {
      r.msFrom = value;
    } else if (key == u"number") {
      r.msNumber = value;
    } else if (key == u"date") {
      r.msDate = value;
    } else if (key == u"old-sha256") {
      r.msOldHash = value;
    } else if (key == u"new-sha256") {
      r.msNewHash = value;
    } else if (key == u"note") {
      r.msNote = value;
    } else if (key == u"step") {
      r.msStep = value;
    } else if (key == u"old") {
      r.msOld = value;
    } else if (key == u"new") {
      r.msNew = value;
    } else if (key == u"prev") {
      r.msPrev = value;
    } else if (key == u"sha256") {
      r.msHash = value;
    }
  }
  // A line counts as a record only with a numeric seq and a non-empty action.
  return seq && !r.msAction.isEmpty();
}

QString ExpectedHistHash(QStringView line) {
  const qsizetype at = line.lastIndexOf(kHashKey);
  if (at < 0) return QString();
  return Sha256Hex(line.left(at).toUtf8());
}

QString Sha256Hex(const QByteArray& bytes) {
  // toHex gives lower-case hex.
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString HistNow() {
  const QDateTime now = QDateTime::currentDateTime();
  // Converting to an explicit offset makes the ISO text carry the UTC offset.
  return now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODateWithMs);
}
