// The balance lists of an input user over the built-in general chart of
// accounts plus one account, for the tests of the balance modules. Header
// only; the test thread only.
#pragma once

#include <gtest/gtest.h>

#include "accounts/kamoku_lst.h"
#include "balances/balance_lists.h"
#include "core/types.h"
#include "support/text_literal.h"

// Yen in the program's money unit.
constexpr Money Y = kMoneyScale;

class BalancesFixture : public ::testing::Test {
 protected:
  // account is a line in the account file's form; the lists are made for
  // user.
  void MakeLists(const QString& account, const QString& user) {
    accounts_.InitLst(ekk一般用);
    accounts_.AddLstRcStr(account);
    accounts_.SortKamokuLst(QString());
    balances_.SetInputUserName(user);
    balances_.SyncBalanceLists(true);
  }

  TKamokuLst accounts_;
  TBalanceLists balances_{accounts_};
};
