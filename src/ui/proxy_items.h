// Menu items without a fixed command: each time its menu opens (and before
// its shortcut runs) an item takes the caption and target of the first
// command that fits the active child window.
#pragma once

#include <QString>
#include <QVector>
#include <functional>

#include "ui/sub_window.h"

class QAction;

struct RProxyRule {
  QVector<ESubWindow> mlWindows;  // where the rule applies; empty: anywhere
  QString msAction;
};

struct RProxyItem {
  QString msCaption;            // the caption without target ("追加(&I)")
  QString msShortcut;           // e.g. "Insert"
  QVector<RProxyRule> mlRules;  // rising priority: a later match wins
  QString msFallback;           // used when no rule applies; may be empty
};

// The proxy items of the menus, by a short key ("Insert", "Delete", ...).
const QVector<QPair<QString, RProxyItem>>& ProxyItems();

// The action a proxy targets now; nullptr when none.
// find: action by name; active: the active child window.
QAction* ProxyTarget(const RProxyItem& item, ESubWindow active, const std::function<QAction*(const QString&)>& find);
