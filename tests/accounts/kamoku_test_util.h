// Building account lists for the tests from account-file lines.
#pragma once

#include <gtest/gtest.h>

#include <QStringList>

#include "accounts/kamoku_lst.h"

// An account-file line of a user account.
inline QString UserLine(const QString& history, const QString& kind, const QString& cap = {}) {
  return history + QStringLiteral("\t\t") + kind + QStringLiteral("\t1\t0\t") + cap + QStringLiteral("\t1");
}

// A list read from lines, with its name index rebuilt (as after a load).
inline TKamokuLst ListOf(const QStringList& lines) {
  TKamokuLst list;
  list.ClearLst();
  for (const QString& line : lines) EXPECT_TRUE(list.AddLstRcStr(line)) << line.toStdString();
  list.SortKamokuLst(QString());
  return list;
}
