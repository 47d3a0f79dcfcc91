// The filters of the voucher list: account, date (nine rules relative to
// the program's clock), flags, input user and a search hook.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "core/types.h"

class TKamokuLst;

// The items of the date filter, index 0 "(無し)" to 8 "先々月分".
QStringList DateFilterItems();
constexpr int kDateFilterCount = 9;

// Does a voucher dated t pass date rule index at the moment now?
bool DateFilterPasses(int index, TDateTime t, TDateTime now);

struct RDenListFilter {
  QString msKamoku;  // the account filter's text; empty or "(無し)": off
  int miDate = 0;
  bool mbFlagB = false;  // blue-flag filter
  bool mbOther = false;  // non-flag filter
  bool mbUser = false;   // input-user filter
  bool mbSrch = false;   // search filter
  QString msUser;        // the current input-user name
  // The search conditions (set by the search issue); unset passes all.
  std::function<bool(const RIDDenpyo&)> mfSearch;

  bool AnyOn() const;
};

inline const QString kNoKamokuItem = QStringLiteral("(無し)");

// Does the entry pass the filters? The new-input row always does.
bool DenListPasses(const RDenListFilter& f, const RIDDenpyo& e, const TKamokuLst& accounts, TDateTime now);
