// Opening the book: settings, accounts, work files or, failing them, every
// voucher file; rebuilding the work files and recalculating the balances.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <future>
#include <numeric>
#include <system_error>

#include "accounts/kamoku_file.h"
#include "book/book.h"
#include "book/work_files.h"
#include "core/file_util.h"
#include "core/parallel.h"
#include "core/text_hash.h"
#include "core/text_util.h"
#include "storage/abandoned_files.h"
#include "storage/class_change_remains.h"
#include "storage/data_files.h"
#include "storage/den_file.h"
#include "storage/den_img_folder.h"
#include "storage/dir_search.h"
#include "storage/history_step.h"

namespace {

// File names in the order a person reads numbers: "6.DEN" before "60.DEN"
// and "7.DEN" (digit runs compare by their value, the rest as text).
bool NaturalNameLess(const QString& a, const QString& b) {
  qsizetype i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].isDigit() && b[j].isDigit()) {
      qsizetype ie = i, je = j;
      while (ie < a.size() && a[ie].isDigit()) ++ie;
      while (je < b.size() && b[je].isDigit()) ++je;
      QStringView da = QStringView(a).mid(i, ie - i), db = QStringView(b).mid(j, je - j);
      while (da.size() > 1 && da.front() == u'0') da = da.mid(1);
      while (db.size() > 1 && db.front() == u'0') db = db.mid(1);
      if (da.size() != db.size()) return da.size() < db.size();
      if (const int c = da.compare(db); c != 0) return c < 0;
      i = ie;
      j = je;
      continue;
    }
    const QChar ca = a[i].toUpper(), cb = b[j].toUpper();
    if (ca != cb) return ca < cb;
    ++i;
    ++j;
  }
  return a.size() - i < b.size() - j;
}

const QString kCrLf = QStringLiteral("\r\n");

QString ReadFailure(const QString& what, const QString& path, const QString& error) {
  return what + path + kCrLf + QLatin1Char('(') + error + QLatin1Char(')');
}
}  // namespace

RBookResult TBook::LoadAccounts(bool firstRun) {
  bool found = false;
  ETextEncoding enc;
  found = !DataFileForRead(folders_.msDenpyoDir, kKamokuFileName, enc).isEmpty();
  if (!found && firstRun && !folders_.mbRefMode) {
    accounts_.InitLst(settings_.meKKType);
    const RKamokuFileResult written = WriteDefaultKamokuFile(folders_.msDenpyoDir, settings_.meKKType);
    if (!written.mbOk) prompt_.ShowMessage(written.msMessage, mb::IconError);
    // A book made now debits the private share of depreciation to a
    // household account (RBookSettings::mbKsKajiKashi).
    if (written.mbOk && WriteBookKsKajiKashi(folders_.msDenpyoDir, true, false)) settings_.mbKsKajiKashi = true;
  } else if (!found) {
    // The book goes on with the built-in accounts, but the user must know
    // that the book's own list was not there.
    prompt_.ShowMessage(QStringLiteral("科目リストファイルがありません:") +
                            JoinPath(folders_.msDenpyoDir, QLatin1Char('$') + kKamokuFileName) + kCrLf +
                            QStringLiteral("標準の勘定科目で開きます。"),
                        mb::IconWarning);
  }
  const RKamokuFileResult loaded =
      LoadBookKamokuLst(accounts_, aite_, folders_.msDenpyoDir, settings_.meKKType, userStrs_);
  if (!loaded.mbOk) return RBookResult::Fatal(loaded.msMessage);
  return {};
}

namespace {

// Sizes past which a work file is no longer one this program wrote: reading
// it would take minutes for nothing.
// The user file holds one line per input user that owns balances; every
// voucher may have a user of its own, so its bound is the list file's.
constexpr qint64 kMaxUserFileBytes = qint64(1) << 30;
constexpr qint64 kMaxBalanceFileBytes = 64 * 1024 * 1024;
constexpr qint64 kMaxListFileBytes = qint64(1) << 30;

QString LineProblem(qsizetype lineNo, const QString& what) {
  return QString::number(lineNo) + QStringLiteral("行目: ") + what;
}

// A name read from a work file that no user name can be: one the save
// never writes (see BalanceUserLine).
bool IsAbsurdUserName(const QString& name) {
  return name.isEmpty() ||
         std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0xFFFD; });
}

// A name read from a work file that no account name can be.
bool IsAbsurdName(const QString& name) { return name.size() > 200 || IsAbsurdUserName(name); }

// The text of a work file, or why it is not one: too large, unreadable,
// cut short (no line break at its end) or empty.
QString ReadWorkText(const QString& path, ETextEncoding encoding, qint64 maxBytes, QString& text) {
  const qint64 size = QFileInfo(path).size();
  if (size > maxBytes) return QStringLiteral("ファイルが大きすぎます(%1バイト)").arg(size);
  QString error;
  if (!ReadTextFile(path, encoding, text, &error)) return error;
  if (text.isEmpty()) return QStringLiteral("空のファイルです");
  if (!text.endsWith(u'\n') && !text.endsWith(u'\r')) return QStringLiteral("ファイルが途中で切れています");
  return {};
}

}  // namespace

