// The marks of the main window's menus: the format items are radio items
// ticked for the entry window's format, the filter items are ticked as the
// voucher list's filters are (toolbar, stored filters), the window items
// tick the active child window, the two filter items drop the list's
// filter boxes down, and the set-date item of 編集 takes its mode and
// caption as the menu opens.
#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include "ui/entry_window.h"
#include "ui/list_window.h"
#include "ui/main_window.h"
#include "ui/proxy_items.h"
#include "vouchers/denpyo_ops.h"

namespace {

struct RFormatItem {
  ECmd id;
  EDenSyu format;
};
const RFormatItem kFormatItems[] = {{ECmd::ChgDenFmtNyu, eds入金},
                                    {ECmd::ChgDenFmtSyu, eds出金},
                                    {ECmd::ChgDenFmtFuri, eds振替},
                                    {ECmd::ChgDenFmtKakei, eds家計},
                                    {ECmd::ChgDenFmtFMatsu, eds振期末}};

}  // namespace

void TfrmTallyo::CreateMenuMarks() {
  // The four formats are one radio group; the period-end item is ticked on
  // its own (while it is shown none of the four is).
  auto* formats = new QActionGroup(this);
  formats->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  for (const RFormatItem& f : kFormatItems) {
    QAction* a = Action(f.id);
    a->setCheckable(true);
    if (f.format != eds振期末) formats->addAction(a);
  }
  for (ECmd id :
       {ECmd::FilterDLFlagB, ECmd::FilterDLOther, ECmd::FilterDLSrch, ECmd::FilterDLSkamokuSel, ECmd::FilterDLDateOpen})
    Action(id)->setCheckable(true);
  Action(ECmd::FilterDLSkamokuSel)->setText(QStringLiteral("科目フィルタ(&K)"));
  Action(ECmd::FilterDLDateOpen)->setText(QStringLiteral("日付フィルタ(&H)"));
  auto* windows = new QActionGroup(this);
  windows->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  for (QAction* item : windowItems_) {
    item->setCheckable(true);
    windows->addAction(item);
  }
  connect(mdi_, &QMdiArea::subWindowActivated, this, [this] { SyncWindowItems(); });
  QMenu* view = menus_.value(QStringLiteral("表示"));
  connect(view, &QMenu::aboutToShow, this, [this] {
    SyncFilterItems();
    SyncFormatItems();
  });
  connect(menus_.value(QStringLiteral("ウィンドウ")), &QMenu::aboutToShow, this, [this] { SyncWindowItems(); });
  QAction* syncDate = Action(ECmd::DenpyoSyncDT);
  syncDate->setText(SyncDTCaption(esddYMDay, 0, false));
  connect(menus_.value(QStringLiteral("編集")), &QMenu::aboutToShow, this, [this, syncDate] {
    syncDate->setText(denList_->GetAndKeepSyncDT(QGuiApplication::queryKeyboardModifiers(), syncDate->isEnabled()));
  });
  connect(denpyo_, &TfrmSubDenpyo::StateChanged, this, [this] { SyncFormatItems(); });
  SyncWindowItems();
}

void TfrmTallyo::SyncFilterItems() {
  const RDenListFilter& f = denList_->Model().Filter();
  Action(ECmd::FilterDLFlagB)->setChecked(f.mbFlagB);
  Action(ECmd::FilterDLOther)->setChecked(f.mbOther);
  Action(ECmd::FilterDLUser)->setChecked(f.mbUser);
  Action(ECmd::FilterDLSrch)->setChecked(f.mbSrch);
  Action(ECmd::FilterDLSkamokuSel)->setChecked(!f.msKamoku.isEmpty() && f.msKamoku != kNoKamokuItem);
  Action(ECmd::FilterDLDateOpen)->setChecked(f.miDate != 0);
}

void TfrmTallyo::SyncFormatItems() {
  const EDenSyu shown = denpyo_->GetDenFmtDenSyu();
  for (const RFormatItem& f : kFormatItems) Action(f.id)->setChecked(f.format == shown);
}

void TfrmTallyo::SyncWindowItems() {
  const int active = ActiveSubForm();
  for (int i = 0; i < kSubWindowCount; ++i) windowItems_[i]->setChecked(i == active);
}

void TfrmTallyo::DropDownListFilter(bool account) {
  if (!denList_->DateFilterBox()->isEnabled()) return;
  ShowVoucherList();
  denList_->DropDownFilter(account);
}
