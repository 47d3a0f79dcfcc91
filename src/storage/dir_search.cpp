#include "storage/dir_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QFile>
#include <algorithm>
#include <cstring>

#include "core/parallel.h"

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

// ext is upper-case ASCII; the name's letters are compared in ASCII upper
// case, whatever the locale (the C library's toupper may map a byte of
// another character set onto an ASCII letter, and costs a call per byte).
bool HasExtension(const char* name, const QByteArray& ext) {
  const size_t n = std::strlen(name);
  if (n < static_cast<size_t>(ext.size())) return false;
  const char* tail = name + n - ext.size();
  for (qsizetype i = 0; i < ext.size(); ++i) {
    const char c = tail[i];
    if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != ext[i]) return false;
  }
  return true;
}

// Every pattern's fixed extension, or none when any pattern may match a
// name of any extension.
QList<QByteArray> FixedExtensions(const QStringList& patterns) {
  QList<QByteArray> out;
  for (const QString& p : patterns) {
    const QByteArray ext = FixedExtension(p);
    if (ext.isEmpty()) return {};
    out << ext;
  }
  return out;
}

bool IsDotEntry(const char* name) { return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)); }

// A pattern as the scan tests it: "*" followed by a fixed ASCII extension
// ("*.DEN") is decided on the entry's raw bytes, for it matches exactly the
// names that end with that extension; any other pattern on the decoded name.
struct RScanPattern {
  QString pattern;
  QByteArray anyBaseExt;  // the extension when the pattern is "*" + it
  bool Matches(const char* rawName, const QString& name) const {
    return anyBaseExt.isEmpty() ? ::Matches(name, pattern) : HasExtension(rawName, anyBaseExt);
  }
};

QList<RScanPattern> ScanPatterns(const QStringList& patterns) {
  QList<RScanPattern> out;
  for (const QString& p : patterns) {
    const QByteArray ext = FixedExtension(p);
    const bool anyBase = !ext.isEmpty() && p.size() == ext.size() + 1 && p.front() == u'*';
    out << RScanPattern{p, anyBase ? ext : QByteArray()};
  }
  return out;
}

bool NeedsDecodedName(const QList<RScanPattern>& patterns) {
  return std::any_of(patterns.begin(), patterns.end(), [](const RScanPattern& p) { return p.anyBaseExt.isEmpty(); });
}

}  // namespace

RFolderScan ScanFolderUnsorted(const QString& folder, const QStringList& filePatterns,
                               const QStringList& folderPatterns) {
  RFolderScan scan;
  for (qsizetype i = 0; i < filePatterns.size(); ++i) scan.files << QStringList();
  for (qsizetype i = 0; i < folderPatterns.size(); ++i) scan.folders << QStringList();
  const QList<QByteArray> fixedExts = FixedExtensions(filePatterns + folderPatterns);
  const QList<RScanPattern> fileTests = ScanPatterns(filePatterns);
  const QList<RScanPattern> folderTests = ScanPatterns(folderPatterns);
  const bool fileTestsDecode = NeedsDecodedName(fileTests);
  const bool folderTestsDecode = NeedsDecodedName(folderTests);
  const QByteArray dirPath = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
  DIR* dir = opendir(dirPath.constData());
  if (!dir) return scan;
  // readdir gives the file type without a stat call per entry.
  while (dirent* entry = readdir(dir)) {
    if (!fixedExts.isEmpty() && std::none_of(fixedExts.begin(), fixedExts.end(), [entry](const QByteArray& ext) {
          return HasExtension(entry->d_name, ext);
        })) {
      continue;
    }
    bool isFile = entry->d_type == DT_REG;
    bool isDir = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      struct stat st;
      const QByteArray full = dirPath + '/' + entry->d_name;
      const bool ok = stat(full.constData(), &st) == 0;
      isFile = ok && S_ISREG(st.st_mode);
      isDir = ok && S_ISDIR(st.st_mode);
    }
    if (isDir && IsDotEntry(entry->d_name)) continue;
    if (!isFile && !isDir) continue;
    const QList<RScanPattern>& tests = isFile ? fileTests : folderTests;
    QList<QStringList>& lists = isFile ? scan.files : scan.folders;
    // The name is decoded once, and only when a pattern needs it or takes it.
    QString name;
    bool decoded = false;
    auto decodedName = [&]() -> const QString& {
      if (!decoded) name = QFile::decodeName(entry->d_name);
      decoded = true;
      return name;
    };
    if (isFile ? fileTestsDecode : folderTestsDecode) decodedName();
    for (qsizetype i = 0; i < tests.size(); ++i) {
      if (tests[i].Matches(entry->d_name, name)) lists[i] << decodedName();
    }
  }
  closedir(dir);
  return scan;
}

namespace {

RFileStamp StampOf(const struct stat& st) {
  constexpr qint64 kNsPerSecond = 1000000000;
  return {static_cast<qint64>(st.st_size),
          static_cast<qint64>(st.st_mtim.tv_sec) * kNsPerSecond + static_cast<qint64>(st.st_mtim.tv_nsec)};
}

}  // namespace

