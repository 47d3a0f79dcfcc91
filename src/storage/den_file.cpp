/*
 * Converts vouchers and fixed-asset items between their records and a tab-separated, CRLF-ended
 * text form, checks that text, and reads such files from a book folder into list entries. A
 * voucher file is a header line followed by one line per detail; an item file is a fourteen-field
 * header followed by fourteen-field detail lines. Loading runs the problem check before parsing,
 * so the lenient parsers only see text that passed it, and a damaged voucher may be restored from
 * its ".BAK" if the user agrees. File names carry the class and the encoding in their first
 * character, and a base-36 time stamp after the comma.
 */
#include "storage/den_file.h"

#include <QDir>
#include <QFileInfo>

#include "core/dates.h"
#include "core/file_util.h"
#include "core/numbers.h"
#include "core/sides.h"
#include "core/tallyo_error.h"
#include "core/text_util.h"
#include "storage/data_files.h"
#include "storage/dir_search.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QChar kTab = u'\t';

// Records are split on line breaks and on tabs, so every field goes through FlattenField before
// the join; each line ends with CRLF.
QString JoinFields(const QStringList& fields) {
  QStringList flat;
  flat.reserve(fields.size());
  for (const QString& f : fields) flat << FlattenField(f);
  return flat.join(kTab) + kCrLf;
}

QStringList SplitLines(const QString& text) {
  QString t = text;
  // CRLF becomes LF first, so that replacing lone CRs next does not turn one CRLF into two breaks
  // and an empty line.
  t.replace(kCrLf, QStringLiteral("\n"));
  t.replace(u'\r', u'\n');
  QStringList lines = t.split(u'\n');
  // Only the empty piece after the closing line break is dropped; empty lines inside the text stay
  // and become empty detail lines.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

}  // namespace

QString DenpyoToText(const RDenpyo& v) {
  // A voucher with no detail lines writes as empty text, not as a lone header.
  if (v.mrMsi.isEmpty()) return {};
  // The header order (kind, transaction date, number, entry user, entry date, update user, update
  // stamp) must match the reads in TextToDenpyo and the indexes used by DenpyoTextProblem.
  QString out = JoinFields({DenSyuToStr(v.meDenSyu), DateToStrYMD(v.mtToriBi), v.msDenNo, v.msEntUName,
                            DateToStrYMD(v.mtEntDate), v.msUpdUName, DateTimeToStamp(v.mtUpdDateTime)});
  for (const RDMeisai& m : v.mrMsi) {
    out += JoinFields({m.msTekiyo, m.mrK.Debit().msSKamoku, CurrToStr(m.mrK.Debit().myKingaku),
                       m.mrK.Credit().msSKamoku, CurrToStr(m.mrK.Credit().myKingaku)});
  }
  return out;
}

namespace {
// The TAB-separated fields of one line, taken in turn; a missing field
// reads as empty.
class TabFields {
 public:
  explicit TabFields(QStringView line) : rest_(line) {}
  // done_ separates "last field returned" from "nothing left": "a\tb" yields "a", then "b", then
  // empty views for good, and a trailing tab yields one empty field.
  QStringView Next() {
    if (done_) return {};
    const qsizetype tab = rest_.indexOf(u'\t');
    if (tab < 0) {
      done_ = true;
      return rest_;
    }
    const QStringView field = rest_.left(tab);
    rest_ = rest_.mid(tab + 1);
    return field;
  }
  QString NextString() { return Next().toString(); }

 private:
  QStringView rest_;
  bool done_ = false;
};

}  // namespace

