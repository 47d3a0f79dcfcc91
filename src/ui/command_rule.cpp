/*
 * Decides whether a command may run. The rule's book, reference-mode and folder flags are checked
 * against the gathered state first, then the active sub-window, then the one need the rule names.
 */
#include "ui/command_rule.h"

namespace {

bool NeedMet(ECmd id, ENeed need, const RCommandState& s) {
  switch (need) {
    case ENeed::Nothing: return true;
    case ENeed::ListSelection: return s.miListSelected > 0;
    case ENeed::ListTwoSelected: return s.miListSelected >= 2;
    case ENeed::ListUndoSort: return s.mbListUndoSort;
    case ENeed::EntryModified: return s.mbEntryModified;
    case ENeed::EntryEditable: return s.mbEntryEditable;
    case ENeed::KkdAssist: return s.mbKkdAssist;
    case ENeed::LedgerSelection: return s.miLedgerSelected > 0;
    case ENeed::LedgerModified: return s.mbLedgerModified;
    case ENeed::LedgerDepreciation: return s.mbLedgerDepreciation;
    case ENeed::BalanceSelection: return s.miBalanceSelected > 0;
    case ENeed::BalanceRows: return s.miBalanceRows > 0;
    case ENeed::OpeningWindow: return s.mbOpeningWindow;
    case ENeed::OwnState: return s.mlOwnOn.test(CommandIndex(id));
  }
  // Reached only for an ENeed value outside its enumerators. Such a value leaves the command
  // disabled.
  return false;
}

}  // namespace

bool CommandEnabled(ECmd id, const RCommandRule& rule, const RCommandState& s) {
  // kcfWithoutBook inverts the test: a rule without that flag is disabled whenever no book is
  // open.
  if (!(rule.miFlags & kcfWithoutBook) && !s.mbBookOpen) return false;
  if ((rule.miFlags & kcfNotInReference) && s.mbRefMode) return false;
  if ((rule.miFlags & kcfLockedByFolderChange) && s.mbFolderChanged) return false;
  // WindowBit maps eswNone to the bit just past the sub-windows. A rule of kNotOnLedger therefore
  // also passes when no window is active, while a rule of kOnList fails then.
  if (rule.miWindows != kAnyWindow && !(rule.miWindows & WindowBit(s.meActive))) return false;
  return NeedMet(id, rule.meNeed, s);
}
