// Small file-system helpers shared by the book's storage.
#pragma once

#include <QString>

class QFile;

// Renames source to target, replacing a target file in one step (there is
// no moment without a target); failures are ignored.
void ReplaceFile(const QString& source, const QString& target);
// The same, telling whether it worked (error filled when not).
bool RenameOver(const QString& source, const QString& target, QString* error = nullptr);
// Moves path aside to the same name with the extension ".BAK".
void BackupExisting(const QString& path);
// Keeps the file's present content under its ".BAK" name (an older backup
// replaced) while the file stays: a second link to the same file where the
// file system has links, a copy elsewhere.
void KeepBackupOf(const QString& path);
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
// Whether a file that is written anew keeps its previous content under its
// ".BAK" name (ChangeFileExt(path, ".BAK"), an older backup replaced).
enum class EKeepBackup { No, Yes };
// Writes bytes to path so that a kill at any moment leaves either the old
// or the new file whole, never an empty or half-written one: the bytes go
// to a temporary file beside path (a name of this process's own, ending in
// ".TMP"), are flushed to the disk (fsync), and the temporary file is
// renamed over path. With EKeepBackup::Yes the previous file is linked (or
// copied) to its ".BAK" name just before the rename. An existing file's
// permissions are kept. False with error filled on failure; path is then
// untouched and the temporary file gone.
bool WriteFileAtomic(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                     EKeepBackup keep = EKeepBackup::No);
// The first half of WriteFileAtomic, for writers that put several files in
// place together: writes and flushes bytes to a new temporary file beside
// path and sets tempPath. The caller renames it over path (RenameOver) or
// removes it. False with error filled (and nothing left) on failure.
bool WriteTempFileFor(const QString& path, const QByteArray& bytes, QString& tempPath, QString* error = nullptr);
// A temporary name beside path that no other process or thread uses:
// path + "." + process id + "-" + a counter of this process + ".TMP".
QString TempNameFor(const QString& path);
// Makes the renames and creations in the folder of path durable (fsync of
// the folder); best effort.
void SyncFolderOf(const QString& path);
// Copies source to target through the new file temp (a name of
// TempNameFor's form, on target's file system; it may lie in another
// folder): the copy is written and flushed to the disk under temp and then
// renamed to target, so that a kill leaves either no target or the whole
// copy, and at most temp, which its name marks as this process's. False
// with error filled on failure; temp is then gone and target untouched.
bool CopyFileVia(const QString& source, const QString& temp, const QString& target, QString* error = nullptr);
// Opens path into file for reading when it is a regular file (a link to
// one is followed) of at most maxBytes: a device ("/dev/zero"), a FIFO or
// a folder is refused without blocking, so that nothing waits for a writer
// or reads without end. False with error filled (why, without the path)
// otherwise. The caller still reads at most maxBytes: the file may grow.
bool OpenRegularFileForRead(QFile& file, const QString& path, qint64 maxBytes, QString* error = nullptr);
