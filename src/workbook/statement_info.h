// What the blue-return statement needs and the book cannot know: the
// filer's name and trade, the deduction class, which form to write, an
// employee's age, a family employee's relationship and months of work, a
// payee's address, a loan's balance, a crop's area and the year's special
// circumstances. Kept per book in the voucher folder ("$決算書情報.txt",
// UTF-8 with a byte-order mark), so every user of a shared book sees the
// same. One line per entry, "key=value"; a key that names a person, payee
// or crop is "field:name" (for example "年齢:山田花子=34"); in a value a
// line break is written "\n" and a backslash "\\". Lines starting with ";"
// are comments (a save writes its own); entries under keys this version
// does not know are read and written back as they are.
//
// A value type; loading and saving are whole-file operations (the save is
// atomic). Any thread.
#pragma once

#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include "core/types.h"

// Which form of the statement a workbook carries.
enum class EStatementForm { General, Farm, Both };

class TStatementInfo {
 public:
  // The file name in the voucher folder.
  static QString FileName();
  static QString PathIn(const QString& voucherFolder);

  // The keys a value may be set for: the single ones and the fields that
  // take a name after ":".
  static const QStringList& SingleKeys();
  static const QStringList& NamedFields();

  // Reads path; a missing file is an empty information (true). False with
  // error filled when it exists but cannot be read.
  bool Load(const QString& path, QString* error = nullptr);
  // Writes the whole file anew, atomically. False with error filled.
  bool Save(const QString& path, QString* error = nullptr) const;

  // The value of key ("" when not set).
  QString Value(const QString& key) const { return values_.value(key); }
  // The value of "field:name".
  QString Of(const QString& field, const QString& name) const { return Value(field + QLatin1Char(':') + name); }
  // Sets key to value after checking both (an empty value removes the
  // key). Answers the reason when refused (nothing changes), else "".
  QString Set(const QString& key, const QString& value);
  // Keeps an entry read from the file as it is, unchecked.
  void Keep(const QString& key, const QString& value) { values_.insert(key, value); }
  // Every entry, keys in text order.
  QVector<QPair<QString, QString>> Entries() const;

  // The form to write: 様式 when set, else the book's own kind.
  EStatementForm Form(EKKType bookType) const;
  // 控除額 (65, 55, 10 or 0; 65 when not set).
  int DeductionClass() const;
  // 報酬の科目: the expense accounts of the fee table (支払報酬 when not
  // set), comma separated.
  QStringList FeeAccounts() const;

  bool operator==(const TStatementInfo&) const = default;

 private:
  QMap<QString, QString> values_;
};

// One "key=value" argument split at its first "=". False when there is none.
bool SplitKeyValue(const QString& text, QString& key, QString& value);
