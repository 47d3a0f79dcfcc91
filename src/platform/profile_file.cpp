/*
 * Reads and writes one profile file through the TProfileDoc in doc_. Reads go through Fresh, which
 * reloads with Load when nothing is loaded or when the stamp from StampOnDisk differs from the one
 * kept at the last load. Writes go through Change: it always reloads, migrates an older file
 * first, applies the edit and saves the whole document. Save then records the new stamp, so the
 * object's own write does not cause a reload. In reference mode Change edits doc_ only and sets
 * memoryOnly_, and from then on Fresh never reloads.
 */
#include "platform/profile_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "core/encoding.h"
#include "core/link_guard.h"

TProfileFile::TProfileFile(const QString& folder, const QString& name, bool referenceMode)
    : folder_(folder), name_(name), referenceMode_(referenceMode) {}

QString TProfileFile::CurrentPath() const { return QDir(folder_).filePath(u'%' + name_); }
QString TProfileFile::OlderPath() const { return QDir(folder_).filePath(name_); }
QString TProfileFile::BackupPath() const { return OlderPath() + QStringLiteral(".BAK"); }

// --- reading ---------------------------------------------------------------

TProfileFile::RStamp TProfileFile::StampOnDisk() const {
  // The current file wins. The path is part of the stamp, so if another process has migrated since
  // the last read, the stamp differs even when time and size match.
  for (const QString& path : {CurrentPath(), OlderPath()}) {
    QFileInfo info(path);
    if (info.exists()) return {path, info.lastModified(), info.size()};
  }
  return {};
}

bool TProfileFile::Load(QString* error) const {
  // The stamp is taken before reading: a change made while reading then
  // shows as a changed stamp next time instead of being missed.
  RStamp stamp = StampOnDisk();
  // Reset before opening, so a failed open leaves an empty document with loaded_ false and the
  // next Fresh tries again.
  doc_ = TProfileDoc();
  loaded_ = false;
  source_ = ESource::None;
  if (!stamp.path.isEmpty()) {
    QFile file(stamp.path);
    if (!file.open(QIODevice::ReadOnly)) {
      *error = QStringLiteral("cannot read %1: %2").arg(stamp.path, file.errorString());
      return false;
    }
    // The encoding follows the file that was found: UTF-16 for the "%" file, ANSI for the plain
    // one.
    bool current = stamp.path == CurrentPath();
    ETextEncoding encoding = current ? ETextEncoding::Utf16 : ETextEncoding::Ansi;
    doc_ = TProfileDoc::FromText(DecodeText(file.readAll(), encoding));
    source_ = current ? ESource::Current : ESource::Older;
  }
  stamp_ = stamp;
  loaded_ = true;
  return true;
}

const TProfileDoc& TProfileFile::Fresh() const {
  if (memoryOnly_) return doc_;
  if (!loaded_ || StampOnDisk() != stamp_) {
    // An unreadable file reads as no file; the next read tries again.
    QString ignored;
    Load(&ignored);
  }
  return doc_;
}

QString TProfileFile::ReadString(const QString& section, const QString& key, const QString& def) const {
  return Fresh().Value(TrimBlanks(section), TrimBlanks(key)).value_or(def);
}

QString TProfileFile::ReadLongString(const QString& section, const QString& key, const QString& def) const {
  // This only truncates: a 200000-character value comes back as its first 131071 characters.
  return ReadString(section, key, def).left(kLongValueMax);
}

qint64 TProfileFile::ReadInt64(const QString& section, const QString& key, qint64 def) const {
  bool ok = false;
  qint64 value = ReadString(section, key).toLongLong(&ok, 10);
  return ok ? value : def;
}

int TProfileFile::ReadInteger(const QString& section, const QString& key, int def) const {
  bool ok = false;
  int value = ReadString(section, key).toInt(&ok, 10);
  return ok ? value : def;
}

bool TProfileFile::ReadBool(const QString& section, const QString& key, bool def) const {
  bool ok = false;
  // Parsed as 64-bit so that "5000000000" counts as true; toInt would fail on it and fall back to
  // def.
  qint64 value = ReadString(section, key).toLongLong(&ok, 10);
  return ok ? value != 0 : def;
}

bool TProfileFile::SectionExists(const QString& section) const { return Fresh().HasSection(TrimBlanks(section)); }

bool TProfileFile::ValueExists(const QString& section, const QString& key) const {
  return Fresh().Value(TrimBlanks(section), TrimBlanks(key)).has_value();
}

