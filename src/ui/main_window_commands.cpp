// The main window's command path: one action per command of the table, the
// menus that hold them, the pre-command step that settles unfinished
// edits, the running of the bound handler, the enabling of every command by
// its rule, the menu items that follow the active window, and the marks of
// the menus: the format items are radio items ticked for the entry
// window's format, the filter items are ticked as the voucher list's
// filters are (toolbar, stored filters), the window items tick the active
// child window, and the set-date item of 編集 takes its mode and caption as
// the menu opens.
#include <QAbstractSpinBox>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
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
#include "ui/carry_forward_flow.h"
#include "ui/chart_commands.h"
#include "ui/command_table.h"
#include "ui/entry_window.h"
#include "ui/fenk_actions.h"
#include "ui/gen_zan_window.h"
#include "ui/kept_sub_window.h"
#include "ui/ks_window.h"
#include "ui/list_window.h"
#include "ui/main_window.h"
#include "ui/proxy_items.h"
#include "ui/reference_books.h"
#include "ui/voucher_commands.h"
#include "vouchers/denpyo_ops.h"

namespace {

// True when focus is the part itself or lies inside it; a null on either side gives false.
bool Within(const QWidget* part, const QWidget* focus) {
  return part && focus && (part == focus || part->isAncestorOf(focus));
}

// A control that types text: the edit commands are its own there.
bool TypesText(const QWidget* w) {
  // A combo box counts as typing text only when it is editable.
  if (!w) return false;
  if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
      qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w))
    return true;
  const auto* combo = qobject_cast<const QComboBox*>(w);
  return combo && combo->isEditable();
}

// Pairs each format command with its voucher kind. kFormatItems drives both the radio group and
// the ticks set by SyncFormatItems.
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

// Builds one action per table command, stored at CommandIndex. The caption falls back to the
// command name. Each action starts disabled until UpdateCommands runs. The application shortcut
// context lets the keys work in whichever child window has focus. Every trigger goes through
// RunCommand.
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
    // Clearing these keys leaves each key on a single action; Qt fires neither action when two
    // share a key.
    Action(id)->setShortcut({});
  }
  BindFrameCommands();
}

// A name not in the table gives nullptr.
QAction* TfrmTallyo::Action(const QString& name) const {
  const std::optional<ECmd> id = CommandByName(name);
  return id ? Action(*id) : nullptr;
}

// A disabled command is skipped without a message. An enabled one is triggered, so it still passes
// through RunCommand and its settle step.
void TfrmTallyo::Execute(ECmd id) {
  QAction* a = Action(id);
  if (a->isEnabled()) a->trigger();
}

void TfrmTallyo::Execute(const QString& name) {
  if (const std::optional<ECmd> id = CommandByName(name)) Execute(*id);
}

// Triggering a checkable action flips it. So the opposite state is set first: for on=true,
// setChecked(false), then trigger makes it true, and the handler sees true. Disabled or
// non-checkable commands do nothing.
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

// lbOpCancel may already be set before this runs; it is cleared here either way. On a cancel, Qt
// has already flipped a checkable action's tick, so it is flipped back.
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
  // The handler gets the keyboard modifiers and the check state after the trigger's flip.
  commands_.Run(id, {QApplication::keyboardModifiers(), a->isChecked()});
  UpdateCommands();
}

// The table's settle rule says which unfinished edits to settle and in what order. The && stops at
// the first refusal, so the second window is not asked.
bool TfrmTallyo::PreCommand(ECmd id) {
  EraseStatus();
  switch (CommandOf(id).meSettle) {
    case ESettle::Nothing: return true;
    case ESettle::Entry: return SettleEntryEdit(id);
    case ESettle::Ledger: return SettleLedgerEdit(id);
    case ESettle::LedgerThenEntry: return SettleLedgerEdit(id) && SettleEntryEdit(id);
    case ESettle::EntryThenLedger: return SettleEntryEdit(id) && SettleLedgerEdit(id);
  }
  // Reached only for a value outside the listed cases.
  return true;
}