QString TBook::LoadBalanceFiles() {
  ETextEncoding enc;
  const QString userPath = DataFileForRead(folders_.msWorkDir, kZanUserName, enc);
  auto failure = [](const QString& path, const QString& why) {
    return ReadFailure(QStringLiteral("作業ファイル(残高)の読込に失敗しました:"), path, why);
  };
  auto userFailure = [](const QString& path, const QString& why) {
    return ReadFailure(QStringLiteral("作業ファイル(残高ユーザ)の読込に失敗しました:"), path, why);
  };
  if (!userPath.isEmpty()) {
    QString text;
    QString problem = ReadWorkText(userPath, enc, kMaxUserFileBytes, text);
    if (problem == QStringLiteral("空のファイルです")) problem.clear();  // the book-wide list alone
    if (!problem.isEmpty()) return userFailure(userPath, problem);
    const QStringList names = TextLines(text);
    for (qsizetype i = 0; i < names.size(); ++i) {
      if (IsAbsurdUserName(names[i]))
        return userFailure(userPath, LineProblem(i + 1, QStringLiteral("入力者名として読めません")));
      balances_.AppendUser(names[i]);
    }
  }
  QString missing;
  for (int user = 0; user < balances_.UserCount(); ++user) {
    const QString path = DataFileForRead(folders_.msWorkDir, BalanceFileName(user, false), enc);
    if (path.isEmpty()) {
      missing = JoinPath(folders_.msWorkDir, QLatin1Char('$') + BalanceFileName(user, false));
      continue;
    }
    QString text;
    const QString problem = ReadWorkText(path, enc, kMaxBalanceFileBytes, text);
    if (!problem.isEmpty()) return failure(path, problem);
    QVector<RZandakaAl> rows;
    const QStringList lines = TextLines(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
      RZandakaAl row;
      if (!ParseBalanceLine(lines[i], row.mrZ) || IsAbsurdName(row.mrZ.msSKamoku)) {
        return failure(path, LineProblem(i + 1, QStringLiteral("残高の行として読めません")));
      }
      row.mrZ.msSKamoku = accounts_.SLS(row.mrZ.msSKamoku);
      row.mrKariZ = row.mrZ;
      rows << row;
    }
    if (user > 0 && rows.size() != balances_.List(0).size()) {
      return failure(path, QStringLiteral("勘定科目の数が全体の残高と違います"));
    }
    balances_.List(user) = rows;
    balancesRead_ = true;
  }
  // Stored balances of the book without those of a user (or the other way
  // round) are not a whole set.
  if (balancesRead_ && !missing.isEmpty()) return failure(missing, QStringLiteral("ファイルがありません"));
  return {};
}

