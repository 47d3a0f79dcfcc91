// Directory searches of the book's folders. Extensions are compared without
// regard to letter case, so a book copied from a system that wrote
// "x.den" or "X.Den" still loads; the rest of a name must match exactly.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

// File names (without folder) in folder matching the wildcard pattern
// ("*" and "?"), sorted by name.
QStringList FindFiles(const QString& folder, const QString& pattern);
// Sub-folder names matching the pattern, sorted by name.
QStringList FindFolders(const QString& folder, const QString& pattern);
// One pass over a folder for several patterns: a folder of a hundred
// thousand vouchers is costly to list. files[i] holds the file names
// matching filePatterns[i], folders[i] the sub-folders matching
// folderPatterns[i], each sorted by name.
struct RFolderScan {
  QList<QStringList> files;
  QList<QStringList> folders;
};
RFolderScan ScanFolder(const QString& folder, const QStringList& filePatterns, const QStringList& folderPatterns = {});
// The same in the folder's own order, for callers that only look names up
// (sorting a hundred thousand names costs more than listing them).
RFolderScan ScanFolderUnsorted(const QString& folder, const QStringList& filePatterns,
                               const QStringList& folderPatterns = {});
// A file's size and last modification time (nanoseconds since the epoch)
// as the file system gives them; size -1 when the file cannot be looked up.
// A file rewritten in place keeps its name but not, as a rule, both of these.
struct RFileStamp {
  qint64 miSize = -1;
  qint64 miTime = 0;
  bool operator==(const RFileStamp&) const = default;
};
RFileStamp FileStampOf(const QString& path);

// The names of a folder's files of one extension as views into one text,
// decoded as QFile::decodeName decodes them: a folder of a hundred thousand
// vouchers listed only to be compared needs no text of its own per name.
// Moved, never copied: the views refer to msText's characters.
struct RFileNameText {
  QString msText;
  std::vector<QStringView> mlNames;
  std::vector<RFileStamp> mlStamps;  // per name, when asked for
  RFileNameText() = default;
  RFileNameText(RFileNameText&&) = default;
  RFileNameText& operator=(RFileNameText&&) = default;
  RFileNameText(const RFileNameText&) = delete;
  RFileNameText& operator=(const RFileNameText&) = delete;
};
// One pass over folder, in the folder's order: the files whose extension is
// ext (".DEN": ASCII, in any letter case) into names, and the files of the
// patterns into the returned scan's files. With stamps, each named file's
// stamp goes into names.mlStamps (one look-up per file).
RFolderScan ScanFolderUnsorted(const QString& folder, QLatin1StringView ext, RFileNameText& names,
                               const QStringList& filePatterns, bool stamps = false);
// The first file name matching, or an empty text.
QString FindFirstFile(const QString& folder, const QString& pattern);
// The extension of a name in upper case, with its dot (".DEN"); empty when
// the name has none.
QString UpperExt(const QString& name);