// Trailing dots are stripped, so a caption ending in "..." shows without them before 処理の取消. An
// empty caption shows 処理取消.
void TfrmTallyo::ShowCancelled(ECmd id) {
  QString caption = StripAccessKey(CommandOf(id).msCaption);
  while (caption.endsWith(u'.')) caption.chop(1);
  DispStatus(caption.isEmpty() ? QStringLiteral("処理取消") : caption + QStringLiteral("処理の取消"), true, false);
}

// Before a command: an unfinished voucher is entered or the command is
// cancelled, as the user answers.
bool TfrmTallyo::SettleEntryEdit(ECmd id) {
  // With no entry window, or a cancel already pending, nothing is asked. Alt inverts the
  // NONINQ_UNCHKDEN setting. When the two differ, the edit is flushed without a question. For
  // example, with the setting false and Alt held, the edit is flushed; without Alt, the user is
  // asked.
  if (!denpyo_ || lbOpCancel) return true;
  const bool alt = QApplication::keyboardModifiers().testFlag(Qt::AltModifier);
  if (settings_.Bool(QStringLiteral("NONINQ_UNCHKDEN")) != alt) {
    denpyo_->FlushEditUnChkDenpyo();
    return true;
  }
  // Cancel stops the command. No calls DenpyoNewInp(false) before the command runs. Any other
  // answer lets the command run as it is.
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
  // Also skipped in reference mode and when the ledger item is unmodified. Only Cancel stops the
  // command here.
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

// Takes one snapshot of the state the enabling rules read. Entry, ledger and balance fields are
// filled only when that window exists; otherwise they keep RCommandState's defaults.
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
    // Each format command's own flag comes from whether the entry window allows that voucher kind.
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
    // selectedRows counts only fully selected rows. A selection of cells without any full row
    // still counts as one, so commands needing a selection stay enabled.
    s.miBalanceSelected = grid->selectionModel() ? grid->selectionModel()->selectedRows().size() : 0;
    if (s.miBalanceSelected == 0 && grid->selectionModel() && grid->selectionModel()->hasSelection())
      s.miBalanceSelected = 1;
  }
  s.mbOpeningWindow = openingWindowOpen_;
  // The edit controls are refreshed here, and their enabled state feeds the rules through mlOwnOn.
  for (const auto& [id, ctl] : editActions_) {
    ctl->UpdateEnabled();
    s.mlOwnOn.set(CommandIndex(id), ctl->isEnabled());
  }
  return s;
}

// Every action is enabled by its rule against one shared snapshot. The proxies are then
// retargeted.
void TfrmTallyo::UpdateCommands() {
  const RCommandState state = CommandState();
  for (const RCommand& c : CommandTable()) Action(c.meId)->setEnabled(CommandEnabled(c.meId, c.mrRule, state));
  // The submenus follow the rules of their items.
  const bool ledgerActive = state.meActive == eswKoteiShisan;
  // The format menu is off in reference mode or while the ledger is active; the filter menu is off
  // only while the ledger is active.
  if (formatMenu_) formatMenu_->setEnabled(!lbRefMode && !ledgerActive);
  if (filterMenu_) filterMenu_->setEnabled(!ledgerActive);
  RetargetProxies();
}

// A focused text control wins and gives Other, so its own edit keys apply. In the ledger, focus
// inside the detail grid selects the details; any other focus there selects the items.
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

// Makes the menu item for one ProxyItems key; an unknown key gives nullptr. The target QAction is
// kept in the item's data. Trigger retargets first, because focus may have moved since the last
// retarget. A second call with the same key replaces the map entry.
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

// Each handler refreshes its control's enabled state before triggering, since focus may have
// changed since the last update.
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