bool TBook::ReadDenLstFile(const QString& path, std::vector<std::unique_ptr<RIDDenpyo>>& list, int tag, bool past,
                           ETextEncoding encoding, QString& damage) {
  if (path.isEmpty() || !QFileInfo(path).isFile()) return true;
  auto failure = [&path](const QString& why) {
    return ReadFailure(QStringLiteral("作業ファイル(伝票一覧)の読込に失敗しました:"), path, why);
  };
  const qint64 size = QFileInfo(path).size();
  if (size > kMaxListFileBytes) {
    damage = failure(QStringLiteral("ファイルが大きすぎます(%1バイト)").arg(size));
    return false;
  }
  QByteArray bytes;
  QString error;
  if (!ReadFileBytes(path, bytes, &error)) {
    damage = failure(error);
    return false;
  }
  if (!bytes.isEmpty() && !bytes.endsWith('\n')) {
    damage = failure(QStringLiteral("ファイルが途中で切れています"));
    return false;
  }
  status_.ShowStatus(QStringLiteral("作業データ読込中"), EStatusStyle::Normal);
  progress_.Start(ersReading, static_cast<int>(bytes.size()));
  QByteArrayView body = bytes;
  if (encoding == ETextEncoding::Utf8 && body.startsWith("\xEF\xBB\xBF")) body = body.sliced(3);
  // The entries' texts stay views into the parts' texts, which the book
  // keeps for its lifetime: a hundred thousand lines need no copies.
  // Each part's entries are numbered from the part's first byte (no part
  // has more lines than bytes), so ids follow the list order without the
  // parts waiting for each other.
  const TDenID firstId = denIdCounter_ + 1;
  TNamePool pools[kMaxListParts];
  // A name from the file reaches paths only when it is a voucher file's
  // name: a crafted line must not make the book open, move or delete
  // anything outside its folder. Each part notes its first other name
  // while its entries are fresh in its thread's cache.
  std::array<qsizetype, kMaxListParts> firstBadName;
  firstBadName.fill(-1);
  const QString denExt = QStringLiteral(".DEN");
  std::vector<RDenLstPart> parts =
      ParseDenLstBytes(body, encoding, [&](RIDDenpyo& e, const RDenLstPart& part, int partIndex, qsizetype index) {
        AdoptListEntry(e, tag, firstId + part.miFirstByte + index, pools[partIndex]);
        if (firstBadName[partIndex] < 0 && !IsBookFileName(e.msFName, denExt)) firstBadName[partIndex] = index;
      });
  bytes.clear();
  size_t listed = list.size();
  for (const RDenLstPart& part : parts) listed += part.mlEntries.size();
  list.reserve(listed);
  qsizetype lineNo = 0;
  for (size_t p = 0; p < parts.size(); ++p) {
    RDenLstPart& part = parts[p];
    listTexts_.push_back(std::move(part.msText));
    const TDenID lastId = firstId + part.miFirstByte + static_cast<TDenID>(part.mlEntries.size());
    denIdCounter_ = std::max(denIdCounter_, lastId);
    for (size_t n = 0; n < part.mlEntries.size(); ++n) {
      std::unique_ptr<RIDDenpyo>& e = part.mlEntries[n];
      ++lineNo;
      if (static_cast<qsizetype>(n) == firstBadName[p]) {
        progress_.End(ersEnd);
        damage = failure(LineProblem(lineNo, QStringLiteral("伝票ファイル名が正しくありません")));
        return false;
      }
      if (part.mlOlder[n]) {
        if (!past) olderListForm_ = true;
        // The rest of an older list is not used: the load rebuilds it.
        if (!past && !folders_.mbRefMode) {
          progress_.End(ersEnd);
          return false;
        }
      }
      if (folders_.mbRefMode && !past && (latestRefFile_.isEmpty() || e->mtLI_ToriBi > latestRefDate_)) {
        latestRefDate_ = e->mtLI_ToriBi;
        latestRefFile_ = e->msFName;
      }
      list.push_back(std::move(e));
    }
    if (!part.msError.isEmpty()) {
      progress_.End(ersEnd);
      damage = failure(LineProblem(lineNo + 1, SafeText(part.msError)));
      return false;
    }
    progress_.Step(static_cast<int>(p + 1 < parts.size() ? parts[p + 1].miFirstByte : body.size()));
  }
  // The names the parts share through their own pools go into the book's.
  for (TNamePool& pool : pools) names_.Adopt(pool);
  progress_.End(ersEnd);
  return false;
}

