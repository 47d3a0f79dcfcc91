// The voucher entry window's image list: it follows the voucher shown, and
// the images of new input go with the voucher it becomes.
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "images/den_images.h"
#include "ui/den_img_window.h"
#include "ui/entry_window.h"
#include "vouchers/denpyo_ops.h"

// Keeps the image panel on the voucher being shown: UseImages adds the panel once, and from then
// on each StateChanged runs FollowImageEntry, which reloads only when ImageEntry gives a different
// voucher. New input is found as the book's last voucher flagged sds新入力行; a commit adopts its
// images and a discard clears them.
void TfrmSubDenpyo::UseImages(TDenImages& images, IStatus& status) {
  // A second call changes nothing.
  if (lfrmImg) return;
  lcImages = &images;
  lfrmImg = new TfrmAddDenImgFl(
      images, lcPrompt, status, [this] { return ImageEntry(); }, this);
  lfrmImg->hide();
  auto* top = static_cast<QVBoxLayout*>(layout());
  top->insertWidget(top->indexOf(lcAssistScroll), lfrmImg, 1);
  lcBtnImg->show();
  connect(lcBtnImg, &QPushButton::toggled, this, [this](bool on) { ShowImagePanel(on); });
  connect(lfrmImg, &TfrmAddDenImgFl::CloseRequested, this, [this] { ShowImagePanel(false); });
  connect(lfrmImg, &TfrmAddDenImgFl::ImagesChanged, this, [this] {
    lcBtnImg->setText(QStringLiteral("イメージ(%1)(&M)").arg(lfrmImg->Count()));
    if (lcOuter) lcOuter->RebuildList(true);
  });
  connect(this, &TfrmSubDenpyo::StateChanged, this, [this] { FollowImageEntry(); });
  FollowImageEntry();
}

RIDDenpyo* TfrmSubDenpyo::ImageEntry() const {
  const TDenID id = lcModel.CurrDenID();
  if (id != -1) return lcOps.FindDenpyo(id);
  auto& list = lcBook.Vouchers();
  // With no current ID only a last voucher flagged as a new-input row counts; otherwise nullptr.
  if (list.empty() || !list.back()->msDLStat.has(sds新入力行)) return nullptr;
  return list.back().get();
}

void TfrmSubDenpyo::ShowImagePanel(bool show) {
  if (!lfrmImg) return;
  if (lcBtnImg->isChecked() != show) lcBtnImg->setChecked(show);
  lfrmImg->setVisible(show);
  if (show) lfrmImg->Reload();
}

void TfrmSubDenpyo::FollowImageEntry() {
  if (!lfrmImg) return;
  const RIDDenpyo* e = ImageEntry();
  // Typing changes the state too: the folder is read again only when the
  // voucher shown changed.
  if (e && e == lpImgShown) return;
  // Also reached whenever e is null, since a null entry never counts as unchanged.
  lpImgShown = e;
  lfrmImg->Reload();
  lcBtnImg->setText(lfrmImg->Count() ? QStringLiteral("イメージ(%1)(&M)").arg(lfrmImg->Count())
                                     : QStringLiteral("イメージ(&M)"));
}

void TfrmSubDenpyo::RefreshImages() {
  // Forgetting the shown voucher forces the next follow to reload.
  lpImgShown = nullptr;
  FollowImageEntry();
}

void TfrmSubDenpyo::AdoptNewInputImages(RIDDenpyo* entry) {
  if (!lcImages || !entry) return;
  lcImages->AdoptNewInput(*entry);
  lpImgShown = nullptr;
}

void TfrmSubDenpyo::DiscardNewInputImages() {
  if (!lcImages) return;
  if (RIDDenpyo* row = ImageEntry(); row && row->msDLStat.has(sds新入力行)) lcImages->ClrDImgUndefine(*row);
  lpImgShown = nullptr;
}
