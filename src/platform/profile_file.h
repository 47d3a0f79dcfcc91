// A profile (INI) settings file: the program settings file and the book
// settings file "DEN.INI" of a voucher folder.
//
// A file is addressed by its folder and plain name ("DEN.INI"). The current
// form is "%" + name, UTF-16LE with a byte-order mark and CR LF line ends;
// the plain name is the older CP932 form. Reading takes the "%" file if it
// exists, else the older file, else no file (every key reads its default).
// The first write outside reference mode copies an existing older file line
// by line into the "%" file and then renames the older file to its name +
// ".BAK"; only then is the write itself made.
//
// Sharing: other processes and other users of a shared folder write the same
// file, and nothing locks it. Each write therefore re-reads the file, makes
// its one change and writes the whole file back at once through a temporary
// file and a rename (a crash leaves the old or the new file whole). Reads
// re-read the file when its time stamp or size changed since it was last
// read; a change by someone else that keeps both within the same millisecond
// is seen by the next write, not necessarily by a read. Each write shows in
// the folder as a temporary file renamed to the "%" name; a watch on the
// folder's file names sees it.
//
// Reference mode: nothing is ever written or renamed. Writes change only what
// this object answers; from the first such write on, the file is no longer
// re-read (it would undo them).
//
// How values, section and key names are stored and compared: see
// profile_text.h (values round-trip verbatim, including a trailing "\",
// commas, quotes, "=" and leading or trailing spaces; CR and LF become
// spaces; names ignore letter case).
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/profile_doc.h"

class TProfileFile {
 public:
  // Room the long-value reader gives a list key, in characters.
  static constexpr qsizetype kLongValueMax = 131071;

  // folder: where the file lies (empty: the current directory), with or
  // without a trailing separator; name: the plain name, e.g. "DEN.INI".
  TProfileFile(const QString& folder, const QString& name, bool referenceMode = false);

  QString CurrentPath() const;  // folder + "%" + name
  QString OlderPath() const;    // folder + name
  QString BackupPath() const;   // older path + ".BAK"
  bool ReferenceMode() const { return referenceMode_; }
  // A write never goes through a symbolic link at the file's name that
  // leads outside folder (a book's settings file); on by default. A
  // program settings file may be a link to anywhere: off for it.
  void SetConfinedToFolder(bool confined) { confined_ = confined; }

  // The whole value, or def when the key is missing (an empty value is "").
  QString ReadString(const QString& section, const QString& key, const QString& def = QString()) const;
  // At most kLongValueMax characters of the value.
  QString ReadLongString(const QString& section, const QString& key, const QString& def = QString()) const;
  // Decimal, surrounding spaces allowed; anything else (empty, hex, out of
  // range) gives def.
  int ReadInteger(const QString& section, const QString& key, int def) const;
  qint64 ReadInt64(const QString& section, const QString& key, qint64 def) const;
  // An integer: non-zero is true; not a number gives def.
  bool ReadBool(const QString& section, const QString& key, bool def) const;
  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;
  QStringList ReadSections() const;
  QStringList ReadSectionKeys(const QString& section) const;

  // Each write goes to disk at once. false when it failed, with LastError()
  // saying why; outside reference mode a failure is never silent. A section
  // name holding "]" or a key holding "=" (or starting with "[" or ";")
  // cannot be stored and fails too.
  bool WriteString(const QString& section, const QString& key, const QString& value);
  bool WriteInteger(const QString& section, const QString& key, int value);
  bool WriteInt64(const QString& section, const QString& key, qint64 value);
  bool WriteBool(const QString& section, const QString& key, bool value);  // "1" / "0"
  bool EraseKey(const QString& section, const QString& key);
  bool EraseSection(const QString& section);

  // Why the last write failed; empty after a write that succeeded.
  QString LastError() const { return lastError_; }

 private:
  enum class ESource { None, Current, Older };
  struct RStamp {
    QString path;  // empty: no file
    QDateTime modified;
    qint64 size = -1;
    bool operator==(const RStamp&) const = default;
  };

  RStamp StampOnDisk() const;
  bool Load(QString* error) const;
  const TProfileDoc& Fresh() const;
  bool Change(const std::function<bool(TProfileDoc&)>& edit);
  bool MigrateOlder(QString* error);
  bool Save(QString* error);
  bool Fail(const QString& error);

  QString folder_;
  QString name_;
  bool referenceMode_;
  bool memoryOnly_ = false;  // reference mode after a write
  bool confined_ = true;
  QString lastError_;

  // The file as last read.
  mutable TProfileDoc doc_;
  mutable ESource source_ = ESource::None;
  mutable RStamp stamp_;
  mutable bool loaded_ = false;
};
