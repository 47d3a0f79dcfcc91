// Directory searches of the book's folders. Extensions are compared without
// regard to letter case, so a book copied from a system that wrote
// "x.den" or "X.Den" still loads; the rest of a name must match exactly.
#pragma once

#include <QString>
#include <QStringList>

// File names (without folder) in folder matching the wildcard pattern
// ("*" and "?"), sorted by name.
QStringList FindFiles(const QString& folder, const QString& pattern);
// Sub-folder names matching the pattern, sorted by name.
QStringList FindFolders(const QString& folder, const QString& pattern);
// The first file name matching, or an empty text.
QString FindFirstFile(const QString& folder, const QString& pattern);
// The extension of a name in upper case, with its dot (".DEN"); empty when
// the name has none.
QString UpperExt(const QString& name);