// Keys with no proxy made are skipped. With no target, the proxy is disabled and shows its own
// caption; with one, it takes the target's text.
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

// Adapts a handler with no arguments; the call's modifiers and check state are dropped.
void TfrmTallyo::BindCommand(ECmd id, std::function<void()> run) {
  commands_.Bind(id, [run = std::move(run)](const RCommandCall&) { run(); });
}

void TfrmTallyo::BindFrameCommands() {
  BindCommand(ECmd::WindowClose, [this] { close(); });
  // Windows are disabled while saving. The chart refresh is deferred rather than done inside the
  // save.
  BindCommand(ECmd::WriteData, [this] {
    SetAllEnabled(false);
    book_->WriteDataExecute();
    SetAllEnabled(true);
    if (chart_) chart_->RefreshLater();
    denpyo_->RefreshImages();
    voucherCommands_->ShowSavedVoucher();
  });
  BindCommand(ECmd::RecalcGenZan, [this] {
    SetAllEnabled(false);
    book_->RecalcGenZanExecute();
    SetAllEnabled(true);
    // The balances are what the user wants to see next.
    SubFrame(eswGenZanList)->Restore();
  });
  BindCommand(ECmd::RebuildDenWork, [this] { RebuildWorkFiles(); });
  BindCommand(ECmd::WinResetPos, [this] { WinResetPosExecute(); });
  BindCommand(ECmd::SetKamoku, [this] { SetKamokuExecute(false); });
  BindCommand(ECmd::StartRef, [this] { reference_->StartRefExecute(); });
  BindCommand(ECmd::SetConfig, [this] { OpenSettings(false); });
  BindCommand(ECmd::ChgDefUserNam, [this] { ChgDefUserNamExecute(); });
  BindCommand(ECmd::KurikoshiSyori, [this] { carry_->Execute(); });
}

// --- menus -------------------------------------------------------------------

QMenu* TfrmTallyo::Menu(const QString& title) const { return menus_.value(title); }