void TextToDenpyo(const QString& text, RDenpyo& v) {
  // Only the date and number are reset up front, so empty text leaves them cleared while the other
  // header fields and the details keep what they held.
  v.mtToriBi = 0;
  v.msDenNo.clear();
  bool header = true;
  ForEachLine(text, [&](QStringView line) {
    TabFields f(line);
    if (header) {
      header = false;
      v.meDenSyu = StrToDenSyu(f.NextString());
      v.mtToriBi = StrToDateYMD(f.Next());
      v.msDenNo = f.NextString();
      v.msEntUName = f.NextString();
      v.mtEntDate = StrToDateYMD(f.Next());
      v.msUpdUName = f.NextString();
      v.mtUpdDateTime = StrToDateTimeStamp(f.NextString());
      // Details are cleared only once a header has been read, just before the detail lines append
      // to them.
      v.mrMsi.clear();
      return;
    }
    // Every line after the first is a detail, an empty one included, matching the checker, which
    // lets empty lines pass.
    RDMeisai m;
    m.msTekiyo = f.NextString();
    m.mrK.Debit().msSKamoku = f.NextString();
    m.mrK.Debit().myKingaku = LenientStrToCurr(f.Next());
    m.mrK.Credit().msSKamoku = f.NextString();
    m.mrK.Credit().myKingaku = LenientStrToCurr(f.Next());
    v.mrMsi.push_back(std::move(m));
  });
}

namespace {

// The first character of text no text file holds, or -1.
qsizetype ForeignCharAt(QStringView text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    // Control characters other than tab, DEL and U+FFFD (the replacement character a decoder
    // leaves for bytes it cannot decode) count as not text.
    if ((c < 0x20 && c != u'\t') || c == 0x7F || c == 0xFFFD) return i;
  }
  return -1;
}

// The kind field: a kind mark or, as older books wrote it, the kind's
// ordinal as one decimal digit; blanks around it are allowed.
bool IsFileDenSyu(QStringView field) {
  const QString kind = field.trimmed().toString();
  const EDenSyu parsed = StrToDenSyu(kind);
  // A parse that gives EDS_BTM is refused; otherwise the trimmed field must equal the mark as
  // DenSyuToStr writes it or the ordinal as QString::number writes it, so a looser spelling that
  // StrToDenSyu still takes is refused.
  if (parsed == EDS_BTM) return false;
  return kind == DenSyuToStr(parsed) || kind == QString::number(static_cast<int>(parsed));
}

// An empty date passes; a non-empty one must convert to a nonzero date.
bool IsFileDate(QStringView field) { return field.isEmpty() || StrToDateYMD(field) != 0; }

bool IsFileAmount(QStringView field) {
  Money value = 0;
  return field.isEmpty() || TryStrToCurr(field, value);
}

// A header needs the kind, the date and the number; the fields after them
// may be missing. A voucher line holds five fields.
constexpr qsizetype kLeastHeaderFields = 3;
constexpr qsizetype kLineFields = 5;

// The field at index, empty when the line is shorter.
QStringView FieldAt(const QList<QStringView>& fields, qsizetype index) {
  // Lets the header check read the optional entry date (index 4) and update stamp (index 6) of a
  // three-field header without going out of range.
  return index < fields.size() ? fields[index] : QStringView();
}

QString LineProblem(int lineNo, const QString& what) {
  return QString::number(lineNo) + QStringLiteral("行目: ") + what;
}

// The first problem of a file's text: no text at all, a line holding
// characters that are no text, or what lineProblem(lineNo, line) finds in a
// line (empty: none). lineCount gets the number of lines read.
template <typename TLineProblem>
QString FirstTextProblem(QStringView text, TLineProblem lineProblem, int& lineCount) {
  lineCount = 0;
  // Text of blanks only counts as empty and is reported before any line is looked at, with
  // lineCount left at 0.
  if (text.trimmed().isEmpty()) return QStringLiteral("空のファイルです");
  QString problem;
  ForEachLine(text, [&](QStringView line) {
    ++lineCount;
    // After the first problem, lines are still counted, so lineCount ends as the total, but no
    // further checks run.
    if (!problem.isEmpty()) return;
    // The character check runs first, so lineProblem only ever sees lines of text.
    if (ForeignCharAt(line) >= 0) {
      problem = LineProblem(lineCount, QStringLiteral("テキストとして読めない文字があります"));
      return;
    }
    problem = lineProblem(lineCount, line);
  });
  return problem;
}

}  // namespace

