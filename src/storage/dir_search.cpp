#include "storage/dir_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QFile>
#include <cctype>
#include <cstring>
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

// A fixed ASCII extension of the pattern (".DEN"), to pass over other
// names on their raw bytes before decoding them; empty when the extension
// holds wildcards or other characters.
QByteArray FixedExtension(const QString& pattern) {
  const qsizetype dot = pattern.lastIndexOf(u'.');
  if (dot < 0) return {};
  const QString ext = pattern.mid(dot);
  for (QChar c : ext) {
    if (c == u'*' || c == u'?' || c.unicode() > 127) return {};
  }
  return ext.toLatin1().toUpper();
}

bool HasExtension(const char* name, const QByteArray& ext) {
  const size_t n = std::strlen(name);
  if (n < static_cast<size_t>(ext.size())) return false;
  const char* tail = name + n - ext.size();
  for (qsizetype i = 0; i < ext.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(tail[i])) != ext[i]) return false;
  }
  return true;
}

QStringList FindEntries(const QString& folder, const QString& pattern, bool wantDirs) {
  const QByteArray fixedExt = FixedExtension(pattern);
  QStringList out;
  const QByteArray dirPath = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
  DIR* dir = opendir(dirPath.constData());
  if (!dir) return out;
  // readdir gives the file type without a stat call per entry, which keeps
  // listing a folder of a hundred thousand vouchers fast.
  while (dirent* entry = readdir(dir)) {
    if (!fixedExt.isEmpty() && !HasExtension(entry->d_name, fixedExt)) continue;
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
