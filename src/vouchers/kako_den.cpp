/*
 * Finds earlier vouchers that resemble the one being typed and merges a chosen one into the typed
 * form. The update rules decide, cell by cell, whether a past summary or account replaces the
 * typed text, and KakoDenApplied applies them over a whole grid. TKakoDenScan builds one list of
 * vouchers sorted by date and number, lazily on the first scan: the open book's saved vouchers,
 * then the lists of past books read from their work folders. ScanKkdInpInit parses the typed
 * voucher and sets the position, so it must come before ScanKkdInpNext. Each ScanKkdInpNext call
 * then steps through that list, joining "(1)"/"(2)" cash splits on the way.
 */
#include "vouchers/kako_den.h"

#include <QFileInfo>
#include <algorithm>

#include "accounts/kamoku_lst.h"
#include "book/book.h"
#include "book/work_files.h"
#include "core/sides.h"
#include "core/text_util.h"
#include "storage/data_files.h"
#include "storage/den_file.h"
#include "vouchers/den_check.h"
#include "vouchers/entry_model.h"
#include "vouchers/list_columns.h"

namespace {

QString Trimmed(const QString& s) { return s.trimmed(); }

// The current name of an account text; a text that names no account (a
// part typed so far) stays as it is.
QString CurrentName(const TKamokuLst& accounts, const QString& text) {
  // SLS giving an empty name is taken to mean the text names no account.
  const QString name = accounts.SLS(text);
  return name.isEmpty() ? text : name;
}
QString NoNumerals(const QString& s) { return RemoveNumerals(s).trimmed(); }

// Every half-width-space word of the typed summary occurs in the text.
bool WordsOccur(const QString& typed, const QString& text) {
  // Words are split on half-width spaces only; a blank typed summary has no words, so it occurs in
  // any text.
  const QStringList words = typed.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  return std::all_of(words.begin(), words.end(), [&](const QString& w) { return text.contains(w); });
}

bool HasNumerals(const QString& s) { return RemoveNumerals(s) != s; }

// The voucher names "現金" on the side in its first line and leaves that
// side empty in every other line.
bool CashOnly(const RDenpyo& v, ESide side) {
  // A voucher without lines is never cash-only.
  if (v.mrMsi.isEmpty() || v.mrMsi[0].mrK[side].msSKamoku != QStringLiteral("現金")) return false;
  for (int i = 1; i < v.mrMsi.size(); ++i) {
    if (!v.mrMsi[i].mrK[side].msSKamoku.isEmpty()) return false;
  }
  return true;
}

}  // namespace

// For example, typed "電気" against a past "電気代 口座" returns true because every typed word occurs in
// it. An empty past summary, or one equal to the typed text, never replaces it.
bool KkdChkTekiyoUpd(const QString& psPtn, const QString& psTgt) {
  const QString p = Trimmed(psPtn), t = Trimmed(psTgt);
  if (t.isEmpty() || p == t) return false;
  if (p.isEmpty()) return true;
  // The typed numbers are kept.
  if (HasNumerals(p) && NoNumerals(p) == NoNumerals(t)) return false;
  return WordsOccur(p, t);
}

bool KkdChkKamokuUpd(const QString& psPtn, const QString& psTgt, const TKamokuLst& accounts) {
  const QString p = Trimmed(psPtn), t = Trimmed(psTgt);
  if (t.isEmpty() || p == t) return false;
  if (p.isEmpty()) return true;
  // A typed text that already is a valid account is kept; a partial text such as "普通" is replaced
  // by a past account containing it, such as "普通預金".
  if (accounts.IsVldKamoku(p)) return false;
  return t.contains(p);
}

