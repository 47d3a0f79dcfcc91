/*
 * Reads and writes the book's account file. ReadKamokuFile finds the file with DataFileForRead and
 * reads its text in the encoding that call leaves. It splits the text into editor lines and parses
 * each one into a fresh list. The caller's list is replaced only when every line parses.
 * WriteKamokuFile turns the list into text with KamokuFileText and writes it through
 * WriteTextFile, keeping a backup. Every failure message is the action, the path, CR LF and the
 * error in parentheses; read failures are fatal and write failures are not.
 */
#include "accounts/kamoku_file.h"

#include <QFile>

#include "accounts/kamoku_rec_str.h"
#include "core/file_util.h"
#include "core/text_util.h"
#include "storage/data_files.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

RKamokuFileResult Failure(const QString& what, const QString& path, const QString& error, bool fatal) {
  // Example: action "…失敗しました:", path P and error E give "…失敗しました:P" + CR LF + "(E)".
  return RKamokuFileResult{false, fatal, what + path + kCrLf + u'(' + error + u')'};
}

RKamokuFileResult ReadFailure(const QString& path, const QString& error) {
  return Failure(QStringLiteral("科目リストファイルの読込に失敗しました:"), path, error, true);
}

// Lines as a text editor sees them: CR LF, CR or LF ends a line, and a
// final line end does not start another line.
QStringList TextLines(QString text) {
  // A leading byte order mark is dropped so that the first account's name does not start with
  // U+FEFF.
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  // CR LF is folded before lone CR, so one CR LF pair ends one line instead of two.
  text.replace(kCrLf, QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  // Only one final line end is dropped: "a\n\n" gives the lines "a" and "", and the empty one then
  // fails to parse.
  if (text.endsWith(u'\n')) text.chop(1);
  // QString::split on empty text would yield one empty line, so an empty file yields no lines
  // instead.
  if (text.isEmpty()) return {};
  return text.split(u'\n');
}

}  // namespace

RKamokuFileResult ReadKamokuFile(const QString& folder, TKamokuLst& list, bool& found) {
  ETextEncoding encoding = ETextEncoding::Utf8;
  const QString path = DataFileForRead(folder, kKamokuFileName, encoding);
  // An empty path means the folder has no account file; the result is then success, with the list
  // untouched.
  found = !path.isEmpty();
  if (!found) return {};
  QString text;
  QString error;
  if (!ReadTextFile(path, encoding, text, &error)) return ReadFailure(path, error);
  // Lines are parsed into a separate list, so a failure on any line leaves the caller's list as it
  // was.
  TKamokuLst read;
  read.ClearLst();
  const QStringList lines = TextLines(text);
  // A file with no lines is rejected as fatal rather than giving an empty chart.
  if (lines.isEmpty()) return ReadFailure(path, QStringLiteral("空のファイルです"));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (!read.AddLstRcStr(lines[i], &error)) {
      // Line numbers count from 1, so a failure on the third line reads "3行目: " followed by the
      // error passed through SafeText with 200.
      return ReadFailure(path, QString::number(i + 1) + QStringLiteral("行目: ") + SafeText(error, 200));
    }
  }
  list = read;
  return {};
}

QString KamokuFileText(const TKamokuLst& list) {
  QString text;
  // Every line, the last included, ends with CR LF; an empty list gives empty text.
  for (const RAKamoku& account : list.Accounts()) text += KamokuRecStr(account) + kCrLf;
  return text;
}

RKamokuFileResult WriteKamokuFile(const QString& folder, const TKamokuLst& list, bool referenceMode) {
  // Reference mode reports success before any path is resolved.
  if (referenceMode) return {};
  ETextEncoding encoding = ETextEncoding::Utf8;
  const QString path = DataFileForWrite(folder, kKamokuFileName, encoding, referenceMode);
  QString error;
  if (!WriteTextFile(path, encoding, KamokuFileText(list), &error, EKeepBackup::Yes)) {
    // Write failures are not fatal, so the caller shows the message and keeps running.
    return Failure(QStringLiteral("ファイルの書き込みに失敗しました:"), path, error, false);
  }
  return {};
}

RKamokuFileResult WriteDefaultKamokuFile(const QString& folder, EKKType kkType, bool referenceMode) {
  TKamokuLst list;
  list.InitLst(kkType);
  return WriteKamokuFile(folder, list, referenceMode);
}