QString DenpyoTextProblem(QStringView text) {
  int lineCount = 0;
  QString problem = FirstTextProblem(
      text,
      [](int lineNo, QStringView line) -> QString {
        // split keeps empty parts, so "1\t\t" gives three fields and passes the count.
        const QList<QStringView> f = line.split(u'\t');
        // Fields past the last one read are ignored, as the reader ignores
        // them; a header's missing ones read as empty.
        if (lineNo == 1) {
          // A header holding only a kind and a date splits into two fields and is reported with
          // "(2)".
          if (f.size() < kLeastHeaderFields)
            return LineProblem(lineNo, QStringLiteral("見出し行の欄が足りません(%1)").arg(f.size()));
          if (!IsFileDenSyu(f[0])) return LineProblem(lineNo, QStringLiteral("伝票の種類が正しくありません"));
          if (!IsFileDate(f[1]) || !IsFileDate(FieldAt(f, 4)))
            return LineProblem(lineNo, QStringLiteral("日付が正しくありません"));
          // The update stamp may be missing or empty, but when present it must convert to a
          // nonzero value.
          if (!FieldAt(f, 6).isEmpty() && StrToDateTimeStamp(FieldAt(f, 6).toString()) == 0)
            return LineProblem(lineNo, QStringLiteral("更新日時が正しくありません"));
          return {};
        }
        // An empty line is a line with no accounts and no amounts.
        if (line.isEmpty()) return {};
        // A detail line with fewer than five fields is refused even though the reader would take
        // the missing ones as empty; extra fields pass.
        if (f.size() < kLineFields)
          return LineProblem(lineNo, QStringLiteral("明細行の欄の数が5ではありません(%1)").arg(f.size()));
        // Only the debit and credit amounts (fields 2 and 4) are checked; the description and
        // account fields may hold any text.
        if (!IsFileAmount(f[2]) || !IsFileAmount(f[4]))
          return LineProblem(lineNo, QStringLiteral("金額が正しくないか、扱える桁数を超えています"));
        return {};
      },
      lineCount);
  // A header with no problem but nothing after it still fails: lineCount 1 gives the line-2 "no
  // detail lines" problem.
  if (problem.isEmpty() && lineCount < 2) problem = LineProblem(2, QStringLiteral("明細行がありません"));
  return problem;
}

QString KoteiShisanToText(const RKoteiShisan& k) {
  // The header order must match TextToKoteiShisan and the index tables (dates 1, 3, 7; integers 9,
  // 11, 12; field 13). The limit rate is stored as an integer but written as a money amount of
  // that many units, scaled by kMoneyScale, which is why the checker tests field 13 as an amount.
  QString out = JoinFields({k.msEntUName, DateToStrYMD(k.mtEntDate), k.msUpdUName, DateToStrYMD(k.mtUpdDate), k.msBango,
                            k.msSKamSyurui, k.msShisanMei, DateToStrYMD(k.mtSyutokuBi), k.msSyozai,
                            QString::number(k.miTaiyoNensu), k.msSyokayuHouhou, QString::number(k.miDefSenWariai),
                            QString::number(k.miZanzonWariai), CurrToStr(Money(k.miSKanoGendoWariai) * kMoneyScale)});
  for (const RKMeisai& m : k.mrKMsi) {
    out += JoinFields({DateToStrYMD(m.mtTsukiHi), m.msTekiyo, m.msySytSuryo, m.msySytTanka, m.msySytKingaku,
                       m.msySyokyakuGaku, m.msyIdoSuryo, m.msyIdoKingaku, m.msyGenSuryo, m.msyGenKingaku,
                       m.msiBkoSenWariai, m.msyBkoHitsuyoGaku, m.msBkoSonota, m.msdSyoRitsuOrKai});
  }
  return out;
}