RDenForm KakoDenApplied(const RDenForm& typed, const RDenpyo& past, const TKamokuLst& accounts) {
  RDenForm out = typed;
  // The past voucher is laid out in the typed form's format, so rows line up column for column.
  const RDenForm candidate = DenRecordForm(past, typed.meDenSyu);
  // lines is one past the last past row with content; content in rows 0 and 2 gives 3, so the
  // blank row 1 is also walked.
  int lines = 0;
  for (int i = 0; i < candidate.rows.size(); ++i) {
    if (candidate.rows[i].HasContent()) lines = i + 1;
  }
  // The grid only grows; typed rows beyond the past voucher stay untouched.
  if (out.rows.size() < lines) out.rows.resize(lines);
  for (int i = 0; i < lines; ++i) {
    RDenFormRow& row = out.rows[i];
    const RDenFormRow& from = candidate.rows[i];
    if (KkdChkTekiyoUpd(row.msTekiyo, from.msTekiyo)) row.msTekiyo = from.msTekiyo;
    for (ESide side : kBothSides) {
      if (KkdChkKamokuUpd(row.msKamoku[side], from.msKamoku[side], accounts)) row.msKamoku[side] = from.msKamoku[side];
      if (row.msKingaku[side].trimmed().isEmpty()) row.msKingaku[side] = from.msKingaku[side];
    }
  }
  if (typed.meDenSyu == eds家計 && KkdChkKamokuUpd(typed.msKakeiSsiKam, candidate.msKakeiSsiKam, accounts)) {
    out.msKakeiSsiKam = candidate.msKakeiSsiKam;
  }
  return out;
}

TKakoDenScan::TKakoDenScan(TBook& book) : lcBook(book) {}
TKakoDenScan::~TKakoDenScan() = default;

void TKakoDenScan::SetPastBooks(const QStringList& folders, int limit) {
  // Unchanged settings keep the built list and scan position.
  if (folders == lsFolders && limit == liLimit) return;
  lsFolders = folders;
  liLimit = limit;
  // Forces Build at the next scan; already read past books stay in lcPastBooks.
  lbReadKakIDDenL = false;
}

void TKakoDenScan::Clear() {
  // Joined pairs are destroyed here, and the list holding pointers to them is cleared with them.
  lcKakIDDenL.clear();
  lcOwned.clear();
  lbReadKakIDDenL = false;
}

void TKakoDenScan::EntKakoDenLst(PIDDenpyo pIDP) {
  // Before the list is built nothing is added, because Build then collects the book's vouchers
  // that have a file name.
  if (lbReadKakIDDenL && pIDP) lcKakIDDenL.push_back(pIDP);
}

void TKakoDenScan::ReadPastBook(int position, const QString& folder) {
  const QString work = PathInFolder(folder, QStringLiteral("WorkDir")) + QLatin1Char('/');
  ETextEncoding encoding = ETextEncoding::Utf8;
  const QString path = DataFileForRead(work, kDenLstName, encoding);
  // A folder without a readable list drops the cached entries for its position.
  if (path.isEmpty()) {
    lcPastBooks.erase(position);
    return;
  }
  const QFileInfo info(path);
  RPastBook& book = lcPastBooks[position];
  // The same path, time stamp and size keep the entries read before.
  if (book.msListPath == path && book.mtStamp == info.lastModified() && book.miSize == info.size()) return;
  book = RPastBook{path, info.lastModified(), info.size(), {}};
  QString damage;
  lcBook.ReadDenLstFile(path, book.mcEntries, position, true, encoding, damage);
}

void TKakoDenScan::Build() {
  lcKakIDDenL.clear();
  lcOwned.clear();
  for (const auto& e : lcBook.Vouchers()) {
    if (!e->msFName.isEmpty()) lcKakIDDenL.push_back(e.get());
  }
  // KKD_LIMIT 0 reads no past book, 1 reads position 1, and any higher value reads up to five
  // positions.
  const int last = liLimit <= 0 ? 0 : liLimit == 1 ? 1 : 5;
  for (int pos = 1; pos <= last && pos <= lsFolders.size(); ++pos) {
    ReadPastBook(pos, lsFolders[pos - 1]);
    const auto it = lcPastBooks.find(pos);
    if (it == lcPastBooks.end()) continue;
    for (const auto& e : it->second.mcEntries) {
      // Marks the entry as coming from a past list, so Readable loads it from its folder and not
      // through the book.
      e->mbKakoOrig = true;
      lcKakIDDenL.push_back(e.get());
    }
  }
  const QString red = lcBook.Settings().msAkaDenPrefix;
  // The sort is stable, so among vouchers with equal date and number key the open book's come
  // first, then past books by position.
  std::stable_sort(lcKakIDDenL.begin(), lcKakIDDenL.end(), [&red](PIDDenpyo a, PIDDenpyo b) {
    if (a->mtLI_ToriBi != b->mtLI_ToriBi) return a->mtLI_ToriBi < b->mtLI_ToriBi;
    return DenNoSortKey(a->msLI_DenNo, red) < DenNoSortKey(b->msLI_DenNo, red);
  });
  lbReadKakIDDenL = true;
}