// Needs CreateActions to have run, since every item is an existing action. Menus are stored under
// their titles with the access key stripped. CreateMenuMarks looks them up there, so this must run
// before it.
void TfrmTallyo::CreateMenus() {
  auto menu = [this](const QString& title) {
    QMenu* m = menuBar()->addMenu(title);
    menus_.insert(StripAccessKey(title), m);
    return m;
  };
  // An empty entry is a separator.
  auto add = [this](QMenu* m, std::initializer_list<std::optional<ECmd>> items) {
    for (const std::optional<ECmd>& id : items) {
      if (id)
        m->addAction(Action(*id));
      else
        m->addSeparator();
    }
  };
  // An empty optional; inside add it becomes a separator.
  const std::optional<ECmd> sep;
  QMenu* file = menu(QStringLiteral("ファイル(&F)"));
  add(file, {ECmd::WriteData, sep});
  QMenu* excel = file->addMenu(QStringLiteral("エクセルファイル出力(&X)"));
  add(excel, {ECmd::CreQZAOIRO, ECmd::CreQZSHIWAKE});
  QMenu* sub = excel->addMenu(QStringLiteral("補助帳簿(&H)"));
  add(sub, {ECmd::CreQZGENKINSUI, ECmd::CreQZYOKINSUI, ECmd::CreQZURIKAKE, ECmd::CreQZKAIKAKE, ECmd::CreQZUKETORITE,
            ECmd::CreQZSHIHARAITE, sep, ECmd::CreQZHOJYO});
  add(excel, {ECmd::CreQZKakeibo});
  add(file, {sep, ECmd::StartRef});
  reopenMenu_ = file->addMenu(QStringLiteral("「伝票の参照」の開直し(&D)"));
  add(file, {sep, ECmd::ChgDefUserNam, sep, ECmd::WindowClose});

  QMenu* edit = menu(QStringLiteral("編集(&E)"));
  add(edit, {ECmd::NewDenpyo});
  // A plain item rather than the command's action. Its trigger goes through Execute, which still
  // applies NewDaicho's own enabled state.
  QAction* newDaicho = edit->addAction(QStringLiteral("新規固定資産台帳の項目(&N)"));
  newDaicho->setEnabled(false);
  connect(newDaicho, &QAction::triggered, this, [this] { Execute(ECmd::NewDaicho); });
  add(edit, {sep, ECmd::EditCut1});
  edit->addAction(ProxyItem("Copy"));
  edit->addAction(ProxyItem("Paste"));
  add(edit, {ECmd::DenWebPaste, ECmd::DenCsvImport});
  edit->addAction(ProxyItem("Insert"));
  edit->addAction(ProxyItem("Delete"));
  add(edit, {ECmd::DenpyoAkaCopy, ECmd::DenpyoMerge, ECmd::DenpyoSyncDT});
  QMenu* yearEnd = edit->addMenu(QStringLiteral("固定資産等期末処理(&K)"));
  add(yearEnd, {ECmd::SetGenkaSyokyaku, ECmd::CreateKSDen, ECmd::KasHikateKeijyo, ECmd::KajiAnbun});
  add(edit, {ECmd::KkdInpNext, ECmd::KkdInpDct, sep});
  edit->addAction(ProxyItem("Flush"));
  add(edit, {sep, ECmd::ChkDLFlagB, ECmd::UnchDLFlagB, sep, ECmd::SelDLFlagB});
  edit->addAction(ProxyItem("SelectAll"));
  edit->addSeparator();
  edit->addAction(ProxyItem("Invalidate"));
  // The separator is kept in a member so it can be shown or hidden together with the two KJ items,
  // which start hidden.
  kjSeparator_ = edit->addSeparator();
  add(edit, {ECmd::ChkKJDen, ECmd::UnchKJDen});
  for (QAction* a : {kjSeparator_, Action(ECmd::ChkKJDen), Action(ECmd::UnchKJDen)}) a->setVisible(false);

  QMenu* search = menu(QStringLiteral("検索(&F)"));
  search->addAction(ProxyItem("FindFirst"));
  search->addAction(ProxyItem("FindNext"));

  QMenu* view = menu(QStringLiteral("表示(&V)"));
  QMenu* filter = filterMenu_ = view->addMenu(QStringLiteral("一覧のﾌｨﾙﾀ条件(&F)"));
  add(filter, {ECmd::ResetFilterDL, sep, ECmd::FilterDLSkamokuSel, sep, ECmd::FilterDLDateOpen, sep,
               ECmd::FilterDLFlagB, ECmd::FilterDLOther, sep, ECmd::FilterDLSrch});
  view->addSeparator();
  QMenu* format = formatMenu_ = view->addMenu(QStringLiteral("入力伝票の形式(&D)"));
  add(format,
      {ECmd::ChgDenFmtNyu, ECmd::ChgDenFmtSyu, ECmd::ChgDenFmtFuri, ECmd::ChgDenFmtKakei, ECmd::ChgDenFmtFMatsu});
  add(view, {sep, ECmd::DspKisyuZan, sep});
  view->addAction(ProxyItem("Forward"));
  view->addAction(ProxyItem("Backward"));
  add(view, {sep, ECmd::ForwardFlgDen, ECmd::BackwardFlgDen, sep, ECmd::TglSumNouSu, sep, ECmd::DspChart, sep});
  view->addAction(ProxyItem("History"));
  add(view, {ECmd::DspBookHistory, ECmd::DspDelDenpyo});
  CreateEditActions();
  // Retargeting as these menus open makes the proxy captions and enabled states match the current
  // focus.
  for (QMenu* m : {edit, search, view}) connect(m, &QMenu::aboutToShow, this, [this] { RetargetProxies(); });
  // The caption reads as setting or as showing, depending on whether the book still needs opening
  // balances.
  connect(view, &QMenu::aboutToShow, this, [this] {
    Action(ECmd::DspKisyuZan)
        ->setText(book_->NeedsOpeningBalances() ? QStringLiteral("期首残高の設定(&Z)...")
                                                : QStringLiteral("期首残高の表示(&Z)..."));
  });

  add(menu(QStringLiteral("科目/残高(&Z)")),
      {ECmd::SetKamoku, sep, ECmd::RecalcGenZan, ECmd::ResetDspZan, ECmd::SelDenpyoProper, sep, ECmd::RebuildDenWork,
       sep, ECmd::ModeKariJime, ECmd::KurikoshiSyori});
  add(menu(QStringLiteral("オプション(&O)")), {ECmd::SetConfig});
  QMenu* window = menu(QStringLiteral("ウィンドウ(&W)"));
  add(window, {ECmd::WinResetPos, sep});

  QMenu* help = menu(QStringLiteral("ヘルプ(&H)"));
  connect(help->addAction(QStringLiteral("簡易ヘルプ(&H)...")), &QAction::triggered, this, [this] { ShowHelp(); });
  help->addSeparator();
  connect(help->addAction(QStringLiteral("バージョン情報(&A)...")), &QAction::triggered, this,
          [this] { ShowVersion(); });
}