namespace {

// The header and detail lines of an item file hold fourteen fields each.
constexpr qsizetype kKsFields = 14;
// Header fields: dates (0-based) and integers.
constexpr qsizetype kKsHeaderDates[] = {1, 3, 7};
constexpr qsizetype kKsHeaderInts[] = {9, 11, 12};
constexpr qsizetype kKsHeaderLimitRate = 13;

bool IsFileInt(QStringView field) {
  bool ok = true;
  // An empty field passes; otherwise blanks are trimmed and toInt must succeed, so " 12 " passes
  // and "1.5" is refused.
  if (!field.isEmpty()) static_cast<void>(field.trimmed().toInt(&ok));
  return ok;
}

}  // namespace

QString KoteiShisanTextProblem(QStringView text) {
  int lineCount = 0;
  return FirstTextProblem(
      text,
      [](int lineNo, QStringView line) -> QString {
        // Empty detail lines pass, but an empty first line splits into one field and fails the
        // count with "(1)".
        if (lineNo > 1 && line.isEmpty()) return {};
        const QList<QStringView> f = line.split(u'\t');
        if (f.size() < kKsFields)
          return LineProblem(lineNo, QStringLiteral("欄の数が14ではありません(%1)").arg(f.size()));
        // Of a detail line only the date in field 0 is checked; the reader keeps the other
        // thirteen fields as text.
        if (lineNo > 1)
          return IsFileDate(f[0]) ? QString() : LineProblem(lineNo, QStringLiteral("日付が正しくありません"));
        const bool datesOk = std::all_of(std::begin(kKsHeaderDates), std::end(kKsHeaderDates),
                                         [&f](qsizetype i) { return IsFileDate(f[i]); });
        const bool intsOk = std::all_of(std::begin(kKsHeaderInts), std::end(kKsHeaderInts),
                                        [&f](qsizetype i) { return IsFileInt(f[i]); });
        // The date check is reported before the number check when a header fails both.
        if (!datesOk) return LineProblem(lineNo, QStringLiteral("日付が正しくありません"));
        if (!intsOk || !IsFileAmount(f[kKsHeaderLimitRate]))
          return LineProblem(lineNo, QStringLiteral("数値が正しくありません"));
        return {};
      },
      lineCount);
}

void TextToKoteiShisan(const QString& text, RKoteiShisan& k) {
  const QStringList lines = SplitLines(text);
  k.msShisanMei.clear();
  // For empty text only the asset name is cleared; every other field of k keeps what it held.
  if (lines.isEmpty()) return;
  QString h = lines[0];
  k.msEntUName = SplitHead(h, kTab);
  k.mtEntDate = StrToDateYMD(SplitHead(h, kTab));
  k.msUpdUName = SplitHead(h, kTab);
  k.mtUpdDate = StrToDateYMD(SplitHead(h, kTab));
  k.msBango = SplitHead(h, kTab);
  k.msSKamSyurui = SplitHead(h, kTab);
  k.msShisanMei = SplitHead(h, kTab);
  k.mtSyutokuBi = StrToDateYMD(SplitHead(h, kTab));
  k.msSyozai = SplitHead(h, kTab);
  k.miTaiyoNensu = LenientStrToInt(SplitHead(h, kTab));
  k.msSyokayuHouhou = SplitHead(h, kTab);
  k.miDefSenWariai = LenientStrToInt(SplitHead(h, kTab));
  k.miZanzonWariai = LenientStrToInt(SplitHead(h, kTab));
  k.miSKanoGendoWariai = LenientStrToInt(SplitHead(h, kTab));
  k.mrKMsi.clear();
  for (int i = 1; i < lines.size(); ++i) {
    QString l = lines[i];
    RKMeisai m;
    m.mtTsukiHi = StrToDateYMD(SplitHead(l, kTab));
    // Pointers to the thirteen text fields after the date, in file order, so that one loop fills
    // them as strings, with no numeric parsing.
    QString* texts[] = {&m.msTekiyo,        &m.msySytSuryo,     &m.msySytTanka,       &m.msySytKingaku,
                        &m.msySyokyakuGaku, &m.msyIdoSuryo,     &m.msyIdoKingaku,     &m.msyGenSuryo,
                        &m.msyGenKingaku,   &m.msiBkoSenWariai, &m.msyBkoHitsuyoGaku, &m.msBkoSonota,
                        &m.msdSyoRitsuOrKai};
    for (QString* t : texts) *t = SplitHead(l, kTab);
    k.mrKMsi.push_back(m);
  }
}

