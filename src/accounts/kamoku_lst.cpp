/*
 * Holds the accounts in a vector and an index from every name, and every whole history text, to
 * position + 1. RebuildIndex ends each mutator that replaces, adds to or reorders the list in
 * bulk. ClearLst and AddLstRcStr only mark the index unset, and Find then scans single names
 * linearly until the next rebuild. The flag setters touch no names, so they leave the index as it
 * is. On load the order is ClearLst, AddLstRcStr for each line, then the flag setters, MatchSetDEF
 * and SortKamokuLst.
 */
#include "accounts/kamoku_lst.h"

#include <QSet>
#include <utility>

#include "accounts/kamoku_builtin.h"
#include "accounts/kamoku_kinds.h"
#include "accounts/kamoku_names.h"
#include "accounts/kamoku_rec_str.h"

namespace {

// A built-in row becomes an account whose history is its one name, with all of the row's
// attributes.
RAKamoku FromBuiltin(const RSKamoku& row) { return RAKamoku{{row.msSKamoku}, row.mr}; }

bool HasAnyName(const RAKamoku& account, const QSet<QString>& names) {
  for (const QString& name : account.mcSAKamoku) {
    if (names.contains(name)) return true;
  }
  return false;
}

// The empty name is removed because the per-user strings begin with a comma. Example:
// ",\"A\",\"B\"" splits into "", "A" and "B", and the set holds A and B.
QSet<QString> NameSet(const QString& list) {
  const QStringList names = SplitNameList(list);
  QSet<QString> set(names.begin(), names.end());
  set.remove(QString());
  return set;
}

}  // namespace

bool TKamokuLstEnumerator::MoveNext() {
  // Index starts at -1, so the first MoveNext moves to 0; for an empty list the check -1 >= -1
  // ends the walk at once.
  if (Index >= lcSel->CountKamokuLst() - 1) return false;
  ++Index;
  return true;
}

QString TKamokuLstEnumerator::GetCurrent() const { return lcSel->CurrentNameAt(Index); }

QString TKamokuLst::NameIterator::operator*() const { return list_->CurrentNameAt(index_); }

void TKamokuLst::InitLst(EKKType peKKType) {
  lrKamokuLst.clear();
  for (const RSKamoku& row : BuiltinKamokuTable()) {
    // Only built-in rows whose type set contains the requested type are kept, in table order.
    if (row.mr.msKKType.has(peKKType)) lrKamokuLst.push_back(FromBuiltin(row));
  }
  RebuildIndex();
}

void TKamokuLst::ClearLst() {
  lrKamokuLst.clear();
  lhcKamokuLst.clear();
  lbSetHcKamokuLst = false;
}

bool TKamokuLst::AddLstRcStr(const QString& psRecStr, QString* error) {
  RAKamoku account;
  if (!ParseKamokuRecStr(psRecStr, account, error)) return false;
  lrKamokuLst.push_back(account);
  // The index is marked unset instead of being updated. Until the next rebuild, Find scans single
  // names only, so a whole history text is not found.
  lbSetHcKamokuLst = false;
  return true;
}

void TKamokuLst::SetLstNFUse(const QString& psLstNFUse) {
  // "-1" turns the flag on for every account. Otherwise an account is flagged when any of its
  // names, current or former, is listed.
  const bool all = psLstNFUse == QStringLiteral("-1");
  const QSet<QString> names = all ? QSet<QString>() : NameSet(psLstNFUse);
  for (RAKamoku& account : lrKamokuLst) account.mr.mbNFUse = all || HasAnyName(account, names);
}

void TKamokuLst::SetLstKUse(const QString& psLstKUse) {
  const bool all = psLstKUse == QStringLiteral("-1");
  const QSet<QString> names = all ? QSet<QString>() : NameSet(psLstKUse);
  for (RAKamoku& account : lrKamokuLst) {
    // The household flag is cleared for every kind that is not on the household side, even under
    // "-1".
    account.mr.mbKUse = KKindIsKakei(account.mr.meKKind) && (all || HasAnyName(account, names));
  }
}

