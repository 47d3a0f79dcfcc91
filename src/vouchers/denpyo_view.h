// What the voucher operations need from the windows around them: the voucher
// list (cursor, order, rebuild), the voucher entry window and the current
// balance list. Every method has a do-nothing default, so headless callers
// (tallyo-cli, tests) implement none of them.
#pragma once

#include <QString>

#include "core/types.h"

class IDenpyoView {
 public:
  virtual ~IDenpyoView() = default;

  // --- main window ----------------------------------------------------------
  // The operation-cancel flag of the main window: true when the settling step
  // before the command cancelled it. Reading it clears it.
  virtual bool TakeOpCancel() { return false; }
  // The image-add command follows the voucher shown.
  virtual void EnableImageAdd(bool) {}

  // --- voucher list window ---------------------------------------------------
  virtual void CancelListSort() {}
  virtual void SetListCursor(const RIDDenpyo&) {}
  virtual void SetListCursorLast() {}
  // The list is rebuilt after rows changed state; keepCursor leaves the
  // cursor on the row it was on.
  virtual void RebuildList(bool /*keepCursor*/) {}
  // The voucher after entry in the list's current display order; nullptr
  // when entry is the last one (or the list does not know it).
  virtual PIDDenpyo NextInListOrder(const RIDDenpyo&) { return nullptr; }

  // --- voucher entry window --------------------------------------------------
  virtual void ShowEntryWindow() {}
  // The entry window's format; EDS_BTM while it has none yet.
  virtual EDenSyu EntryFormat() const { return EDS_BTM; }
  // Switches the entry window's format (and ticks its menu item); fmatsu:
  // the period-end 振替 format.
  virtual void SetEntryFormat(EDenSyu, bool /*fmatsu*/) {}
  // True while the entry window shows new input rather than a voucher.
  virtual bool EntryShowsNewInput() const { return false; }
  virtual void EntryStartNewInput(bool /*editable*/) {}
  virtual void EntryShowVoucher(TDenID, const QString& /*voucherText*/, bool /*editable*/, bool /*invalid*/) {}

  // --- other windows ---------------------------------------------------------
  // The current balance list recalculates its display.
  virtual void RecalcBalanceList() {}
  // The opening-balance check message after an opening voucher changed.
  virtual void ShowOpeningBalanceCheck() {}
  // No voucher counts any more: the opening balances start anew.
  virtual void OpeningBalancesNeedInit() {}
  // A new voucher is remembered for the past-voucher input assist.
  virtual void RecordPastVoucher(const RIDDenpyo&) {}
};
