// The main window's voucher image files: the image list in the entry
// window and its commands, the settings it follows (the escape folder,
// the timestamp option), the existing images copied to a new escape
// folder, and the temporary image folders thrown away at close.
//
// Owned by TfrmTallyo, made after its child windows and gone before the
// book; GUI thread only. It owns the image files (TDenImages); the image
// list belongs to the entry window. It binds its commands in the frame's
// registry, runs image-list buttons through the frame's command path, and
// shows its progress on the frame's status line.
#pragma once

#include <memory>

class TfrmTallyo;
class TDenImages;

class TVoucherImageCommands {
 public:
  // Makes the image files and hands them to the entry window.
  explicit TVoucherImageCommands(TfrmTallyo& frame);
  ~TVoucherImageCommands();
  void BindCommands();
  void ApplySettings();
  // The provisional images of vouchers not saved are thrown away (close).
  void DiscardUnsaved();
  // A new escape folder was set: the existing images are copied to it.
  void EscapeExisting();

 private:
  TfrmTallyo& frame_;
  std::unique_ptr<TDenImages> images_;
};
