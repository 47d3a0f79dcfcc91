#include "ui/proxy_items.h"

#include <QAction>

const QVector<QPair<QString, RProxyItem>>& ProxyItems() {
  using R = RProxyRule;
  static const QVector<QPair<QString, RProxyItem>> items = {
      {"Insert",
       {QStringLiteral("追加(&I)"), "Insert", {R{{eswDenList}, "DenpyoCopy"}, R{{eswGenZanList}, "AddDspZanExp"}}, ""}},
      {"Delete",
       {QStringLiteral("削除(&D)"),
        "Delete",
        {R{{eswDenList}, "DenpyoDel"}, R{{eswGenZanList}, "DelDspZanExp"}, R{{eswKoteiShisan}, "DaichoDel"}},
        "EditDelete1"}},
      {"Copy",
       {QStringLiteral("コピー(&C)"),
        "Ctrl+C",
        {R{{eswDenList}, "DenTxtClipCopy"}, R{{eswDenpyo}, "CopyDenRefModeCell"},
         R{{eswKoteiShisan}, "DaichoTxtClipCopy"}, R{{eswGenZanList}, "GenZanTxtClipCopy"}},
        "EditCopy1"}},
      {"Paste",
       {QStringLiteral("貼り付け(&P)"),
        "Ctrl+V",
        {R{{eswDenList}, "DenTxtClipPaste"}, R{{eswKoteiShisan}, "DaichoTxtClipPaste"}},
        "EditPaste1"}},
      {"SelectAll",
       {QStringLiteral("全て選択(&A)"), "Ctrl+A", {R{{eswKoteiShisan}, "SelKLAll"}, R{{eswDenList}, "SelDLAll"}}, ""}},
      {"Invalidate",
       {QStringLiteral("無効(&V)"), "", {R{{eswDenList}, "DenpyoInv"}, R{{eswKoteiShisan}, "DaichoInv"}}, ""}},
      {"Flush",
       {QStringLiteral("追加変更(&E)"),
        "Ctrl+E",
        {R{{eswKoteiShisan}, "FlushEditKoteiShisan"}, R{{eswDenList, eswDenpyo}, "FlshEdtDenpyo"}},
        ""}},
      {"FindFirst",
       {QStringLiteral("検索(&F)..."),
        "Ctrl+F",
        {R{{eswKoteiShisan}, "SchKLFirst"}, R{{eswDenList, eswDenpyo}, "SchDLFirst"}},
        ""}},
      {"FindNext",
       {QStringLiteral("次を検索(&N)"),
        "F3",
        {R{{eswKoteiShisan}, "SchKLNext"}, R{{eswDenList, eswDenpyo}, "SchDLNext"}},
        ""}},
      {"Forward",
       {QStringLiteral("次の伝票(&Y)"), "Ctrl+F2", {R{{}, "ForwardDen"}, R{{eswKoteiShisan}, "ForwardDaicho"}}, ""}},
      {"Backward",
       {QStringLiteral("前の伝票(&B)"), "Ctrl+F1", {R{{}, "BackwardDen"}, R{{eswKoteiShisan}, "BackwardDaicho"}}, ""}},
  };
  return items;
}

QAction* ProxyTarget(const RProxyItem& item, ESubWindow active, const std::function<QAction*(const QString&)>& find) {
  QAction* target = nullptr;
  for (const RProxyRule& rule : item.mlRules) {
    if (!rule.mlWindows.isEmpty() && !rule.mlWindows.contains(active)) continue;
    QAction* a = find(rule.msAction);
    // Forward and backward follow the window whether or not enabled.
    const bool always =
        rule.msAction.startsWith(QLatin1String("Forward")) || rule.msAction.startsWith(QLatin1String("Backward"));
    if (a && (always || a->isEnabled())) target = a;
  }
  if (!target && !item.msFallback.isEmpty()) {
    QAction* a = find(item.msFallback);
    if (a && a->isEnabled()) target = a;
  }
  return target;
}
