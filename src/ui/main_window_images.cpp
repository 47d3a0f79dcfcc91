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
  denpyo_->ImagePanel()->SetCommandRunner([this](const QString& name) { Execute(name); });
}

void TfrmTallyo::ApplyImageSettings() {
  if (!images_) return;
  images_->SetSettings(
      {settings_.Folder(QStringLiteral("ESCDENIMGDIR")), settings_.Bool(QStringLiteral("ADDDENIFL_UNSET_TS"))});
}

bool TfrmTallyo::RunImageCommand(const QString& name) {
  TfrmAddDenImgFl* list = denpyo_ ? denpyo_->ImagePanel() : nullptr;
  if (!list) return false;
  if (name == QLatin1String("AddDenImgFl")) {
    denpyo_->ShowImagePanel(true);
    list->AddDenImgFSub();
  } else if (name == QLatin1String("OpenDenImgFl")) {
    list->OpenDenImgFSub();
  } else if (name == QLatin1String("DelDenImgFl")) {
    list->DelDenImgFSub();
  } else if (name == QLatin1String("InvDenImgFl")) {
    list->InvDenImgFSub();
  } else if (name == QLatin1String("DenImgFlTxtClipCopy")) {
    TDesktopClipHTML clip;
    const bool text = settings_.Int(QStringLiteral("DENTXTCLIP_FORMAT"), edtHTMLFormat) == edtTextFormat;
    list->DenImgFlTxtClipCpySub(clip, text ? edtTextFormat : edtHTMLFormat);
  } else {
    return false;
  }
  return true;
}

void TfrmTallyo::DiscardUnsavedImages() {
  if (images_ && !lbRefMode) images_->DiscardUnsaved();
}

void TfrmTallyo::EscapeExistingImages() {
  if (!images_ || lbRefMode) return;
  SetAllEnabled(false);
  images_->EscapeExisting(*this, *this);
  SetAllEnabled(true);
}