// Packs the app's current time into the decimal digits YYYYMMDDhhmmssmmm of one integer, so
// numeric order is time order: hour 13, minute 5, second 7 and 42 ms add 130000000 + 500000 + 7000
// + 42 = 130507042 to the date part. FindClassChangeRemains compares these stamps, read back from
// base 36, to pick the newer file.
std::uint64_t FileNameStamp() {
  const QDateTime now = DecodeDateTime(AppNow());
  const QDate d = now.date();
  const QTime t = now.time();
  return std::uint64_t(d.year()) * 10000000000000ULL + std::uint64_t(d.month()) * 100000000000ULL +
         std::uint64_t(d.day()) * 1000000000ULL + std::uint64_t(t.hour()) * 10000000ULL +
         std::uint64_t(t.minute()) * 100000ULL + std::uint64_t(t.second()) * 1000ULL + t.msec();
}

namespace {
QString MakeFileName(const QString& folder, const QString& namePart, bool invalid, const QString& ext,
                     const QString& errorCode) {
  // The base is the class letter ("J" for invalid, "$" for valid, both the UTF-8 forms), the
  // cleaned name part, a comma and the stamp in base 36.
  const QString base = (invalid ? QStringLiteral("J") : QStringLiteral("$")) + SafeFileName(namePart) +
                       QLatin1Char(',') + IntToBaseText(36, FileNameStamp());
  QString candidate = base + ext;
  // Files made in the same millisecond get "_1", "_2" and so on before the extension, and the name
  // after a taken "_10000" throws with errorCode.
  for (int i = 1; QFileInfo::exists(JoinPath(folder, candidate)); ++i) {
    if (i > 10000) throw ETallyoError(QStringLiteral("frmMain"), errorCode);
    candidate = base + QLatin1Char('_') + QString::number(i) + ext;
  }
  return candidate;
}
}  // namespace

QString MakeDenFileName(const QString& folder, const QString& namePart, bool invalid) {
  return MakeFileName(folder, namePart, invalid, QStringLiteral(".DEN"), QStringLiteral("004"));
}

QString MakeKSFileName(const QString& folder, const QString& namePart, bool invalid) {
  return MakeFileName(folder, namePart, invalid, QStringLiteral(".KS"), QStringLiteral("0041"));
}

EDenFileKind DenFileKind(const QString& fileName) {
  if (fileName.isEmpty()) return EDenFileKind::Other;
  // The kind comes from the first character alone: "#" and "I" are the ANSI forms, "$" and "J" the
  // UTF-8 forms.
  switch (fileName[0].unicode()) {
    case u'#': return EDenFileKind::ValidAnsi;
    case u'I': return EDenFileKind::InvalidAnsi;
    case u'$': return EDenFileKind::ValidUtf8;
    case u'J': return EDenFileKind::InvalidUtf8;
    default: return EDenFileKind::Other;
  }
}

bool IsInvalidDenName(const QString& fileName) {
  const EDenFileKind k = DenFileKind(fileName);
  return k == EDenFileKind::InvalidAnsi || k == EDenFileKind::InvalidUtf8;
}

bool IsValidDenName(const QString& fileName) {
  const EDenFileKind k = DenFileKind(fileName);
  return k == EDenFileKind::ValidAnsi || k == EDenFileKind::ValidUtf8;
}

namespace {
bool IsPlainComponent(const QString& name) {
  // A name fit to be one entry directly inside the folder: not empty, "." or "..", and free of
  // either slash and of control characters.
  if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..")) return false;
  return std::none_of(name.begin(), name.end(),
                      [](QChar c) { return c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F; });
}
}  // namespace

bool IsBookFileName(const QString& name, const QString& ext) {
  // The size test needs at least one character between the kind letter and the extension: "$.DEN"
  // is refused for ".DEN", while "$A.DEN" passes.
  return IsPlainComponent(name) && DenFileKind(name) != EDenFileKind::Other && name.size() > ext.size() + 1 &&
         HasFileExt(name, ext);
}

