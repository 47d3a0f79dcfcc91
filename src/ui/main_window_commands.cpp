// The main window's command path: one action per command of the table, the
// pre-command step that settles unfinished edits, the running of the bound
// handler, the enabling of every command by its rule, and the menu items
// that follow the active window.
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTableWidget>
#include <QTextEdit>

#include "ui/bllon_msg.h"
#include "ui/command_table.h"
#include "ui/entry_window.h"
#include "ui/fenk_actions.h"
#include "ui/gen_zan_window.h"
#include "ui/ks_window.h"
#include "ui/list_window.h"
#include "ui/main_window.h"

namespace {

bool Within(const QWidget* part, const QWidget* focus) {
  return part && focus && (part == focus || part->isAncestorOf(focus));
}

// A control that types text: the edit commands are its own there.
bool TypesText(const QWidget* w) {
  if (!w) return false;
  if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
      qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w))
    return true;
  const auto* combo = qobject_cast<const QComboBox*>(w);
  return combo && combo->isEditable();
}

}  // namespace

void TfrmTallyo::CreateActions() {
  for (const RCommand& c : CommandTable()) {
    auto* a = new QAction(c.msCaption.isEmpty() ? c.msName : c.msCaption, this);
    a->setObjectName(c.msName);
    a->setStatusTip(CommandHint(c));
    a->setToolTip(CommandHint(c));
    if (!c.msShortcut.isEmpty()) a->setShortcut(QKeySequence(c.msShortcut));
    a->setShortcutContext(Qt::ApplicationShortcut);
    a->setEnabled(false);
    connect(a, &QAction::triggered, this, [this, id = c.meId] { RunCommand(id); });
    actions_[CommandIndex(c.meId)] = a;
  }
  // The keys of these commands belong to the menu items that follow the
  // active window (see ProxyItems), which run them.
  for (ECmd id : {ECmd::SelKLAll, ECmd::SelDLAll, ECmd::SchKLFirst, ECmd::SchKLNext, ECmd::SchDLFirst, ECmd::SchDLNext,
                  ECmd::ForwardDaicho, ECmd::BackwardDaicho, ECmd::ForwardDen, ECmd::BackwardDen, ECmd::EditCopy1,
                  ECmd::EditPaste1, ECmd::FlshEdtDenpyo, ECmd::DspDenHistory, ECmd::DspDaichoHistory}) {
    Action(id)->setShortcut({});
  }
  BindFrameCommands();
}

QAction* TfrmTallyo::Action(const QString& name) const {
  const std::optional<ECmd> id = CommandByName(name);
  return id ? Action(*id) : nullptr;
}

void TfrmTallyo::Execute(ECmd id) {
  QAction* a = Action(id);
  if (a->isEnabled()) a->trigger();
}

void TfrmTallyo::Execute(const QString& name) {
  if (const std::optional<ECmd> id = CommandByName(name)) Execute(*id);
}

void TfrmTallyo::ExecuteChecked(ECmd id, bool on) {
  QAction* a = Action(id);
  if (!a->isEnabled() || !a->isCheckable()) return;
  // The trigger turns the check over to the state asked for.
  a->setChecked(!on);
  a->trigger();
}

void TfrmTallyo::ExecuteChecked(const QString& name, bool on) {
  if (const std::optional<ECmd> id = CommandByName(name)) ExecuteChecked(*id, on);
}

void TfrmTallyo::RunCommand(ECmd id) {
  if (!PreCommand(id)) lbOpCancel = true;
  if (lbOpCancel) {
    lbOpCancel = false;
    // A cancelled toggle keeps its former state.
    QAction* a = Action(id);
    if (a->isCheckable()) a->setChecked(!a->isChecked());
    UpdateCommands();
    return;
  }
  QAction* a = Action(id);
  commands_.Run(id, {QApplication::keyboardModifiers(), a->isChecked()});
  UpdateCommands();
}

bool TfrmTallyo::PreCommand(ECmd id) {
  EraseStatus();
  switch (CommandOf(id).meSettle) {
    case ESettle::Nothing: return true;
    case ESettle::Entry: return SettleEntryEdit(id);
    case ESettle::Ledger: return SettleLedgerEdit(id);
    case ESettle::LedgerThenEntry: return SettleLedgerEdit(id) && SettleEntryEdit(id);
    case ESettle::EntryThenLedger: return SettleEntryEdit(id) && SettleLedgerEdit(id);
  }
  return true;
}

void TfrmTallyo::ShowCancelled(ECmd id) {
  QString caption = StripAccessKey(CommandOf(id).msCaption);
  while (caption.endsWith(u'.')) caption.chop(1);
  DispStatus(caption.isEmpty() ? QStringLiteral("処理取消") : caption + QStringLiteral("処理の取消"), true, false);
}

// Before a command: an unfinished voucher is entered or the command is
// cancelled, as the user answers.
bool TfrmTallyo::SettleEntryEdit(ECmd id) {
  if (!denpyo_ || lbOpCancel) return true;
  const bool alt = QApplication::keyboardModifiers().testFlag(Qt::AltModifier);
  if (settings_.Bool(QStringLiteral("NONINQ_UNCHKDEN")) != alt) {
    denpyo_->FlushEditUnChkDenpyo();
    return true;
  }
  const int answer = denpyo_->SaveCurDenpyoRec(false);
  if (answer == idCancel) {
    ShowCancelled(id);
    return false;
  }
  if (answer == idNo) denpyo_->DenpyoNewInp(false);
  return true;
}