void TKamokuLst::MatchSetDEF(EKKType peKKType) {
  for (const RSKamoku& row : BuiltinKamokuTable()) {
    // ScanFor reads the vector directly, so the lookup works even while the index is unset.
    const int found = ScanFor(row.msSKamoku);
    if (found >= 0) {
      // A matched system row imposes the system attribute and the built-in kind and keeps the
      // account's other fields. A matched user row changes nothing.
      if (row.mr.meKAttr == ekaSystem) {
        RMKamoku& m = lrKamokuLst[found].mr;
        m.meKAttr = ekaSystem;
        m.meKKind = row.mr.meKKind;
      }
    } else if (row.mr.meKAttr == ekaSystem && row.mr.msKKType.has(peKKType)) {
      lrKamokuLst.push_back(FromBuiltin(row));
    }
  }
  RebuildIndex();
}

void TKamokuLst::SortKamokuLst(const QString& psOrdLst) {
  QString list = psOrdLst;
  // The stored string begins with a comma; dropping it keeps an empty first field from using up
  // position 0.
  if (list.startsWith(u',')) list.remove(0, 1);
  int target = 0;
  // This is a selection pass: each listed name's account, found at or after target, is swapped
  // into target. Example: [X, A, B] with "A,Q,B" gives [A, X, B]. The unknown Q still moves target
  // on, so X stays at position 1.
  for (const QString& name : SplitNameList(list)) {
    // Extra names beyond the list length are ignored.
    if (target >= CountKamokuLst()) break;
    const int found = ScanFor(name, target);
    if (found >= 0) std::swap(lrKamokuLst[target], lrKamokuLst[found]);
    ++target;
  }
  RebuildIndex();
}

void TKamokuLst::SetLst(const QVector<RAKamoku>& accounts) {
  lrKamokuLst = accounts;
  RebuildIndex();
}

QStringList TKamokuLst::CurrentNames() const {
  QStringList names;
  for (const QString& name : *this) names.push_back(name);
  return names;
}

QString TKamokuLst::SAKamokuAt(int index) const { return JoinSAKamoku(lrKamokuLst.at(index).mcSAKamoku); }

QString TKamokuLst::CurrentNameAt(int index) const {
  const QStringList& names = lrKamokuLst.at(index).mcSAKamoku;
  // An empty history yields an empty name rather than an error.
  return names.isEmpty() ? QString() : names.constLast();
}

QString TKamokuLst::SLS(const QString& psKamoku) const {
  const int pos = Find(psKamoku);
  // Maps any known name or history text to the current name. For example, "雑費" within "雑費>>事務用品費"
  // gives "事務用品費".
  return pos < 0 ? QString() : CurrentNameAt(pos);
}

int TKamokuLst::CmpOrdKamokuLst(const QString& psKam1, const QString& psKam2) const {
  const int p1 = Find(psKam1);
  const int p2 = Find(psKam2);
  // An unknown text has position -1 and so orders before every listed account.
  return p1 < p2 ? -1 : (p1 > p2 ? 1 : 0);
}

EKKind TKamokuLst::GetKKind(const QString& psKamoku) const {
  const RMKamoku* m = AttrOf(psKamoku);
  // EKK_BTM marks an unknown text.
  return m ? m->meKKind : EKK_BTM;
}

QString TKamokuLst::GetDaiInp(const QString& psKamoku) const {
  const RMKamoku* m = AttrOf(psKamoku);
  return m ? m->msDaiInp : QString();
}

QString TKamokuLst::GetCap(const QString& psKamoku) const {
  const RMKamoku* m = AttrOf(psKamoku);
  return m ? m->msCap : QString();
}

bool TKamokuLst::IsNFUse(const QString& psKamoku) const {
  const RMKamoku* m = AttrOf(psKamoku);
  return m && m->mbNFUse;
}

bool TKamokuLst::IsKUse(const QString& psKamoku) const {
  const RMKamoku* m = AttrOf(psKamoku);
  return m && m->mbKUse;
}

bool TKamokuLst::IsZandaka(const QString& psKamoku) const { return IsZandaka(GetKKind(psKamoku)); }
bool TKamokuLst::IsZandaka(EKKind peTyp) { return KKindIsZandaka(peTyp); }

bool TKamokuLst::IsKakeiKamoku(const QString& psKamoku) const { return IsKakeiKamoku(GetKKind(psKamoku)); }
bool TKamokuLst::IsKakeiKamoku(EKKind peKnd) { return KKindIsKakei(peKnd); }