namespace {

// A name with its hash; sorted by hash, two lists of the same names line up
// pair by pair unless two different names share a hash. The characters are
// reached straight from here, one step fewer for the comparison.
struct RHashedName {
  std::size_t hash;
  const QChar* data;
  qsizetype size;
  size_t index;  // in the listing or the voucher list the name comes from
  QStringView View() const { return {data, size}; }
};
using THashedNames = std::vector<RHashedName>;

bool HashBefore(const RHashedName& a, const RHashedName& b) { return a.hash < b.hash; }

// The hashes spread evenly, so a long list is put in order by one pass into
// buckets by their top bits, each bucket then holding a name or two to sort.
void SortByHash(THashedNames& names) {
  constexpr int kBucketBits = 16;
  constexpr size_t kWorthBuckets = 4096;
  constexpr int kShift = static_cast<int>(sizeof(std::size_t) * 8) - kBucketBits;
  if (names.size() < kWorthBuckets) {
    std::sort(names.begin(), names.end(), HashBefore);
    return;
  }
  std::vector<size_t> start((size_t{1} << kBucketBits) + 1, 0);
  for (const RHashedName& n : names) ++start[(n.hash >> kShift) + 1];
  std::partial_sum(start.begin(), start.end(), start.begin());
  std::vector<size_t> next(start.begin(), start.end() - 1);
  THashedNames sorted(names.size());
  for (const RHashedName& n : names) sorted[next[n.hash >> kShift]++] = n;
  for (size_t b = 0; b + 1 < start.size(); ++b) {
    if (start[b + 1] - start[b] > 1) std::sort(sorted.begin() + start[b], sorted.begin() + start[b + 1], HashBefore);
  }
  names.swap(sorted);
}

RHashedName HashedName(QStringView name, size_t index) {
  return {CheapTextHash(name), name.data(), name.size(), index};
}

// The voucher files of a folder listing, sorted by hash; they point into
// the listing's names, which must outlive them. The folder-listing thread
// prepares them while the voucher list is read.
THashedNames SortedVoucherFiles(const std::vector<QStringView>& folderFiles) {
  THashedNames names;
  names.reserve(folderFiles.size());
  for (size_t i = 0; i < folderFiles.size(); ++i) {
    if (HasFileExt(folderFiles[i], u".DEN")) names.push_back(HashedName(folderFiles[i], i));
  }
  SortByHash(names);
  return names;
}

// The names of the voucher list, sorted by hash; they point into the
// entries' names. A long list is hashed and sorted in two halves at once,
// which are then merged.
THashedNames SortedListNames(const std::vector<std::unique_ptr<RIDDenpyo>>& vouchers) {
  auto collect = [&vouchers](size_t from, size_t to) {
    // The entries and their names lie all over memory: each is fetched a
    // few steps before it is hashed.
    constexpr size_t kEntryAhead = 16;
    constexpr size_t kTextAhead = 4;
    THashedNames names;
    names.reserve(to - from);
    for (size_t i = from; i < to; ++i) {
      if (i + kEntryAhead < to) __builtin_prefetch(&vouchers[i + kEntryAhead]->msFName);
      if (i + kTextAhead < to) __builtin_prefetch(vouchers[i + kTextAhead]->msFName.constData());
      const QString& name = vouchers[i]->msFName;
      if (!name.isEmpty()) names.push_back(HashedName(name, i));
    }
    SortByHash(names);
    return names;
  };
  constexpr size_t kWorthASecondThread = 8192;
  const size_t half = vouchers.size() / 2;
  std::future<THashedNames> firstHalf;
  if (vouchers.size() >= kWorthASecondThread) {
    try {
      firstHalf = std::async(std::launch::async, collect, 0, half);
    } catch (const std::system_error&) {
      // No thread to spare: this thread takes the whole list.
    }
  }
  if (!firstHalf.valid()) return collect(0, vouchers.size());
  const THashedNames second = collect(half, vouchers.size());
  THashedNames all = firstHalf.get();
  const auto firstEnd = static_cast<std::ptrdiff_t>(all.size());
  all.insert(all.end(), second.begin(), second.end());
  std::inplace_merge(all.begin(), all.begin() + firstEnd, all.end(), HashBefore);
  return all;
}

// Whether the two sorted lists hold the same names pair by pair. The
// characters of the pairs a few steps ahead are fetched meanwhile: the
// names lie all over memory, and waiting for each in turn costs more than
// comparing them.
bool SameSortedNames(const THashedNames& a, const THashedNames& b) {
  if (a.size() != b.size()) return false;
  constexpr size_t kAhead = 8;
  for (size_t i = 0; i < a.size(); ++i) {
    if (i + kAhead < a.size()) {
      __builtin_prefetch(a[i + kAhead].data);
      __builtin_prefetch(b[i + kAhead].data);
    }
    if (a[i].hash != b[i].hash || a[i].View() != b[i].View()) return false;
  }
  return true;
}

// The listing compared with the voucher list: empty when they name the same
// files, else the message that says how they differ.
QString VoucherListMismatch(const std::vector<std::unique_ptr<RIDDenpyo>>& vouchers, const THashedNames& inFolder,
                            const THashedNames& listed) {
  // The usual case, the same names on both sides, is settled on sorted
  // hashes and a comparison of each pair: a hundred thousand names need
  // no hash table.
  if (SameSortedNames(inFolder, listed)) return {};
  // Otherwise what differs is counted exactly. A name listed twice is a
  // damaged list too: its voucher would be shown and counted twice.
  QSet<QString> folderNames, listNames;
  folderNames.reserve(static_cast<qsizetype>(inFolder.size()));
  for (const RHashedName& name : inFolder) folderNames.insert(name.View().toString());
  qsizetype missing = 0;
  bool repeated = false;
  for (const auto& e : vouchers) {
    if (e->msFName.isEmpty()) continue;
    if (!folderNames.contains(e->msFName)) ++missing;
    if (listNames.contains(e->msFName)) repeated = true;
    listNames.insert(e->msFName);
  }
  qsizetype unlisted = 0;
  for (const QString& name : folderNames) unlisted += listNames.contains(name) ? 0 : 1;
  if (missing == 0 && unlisted == 0 && !repeated) return {};
  return QStringLiteral(
             "作業ファイル(伝票一覧)が伝票フォルダと一致しません(一覧にない伝票 %1件、見つからない伝票 %2件)。")
      .arg(unlisted)
      .arg(missing);
}

// The list's vouchers whose file was rewritten since the list was written:
// the size or time the list keeps differs from the listing's (stamps, by
// the listing's index). Entries without a kept stamp are trusted. Called
// once the names agree.
qsizetype ChangedSinceListed(const std::vector<std::unique_ptr<RIDDenpyo>>& vouchers, const THashedNames& inFolder,
                             const THashedNames& listed, const std::vector<RFileStamp>& stamps) {
  auto changed = [&](size_t entry, size_t file) {
    const RIDDenpyo& e = *vouchers[entry];
    if (e.miLI_FileSize < 0 || file >= stamps.size()) return false;
    return stamps[file] != RFileStamp{e.miLI_FileSize, e.miLI_FileTime};
  };
  qsizetype count = 0;
  if (SameSortedNames(inFolder, listed)) {
    // The pairs line up name for name.
    for (size_t i = 0; i < listed.size(); ++i) count += changed(listed[i].index, inFolder[i].index) ? 1 : 0;
    return count;
  }
  QHash<QStringView, size_t> fileAt;
  fileAt.reserve(static_cast<qsizetype>(inFolder.size()));
  for (const RHashedName& name : inFolder) fileAt.insert(name.View(), name.index);
  for (const RHashedName& name : listed) {
    const auto it = fileAt.constFind(name.View());
    if (it != fileAt.cend()) count += changed(name.index, *it) ? 1 : 0;
  }
  return count;
}

}  // namespace

