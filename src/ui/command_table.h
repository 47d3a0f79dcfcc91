// Every command of the program as a named action: its category, caption
// (with the access key after "&"), shortcut, and whether this build carries
// out its work yet. The main window makes one action per row.
#pragma once

#include <QString>
#include <QVector>

struct RCommand {
  QString msName;      // the action name, e.g. "WriteData"
  QString msCategory;  // ファイル, 編集, …
  QString msCaption;   // empty for actions without caption
  QString msShortcut;  // in QKeySequence form, e.g. "Ctrl+S"
  bool mbBuilt;        // false: shown in its menu, disabled
};

const QVector<RCommand>& CommandTable();
const RCommand* FindCommand(const QString& name);
// The hint of an action: the caption without access key and trailing dots,
// except for the actions with hints of their own.
QString CommandHint(const RCommand& command);
// The caption without its access key ("全て保存(&S)" -> "全て保存").
QString StripAccessKey(const QString& caption);
// The pre-command step does not settle unfinished edits for these.
bool SkipsSettling(const QString& name);
