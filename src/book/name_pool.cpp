/*
 * Replaces each name with the pool's shared copy of an equal string. A ring of the last four names
 * is checked before the set, and entries intern their cached columns too.
 */
#include "book/name_pool.h"

#include "core/sides.h"

void TNamePool::Intern(QString& text) {
  if (text.isEmpty()) return;
  for (const QString& r : recent_) {
    if (r.size() == text.size() && r == text) {
      text = r;
      return;
    }
  }
  auto it = pool_.constFind(text);
  if (it == pool_.constEnd()) it = pool_.insert(text);
  text = *it;
  recent_[next_] = text;
  next_ = (next_ + 1) % kRecent;
}

void TNamePool::Intern(RDenpyo& v) {
  Intern(v.msEntUName);
  Intern(v.msUpdUName);
  for (RDMeisai& m : v.mrMsi) {
    for (RKariKashi& k : m.mrK) Intern(k.msSKamoku);
  }
}

void TNamePool::Intern(RIDDenpyo& e) {
  Intern(e.msLI_UpdUName);
  for (QStringList& names : e.msLI_SKamokuLst) {
    for (QString& n : names) Intern(n);
  }
  // The voucher is interned only once it has been read, as this flag marks.
  if (!e.msDLStat.has(sds未読出)) Intern(e.mrDp);
}

void TNamePool::Adopt(const TNamePool& other) {
  for (const QString& name : other.pool_) pool_.insert(name);
}
