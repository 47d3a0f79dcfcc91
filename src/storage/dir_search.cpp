#include "storage/dir_search.h"

#include <QDir>
#include <QRegularExpression>

namespace {

QString WildcardBody(const QString& wildcard) {
  QString re;
  for (QChar c : wildcard) {
    if (c == u'*') re += QStringLiteral(".*");
    else if (c == u'?') re += QLatin1Char('.');
    else re += QRegularExpression::escape(QString(c));
  }
  return re;
}

QRegularExpression PatternRegex(const QString& pattern) {
  const int dot = pattern.lastIndexOf(u'.');
  if (dot < 0) return QRegularExpression(QStringLiteral("^") + WildcardBody(pattern) + QStringLiteral("$"));
  // The base is matched as written, the extension in any letter case.
  return QRegularExpression(QStringLiteral("^") + WildcardBody(pattern.left(dot)) + QStringLiteral("(?i:") +
                            WildcardBody(pattern.mid(dot)) + QStringLiteral(")$"));
}

}  // namespace

QStringList FindFiles(const QString& folder, const QString& pattern) {
  const QRegularExpression re = PatternRegex(pattern);
  QStringList out;
  const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  for (const QString& name : names) {
    if (re.match(name).hasMatch()) out << name;
  }
  return out;
}

QString FindFirstFile(const QString& folder, const QString& pattern) {
  const QStringList found = FindFiles(folder, pattern);
  return found.isEmpty() ? QString() : found.first();
}

QString UpperExt(const QString& name) {
  const int dot = name.lastIndexOf(u'.');
  return dot < 0 ? QString() : name.mid(dot).toUpper();
}