void TKakoDenScan::ScanKkdInpInit(const QString& psSrcDenpyo) {
  lrKakDen = RDenpyo{};
  TextToDenpyo(psSrcDenpyo, lrKakDen);
  if (!lbReadKakIDDenL) Build();
  // The position starts one past the last entry: a backward step reaches the newest voucher first,
  // while a forward step ends the scan at once.
  liKakIDDenL_i = Size();
}

QString TKakoDenScan::FolderOf(const RIDDenpyo& e) const {
  // A tag of zero or less means the open book; a tag beyond the folder list yields no folder, so
  // the entry counts as unreadable.
  if (e.miTag <= 0) return lcBook.Folders().msDenpyoDir;
  return e.miTag <= lsFolders.size() ? lsFolders[e.miTag - 1] : QString();
}

bool TKakoDenScan::Readable(RIDDenpyo& e) {
  if (!e.msDLStat.has(sds未読出)) return true;
  if (e.miTag <= 0 && !e.mbKakoOrig) return lcBook.EnsureRead(e);
  const QString folder = FolderOf(e);
  if (folder.isEmpty()) return false;
  RDenFileLoad load = LoadDenpyoFile(folder, e.msFName, e.mrDp);
  if (!load.mbOk) return false;
  e.msDLStat.exclude(sds未読出);
  return true;
}

// Compares only list columns, so ScanKkdInpNext can reject entries before any voucher file is
// loaded. Each typed account's current name must be contained in one of the entry's account names
// on the same side. Each summary must have its words occur in the entry's summary text, or its
// numeral-free text contained in that text's.
bool TKakoDenScan::Ambiguous(const RIDDenpyo& e) const {
  const TKamokuLst& accounts = lcBook.Accounts();
  for (const RDMeisai& line : lrKakDen.mrMsi) {
    for (ESide side : kBothSides) {
      const QString typed = line.mrK[side].msSKamoku.trimmed();
      if (typed.isEmpty()) continue;
      const QString name = CurrentName(accounts, typed);
      const QStringList& names = e.msLI_SKamokuLst[side];
      if (std::none_of(names.begin(), names.end(),
                       [&](const QString& n) { return CurrentName(accounts, n).contains(name); }))
        return false;
    }
    const QString summary = line.msTekiyo.trimmed();
    if (summary.isEmpty()) continue;
    if (!WordsOccur(summary, e.msLI_SeiTeki) && !NoNumerals(e.msLI_SeiTeki).contains(NoNumerals(summary))) {
      return false;
    }
  }
  return true;
}

bool TKakoDenScan::LineByLine(const RIDDenpyo& e) const {
  const TKamokuLst& accounts = lcBook.Accounts();
  // A past voucher with fewer lines than the typed one cannot match line by line.
  if (e.mrDp.mrMsi.size() < lrKakDen.mrMsi.size()) return false;
  for (int i = 0; i < lrKakDen.mrMsi.size(); ++i) {
    const RDMeisai& typed = lrKakDen.mrMsi[i];
    const RDMeisai& past = e.mrDp.mrMsi[i];
    for (ESide side : kBothSides) {
      const QString t = typed.mrK[side].msSKamoku.trimmed();
      if (!t.isEmpty() && !CurrentName(accounts, past.mrK[side].msSKamoku).contains(CurrentName(accounts, t))) {
        return false;
      }
    }
    const QString s = typed.msTekiyo.trimmed();
    if (!s.isEmpty() && !WordsOccur(s, past.msTekiyo) && NoNumerals(s) != NoNumerals(past.msTekiyo)) return false;
  }
  return true;
}