// Needs the actions, menus, window items, entry window and voucher list to exist already. It
// connects the signals that keep the ticks current.
void TfrmTallyo::CreateMenuMarks() {
  // The four formats are one radio group; the period-end item is ticked on
  // its own (while it is shown none of the four is).
  auto* formats = new QActionGroup(this);
  // ExclusiveOptional allows no item to be ticked. SyncFormatItems needs this when the period-end
  // format is shown.
  formats->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  for (const RFormatItem& f : kFormatItems) {
    QAction* a = Action(f.id);
    a->setCheckable(true);
    // The period-end item is checkable but outside the group, so its tick is independent.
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
  // The caption and mode are recomputed each time 編集 opens, from the keys held at that moment.
  connect(menus_.value(QStringLiteral("編集")), &QMenu::aboutToShow, this, [this, syncDate] {
    syncDate->setText(denList_->GetAndKeepSyncDT(QGuiApplication::queryKeyboardModifiers(), syncDate->isEnabled()));
  });
  connect(denpyo_, &TfrmSubDenpyo::StateChanged, this, [this] { SyncFormatItems(); });
  SyncWindowItems();
}

// The subject filter is ticked only for a subject other than empty or kNoKamokuItem. The date
// filter is ticked for any nonzero date mode.
void TfrmTallyo::SyncFilterItems() {
  const RDenListFilter& f = denList_->Model().Filter();
  Action(ECmd::FilterDLFlagB)->setChecked(f.mbFlagB);
  Action(ECmd::FilterDLOther)->setChecked(f.mbOther);
  Action(ECmd::FilterDLUser)->setChecked(f.mbUser);
  Action(ECmd::FilterDLSrch)->setChecked(f.mbSrch);
  Action(ECmd::FilterDLSkamokuSel)->setChecked(!f.msKamoku.isEmpty() && f.msKamoku != kNoKamokuItem);
  Action(ECmd::FilterDLDateOpen)->setChecked(f.miDate != 0);
}

// Ticks exactly the item whose kind is shown; if no kind matches, all five are unticked.
void TfrmTallyo::SyncFormatItems() {
  const EDenSyu shown = denpyo_->GetDenFmtDenSyu();
  for (const RFormatItem& f : kFormatItems) Action(f.id)->setChecked(f.format == shown);
}

// windowItems_ is indexed like the sub-window numbers. An active value outside 0 to
// kSubWindowCount-1 leaves every item unticked.
void TfrmTallyo::SyncWindowItems() {
  const int active = ActiveSubForm();
  for (int i = 0; i < kSubWindowCount; ++i) windowItems_[i]->setChecked(i == active);
}