QString TBook::ListFolderMismatch(const QStringList& folderFiles) const {
  const std::vector<QStringView> names(folderFiles.begin(), folderFiles.end());
  return VoucherListMismatch(vouchers_, SortedVoucherFiles(names), SortedListNames(vouchers_));
}

void TBook::AdoptListEntry(RIDDenpyo& e, int tag, TDenID id, TNamePool& pool) const {
  if (folders_.mbRefMode) e.mbLI_CanDeleteFlg = false;
  if (IsInvalidDenName(e.msFName)) e.mbLI_CanDeleteFlg = true;
  e.miDenID = id;
  e.mbInvFlg = IsInvalidDenName(e.msFName);
  e.msDLStat = SDLStat{sds未読出};
  if (e.mbLI_伝票イメFlg) {
    const bool keep = (e.meLI_DenSyu != eds家計 && !e.mbLI_CanDeleteFlg) || folders_.mbRefMode;
    e.msDLStat.include(keep ? sds伝票イメ有 : sds伝票イ有_全確定削可);
  }
  e.miTag = tag;
  pool.Intern(e.msLI_UpdUName);
}

void TBook::AddToBalances(RIDDenpyo& e) {
  if (e.mbDelFlg || e.mbInvFlg || e.msDLStat.has(sds未読出)) return;
  balances_.CalcDenZanAdd(e.mrDp.meDenSyu, e.mrDp.msUpdUName, e.mrDp.mrMsi, e.msDLStat, e.msFName, e.mbKariJime, false);
}

void TBook::RebuildFromVoucherFolder(bool atStartup, QStringList& ledgerFiles) {
  balances_.ClearZandakaLstZandaka();
  // One pass over the folder serves the vouchers, the ledger items and
  // the image folders.
  const RFolderScan scan =
      ScanFolder(folders_.msDenpyoDir, {QStringLiteral("*.DEN"), QStringLiteral("*.KS"), QStringLiteral("*.TMP")},
                 {QStringLiteral("*.FLDR")});
  QStringList files = scan.files[0];
  // The list keeps the order of the voucher numbers, as it had while the
  // vouchers were entered.
  std::stable_sort(files.begin(), files.end(), NaturalNameLess);
  ledgerFiles = scan.files[1];
  RemoveAbandonedTempFilesOf(scan.files[2]);
  // A valid and an invalid file of one voucher: only the newer counts.
  SettleClassChangeRemains(folders_.msDenpyoDir, files, folders_.mbRefMode, prompt_);
  if (files.isEmpty() && setAside_.empty()) {
    needsOpening_ = true;
    return;
  }
  for (const QString& name : files) {
    if (UpperExt(name) != QStringLiteral(".DEN")) continue;
    auto kept = std::find_if(setAside_.begin(), setAside_.end(),
                             [&name](const auto& e) { return e && SameDenName(e->msFName, name); });
    if (kept != setAside_.end()) {
      vouchers_.push_back(std::move(*kept));
      setAside_.erase(kept);
      continue;
    }
    auto e = std::make_unique<RIDDenpyo>();
    e->msFName = name;
    e->miDenID = NextDenID();
    e->mbInvFlg = IsInvalidDenName(name);
    e->msDLStat = SDLStat{sds未読出};
    vouchers_.push_back(std::move(e));
  }
  for (auto& e : setAside_) {
    if (!e) continue;
    e->miDenID = NextDenID();
    vouchers_.push_back(std::move(e));
  }
  setAside_.clear();

  QSet<QString> imageFolders;
  for (const QString& name : scan.folders[0]) imageFolders.insert(name);
  status_.ShowStatus(QStringLiteral("伝票データ読込中"), EStatusStyle::Normal);
  const int count = static_cast<int>(vouchers_.size());
  progress_.Start(ersReading, count);
  ReadEachVoucher(count, &imageFolders, [&](int i) {
    progress_.Step(i + 1);
    RIDDenpyo& e = *vouchers_[i];
    RefreshListColumns(e);  // before the balances: it shares the names
    AddToBalances(e);
    return true;
  });
  progress_.End(ersEnd);
  fullListRead_ = true;
  if (atStartup) loadStatus_ = QStringLiteral("作業ファイルを再構築しました。");
}

