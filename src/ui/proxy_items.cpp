/*
 * Holds the table of proxy menu items and picks the action one of them targets now. ProxyItems
 * builds the list once, keyed by short names. ProxyTarget walks an item's rules against the active
 * child window and the focused part, asking the caller's lookup for the action of each command.
 */
#include "ui/proxy_items.h"

#include <QAction>

const QVector<QPair<QString, RProxyItem>>& ProxyItems() {
  using R = RProxyRule;
  using F = EFocusPart;
  // Built on the first call and returned by reference from then on. Within an item the rules rise
  // in priority. The boolean after them says whether the ECmd that follows is a fallback: Delete,
  // Copy and Paste fall back to their EditXxx1 commands, and the other items have none.
  static const QVector<QPair<QString, RProxyItem>> items = {
      {"Insert",
       {QStringLiteral("追加(&I)"),
        "Insert",
        {R{{eswDenList}, ECmd::DenpyoCopy}, R{{eswGenZanList}, ECmd::AddDspZanExp}},
        false}},
      {"Delete",
       {QStringLiteral("削除(&D)"),
        "Delete",
        {R{{eswDenList}, ECmd::DenpyoDel}, R{{eswGenZanList}, ECmd::DelDspZanExp},
         R{{eswKoteiShisan}, ECmd::DaichoDel, F::LedgerItems},
         R{{eswKoteiShisan}, ECmd::DaichoMeisaiDel, F::LedgerDetails}},
        true,
        ECmd::EditDelete1}},
      {"Copy",
       {QStringLiteral("コピー(&C)"),
        "Ctrl+C",
        {R{{eswDenList}, ECmd::DenTxtClipCopy}, R{{eswDenpyo}, ECmd::CopyDenRefModeCell, F::EntryGrid},
         R{{eswKoteiShisan}, ECmd::DaichoTxtClipCopy, F::LedgerItems},
         R{{eswGenZanList}, ECmd::GenZanTxtClipCopy, F::BalanceGrid}},
        true,
        ECmd::EditCopy1}},
      {"Paste",
       {QStringLiteral("貼り付け(&P)"),
        "Ctrl+V",
        {R{{eswDenList}, ECmd::DenTxtClipPaste}, R{{eswKoteiShisan}, ECmd::DaichoTxtClipPaste, F::LedgerItems}},
        true,
        ECmd::EditPaste1}},
      {"SelectAll",
       {QStringLiteral("全て選択(&A)"),
        "Ctrl+A",
        {R{{eswKoteiShisan}, ECmd::SelKLAll}, R{{eswDenList}, ECmd::SelDLAll}},
        false}},
      {"Invalidate",
       {QStringLiteral("無効(&V)"),
        "",
        {R{{eswDenList}, ECmd::DenpyoInv}, R{{eswKoteiShisan}, ECmd::DaichoInv, F::LedgerItems}},
        false}},
      {"Flush",
       {QStringLiteral("追加変更(&E)"),
        "Ctrl+E",
        {R{{eswKoteiShisan}, ECmd::FlushEditKoteiShisan}, R{{eswDenList, eswDenpyo}, ECmd::FlshEdtDenpyo}},
        false}},
      {"FindFirst",
       {QStringLiteral("検索(&F)..."),
        "Ctrl+F",
        {R{{eswKoteiShisan}, ECmd::SchKLFirst}, R{{eswDenList, eswDenpyo}, ECmd::SchDLFirst}},
        false}},
      {"FindNext",
       {QStringLiteral("次を検索(&N)"),
        "F3",
        {R{{eswKoteiShisan}, ECmd::SchKLNext}, R{{eswDenList, eswDenpyo}, ECmd::SchDLNext}},
        false}},
      {"History",
       {QStringLiteral("変更履歴(&H)..."),
        "Ctrl+H",
        {R{{}, ECmd::DspDenHistory}, R{{eswKoteiShisan}, ECmd::DspDaichoHistory}},
        false}},
      {"Forward",
       {QStringLiteral("次の伝票(&Y)"),
        "Ctrl+F2",
        {R{{}, ECmd::ForwardDen, F::Other, true}, R{{eswKoteiShisan}, ECmd::ForwardDaicho, F::Other, true}},
        false}},
      {"Backward",
       {QStringLiteral("前の伝票(&B)"),
        "Ctrl+F1",
        {R{{}, ECmd::BackwardDen, F::Other, true}, R{{eswKoteiShisan}, ECmd::BackwardDaicho, F::Other, true}},
        false}},
  };
  return items;
}

QAction* ProxyTarget(const RProxyItem& item, ESubWindow active, EFocusPart focus,
                     const std::function<QAction*(ECmd)>& find) {
  QAction* target = nullptr;
  // Every rule is checked, and a later match overwrites an earlier one, so the last fitting rule
  // wins. For History in eswKoteiShisan both rules fit, since the first one's empty window list
  // means anywhere, and DspDaichoHistory is returned.
  for (const RProxyRule& rule : item.mlRules) {
    if (!rule.mlWindows.isEmpty() && !rule.mlWindows.contains(active)) continue;
    if (rule.meFocus != EFocusPart::Other && rule.meFocus != focus) continue;
    QAction* a = find(rule.meAction);
    // A found action counts only while it is enabled, unless the rule takes it anyway, as Forward
    // and Backward do. A missing action leaves the earlier pick in place.
    if (a && (rule.mbEvenDisabled || a->isEnabled())) target = a;
  }
  // The fallback is tried only when no rule produced an action, and it always needs its action
  // enabled.
  if (!target && item.mbHasFallback) {
    QAction* a = find(item.meFallback);
    if (a && a->isEnabled()) target = a;
  }
  return target;
}