PIDDenpyo TKakoDenScan::JoinPair(int index) {
  PIDDenpyo second = lcKakIDDenL[index];
  // Only a "(2)" entry with a preceding entry is considered; the preceding one must be its "(1)"
  // on the same date.
  if (!second->msLI_DenNo.endsWith(QStringLiteral("(2)")) || index == 0) return nullptr;
  PIDDenpyo first = lcKakIDDenL[index - 1];
  if (!first || !first->msLI_DenNo.endsWith(QStringLiteral("(1)"))) return nullptr;
  if (first->mtLI_ToriBi != second->mtLI_ToriBi) return nullptr;
  if (!Readable(*first) || !Readable(*second)) return nullptr;
  const RDenpyo& a = first->mrDp;
  const RDenpyo& b = second->mrDp;
  // The receipt half has 現金 only as its first debit, the payment half only as its first credit;
  // both are needed and must differ.
  const RDenpyo* receipt = CashOnly(a, ESide::Debit) ? &a : CashOnly(b, ESide::Debit) ? &b : nullptr;
  const RDenpyo* payment = CashOnly(a, ESide::Credit) ? &a : CashOnly(b, ESide::Credit) ? &b : nullptr;
  if (!receipt || !payment || receipt == payment) return nullptr;
  const TKamokuLst& accounts = lcBook.Accounts();
  auto joined = std::make_unique<RIDDenpyo>();
  RDenpyo& v = joined->mrDp;
  v = a;
  // Drops the three-character "(1)" suffix from the joined number.
  v.msDenNo = a.msDenNo.left(a.msDenNo.size() - 3);
  v.mrMsi.clear();
  const int lines = std::max(a.mrMsi.size(), b.mrMsi.size());
  for (int i = 0; i < lines; ++i) {
    RDMeisai m;
    // A line's summary comes from the second half where it has that line, else from the first.
    m.msTekiyo = i < b.mrMsi.size() ? b.mrMsi[i].msTekiyo : a.mrMsi[i].msTekiyo;
    if (i < payment->mrMsi.size()) {
      // The joined voucher takes the payment's debits and the receipt's credits, so the two cash
      // lines drop out. Each account is renamed to its current name.
      m.mrK.Debit() = payment->mrMsi[i].mrK.Debit();
      m.mrK.Debit().msSKamoku = accounts.SLS(m.mrK.Debit().msSKamoku);
    }
    if (i < receipt->mrMsi.size()) {
      m.mrK.Credit() = receipt->mrMsi[i].mrK.Credit();
      m.mrK.Credit().msSKamoku = accounts.SLS(m.mrK.Credit().msSKamoku);
    }
    v.mrMsi.append(m);
  }
  joined->mbKakoOrig = true;
  joined->miTag = -1;
  lcBook.RefreshListColumns(*joined);
  lcOwned.push_back(std::move(joined));
  // The joined voucher takes the "(2)" slot, and the "(1)" slot becomes null, so later steps skip
  // it.
  lcKakIDDenL[index] = lcOwned.back().get();
  lcKakIDDenL[index - 1] = nullptr;
  return lcKakIDDenL[index];
}

PIDDenpyo TKakoDenScan::ScanKkdInpNext(bool pbCellMatch, bool backward) {
  if (!lbReadKakIDDenL) Build();
  for (;;) {
    liKakIDDenL_i += backward ? -1 : 1;
    // At either end the position is clamped to the list and nullptr ends the scan.
    if (liKakIDDenL_i < 0) {
      liKakIDDenL_i = 0;
      return nullptr;
    }
    if (liKakIDDenL_i >= Size()) {
      liKakIDDenL_i = Size() - 1;
      return nullptr;
    }
    PIDDenpyo e = lcKakIDDenL[liKakIDDenL_i];
    // Skips joined-away slots, deleted vouchers and vouchers left unchecked or being edited.
    if (!e || e->mbDelFlg || e->msDLStat.has(sds未チェック) || e->msDLStat.has(sds編集中)) continue;
    if (e->msLI_DenNo.endsWith(QLatin1Char(')'))) {
      if (PIDDenpyo pair = JoinPair(liKakIDDenL_i)) e = pair;
    }
    // A typed 家計 voucher matches only 家計 vouchers; other formats match any format.
    if (lrKakDen.meDenSyu == eds家計 && e->meLI_DenSyu != eds家計) continue;
    if (!Ambiguous(*e)) continue;
    if (!Readable(*e)) continue;
    // Cell match additionally requires the typed lines to match the past lines in the same order.
    if (pbCellMatch && !LineByLine(*e)) continue;
    return e;
  }
}