bool TBook::ReadEachVoucher(int count, const QSet<QString>* imageFolders, const std::function<bool(int)>& then) {
  // The files are read and parsed on every core; the entries are finished
  // in list order on this thread. A reading thread shares the names it
  // reads through a pool of its own, so that the memory it allocates is
  // not freed by another thread.
  std::vector<RDenFileLoad> loads(count);
  TNamePool pools[kMaxPrepareThreads];
  const QString folder = folders_.msDenpyoDir;
  auto unread = [](const RIDDenpyo& e) { return e.msDLStat.has(sds未読出) && !e.msFName.isEmpty(); };
  const bool done = PrepareInParallel(
      count,
      [&](int i, int slot) {
        RIDDenpyo& e = *vouchers_[i];
        if (!unread(e)) return;
        loads[i] = LoadDenpyoFile(folder, e.msFName, e.mrDp);
        if (loads[i].mbOk) ShareNames(e.mrDp, pools[slot]);
      },
      [&](int i) {
        RIDDenpyo& e = *vouchers_[i];
        if (unread(e)) FinishDenpyoRead(e, loads[i], folder, prompt_, folders_.mbRefMode, imageFolders);
        return then(i);
      });
  for (const TNamePool& pool : pools) names_.Adopt(pool);
  return done;
}

void TBook::RemoveAbandonedTempFilesOf(const QStringList& names) const {
  if (folders_.mbRefMode) return;
  // The book's own files, its history and a saving paste's record.
  static const QStringList kOwnExts = {QStringLiteral(".DEN"),     QStringLiteral(".KS"),     QStringLiteral(".BAK"),
                                       QStringLiteral(".DAT"),     QStringLiteral(".INI"),    QStringLiteral(".LOG"),
                                       QStringLiteral(".PENDING"), QStringLiteral(".journal")};
  const auto ownFile = [](const QString& target) {
    return target == kDenImgCopyName || std::any_of(kOwnExts.begin(), kOwnExts.end(), [&target](const QString& ext) {
             return target.size() > ext.size() && HasFileExt(target, ext);
           });
  };
  RemoveAbandonedTempFiles(folders_.msDenpyoDir, names, ownFile, kAbandonedTempAge);
  // The carry-forward's marker is written beside the voucher folder.
  const QFileInfo voucherDir(QDir::cleanPath(folders_.msDenpyoDir));
  const QString marker = voucherDir.fileName() + QStringLiteral(".carry-forward");
  const QString parent = voucherDir.absolutePath();
  const QStringList markerTemps = QDir(parent).entryList({marker + QStringLiteral(".*.TMP")}, QDir::Files);
  RemoveAbandonedTempFiles(
      parent, markerTemps, [&marker](const QString& target) { return target == marker; }, kAbandonedTempAge);
}

void TBook::LoadLedgerItems(const QStringList& files) {
  for (const QString& name : files) {
    if (UpperExt(name) != QStringLiteral(".KS")) continue;
    const bool pending = std::any_of(ledger_.begin(), ledger_.end(), [&name](const auto& k) {
      return !k->mbDelFlg && (k->mbModAdd || k->mbModUpd || k->msKLStat.has(sds未登録)) &&
             SameDenName(k->msFName, name);
    });
    if (pending) continue;
    auto k = std::make_unique<RKsis>();
    k->msFName = name;
    k->miDenID = NextDenID();
    k->mbInvFlg = IsInvalidDenName(name);
    k->msKLStat = SDLStat{sds未読出};
    ledger_.push_back(std::move(k));
  }
  status_.ShowStatus(QStringLiteral("固定資産台帳データ読込中"), EStatusStyle::Normal);
  for (auto& k : ledger_) {
    if (k->mbDelFlg || k->msKLStat.has(sds未登録) || !k->msKLStat.has(sds未読出)) continue;
    ReadKsisFile(*k, folders_.msDenpyoDir, prompt_);
  }
}

