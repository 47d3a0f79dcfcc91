#include "storage/dir_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QFile>
#include <algorithm>

namespace {

// "*" and "?" wildcard match of text against pattern, comparing characters
// exactly or, when foldCase is set, without regard to letter case.
bool Wildcard(QStringView text, QStringView pattern, bool foldCase) {
  qsizetype t = 0, p = 0, starP = -1, starT = 0;
  auto same = [foldCase](QChar a, QChar b) { return foldCase ? a.toUpper() == b.toUpper() : a == b; };
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || (pattern[p] != u'*' && same(pattern[p], text[t])))) {
      ++t;
      ++p;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      starP = p++;
      starT = t;
    } else if (starP >= 0) {
      p = starP + 1;
      t = ++starT;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

// The base is matched as written, the extension in any letter case.
bool Matches(const QString& name, const QString& pattern) {
  const qsizetype dot = pattern.lastIndexOf(u'.');
  if (dot < 0) return Wildcard(name, pattern, false);
  const qsizetype nameDot = name.lastIndexOf(u'.');
  if (nameDot < 0) return false;
  return Wildcard(QStringView(name).left(nameDot), QStringView(pattern).left(dot), false) &&
         Wildcard(QStringView(name).mid(nameDot), QStringView(pattern).mid(dot), true);
}

}  // namespace

namespace {
QStringList FindEntries(const QString& folder, const QString& pattern, bool wantDirs) {
  QStringList out;
  const QByteArray dirPath = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
  DIR* dir = opendir(dirPath.constData());
  if (!dir) return out;
  // readdir gives the file type without a stat call per entry, which keeps
  // listing a folder of a hundred thousand vouchers fast.
  while (dirent* entry = readdir(dir)) {
    bool isFile = entry->d_type == DT_REG;
    bool isDir = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      struct stat st;
      const QByteArray full = dirPath + '/' + entry->d_name;
      const bool ok = stat(full.constData(), &st) == 0;
      isFile = ok && S_ISREG(st.st_mode);
      isDir = ok && S_ISDIR(st.st_mode);
    }
    if (wantDirs ? !isDir : !isFile) continue;
    if (wantDirs && entry->d_name[0] == '.' && (entry->d_name[1] == 0 || (entry->d_name[1] == '.' && entry->d_name[2] == 0))) continue;
    const QString name = QFile::decodeName(entry->d_name);
    if (Matches(name, pattern)) out << name;
  }
  closedir(dir);
  std::sort(out.begin(), out.end());
  return out;
}
}  // namespace

QStringList FindFiles(const QString& folder, const QString& pattern) { return FindEntries(folder, pattern, false); }

QStringList FindFolders(const QString& folder, const QString& pattern) { return FindEntries(folder, pattern, true); }

QString FindFirstFile(const QString& folder, const QString& pattern) {
  const QStringList found = FindFiles(folder, pattern);
  return found.isEmpty() ? QString() : found.first();
}

QString UpperExt(const QString& name) {
  const int dot = name.lastIndexOf(u'.');
  return dot < 0 ? QString() : name.mid(dot).toUpper();
}