RFileStamp FileStampOf(const QString& path) {
  struct stat st;
  if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return StampOf(st);
}

RFolderScan ScanFolderUnsorted(const QString& folder, QLatin1StringView ext, RFileNameText& names,
                               const QStringList& filePatterns, bool stamps) {
  RFolderScan scan;
  for (qsizetype i = 0; i < filePatterns.size(); ++i) scan.files << QStringList();
  const QByteArray nameExt = QByteArray(ext.data(), ext.size()).toUpper();
  const QList<QByteArray> fixedExts = FixedExtensions(filePatterns);
  const QList<RScanPattern> fileTests = ScanPatterns(filePatterns);
  const bool testsDecode = NeedsDecodedName(fileTests);
  names = RFileNameText();
  std::vector<std::pair<qsizetype, qsizetype>> spans;  // where each name lies in the text
  // The named regular files whose stamps are still to be looked up: the
  // name's position and its raw name's start in rawNames (NUL ended).
  // Looked up after the listing on every core: a folder of a hundred
  // thousand vouchers takes a system call per file.
  std::vector<std::pair<size_t, qsizetype>> toStamp;
  QByteArray rawNames;
  const QByteArray dirPath = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
  DIR* dir = opendir(dirPath.constData());
  if (!dir) return scan;
  while (dirent* entry = readdir(dir)) {
    const bool named = HasExtension(entry->d_name, nameExt);
    if (!named && !fixedExts.isEmpty() &&
        std::none_of(fixedExts.begin(), fixedExts.end(),
                     [entry](const QByteArray& e) { return HasExtension(entry->d_name, e); })) {
      continue;
    }
    bool isFile = entry->d_type == DT_REG;
    RFileStamp stamp;
    bool stamped = false;
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      // Relative to the open folder: no path to make per file.
      struct stat st;
      isFile = fstatat(dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
      if (isFile) stamp = StampOf(st);
      stamped = true;
    }
    if (!isFile) continue;
    const QByteArrayView raw(entry->d_name);
    const bool ascii = std::all_of(raw.begin(), raw.end(), [](char c) { return static_cast<signed char>(c) >= 0; });
    QString name;
    bool decoded = false;
    auto decodedName = [&]() -> const QString& {
      if (!decoded) name = QFile::decodeName(entry->d_name);
      decoded = true;
      return name;
    };
    if (named) {
      // ASCII decodes to itself: appended as it is, without a text of its own.
      const qsizetype at = names.msText.size();
      if (ascii)
        names.msText += QLatin1StringView(raw);
      else
        names.msText += decodedName();
      spans.emplace_back(at, names.msText.size() - at);
      if (stamps) {
        if (!stamped) {
          toStamp.emplace_back(names.mlStamps.size(), rawNames.size());
          rawNames.append(entry->d_name, qsizetype(std::strlen(entry->d_name)) + 1);
        }
        names.mlStamps.push_back(stamp);
      }
    }
    if (testsDecode) decodedName();
    for (qsizetype i = 0; i < fileTests.size(); ++i) {
      if (fileTests[i].Matches(entry->d_name, name)) scan.files[i] << decodedName();
    }
  }
  const int folderFd = dirfd(dir);
  PrepareInParallel(
      int(toStamp.size()),
      [&](int i, int) {
        const auto [index, at] = toStamp[size_t(i)];
        struct stat st;
        if (fstatat(folderFd, rawNames.constData() + at, &st, 0) == 0 && S_ISREG(st.st_mode))
          names.mlStamps[index] = StampOf(st);
      },
      [](int) { return true; });
  closedir(dir);
  names.mlNames.reserve(spans.size());
  for (const auto& [at, size] : spans) names.mlNames.emplace_back(names.msText.constData() + at, size);
  return scan;
}

RFolderScan ScanFolder(const QString& folder, const QStringList& filePatterns, const QStringList& folderPatterns) {
  RFolderScan scan = ScanFolderUnsorted(folder, filePatterns, folderPatterns);
  for (QStringList& l : scan.files) std::sort(l.begin(), l.end());
  for (QStringList& l : scan.folders) std::sort(l.begin(), l.end());
  return scan;
}

QStringList FindFiles(const QString& folder, const QString& pattern) {
  return ScanFolder(folder, {pattern}).files.first();
}

QStringList FindFolders(const QString& folder, const QString& pattern) {
  return ScanFolder(folder, {}, {pattern}).folders.first();
}

QString FindFirstFile(const QString& folder, const QString& pattern) {
  const QStringList found = FindFiles(folder, pattern);
  return found.isEmpty() ? QString() : found.first();
}

QString UpperExt(const QString& name) {
  const int dot = name.lastIndexOf(u'.');
  return dot < 0 ? QString() : name.mid(dot).toUpper();
}