RBookResult TBook::OpenBook(bool firstRun, bool rebuild) {
  // A save that a killed run left half-recorded is finished or undone
  // before the folder is read.
  if (!folders_.mbRefMode) {
    QString historyError;
    if (!SettlePendingHistory(folders_.msDenpyoDir, &historyError)) {
      prompt_.ShowMessage(QStringLiteral("履歴を記録できません:") + historyError, mb::IconWarning);
    }
  }
  // With a voucher list to read, the folder is searched for ledger items
  // meanwhile on another thread; a rebuild lists the folder anyway.
  ETextEncoding listEncoding = ETextEncoding::Utf8;
  const QString listPath = rebuild ? QString() : DataFileForRead(folders_.msWorkDir, kDenLstName, listEncoding);
  // The same listing tells whether the list still matches the folder; that
  // check only compares names, so the voucher files' names stay in one
  // text, and only the ledger items are sorted. The voucher files are also
  // sorted by hash there, ready for the comparison.
  struct RListing {
    RFolderScan scan;  // files[0]: the ledger items, files[1]: temporary files
    RFileNameText voucherFiles;
    THashedNames vouchers;  // points into voucherFiles
  };
  auto scanFolder = [folder = folders_.msDenpyoDir] {
    RListing listing;
    listing.scan = ScanFolderUnsorted(folder, QLatin1StringView(".DEN"), listing.voucherFiles,
                                      {QStringLiteral("*.KS"), QStringLiteral("*.TMP")}, true);
    std::sort(listing.scan.files[0].begin(), listing.scan.files[0].end());
    listing.vouchers = SortedVoucherFiles(listing.voucherFiles.mlNames);
    return listing;
  };
  std::future<RListing> folderScan;
  if (!listPath.isEmpty()) {
    try {
      folderScan = std::async(std::launch::async, scanFolder);
    } catch (const std::system_error&) {
      // No thread to spare: the folder is searched after the list instead.
    }
  }
  settings_ = ReadBookSettings(folders_.msDenpyoDir);
  RBookResult r = LoadAccounts(firstRun);
  if (!r.mbOk) return r;

  balances_.Reset();
  balancesRead_ = false;
  balancesStale_ = false;
  if (!rebuild) {
    const QString damage = LoadBalanceFiles();
    if (!damage.isEmpty()) {
      // Never balances silently shown as 0: they are computed afresh.
      prompt_.ShowMessage(damage + kCrLf + QStringLiteral("残高を再計算します。"), mb::IconWarning);
      balances_.Reset();
      balancesRead_ = false;
    }
  }
  balances_.SyncBalanceLists(true);
  vouchers_.clear();
  // Windows that show the list let go of the old entries now: they may
  // repaint while the load shows its progress.
  observer_->VoucherListChanged();
  needsOpening_ = false;
  loadStatus_.clear();
  olderListForm_ = false;
  fullListRead_ = false;
  latestRefFile_.clear();
  latestRefDate_ = 0;

  bool listRead = false;
  QStringList ledgerFiles;
  bool ledgerListed = false;
  if (!rebuild) {
    QString damage;
    listRead = !ReadDenLstFile(listPath, vouchers_, -1, false, listEncoding, damage);
    if (listRead && damage.isEmpty()) {
      // Files another user saved since, files gone, a list cut short at a
      // line: the folder decides.
      const RListing listing = folderScan.valid() ? folderScan.get() : scanFolder();
      ledgerFiles = listing.scan.files[0];
      ledgerListed = true;
      RemoveAbandonedTempFilesOf(listing.scan.files[1]);
      const THashedNames listed = SortedListNames(vouchers_);
      damage = VoucherListMismatch(vouchers_, listing.vouchers, listed);
      // A voucher file rewritten under its name (by another program, or a
      // backup put back) keeps the list's name but not its content.
      if (damage.isEmpty()) {
        const qsizetype changed =
            ChangedSinceListed(vouchers_, listing.vouchers, listed, listing.voucherFiles.mlStamps);
        if (changed > 0) {
          damage =
              QStringLiteral("作業ファイル(伝票一覧)が伝票フォルダと一致しません(一覧の後に書き換えられた伝票 %1件)。")
                  .arg(changed);
        }
      }
      // The list may hold both files of a stopped change of class: the
      // rebuild from the folder settles them.
      if (damage.isEmpty() &&
          !FindClassChangeRemainsInListing(folders_.msDenpyoDir, listing.voucherFiles.mlNames).empty()) {
        vouchers_.clear();
        listRead = false;
      }
    }
    if (!damage.isEmpty()) {
      prompt_.ShowMessage(damage + kCrLf + QStringLiteral("作業ファイルを再構築します。"), mb::IconWarning);
      vouchers_.clear();
      listRead = false;
      ledgerListed = false;
    }
  }
  if (balancesRead_ && listRead) {
    // The cached list is used as it is; voucher files are read on demand.
  } else if (listRead) {
    prompt_.ShowMessage(QStringLiteral("残高の再計算後、起動します。"), mb::IconInformation);
    EnsureNewInputRow(false);
    RecalcGenZanExecute();
  } else {
    // Without a voucher list file the stored balances cannot be trusted to
    // match what the folder holds: rebuild everything from the vouchers.
    RebuildFromVoucherFolder(!rebuild, ledgerFiles);
    ledgerListed = true;
  }
  EnsureNewInputRow(true);
  observer_->VoucherListChanged();
  if (!ledgerListed) ledgerFiles = (folderScan.valid() ? folderScan.get() : scanFolder()).scan.files[0];
  LoadLedgerItems(ledgerFiles);
  progress_.End(ersEnd);
  // The progress texts go; what the load has to tell stays.
  if (loadStatus_.isEmpty())
    status_.ClearStatus();
  else
    status_.ShowStatus(loadStatus_, EStatusStyle::Normal);
  observer_->BalancesChanged();
  return {};
}

