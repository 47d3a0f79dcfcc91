// Voucher (.DEN) and fixed-asset item (.KS) files: their text, their names
// and reading them into list entries.
#pragma once

#include <QSet>
#include <QString>

#include "core/encoding.h"
#include "core/types.h"
#include "core/ui_interfaces.h"

// The voucher file text: a header line and one line per voucher line, TAB
// separated, every line ending in CR LF; empty without lines.
QString DenpyoToText(const RDenpyo& voucher);
void TextToDenpyo(const QString& text, RDenpyo& voucher);
// Why the text of a voucher file is no voucher, naming the line; empty when
// it is one. Refused: an empty file (what a write cut short leaves), a
// character no text file holds (control characters other than TAB, bytes
// that decode to U+FFFD), a header of fewer than three fields, without a
// kind mark (or the kind's ordinal digit, as older books wrote it) or with
// dates of the file's form that do not exist, a voucher line (other than an
// empty one) of fewer than five fields, and an amount that is not an exact
// decimal within the range of money. Fields past the last one read, and a
// header's missing fields, are what the reader ignores or reads as empty.
// The file's own text is never quoted: it may be binary.
QString DenpyoTextProblem(QStringView text);
QString KoteiShisanToText(const RKoteiShisan& item);
void TextToKoteiShisan(const QString& text, RKoteiShisan& item);
// Why the text of an item file is no item, naming the line; empty when it
// is one. Refused: an empty file, a character no text file holds, a header
// or detail line (other than an empty detail line) of fewer than fourteen
// fields, a date that does not exist, a header number that is no number.
// Fields past the fourteenth are ignored, as the reader ignores them.
QString KoteiShisanTextProblem(QStringView text);

// The stamp of a new file name: yyyyMMddhhmmssmmm of the program clock.
std::uint64_t FileNameStamp();
// A new, unused file name in folder: prefix ("$" or, when invalid, "J"),
// the safe name part, "," and the base-36 stamp, "_n" when taken.
// Throws ETallyoError #004 (vouchers) or #0041 (items) past 10000 suffixes.
QString MakeDenFileName(const QString& folder, const QString& namePart, bool invalid);
QString MakeKSFileName(const QString& folder, const QString& namePart, bool invalid);

enum class EDenFileKind { ValidAnsi, InvalidAnsi, ValidUtf8, InvalidUtf8, Other };
EDenFileKind DenFileKind(const QString& fileName);
bool IsInvalidDenName(const QString& fileName);  // prefix "I" or "J"
bool IsValidDenName(const QString& fileName);    // prefix "#" or "$"
// A name read from a work file that may stand for a voucher (ext ".DEN")
// or ledger item (".KS") file of the book: one path component (no "/",
// "\\", no "." or ".."), no control character, the prefix "#", "$", "I" or
// "J" and the extension, in any letter case. Anything else is refused
// before it reaches a path.
bool IsBookFileName(const QString& name, const QString& ext);
// Whether name ends with the extension ext (".DEN"), letters compared in
// either case on ASCII only, as the folder listing compares them.
bool HasFileExt(QStringView name, QStringView ext);
// The path of name in folder when name is one plain component (no
// separator, not "." or "..", no control character); empty otherwise, so
// that no name can reach outside the folder.
QString PathInFolder(const QString& folder, const QString& name);
// Same file for matching: same class ("#"/"$" or "I"/"J") and equal from
// the second character on; two empty names match.
bool SameDenName(const QString& a, const QString& b);
// The encoding a voucher or item file name implies.
ETextEncoding DenFileEncoding(const QString& fileName);

// Path and encoding to write a voucher file: the name as it is.
QString DenFileForWrite(const QString& folder, const QString& fileName, ETextEncoding& encoding);
// Path and encoding to write an item file: always UTF-8 under a "$" (or
// "J") name; an older ANSI file of the given name is renamed to its name
// + ".BAK" first (outside reference mode). fileName takes the new name.
QString KsFileForWrite(const QString& folder, QString& fileName, ETextEncoding& encoding, bool referenceMode);

// Reads the entry's voucher file into mrDp. A missing, unreadable or
// damaged file is reported through prompt and marks the entry
// {未仕訳フ削除, 未読出} (the list's error state). When the file is damaged
// but its ".BAK" holds a voucher, the user is told and asked (default No)
// whether to put the backup back in its place, outside reference mode;
// on Yes the backup is read instead.
// imageFolders, when given, holds the names of the folder's ".FLDR"
// sub-folders, so that a voucher without images costs no extra look-up.
bool ReadDenpyoFile(RIDDenpyo& entry, const QString& folder, IPrompt& prompt, bool referenceMode = false,
                    const QSet<QString>* imageFolders = nullptr);

// ReadDenpyoFile in two steps, so that many files can be read at once. The
// load touches nothing but voucher and may run on any thread: it reads and
// parses the file into voucher (left as it was when the file cannot be
// read) and says whether it could.
struct RDenFileLoad {
  bool mbOk = false;
  bool mbDamaged = false;  // read, but no voucher (DenpyoTextProblem)
  QString msError;         // the system's reason or the damage, when not ok
  qint64 miSize = -1;      // the file's size and time, looked up before it was read
  qint64 miTime = 0;
};
RDenFileLoad LoadDenpyoFile(const QString& folder, const QString& fileName, RDenpyo& voucher);
// The finishing step, on the thread that owns the list, once the entry's
// voucher was loaded in place: its state, file size and time and image
// folder, or the failure reported as ReadDenpyoFile does.
bool FinishDenpyoRead(RIDDenpyo& entry, const RDenFileLoad& load, const QString& folder, IPrompt& prompt,
                      bool referenceMode = false, const QSet<QString>* imageFolders = nullptr);
// Reads the entry's item file into mrKs. A missing, unreadable or damaged
// (KoteiShisanTextProblem) file is reported through prompt and marks the
// entry {未仕訳フ削除, 未読出}.
bool ReadKsisFile(RKsis& entry, const QString& folder, IPrompt& prompt);
