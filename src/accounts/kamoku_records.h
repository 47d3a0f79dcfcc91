// Records of the chart of accounts: an account's attributes, a row of the
// built-in table and an account entry with its name history.
#pragma once

#include <QString>
#include <QStringList>

#include "core/types.h"

struct RMKamoku {
  QString msDaiInp;  // alternative input value typed in place of the name
  EKKind meKKind = ekk現金;
  bool mbNFUse = false;  // offered in the 入金/出金/振替 account lists
  bool mbKUse = false;   // offered in the 家計 account list
  QString msCap;         // title string, or "$(" + name + ")" to borrow one
  EKAttr meKAttr = ekaUser;
  SKKType msKKType;  // only meaningful in the built-in table
  bool operator==(const RMKamoku&) const = default;
};

// A row of the built-in account table.
struct RSKamoku {
  QString msSKamoku;
  RMKamoku mr;
};

// An account: its names oldest first (the last is the current name) and its
// attributes. Copying an entry copies the history.
struct RAKamoku {
  QStringList mcSAKamoku;
  RMKamoku mr;
  bool operator==(const RAKamoku&) const = default;
};