// The same for the ledger item being edited.
bool TfrmTallyo::SettleLedgerEdit(ECmd id) {
  if (!ledger_ || lbOpCancel || lbRefMode) return true;
  if (!ledger_->IsModified()) return true;
  const bool alt = QApplication::keyboardModifiers().testFlag(Qt::AltModifier);
  if (settings_.Bool(QStringLiteral("NONINQ_UNCHKDEN")) != alt) {
    ledger_->FlushEditUnChkDaicho();
    return true;
  }
  if (ledger_->SaveCurDaichoRec(false) == idCancel) {
    ShowCancelled(id);
    return false;
  }
  return true;
}

RCommandState TfrmTallyo::CommandState() const {
  RCommandState s;
  s.mbBookOpen = bookOpen_;
  s.mbRefMode = lbRefMode;
  s.mbFolderChanged = folderChanged_;
  s.meActive = static_cast<ESubWindow>(ActiveSubForm());
  s.miListSelected = listSelected_;
  s.mbListUndoSort = listUndoSort_;
  if (denpyo_) {
    s.mbEntryModified = denpyo_->IsModified();
    s.mbEntryEditable = denpyo_->IsEditable();
    s.mbKkdAssist = denpyo_->KkdMode();
    const struct {
      ECmd id;
      EDenSyu kind;
    } formats[] = {{ECmd::ChgDenFmtNyu, eds入金},
                   {ECmd::ChgDenFmtSyu, eds出金},
                   {ECmd::ChgDenFmtFuri, eds振替},
                   {ECmd::ChgDenFmtKakei, eds家計},
                   {ECmd::ChgDenFmtFMatsu, eds振期末}};
    for (const auto& f : formats) s.mlOwnOn.set(CommandIndex(f.id), denpyo_->FormatEnabled(f.kind));
  }
  if (ledger_) {
    s.miLedgerSelected = static_cast<int>(ledger_->ListModel().Selected().size());
    s.mbLedgerModified = ledger_->IsModified();
    s.mbLedgerDepreciation = ledger_->CanWriteDepreciation();
  }
  if (genZan_) {
    const QTableWidget* grid = genZan_->Grid();
    s.miBalanceRows = grid->rowCount();
    s.miBalanceSelected = grid->selectionModel() ? grid->selectionModel()->selectedRows().size() : 0;
    if (s.miBalanceSelected == 0 && grid->selectionModel() && grid->selectionModel()->hasSelection())
      s.miBalanceSelected = 1;
  }
  s.mbOpeningWindow = openingWindowOpen_;
  for (const auto& [id, ctl] : editActions_) {
    ctl->UpdateEnabled();
    s.mlOwnOn.set(CommandIndex(id), ctl->isEnabled());
  }
  return s;
}

void TfrmTallyo::UpdateCommands() {
  const RCommandState state = CommandState();
  for (const RCommand& c : CommandTable()) Action(c.meId)->setEnabled(CommandEnabled(c.meId, c.mrRule, state));
  // The submenus follow the rules of their items.
  const bool ledgerActive = state.meActive == eswKoteiShisan;
  if (formatMenu_) formatMenu_->setEnabled(!lbRefMode && !ledgerActive);
  if (filterMenu_) filterMenu_->setEnabled(!ledgerActive);
  RetargetProxies();
}

EFocusPart TfrmTallyo::FocusPart() const {
  const QWidget* focus = QApplication::focusWidget();
  if (TypesText(focus)) return EFocusPart::Other;
  switch (ActiveSubForm()) {
    case eswDenpyo: return EFocusPart::EntryGrid;
    case eswGenZanList: return EFocusPart::BalanceGrid;
    case eswKoteiShisan:
      return ledger_ && Within(ledger_->MeisaiGrid(), focus) ? EFocusPart::LedgerDetails : EFocusPart::LedgerItems;
    default: return EFocusPart::Other;
  }
}

QAction* TfrmTallyo::ProxyItem(const QString& key) {
  for (const auto& [k, item] : ProxyItems()) {
    if (k != key) continue;
    auto* a = new QAction(item.msCaption, this);
    a->setObjectName(QStringLiteral("proxy") + key);
    if (!item.msShortcut.isEmpty()) a->setShortcut(QKeySequence(item.msShortcut));
    a->setShortcutContext(Qt::ApplicationShortcut);
    connect(a, &QAction::triggered, this, [this, key] {
      RetargetProxies();
      QAction* target = proxies_.value(key)->data().value<QAction*>();
      if (target && target->isEnabled()) target->trigger();
    });
    proxies_.insert(key, a);
    return a;
  }
  return nullptr;
}

void TfrmTallyo::CreateEditActions() {
  editActions_ = {{ECmd::EditCopy1, new TFenkCtlCopy(this)},
                  {ECmd::EditCut1, new TFenkCtlCut(this)},
                  {ECmd::EditPaste1, new TFenkCtlPaste(this)},
                  {ECmd::EditDelete1, new TFenkCtlDelete(this)}};
  for (const auto& [id, ctl] : editActions_) {
    commands_.Bind(id, [ctl = ctl](const RCommandCall&) {
      ctl->UpdateEnabled();
      if (ctl->isEnabled()) ctl->trigger();
    });
  }
}

void TfrmTallyo::RetargetProxies() {
  // The edit commands follow the focused text control.
  for (const auto& [id, ctl] : editActions_) {
    ctl->UpdateEnabled();
    Action(id)->setEnabled(ctl->isEnabled());
  }
  const auto find = [this](ECmd id) { return Action(id); };
  const auto active = static_cast<ESubWindow>(ActiveSubForm());
  const EFocusPart focus = FocusPart();
  for (const auto& [key, item] : ProxyItems()) {
    QAction* proxy = proxies_.value(key);
    if (!proxy) continue;
    QAction* target = ProxyTarget(item, active, focus, find);
    proxy->setData(QVariant::fromValue(target));
    proxy->setText(target ? target->text() : item.msCaption);
    proxy->setEnabled(target != nullptr);
  }
}
