// Small file-system helpers shared by the book's storage.
#pragma once

#include <QString>

// Deletes target if it exists, then renames source to target; failures are
// ignored.
void ReplaceFile(const QString& source, const QString& target);
// Moves path aside to the same name with the extension ".BAK".
void BackupExisting(const QString& path);
// Size of the first file the name or wildcard pattern finds, 0 if none.
qint64 FileSizeOf(const QString& pathOrPattern);
// The directory exists and holds an entry.
bool DirHasEntries(const QString& path);
// A network path: "\\server\share" or "//server/share", or a mount of a
// network file system.
bool IsNetworkPath(const QString& path);
QString SysErrorText(int code);
// The path with its extension (after the last "." of the file name)
// replaced; ext includes the dot.
QString ChangeFileExt(const QString& path, const QString& ext);
// Joins a folder (with or without a trailing separator) and a name.
QString JoinPath(const QString& folder, const QString& name);
// Writes bytes to path through a temporary file in the same folder and a
// rename, so a crash leaves the old or the new file whole. Fills error.
bool WriteFileAtomic(const QString& path, const QByteArray& bytes, QString* error = nullptr);
