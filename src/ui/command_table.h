// Every command of the program, one record each: its category, caption
// (with the access key after "&"), shortcut, what it settles before it runs
// and when it is enabled. The main window makes one action per record, the
// menus, tool bars and pop-up menus show those actions, and each window
// binds the handlers of its own commands (TCommandRegistry).
#pragma once

#include <QString>
#include <QVector>

#include "ui/command_id.h"
#include "ui/command_rule.h"

struct RCommand {
  ECmd meId;
  QString msName;      // the action name, e.g. "WriteData"
  QString msCategory;  // ファイル, 編集, …
  QString msCaption;   // empty for actions without caption
  QString msShortcut;  // in QKeySequence form, e.g. "Ctrl+S"
  ESettle meSettle;
  RCommandRule mrRule;
};

// In the order of ECmd: CommandTable()[CommandIndex(id)] is id's record.
const QVector<RCommand>& CommandTable();
const RCommand& CommandOf(ECmd id);
// By name (tests); nullptr for a name that is no command.
const RCommand* FindCommand(const QString& name);
// The hint of an action: the caption without access key and trailing dots,
// except for the actions with hints of their own.
QString CommandHint(const RCommand& command);
// The caption without its access key ("全て保存(&S)" -> "全て保存").
QString StripAccessKey(const QString& caption);