QStringList TProfileFile::ReadSections() const { return Fresh().Sections(); }

QStringList TProfileFile::ReadSectionKeys(const QString& section) const { return Fresh().Keys(TrimBlanks(section)); }

// --- writing ---------------------------------------------------------------

bool TProfileFile::Fail(const QString& error) {
  lastError_ = error;
  return false;
}

bool TProfileFile::Save(QString* error) {
  // The save would write through a link at the file's name: never to a
  // place outside the folder.
  if (confined_ && !StaysInside(CurrentPath(), folder_.isEmpty() ? QStringLiteral(".") : folder_)) {
    *error = LinkOutsideRefusal(CurrentPath());
    return false;
  }
  // QSaveFile writes a temporary file and renames it over CurrentPath only on commit, so a failure
  // leaves the previous file in place.
  QSaveFile file(CurrentPath());
  QByteArray bytes = EncodeText(doc_.ToText(), ETextEncoding::Utf16, true);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    *error = QStringLiteral("cannot write %1: %2").arg(CurrentPath(), file.errorString());
    return false;
  }
  source_ = ESource::Current;
  // Keeping the stamp of the file just written stops the next Fresh from reloading this object's
  // own save.
  stamp_ = StampOnDisk();
  return true;
}

bool TProfileFile::MigrateOlder(QString* error) {
  // Another process may have migrated since the file was read; its current
  // file must not be overwritten with the older lines.
  if (QFile::exists(CurrentPath())) return Load(error);
  // doc_ holds the older file's lines unchanged: saving it is the line by
  // line copy into the current form.
  if (!Save(error)) return false;
  // A backup left by an earlier migration is removed first, because the rename below fails when
  // the target already exists.
  if (QFile::exists(BackupPath()) && !QFile::remove(BackupPath())) {
    *error = QStringLiteral("cannot remove %1").arg(BackupPath());
    return false;
  }
  QFile older(OlderPath());
  if (!older.rename(BackupPath())) {
    *error = QStringLiteral("cannot rename %1 to %2: %3").arg(OlderPath(), BackupPath(), older.errorString());
    return false;
  }
  stamp_ = StampOnDisk();
  return true;
}

bool TProfileFile::Change(const std::function<bool(TProfileDoc&)>& edit) {
  lastError_.clear();
  if (referenceMode_) {
    // Brings doc_ up to date first unless it is already memory-only. The edit's result is ignored
    // and the call reports success.
    Fresh();
    edit(doc_);
    memoryOnly_ = true;
    return true;
  }
  // Always from the disk: another process may have written a moment ago,
  // within the resolution of the time stamp.
  QString error;
  if (!Load(&error)) return Fail(error);
  // After this step doc_ holds the current form. That is either the migrated older lines or, if
  // MigrateOlder found a current file already, that file reloaded.
  if (source_ == ESource::Older && !MigrateOlder(&error)) {
    loaded_ = false;
    return Fail(error);
  }
  // An edit that reports no change writes nothing and still succeeds.
  if (!edit(doc_)) return true;
  if (!Save(&error)) {
    loaded_ = false;  // doc_ holds a change the disk does not
    return Fail(error);
  }
  return true;
}

bool TProfileFile::WriteString(const QString& section, const QString& key, const QString& value) {
  // Names are validated as given, before trimming; erasing validates nothing.
  QString invalid = InvalidSectionReason(section);
  if (invalid.isEmpty()) invalid = InvalidKeyReason(key);
  if (!invalid.isEmpty()) return Fail(invalid);
  QString s = TrimBlanks(section);
  QString k = TrimBlanks(key);
  return Change([&](TProfileDoc& doc) { return doc.SetValue(s, k, value); });
}

bool TProfileFile::WriteInteger(const QString& section, const QString& key, int value) {
  return WriteString(section, key, QString::number(value));
}

bool TProfileFile::WriteInt64(const QString& section, const QString& key, qint64 value) {
  return WriteString(section, key, QString::number(value));
}

bool TProfileFile::WriteBool(const QString& section, const QString& key, bool value) {
  return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TProfileFile::EraseKey(const QString& section, const QString& key) {
  QString s = TrimBlanks(section);
  QString k = TrimBlanks(key);
  return Change([&](TProfileDoc& doc) { return doc.EraseKey(s, k); });
}

bool TProfileFile::EraseSection(const QString& section) {
  QString s = TrimBlanks(section);
  return Change([&](TProfileDoc& doc) { return doc.EraseSection(s); });
}