RBookResult TBook::PostLoad() {
  const bool staleReference = folders_.mbRefMode && !latestRefFile_.isEmpty() &&
                              !QFileInfo::exists(JoinPath(folders_.msDenpyoDir, latestRefFile_));
  const bool olderOwnList = !folders_.mbRefMode && olderListForm_;
  if (staleReference || olderOwnList) {
    RBookResult result;
    RebuildWorkFiles(false, &result);
    return result;
  }
  return {};
}

bool TBook::RecalcGenZanExecute() {
  balances_.ClearZandakaLstZandaka();
  status_.ShowStatus(QStringLiteral("データ処理中 (Escキーで処理中断)"), EStatusStyle::Normal);
  const int count = static_cast<int>(vouchers_.size()) - 1;
  progress_.Start(ersProcessing, count);
  const bool done = ReadEachVoucher(count, nullptr, [&](int i) {
    progress_.Step(i + 1);
    if (EscPressed()) return false;
    RIDDenpyo& e = *vouchers_[i];
    if (e.mbInvFlg || e.msDLStat.has(sds未読出)) return true;
    if (e.mbDelFlg) {
      if (IsValidDenName(e.msFName)) {
        balances_.CalcDenZanCountOnly(e.mrDp.meDenSyu, e.mrDp.msUpdUName, e.mrDp.mrMsi, e.msDLStat, e.msFName,
                                      e.mbKariJime);
      }
      return true;
    }
    RefreshListColumns(e);
    balances_.CalcDenZanAdd(e.mrDp.meDenSyu, e.mrDp.msUpdUName, e.mrDp.mrMsi, e.msDLStat, e.msFName, e.mbKariJime,
                            false);
    return true;
  });
  if (!done) {
    prompt_.ShowMessage(QStringLiteral("Escキーにより処理を中断しました。"), mb::IconWarning);
    status_.ShowStatus(QStringLiteral("処理中断!"), EStatusStyle::Highlighted);
    progress_.End(ersAbort);
    balancesStale_ = true;
    observer_->BalancesChanged();
    return false;
  }
  fullListRead_ = true;
  balancesStale_ = false;
  progress_.End(ersProcessEnd);
  observer_->VoucherListChanged();
  observer_->BalancesChanged();
  status_.ShowStatus(QStringLiteral("残高の再計算を終了しました。"), EStatusStyle::Highlighted);
  return true;
}

bool TBook::RebuildWorkFiles(bool ask, RBookResult* result) {
  if (ask) {
    const int answer =
        KariJimeMode()
            ? prompt_.ShowMessage(
                  QStringLiteral("仮〆モードを解除した後、再構築します。\r\n作業ファイルを再構築しますか"),
                  mb::YesNo | mb::IconWarning)
            : prompt_.ShowMessage(QStringLiteral("作業ファイルを再構築しますか"), mb::YesNo | mb::IconInformation);
    if (answer != idYes) return false;
    if (KariJimeMode()) SetKariJimeMode(false);
  }
  RequireNewInputRow(QStringLiteral("041"));
  observer_->SuspendFolderWatch();
  observer_->SettleUnfinishedEdit();
  for (auto& e : vouchers_) {
    if (e->msDLStat.has(sds新入力行)) continue;
    if (e->msDLStat.has(sds未登録) || e->msDLStat.has(sds未チェック)) setAside_.push_back(std::move(e));
  }
  std::erase_if(ledger_, [](const auto& k) {
    return !k->mbDelFlg && !k->mbModAdd && !k->mbModUpd && !k->msKLStat.has(sds未登録);
  });
  const RBookResult r = OpenBook(false, true);
  observer_->ResumeFolderWatch();
  if (result) *result = r;
  if (!r.mbOk) return false;
  modified_ = true;
  observer_->VoucherListChanged();
  observer_->BalancesChanged();
  return true;
}

void TBook::ClearWorkFiles(bool provisional, bool allUsers) {
  const QString dir = folders_.msWorkDir;
  QStringList names = {WorkFileName(kDenLstName, provisional), WorkFileName(kZanUserName, provisional)};
  if (allUsers) {
    for (const QString& pattern : {QStringLiteral("$KGZANDAKA*"), QStringLiteral("KGZANDAKA*")}) {
      for (const QString& f :
           FindFiles(dir, pattern + (provisional ? QStringLiteral(".KAR") : QStringLiteral(".DAT")))) {
        names << (f.startsWith(u'$') ? f.mid(1) : f);
      }
    }
  } else {
    for (int u = 0; u < balances_.UserCount(); ++u) names << BalanceFileName(u, provisional);
  }
  names.removeDuplicates();
  for (const QString& name : names) {
    for (const QString& file : {QLatin1Char('$') + name, name}) {
      const QString path = JoinPath(dir, file);
      if (!QFileInfo::exists(path)) continue;
      if (provisional)
        QFile::remove(path);
      else
        BackupExisting(path);
    }
  }
}
