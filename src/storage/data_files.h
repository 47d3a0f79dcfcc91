// Which file of a name is read or written: the "$" name in UTF-8 is the
// current form, the plain name in CP932 the older one.
#pragma once

#include <QString>

#include "core/encoding.h"
#include "core/file_util.h"

// The "$" + name file (UTF-8) if it exists, else the plain name (ANSI) if it
// exists, else an empty path.
QString DataFileForRead(const QString& folder, const QString& name, ETextEncoding& encoding);
// The same by a directory search, so name may hold wildcards ("*", "?").
// Letter case of the extension is ignored, for books copied from systems
// with other conventions.
QString DataFileForReadMatching(const QString& folder, const QString& pattern, ETextEncoding& encoding);
// Always the "$" + name file in UTF-8. When it does not exist but the older
// plain file does, the older file is first renamed to its name + ".BAK"
// (outside reference mode).
QString DataFileForWrite(const QString& folder, const QString& name, ETextEncoding& encoding,
                         bool referenceMode = false);

// Reads a whole file's bytes with one open, one size query and as few reads
// as the size needs. False with error filled when it cannot be read.
bool ReadFileBytes(const QString& path, QByteArray& bytes, QString* error = nullptr);
// Reads a whole text file in the encoding (skipping its byte-order mark).
// False with error filled when it cannot be opened.
bool ReadTextFile(const QString& path, ETextEncoding encoding, QString& text, QString* error = nullptr);
// Writes the file anew with the text in the encoding (with the mark for
// UTF-8), whole or not at all (WriteFileAtomic); keep: the previous file
// stays as its ".BAK". False with error filled on failure.
bool WriteTextFile(const QString& path, ETextEncoding encoding, const QString& text, QString* error = nullptr,
                   EKeepBackup keep = EKeepBackup::No);
