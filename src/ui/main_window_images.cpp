// The main window's part of the voucher image files: the image list in the
// entry window, its commands, the settings it follows and the close.
#include <QAction>

#include "images/den_images.h"
#include "ui/den_img_window.h"
#include "ui/desktop_clip.h"
#include "ui/entry_window.h"
#include "ui/main_window.h"

void TfrmTallyo::CreateImageList() {
  images_ = std::make_unique<TDenImages>(*book_, prompt_);
  denpyo_->UseImages(*images_, *this);
  denpyo_->ImagePanel()->SetCommandRunner([this](ECmd id) { Execute(id); });
  BindImageCommands();
}

void TfrmTallyo::ApplyImageSettings() {
  if (!images_) return;
  images_->SetSettings(
      {settings_.Folder(QStringLiteral("ESCDENIMGDIR")), settings_.Bool(QStringLiteral("ADDDENIFL_UNSET_TS"))});
}

void TfrmTallyo::BindImageCommands() {
  TfrmAddDenImgFl* list = denpyo_->ImagePanel();
  const auto bind = [this](ECmd id, std::function<void()> run) {
    commands_.Bind(id, [run = std::move(run)](const RCommandCall&) { run(); });
  };
  bind(ECmd::AddDenImgFl, [this, list] {
    denpyo_->ShowImagePanel(true);
    list->AddDenImgFSub();
  });
  bind(ECmd::OpenDenImgFl, [list] { list->OpenDenImgFSub(); });
  bind(ECmd::DelDenImgFl, [list] { list->DelDenImgFSub(); });
  bind(ECmd::InvDenImgFl, [list] { list->InvDenImgFSub(); });
  bind(ECmd::DenImgFlTxtClipCopy, [this, list] {
    TDesktopClipHTML clip;
    const bool text = settings_.Int(QStringLiteral("DENTXTCLIP_FORMAT"), edtHTMLFormat) == edtTextFormat;
    list->DenImgFlTxtClipCpySub(clip, text ? edtTextFormat : edtHTMLFormat);
  });
}

void TfrmTallyo::DiscardUnsavedImages() {
  if (!images_ || lbRefMode) return;
  // The temporary image folders go with a bar over the voucher list.
  SetProgreStat(QStringLiteral("TEMPフォルダ"), ersProcessing);
  images_->DiscardUnsaved(this);
  SetProgreStat(QString(), ersProcessEnd);
}

void TfrmTallyo::EscapeExistingImages() {
  if (!images_ || lbRefMode) return;
  SetAllEnabled(false);
  images_->EscapeExisting(*this, *this);
  SetAllEnabled(true);
}