bool HasFileExt(QStringView name, QStringView ext) {
  if (name.size() < ext.size()) return false;
  // Only ASCII a-z are folded, so the match does not depend on locale, and other characters must
  // be equal.
  const auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; };
  const QStringView tail = name.right(ext.size());
  for (qsizetype i = 0; i < ext.size(); ++i) {
    if (upper(tail[i].unicode()) != upper(ext[i].unicode())) return false;
  }
  return true;
}

QString PathInFolder(const QString& folder, const QString& name) {
  return IsPlainComponent(name) ? JoinPath(folder, name) : QString();
}

bool SameDenName(const QString& a, const QString& b) {
  // Two empty names match; otherwise both must be of one class and equal after the first
  // character, so "#A,1.DEN" and "$A,1.DEN" match across encodings, while "$A,1.DEN" and
  // "JA,1.DEN" do not.
  if (a.isEmpty() && b.isEmpty()) return true;
  const bool sameClass = (IsValidDenName(a) && IsValidDenName(b)) || (IsInvalidDenName(a) && IsInvalidDenName(b));
  return sameClass && a.mid(1) == b.mid(1);
}

ETextEncoding DenFileEncoding(const QString& fileName) {
  const EDenFileKind k = DenFileKind(fileName);
  return (k == EDenFileKind::ValidUtf8 || k == EDenFileKind::InvalidUtf8) ? ETextEncoding::Utf8 : ETextEncoding::Ansi;
}

QString DenFileForWrite(const QString& folder, const QString& fileName, ETextEncoding& encoding) {
  encoding = DenFileEncoding(fileName);
  return JoinPath(folder, fileName);
}

QString KsFileForWrite(const QString& folder, QString& fileName, ETextEncoding& encoding, bool referenceMode) {
  encoding = ETextEncoding::Utf8;
  const QString given = fileName;
  // The first character becomes the UTF-8 letter of the class ("I" gives "J", anything else gives
  // "$"), and fileName is updated in place for the caller.
  fileName = (IsInvalidDenName(given) ? QStringLiteral("J") : QStringLiteral("$")) + given.mid(1);
  const QString path = JoinPath(folder, fileName);
  // The old file moves only when the name changed, outside reference mode, and while no UTF-8 file
  // exists: "#X.KS" becomes "$X.KS", and "#X.KS" moves to "#X.KS.BAK".
  if (!referenceMode && given != fileName && !QFileInfo::exists(path)) {
    const QString older = JoinPath(folder, given);
    if (QFileInfo::exists(older)) ReplaceFile(older, older + QStringLiteral(".BAK"));
  }
  return path;
}

