// Account and user names recur in every voucher: keeping one shared copy of
// each (Qt strings share their text when copied) keeps a book of a hundred
// thousand vouchers small in memory.
#pragma once

#include <QSet>
#include <QString>

#include "core/types.h"

class TNamePool {
 public:
  void Intern(QString& text);
  void Intern(RDenpyo& voucher);
  void Intern(RIDDenpyo& entry);  // the cached columns and, when read, the voucher
  // Takes in the names of another pool (one a reading thread filled), so
  // that later names share them too.
  void Adopt(const TNamePool& other);
  void Clear() {
    pool_.clear();
    for (QString& r : recent_) r.clear();
  }

 private:
  QSet<QString> pool_;
  // Names come in runs (one user enters many vouchers in a row): the last
  // few are compared before the pool is searched.
  static constexpr int kRecent = 4;
  QString recent_[kRecent];
  int next_ = 0;
};