QString TKamokuLst::GetRAKamokuStr(const QString& psKamoku) const {
  const int pos = Find(psKamoku);
  return pos < 0 ? QString() : KamokuRecStr(lrKamokuLst.at(pos));
}

QString TKamokuLst::GetKamokuLstCap(const QString& psKam) const {
  const int pos = Find(psKam);
  if (pos < 0) return {};
  const QString cap = lrKamokuLst.at(pos).mr.msCap;
  if (!IsCapRef(cap)) return cap;
  // One level only, and never the account itself under any of its names,
  // so a reference cannot loop.
  const int ref = Find(CapRefName(cap));
  // Find maps all of an account's names to one position, so comparing positions catches a
  // reference to itself under any name, such as "$(旧名)" on the account that had that name.
  if (ref < 0 || ref == pos) return {};
  return lrKamokuLst.at(ref).mr.msCap;
}

int TKamokuLst::IndexOf(const QStringList& pcLst, const QString& psSAKam) {
  for (int i = 0; i < pcLst.size(); ++i) {
    // A single name counts as a one-name history, so pcLst may mix both forms.
    if (SAKamokuShareName(pcLst.at(i), psSAKam)) return i;
  }
  return -1;
}

template <typename Pred>
QString TKamokuLst::BuildNameList(Pred qualifies) const {
  QString list;
  for (int i = 0; i < CountKamokuLst(); ++i) {
    // Only the current name is written, quoted, so a former name never appears in the per-user
    // strings.
    if (qualifies(lrKamokuLst.at(i).mr)) list += NameListItem(CurrentNameAt(i));
  }
  return list;
}

QString TKamokuLst::GetLstNFUseStr() const {
  return BuildNameList([](const RMKamoku& m) { return m.mbNFUse; });
}

QString TKamokuLst::GetLstKUseStr() const {
  return BuildNameList([](const RMKamoku& m) { return m.mbKUse; });
}

QString TKamokuLst::GetOrdKamokuLstStr() const {
  // Every account in list order; SortKamokuLst reads this string back.
  return BuildNameList([](const RMKamoku&) { return true; });
}

int TKamokuLst::Find(const QString& psKamoku) const {
  // The empty text is an unused voucher side, never an account.
  if (psKamoku.isEmpty()) return -1;
  if (!lbSetHcKamokuLst) return ScanFor(psKamoku);
  const auto it = lhcKamokuLst.find(psKamoku);
  // Positions are stored plus one, so one is subtracted here.
  return it == lhcKamokuLst.end() ? -1 : it->second - 1;
}

void TKamokuLst::RebuildIndex() {
  lhcKamokuLst.clear();
  for (int pos = 0; pos < CountKamokuLst(); ++pos) {
    const QStringList& names = lrKamokuLst.at(pos).mcSAKamoku;
    // insert_or_assign lets a later position overwrite an earlier one. When two accounts share a
    // name, the index finds the later account, while ScanFor finds the earlier one.
    lhcKamokuLst.insert_or_assign(JoinSAKamoku(names), pos + 1);
    for (const QString& name : names) lhcKamokuLst.insert_or_assign(name, pos + 1);
  }
  // Empty names and empty histories are never indexed, which keeps the empty text unlisted.
  lhcKamokuLst.erase(QString());
  lbSetHcKamokuLst = true;
}

int TKamokuLst::ScanFor(const QString& name, int from) const {
  if (name.isEmpty()) return -1;
  for (int pos = from; pos < CountKamokuLst(); ++pos) {
    // The match is exact and is on single names only, not on whole history texts.
    if (lrKamokuLst.at(pos).mcSAKamoku.contains(name)) return pos;
  }
  return -1;
}

const RMKamoku* TKamokuLst::AttrOf(const QString& psKamoku) const {
  const int pos = Find(psKamoku);
  return pos < 0 ? nullptr : &lrKamokuLst.at(pos).mr;
}

TKamokuLst& KamokuLst() {
  // Built from the general table at once, so a list exists before any book
  // is opened.
  static TKamokuLst list = [] {
    TKamokuLst l;
    l.InitLst(ekk一般用);
    return l;
  }();
  return list;
}