namespace {

// Replaces the whole state with these two flags, dropping anything else it held.
void MarkUnreadable(SDLStat& state) { state = SDLStat{sds未仕訳フ削除, sds未読出}; }

// Image folder of the voucher: an empty one is removed; otherwise the
// images of business vouchers are to be kept and those of household and
// invalid vouchers may be deleted.
void NoteImageFolder(RIDDenpyo& entry, const QString& path, bool referenceMode, const QSet<QString>* imageFolders) {
  // Given a set of known image-folder names, a voucher whose ".FLDR" name is not in it is skipped
  // without touching the disk.
  if (imageFolders && !imageFolders->contains(ChangeFileExt(entry.msFName, QStringLiteral(".FLDR")))) return;
  const QString folderPath = ChangeFileExt(path, QStringLiteral(".FLDR"));
  QDir images(folderPath);
  if (!images.exists()) return;
  // An image folder with no entries is removed here whatever referenceMode is, and no flag is set.
  if (!DirHasEntries(folderPath)) {
    images.rmdir(folderPath);
    return;
  }
  // Valid vouchers of a kind other than household get the plain has-images flag; household or
  // invalid ones get the deletable flag, or only the plain flag in reference mode.
  if (entry.mrDp.meDenSyu != eds家計 && !IsInvalidDenName(entry.msFName)) {
    entry.msDLStat.include(sds伝票イメ有);
  } else {
    entry.msDLStat.include(referenceMode ? sds伝票イメ有 : sds伝票イ有_全確定削可);
  }
}

// A damaged voucher file whose ".BAK" holds a voucher: the user is told
// and, outside reference mode, asked whether to put the backup back. True
// when it was put back (the damaged file is then gone).
bool OfferBackup(const RIDDenpyo& entry, const QString& folder, IPrompt& prompt, bool referenceMode) {
  const QString backup = PathInFolder(folder, ChangeFileExt(entry.msFName, QStringLiteral(".BAK")));
  QByteArray bytes;
  // A backup is offered only if it is a regular file inside the folder, can be read, and passes
  // the same voucher check, decoded in the encoding the voucher's name implies.
  if (backup.isEmpty() || !QFileInfo(backup).isFile() || !ReadFileBytes(backup, bytes)) return false;
  if (!DenpyoTextProblem(DecodeText(bytes, DenFileEncoding(entry.msFName))).isEmpty()) return false;
  const QString found = QStringLiteral("バックアップファイルには読み取れる伝票があります:") + backup;
  if (referenceMode) {
    prompt.ShowMessage(found, mb::IconInformation);
    return false;
  }
  const int answer = prompt.ShowMessage(found + kCrLf + QStringLiteral("バックアップファイルから復元しますか?"),
                                        mb::YesNo | mb::IconWarning | mb::DefButton2);
  // The default button is No, and any answer other than yes leaves the damaged file as it is.
  if (answer != idYes) return false;
  QString error;
  // The backup's bytes go back unchanged over the voucher file, whole or not at all; the ".BAK" is
  // not removed here.
  if (!WriteFileAtomic(JoinPath(folder, entry.msFName), bytes, &error)) {
    prompt.ShowMessage(QStringLiteral("ファイルの書き込みに失敗しました:") + JoinPath(folder, entry.msFName) + kCrLf +
                           QLatin1Char('(') + error + QLatin1Char(')'),
                       mb::IconError);
    return false;
  }
  return true;
}

}  // namespace

RDenFileLoad LoadDenpyoFile(const QString& folder, const QString& fileName, RDenpyo& voucher) {
  RDenFileLoad load;
  const QString path = PathInFolder(folder, fileName);
  if (path.isEmpty()) {
    load.mbDamaged = true;
    load.msError = QStringLiteral("伝票ファイル名が正しくありません");
    return load;
  }
  // Looked up before the read: a rewrite in between leaves the older stamp,
  // which the next open finds differing, never the other way round.
  const RFileStamp stamp = FileStampOf(path);
  load.miSize = stamp.miSize;
  load.miTime = stamp.miTime;
  QString text;
  // A failed read leaves mbDamaged false, so the caller can tell a missing or unreadable file from
  // a damaged one.
  load.mbOk = ReadTextFile(path, DenFileEncoding(fileName), text, &load.msError);
  if (!load.mbOk) return load;
  load.msError = DenpyoTextProblem(text);
  if (!load.msError.isEmpty()) {
    load.mbOk = false;
    load.mbDamaged = true;
    return load;
  }
  // voucher is reset and filled only after the check passes; on any failure it keeps what it held.
  voucher = RDenpyo();
  TextToDenpyo(text, voucher);
  return load;
}

