/*
 * Owns the voucher image files, made from the frame's book and prompt, lends them to the entry
 * window, and sends the image panel's buttons through the frame's Execute so they reach the
 * handlers bound in BindCommands. ApplySettings passes the escape folder and the timestamp option
 * to the image files. DiscardUnsaved and EscapeExisting do nothing in reference mode; otherwise
 * they frame the work with a status bar or a disabled frame.
 */
#include "ui/voucher_image_commands.h"

#include <QAction>

#include "images/den_images.h"
#include "ui/den_img_window.h"
#include "ui/desktop_clip.h"
#include "ui/entry_window.h"
#include "ui/main_window.h"

TVoucherImageCommands::TVoucherImageCommands(TfrmTallyo& frame)
    : frame_(frame), images_(std::make_unique<TDenImages>(frame.Book(), frame.Prompt())) {
  frame_.Denpyo()->UseImages(*images_, frame_);
  frame_.Denpyo()->ImagePanel()->SetCommandRunner([this](ECmd id) { frame_.Execute(id); });
}

TVoucherImageCommands::~TVoucherImageCommands() = default;

void TVoucherImageCommands::ApplySettings() {
  const TAppSettings& settings = frame_.Settings();
  images_->SetSettings(
      {settings.Folder(QStringLiteral("ESCDENIMGDIR")), settings.Bool(QStringLiteral("ADDDENIFL_UNSET_TS"))});
}

void TVoucherImageCommands::BindCommands() {
  TfrmSubDenpyo* entry = frame_.Denpyo();
  TfrmAddDenImgFl* list = entry->ImagePanel();
  frame_.BindCommand(ECmd::AddDenImgFl, [entry, list] {
    entry->ShowImagePanel(true);
    list->AddDenImgFSub();
  });
  frame_.BindCommand(ECmd::OpenDenImgFl, [list] { list->OpenDenImgFSub(); });
  frame_.BindCommand(ECmd::DelDenImgFl, [list] { list->DelDenImgFSub(); });
  frame_.BindCommand(ECmd::InvDenImgFl, [list] { list->InvDenImgFSub(); });
  frame_.BindCommand(ECmd::DenImgFlTxtClipCopy, [this, list] {
    TDesktopClipHTML clip;
    // As for list copies, only the text-format setting gives text; any other value gives HTML.
    const bool text = frame_.Settings().Int(QStringLiteral("DENTXTCLIP_FORMAT"), edtHTMLFormat) == edtTextFormat;
    list->DenImgFlTxtClipCpySub(clip, text ? edtTextFormat : edtHTMLFormat);
  });
}

void TVoucherImageCommands::DiscardUnsaved() {
  // In reference mode no temporary image is thrown away.
  if (frame_.lbRefMode) return;
  // The temporary image folders go with a bar over the voucher list.
  frame_.SetProgreStat(QStringLiteral("TEMPフォルダ"), ersProcessing);
  images_->DiscardUnsaved(&frame_);
  frame_.SetProgreStat(QString(), ersProcessEnd);
}

void TVoucherImageCommands::EscapeExisting() {
  if (frame_.lbRefMode) return;
  // The frame is disabled while the existing images are copied and enabled again afterwards.
  frame_.SetAllEnabled(false);
  images_->EscapeExisting(frame_, frame_);
  frame_.SetAllEnabled(true);
}
