// Menu items without a fixed command: each time its menu opens (and before
// its shortcut runs) an item takes the caption and target of the first
// command that fits the active child window.
#pragma once

#include <QString>
#include <QVector>
#include <functional>

#include "ui/command_id.h"
#include "ui/sub_window.h"

class QAction;

// The part of the active child window that holds the focus, where a rule
// depends on it.
enum class EFocusPart {
  Other,
  EntryGrid,      // the detail grid of the voucher entry window
  BalanceGrid,    // the grid of the current balance list
  LedgerItems,    // the item list of the fixed-asset ledger
  LedgerDetails,  // the detail lines of the fixed-asset ledger
};

struct RProxyRule {
  QVector<ESubWindow> mlWindows;  // where the rule applies; empty: anywhere
  ECmd meAction;
  // Within its window, where the focus must be; Other: anywhere.
  EFocusPart meFocus = EFocusPart::Other;
  // Taken whether or not the command is enabled (moving between rows).
  bool mbEvenDisabled = false;
};

struct RProxyItem {
  QString msCaption;            // the caption without target ("追加(&I)")
  QString msShortcut;           // e.g. "Insert"
  QVector<RProxyRule> mlRules;  // rising priority: a later match wins
  bool mbHasFallback = false;
  ECmd meFallback = ECmd::WindowClose;  // used when no rule applies (mbHasFallback)
};

// The proxy items of the menus, by a short key ("Insert", "Delete", ...).
const QVector<QPair<QString, RProxyItem>>& ProxyItems();

// The action a proxy targets now; nullptr when none.
// find: action by command; active: the active child window; focus: its part
// holding the focus.
QAction* ProxyTarget(const RProxyItem& item, ESubWindow active, EFocusPart focus,
                     const std::function<QAction*(ECmd)>& find);
