// The checks an item passes before it is entered (CheckDaichoInput), in
// their fixed order; the first failure stops them. Messages go through the
// prompt. For an unlisted account and for the cost bounds of 一括償却資産
// and 少額減価償却資産 the user may go on (the question "追加変更を続行しますか?"
// in normal mode); quiet mode shows the message without the question and
// fails.
#pragma once

#include <QString>
#include <functional>

#include "accounts/kamoku_lst.h"
#include "core/types.h"
#include "core/ui_interfaces.h"

class TDaichoOps;

// What the editor holds besides the item: share fields left empty and the
// entry being edited (for the duplicate-name check).
struct RDaichoInput {
  RKoteiShisan item;
  TDenID editedId = -1;
  bool defShareEmpty = false;
  bool residualEmpty = false;
  bool limitEmpty = false;
  bool lifeChosen = true;
  bool methodChosen = true;
};

// The editor field a failed check is about.
enum class EDaichoField { None, Account, Name, Life, Method, DefShare, Residual, Limit, Line };

// Where a failed check points.
struct RDaichoCheckResult {
  bool mbOk = true;
  EDaichoField meField = EDaichoField::None;
  int miRow = -1;  // the offending detail line (meField Line)
  int miCol = -1;  // its column
  QString msMessage;
};

// Told where a check failed before its message shows, so that the editor
// can put the focus there and the message beside it.
using TDaichoLocate = std::function<void(const RDaichoCheckResult&)>;

RDaichoCheckResult CheckDaichoInput(const RDaichoInput& input, const TDaichoOps& ops, const TKamokuLst& accounts,
                                    IPrompt& prompt, bool quiet, bool enteringInvalid = false,
                                    const TDaichoLocate& locate = {});
// Loads an item text as the editor would and runs the checks quietly.
bool DaichoCheck(TDenID piID, const QString& psKoteis, const TDaichoOps& ops, const TKamokuLst& accounts,
                 IPrompt& prompt, bool invalid);
