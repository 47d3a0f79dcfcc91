// Whether a path stays inside a folder once every symbolic link on its way
// is followed: a book never writes, moves or deletes through a link that
// leads out of its folder (a settings file, an image folder or an output
// name that someone made a link to another place).
//
// Paths are resolved as the file system would resolve them now: existing
// parts by their canonical path, a dangling link by its target, a part
// that does not exist yet by its parent. Any thread.
#pragma once

#include <QString>

// path with every symbolic link followed, absolute and clean.
QString ResolvedPath(const QString& path);
// Whether path, resolved, is folder (resolved) or lies inside it.
bool StaysInside(const QString& path, const QString& folder);
// The message for a refused path: it leads outside folder through a link.
QString LinkOutsideRefusal(const QString& path);
