// The small dialogs of the shell: changing the input-user name and waiting
// for a network folder.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// 入力者名の変更: offers the candidates, starts with current, refuses names
// the rules forbid with their message and keeps the dialog open. Returns the
// accepted name, or an empty text when cancelled.
QString AskInputUserName(QWidget* owner, const QString& current, const QStringList& candidates);

// Waits for a network folder with a progress dialog and its cancel button;
// true when the folder appeared.
bool WaitForNetFolder(QWidget* owner, const QString& folder);
