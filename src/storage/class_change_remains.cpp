// Finding and settling the remains of a stopped change of a voucher's class.
#include "storage/class_change_remains.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>

#include "core/file_util.h"
#include "core/text_util.h"
#include "storage/den_file.h"
#include "storage/dir_search.h"

namespace {

// The parts of a voucher file name that decide a pair: the voucher number
// part and the stamp (with its "_n" suffix) that orders the two files.
struct RNameParts {
  QString msNumber;
  std::uint64_t miStamp = 0;
  int miSuffix = 0;
};

std::optional<RNameParts> SplitName(const QString& name) {
  if (DenFileKind(name) == EDenFileKind::Other || UpperExt(name) != QStringLiteral(".DEN")) return std::nullopt;
  const QString base = name.left(name.size() - 4);
  const qsizetype comma = base.lastIndexOf(u',');
  if (comma < 1) return std::nullopt;
  RNameParts parts;
  parts.msNumber = base.mid(1, comma - 1);
  QString stamp = base.mid(comma + 1);
  bool ok = true;
  const qsizetype underscore = stamp.indexOf(u'_');
  if (underscore >= 0) {
    parts.miSuffix = stamp.mid(underscore + 1).toInt(&ok);
    stamp.truncate(underscore);
  }
  if (!ok || stamp.isEmpty()) return std::nullopt;
  parts.miStamp = stamp.toULongLong(&ok, 36);
  if (!ok) return std::nullopt;
  return parts;
}

// The voucher's text without what a change of class itself rewrites.
std::optional<QString> ComparableText(const QString& folder, const QString& name) {
  RDenpyo voucher;
  if (!LoadDenpyoFile(folder, name, voucher).mbOk) return std::nullopt;
  voucher.mtUpdDateTime = 0;
  voucher.msUpdUName.clear();
  return DenpyoToText(voucher);
}

// The voucher number part of a file name, as SplitName takes it, without
// copying; names SplitName refuses may give any part.
QStringView NumberPart(QStringView name) {
  const qsizetype comma = name.lastIndexOf(u',');
  return comma >= 1 ? name.mid(1, comma - 1) : QStringView();
}

bool Newer(const RNameParts& a, const RNameParts& b) {
  return a.miStamp != b.miStamp ? a.miStamp > b.miStamp : a.miSuffix > b.miSuffix;
}

}  // namespace

std::vector<RClassChangeRemains> FindClassChangeRemains(const QString& folder, const QStringList& fileNames) {
  struct RCandidate {
    QString msName;
    RNameParts mrParts;
    bool mbInvalid = false;
    bool mbUsed = false;
  };
  // Only a number that has an invalid file can make a pair: a first pass
  // over the few invalid names spares a folder of a hundred thousand valid
  // vouchers the splitting and grouping of every name.
  QSet<QStringView> invalidNumbers;
  for (const QString& name : fileNames) {
    if (IsInvalidDenName(name) && SplitName(name)) invalidNumbers.insert(NumberPart(name));
  }
  if (invalidNumbers.isEmpty()) return {};
  QHash<QString, std::vector<RCandidate>> byNumber;
  for (const QString& name : fileNames) {
    if (!invalidNumbers.contains(NumberPart(name))) continue;
    const std::optional<RNameParts> parts = SplitName(name);
    if (parts) byNumber[parts->msNumber].push_back({name, *parts, IsInvalidDenName(name)});
  }
  std::vector<RClassChangeRemains> found;
  for (auto& group : byNumber) {
    const bool mixed = std::any_of(group.begin(), group.end(), [](const RCandidate& c) { return c.mbInvalid; }) &&
                       std::any_of(group.begin(), group.end(), [](const RCandidate& c) { return !c.mbInvalid; });
    if (!mixed) continue;
    QHash<QString, std::optional<QString>> texts;
    auto textOf = [&](const QString& name) -> const std::optional<QString>& {
      auto it = texts.find(name);
      if (it == texts.end()) it = texts.insert(name, ComparableText(folder, name));
      return *it;
    };
    for (RCandidate& valid : group) {
      if (valid.mbInvalid || valid.mbUsed) continue;
      for (RCandidate& invalid : group) {
        if (!invalid.mbInvalid || invalid.mbUsed) continue;
        const std::optional<QString>& a = textOf(valid.msName);
        if (!a) break;
        const std::optional<QString>& b = textOf(invalid.msName);
        if (!b || *a != *b) continue;
        valid.mbUsed = invalid.mbUsed = true;
        const bool validNewer = Newer(valid.mrParts, invalid.mrParts);
        found.push_back({validNewer ? valid.msName : invalid.msName, validNewer ? invalid.msName : valid.msName});
        break;
      }
    }
  }
  std::sort(found.begin(), found.end(),
            [](const RClassChangeRemains& a, const RClassChangeRemains& b) { return a.msNewer < b.msNewer; });
  return found;
}

std::vector<RClassChangeRemains> FindClassChangeRemainsInListing(const QString& folder,
                                                                 const std::vector<QStringView>& fileNames) {
  // The invalid names are few and begin with their kind's letter: the rest
  // are looked at only for their number part.
  QSet<QStringView> invalidNumbers;
  for (QStringView name : fileNames) {
    if (!name.startsWith(u'I') && !name.startsWith(u'J')) continue;
    const QString text = name.toString();
    if (IsInvalidDenName(text) && SplitName(text)) invalidNumbers.insert(NumberPart(name));
  }
  if (invalidNumbers.isEmpty()) return {};
  QStringList candidates;
  for (QStringView name : fileNames) {
    if (invalidNumbers.contains(NumberPart(name))) candidates << name.toString();
  }
  return FindClassChangeRemains(folder, candidates);
}

QString ClassChangeRemainsFiles(const QString& folder, const RClassChangeRemains& remains) {
  return JoinPath(folder, remains.msNewer) + QStringLiteral(" と ") + JoinPath(folder, remains.msOlder);
}

int SettleClassChangeRemains(const QString& folder, QStringList& names, bool referenceMode, IPrompt& prompt) {
  const std::vector<RClassChangeRemains> found = FindClassChangeRemains(folder, names);
  for (const RClassChangeRemains& r : found) {
    names.removeAll(r.msOlder);
    const QString newer = JoinPath(folder, r.msNewer);
    const QString older = JoinPath(folder, r.msOlder);
    QString text = QStringLiteral("有効と無効の切替が途中で止まった伝票ファイルが残っています:\r\n") + newer +
                   QStringLiteral("\r\n") + older + QStringLiteral("\r\n新しい方の ") + newer +
                   QStringLiteral(" を使います。");
    if (!referenceMode) {
      BackupExisting(older);
      text += QStringLiteral("古い方は ") + ChangeFileExt(older, QStringLiteral(".BAK")) +
              QStringLiteral(" に移しました。");
    }
    prompt.ShowMessage(text, mb::IconWarning);
  }
  return static_cast<int>(found.size());
}
