// Texts that name accounts: history texts ("雑費>>事務用品費", oldest name
// first, the last one current), title references ("$(" + name + ")") and the
// comma lists of names kept in the per-user settings.
#pragma once

#include <QString>
#include <QStringList>

QStringList SplitSAKamoku(const QString& history);
QString JoinSAKamoku(const QStringList& names);
// The current (last) name of a history text.
QString LastSAKamoku(const QString& history);
bool SAKamokuHasName(const QString& history, const QString& name);
// The two history texts have at least one name in common.
bool SAKamokuShareName(const QString& history1, const QString& history2);

// A title string of the form "$(" + name + ")" borrows another account's.
bool IsCapRef(const QString& cap);
// The name inside a title reference; empty when cap is not one.
QString CapRefName(const QString& cap);
QString MakeCapRef(const QString& name);

// Splits at commas outside double quotes; a quoted field loses its quotes
// and has its doubled quotes undone.
QStringList SplitNameList(const QString& list);
// "," + the name in double quotes with inner quotes doubled.
QString NameListItem(const QString& name);
