// When a command may run, and what it settles before it runs. A command's
// rule is data in the command table; the main window gathers the state of
// its windows into RCommandState whenever that state changes and enables
// every command by CommandEnabled, so that a command's rule is written once.
#pragma once

#include <bitset>

#include "ui/command_id.h"
#include "ui/sub_window.h"

// The unfinished edits the pre-command step settles, in this order.
enum class ESettle {
  Nothing,          // works on the edit itself, or touches neither window
  Entry,            // the voucher being entered
  Ledger,           // the ledger item being edited
  LedgerThenEntry,  // makes vouchers from the ledger: the item, then the voucher
  EntryThenLedger,  // the account settings: the voucher, then the item
};

// The state of the windows a command needs, beyond its window and mode.
enum class ENeed {
  Nothing,
  ListSelection,       // a voucher of the list is selected
  ListTwoSelected,     // two or more are
  ListUndoSort,        // the list has an earlier sort to return to
  EntryModified,       // the entry window holds an unsaved edit
  EntryEditable,       // the entry window's voucher can be typed into
  KkdAssist,           // the past-voucher assist is under way
  LedgerSelection,     // a ledger item is selected
  LedgerModified,      // the ledger item being edited has unsaved changes
  LedgerDepreciation,  // the item being edited can take its depreciation
  BalanceSelection,    // a line of the current balance list is selected
  BalanceRows,         // the current balance list has lines
  OpeningWindow,       // the opening-balance window is open
  OwnState,            // the window answers for the command (formats, edit commands of the focused control)
};

// Rule flags.
enum ECommandFlag : unsigned {
  kcfNone = 0,
  kcfWithoutBook = 1u << 0,           // may run before the book is open
  kcfNotInReference = 1u << 1,        // never in reference mode
  kcfLockedByFolderChange = 1u << 2,  // not after the folders were changed, until the restart
};

// The sub-windows one of which must be active (bits of ESubWindow, and
// kNoWindowBit for none active); 0: any, or none.
inline constexpr unsigned WindowBit(ESubWindow w) { return w == eswNone ? 1u << kSubWindowCount : 1u << w; }
inline constexpr unsigned kAnyWindow = 0;
inline constexpr unsigned kOnList = WindowBit(eswDenList);
inline constexpr unsigned kOnEntry = WindowBit(eswDenpyo);
inline constexpr unsigned kNotOnLedger =
    WindowBit(eswNone) | WindowBit(eswDenList) | WindowBit(eswDenpyo) | WindowBit(eswGenZanList);

struct RCommandRule {
  unsigned miFlags = kcfNone;
  unsigned miWindows = kAnyWindow;
  ENeed meNeed = ENeed::Nothing;
};

// What the windows answer when the commands are enabled.
struct RCommandState {
  bool mbBookOpen = false;
  bool mbRefMode = false;
  bool mbFolderChanged = false;
  ESubWindow meActive = eswNone;
  int miListSelected = 0;
  bool mbListUndoSort = false;
  bool mbEntryModified = false;
  bool mbEntryEditable = false;
  bool mbKkdAssist = false;
  int miLedgerSelected = 0;
  bool mbLedgerModified = false;
  bool mbLedgerDepreciation = false;
  int miBalanceSelected = 0;
  int miBalanceRows = 0;
  bool mbOpeningWindow = false;
  std::bitset<kCmdCount> mlOwnOn;  // the commands of ENeed::OwnState that their window allows now
};

bool CommandEnabled(ECmd id, const RCommandRule& rule, const RCommandState& state);
