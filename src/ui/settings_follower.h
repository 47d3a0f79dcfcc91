// The settings the open windows follow. They are read when the windows
// open and again after the settings window's OK, so that a change takes
// effect at once: the voucher operations' options, the line limits, the
// calculator's time limit, the list's display options, the ledger's
// options, the fonts of the docked windows, the folder watch, the entry
// window's format widths and its input-assist options (only an option the
// user changes in the entry window is written back).
//
// Owned by TfrmTallyo, made with it; GUI thread only. It reads and writes
// the frame's settings file and sets the frame's child windows, operations,
// calculator and folder watch; it calls nothing back.
#pragma once

#include <memory>

class TfrmTallyo;
struct RDenAssist;

class TSettingsFollower {
 public:
  explicit TSettingsFollower(TfrmTallyo& frame);
  ~TSettingsFollower();
  // Every setting the windows follow, applied (images aside).
  void Apply();
  // The entry window's format widths, read once when it is made.
  void ReadFormatWidths();
  // The entry window's widths and format, the list's and the ledger's
  // settings written (at close and at every save).
  void WriteEntrySettings();
  // The input-assist options the user changed in the entry window.
  void WriteAssist(const RDenAssist& assist);

 private:
  void ApplyFonts();
  void ApplyWatchSettings();
  void ReadEntrySettings();

  TfrmTallyo& frame_;
  // The input-assist options as the settings file holds them.
  std::unique_ptr<RDenAssist> assistStored_;
};