bool FinishDenpyoRead(RIDDenpyo& entry, const RDenFileLoad& load, const QString& folder, IPrompt& prompt,
                      bool referenceMode, const QSet<QString>* imageFolders) {
  const QString path = PathInFolder(folder, entry.msFName);
  if (path.isEmpty()) {
    prompt.ShowMessage(QStringLiteral("伝票ファイル名が正しくありません:") + SafeText(entry.msFName), mb::IconError);
    MarkUnreadable(entry.msDLStat);
    return false;
  }
  if (!load.mbOk && load.mbDamaged) {
    prompt.ShowMessage(QStringLiteral("伝票ファイルが壊れています:") + path + kCrLf + QLatin1Char('(') + load.msError +
                           QLatin1Char(')'),
                       mb::IconError);
    if (OfferBackup(entry, folder, prompt, referenceMode)) {
      // The restored file is loaded again from disk and finished along the same path, so its size,
      // time and images come from the rewritten file.
      return FinishDenpyoRead(entry, LoadDenpyoFile(folder, entry.msFName, entry.mrDp), folder, prompt, referenceMode,
                              imageFolders);
    }
    MarkUnreadable(entry.msDLStat);
    return false;
  }
  if (!load.mbOk) {
    // Whether the file exists is checked again on disk, to choose between the not-found message
    // and the read error text.
    if (!QFileInfo(path).isFile()) {
      prompt.ShowMessage(QStringLiteral("伝票ファイルが見つかりません:") + path, mb::IconError);
    } else {
      prompt.ShowMessage(QStringLiteral("伝票ファイルの読込に失敗しました:") + path + kCrLf + QLatin1Char('(') +
                             load.msError + QLatin1Char(')'),
                         mb::IconError);
    }
    MarkUnreadable(entry.msDLStat);
    return false;
  }
  // On success the unread flag and every image flag are cleared before NoteImageFolder sets them
  // anew, so an entry read again keeps no old image state.
  for (EDLStat s : {sds未読出, sds伝票イメ有, sds伝票イ有_全確定削可, sds伝票イ有_未確定含削可})
    entry.msDLStat.exclude(s);
  entry.miLI_FileSize = load.miSize;
  entry.miLI_FileTime = load.miTime;
  NoteImageFolder(entry, path, referenceMode, imageFolders);
  return true;
}

bool ReadDenpyoFile(RIDDenpyo& entry, const QString& folder, IPrompt& prompt, bool referenceMode,
                    const QSet<QString>* imageFolders) {
  // An entry with no file name counts as read, with no message and no change of state.
  if (entry.msFName.isEmpty()) return true;
  const RDenFileLoad load = LoadDenpyoFile(folder, entry.msFName, entry.mrDp);
  return FinishDenpyoRead(entry, load, folder, prompt, referenceMode, imageFolders);
}

bool ReadKsisFile(RKsis& entry, const QString& folder, IPrompt& prompt) {
  if (entry.msFName.isEmpty()) return true;
  const QString path = PathInFolder(folder, entry.msFName);
  // A bad name and a missing item file get the same not-found message, showing the joined path
  // through SafeText, and no backup is offered for items.
  if (path.isEmpty() || !QFileInfo(path).isFile()) {
    prompt.ShowMessage(
        QStringLiteral("固定資産台帳ファイルが見つかりません:") + JoinPath(folder, SafeText(entry.msFName)),
        mb::IconError);
    MarkUnreadable(entry.msKLStat);
    return false;
  }
  QString text, error;
  if (!ReadTextFile(path, DenFileEncoding(entry.msFName), text, &error)) {
    prompt.ShowMessage(QStringLiteral("固定資産台帳ファイルの読込に失敗しました:") + path + kCrLf + QLatin1Char('(') +
                           error + QLatin1Char(')'),
                       mb::IconError);
    MarkUnreadable(entry.msKLStat);
    return false;
  }
  if (const QString problem = KoteiShisanTextProblem(text); !problem.isEmpty()) {
    prompt.ShowMessage(QStringLiteral("固定資産台帳ファイルが壊れています:") + path + kCrLf + QLatin1Char('(') +
                           problem + QLatin1Char(')'),
                       mb::IconError);
    MarkUnreadable(entry.msKLStat);
    return false;
  }
  RKoteiShisan item;
  TextToKoteiShisan(text, item);
  // The entry's item is replaced only after the check and the parse into a local have both
  // succeeded; mbEmptyFlg marks an item with no detail lines.
  entry.mrKs = item;
  entry.mbEmptyFlg = item.mrKMsi.isEmpty();
  entry.msKLStat.exclude(sds未読出);
  return true;
}
