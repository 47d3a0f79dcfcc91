/*
 * Follows symbolic links step by step, so that a path whose last parts do not exist yet still
 * resolves, and compares that with a resolved folder.
 */
#include "core/link_guard.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Links followed before a path counts as looping (and so as leaving).
constexpr int kMaxLinkDepth = 32;

QString Resolve(const QString& path, int depth) {
  const QFileInfo fi(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
  // The empty result past kMaxLinkDepth links means unresolvable, which StaysInside treats as
  // outside.
  if (depth > kMaxLinkDepth) return QString();
  if (fi.exists()) return fi.canonicalFilePath();
  if (fi.isSymLink()) {
    QString target = fi.symLinkTarget();
    return target.isEmpty() ? QString() : Resolve(target, depth + 1);
  }
  const QString parent = fi.absolutePath();
  // At the root the walk stops; otherwise the missing name is appended to its resolved parent.
  if (parent == fi.absoluteFilePath() || fi.fileName().isEmpty()) return fi.absoluteFilePath();
  const QString resolvedParent = Resolve(parent, depth);
  if (resolvedParent.isEmpty()) return QString();
  return resolvedParent.endsWith(QLatin1Char('/')) ? resolvedParent + fi.fileName()
                                                   : resolvedParent + QLatin1Char('/') + fi.fileName();
}

}  // namespace

QString ResolvedPath(const QString& path) { return Resolve(path, 0); }

bool StaysInside(const QString& path, const QString& folder) {
  const QString root = ResolvedPath(folder);
  const QString resolved = ResolvedPath(path);
  if (root.isEmpty() || resolved.isEmpty()) return false;
  if (resolved == root) return true;
  // The appended '/' keeps "/data/book2" from counting as inside "/data/book".
  return resolved.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
}

QString LinkOutsideRefusal(const QString& path) {
  return QStringLiteral("フォルダの外を指すシンボリックリンクのため書き込みません:") + QDir::toNativeSeparators(path);
}
