#include "book/work_files.h"

#include <QStringDecoder>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "core/dates.h"
#include "core/numbers.h"
#include "core/text_util.h"

QString BalanceFileName(int user, bool provisional) {
  return QStringLiteral("KGZANDAKA") + (user == 0 ? QString() : QString::number(user)) +
         (provisional ? QStringLiteral(".KAR") : QStringLiteral(".DAT"));
}

QString WorkFileName(const QString& name, bool provisional) {
  if (!provisional) return name;
  QString n = name;
  n.chop(4);
  return n + QStringLiteral(".KAR");
}

QString BalanceUserLine(const QString& name) {
  QString line = name;
  for (QChar& c : line) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = u' ';
  }
  return line;
}

namespace {

int StrictInt(QStringView field, const char* what) {
  bool ok = false;
  const int v = field.trimmed().toInt(&ok);
  if (!ok) throw std::runtime_error("'" + field.toString().toStdString() + "' is not a valid " + what);
  return v;
}

Money StrictMoney(QStringView field) {
  Money v = 0;
  if (!TryStrToCurr(field, v)) {
    throw std::runtime_error("'" + field.toString().toStdString() + "' is not a valid amount");
  }
  return v;
}

QStringList NamesOf(const QString& field) {
  QStringList names = UnescapeFieldText(field).split(u'\t');
  names.removeAll(QString());
  return names;
}

// Takes the comma-separated fields of a list line one by one, as
// SplitCsvField does, without copying the rest of the line each time.
class CsvFields {
 public:
  // share: the texts taken refer to the line's own storage instead of
  // copying it (the caller keeps the line's text alive).
  CsvFields(QStringView line, bool share) : line_(line), share_(share) {}
  QStringView NextView() {
    if (pos_ >= line_.size()) {
      pos_ = line_.size() + 1;
      return {};
    }
    bool inQuotes = false;
    lastQuotes_ = 0;
    qsizetype end = pos_;
    for (; end < line_.size(); ++end) {
      const QChar c = line_[end];
      if (c == u'"') {
        inQuotes = !inQuotes;
        ++lastQuotes_;
      } else if (c == u',' && !inQuotes) {
        break;
      }
    }
    const QStringView field = line_.mid(pos_, end - pos_);
    pos_ = end + 1;
    if (pos_ > line_.size()) pos_ = line_.size();
    return field;
  }
  // The next field as text. The scan counted the field's double quotes:
  // none, or just the outer pair, leave nothing to undo.
  QString Next() {
    const QStringView f = NextView();
    if (lastQuotes_ == 0) return Text(f);
    if (lastQuotes_ == 2 && f.size() >= 2 && f.front() == u'"' && f.back() == u'"') return Text(f.mid(1, f.size() - 2));
    return Unquoted(f);
  }
  // A field holding a double quote is quoted: drop the outer quotes and
  // undo the doubled ones.
  QString Unquoted(QStringView f) const {
    if (!f.contains(u'"')) return Text(f);
    const QStringView inner = f.mid(1, f.size() - 2);
    if (!inner.contains(u'"')) return Text(inner);  // no doubled quotes to undo
    QString t;
    t.reserve(inner.size());
    for (qsizetype i = 0; i < inner.size(); ++i) {
      t.append(inner[i]);
      if (inner[i] == u'"' && i + 1 < inner.size() && inner[i + 1] == u'"') ++i;
    }
    return t;
  }
  bool AtEnd() const { return pos_ >= line_.size(); }

 private:
  QString Text(QStringView v) const { return share_ ? QString::fromRawData(v.data(), v.size()) : v.toString(); }
  QStringView line_;
  bool share_ = false;
  int lastQuotes_ = 0;  // double quotes in the field NextView gave last
  qsizetype pos_ = 0;
};

}  // namespace

namespace {

// A text field of the list line, as QuoteCsvText(FlattenField(text)) or,
// with escape, QuoteCsvText(EscapeFieldText(text)) gives it (a CR or LF
// that is not part of a CR LF pair then as a space), written straight into
// out: most fields hold nothing to change.
void AppendQuoted(QString& out, QStringView text, bool escape) {
  out += u'"';
  auto special = [](QChar c) { return c == u'"' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\\'; };
  if (std::none_of(text.begin(), text.end(), special)) {
    out += text;
  } else {
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar c = text[i];
      if (c == u'"') {
        out += QLatin1StringView("\"\"");
      } else if (!escape) {
        out += (c == u'\t' || c == u'\r' || c == u'\n') ? QChar(u' ') : c;
      } else if (c == u'\\') {
        out += QLatin1StringView("\\\\");
      } else if (c == u'\t') {
        out += QLatin1StringView("\\t");
      } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
        out += QLatin1StringView("\\n");
        ++i;
      } else if (c == u'\r' || c == u'\n') {
        out += u' ';  // a lone break has no escape: it would end the line
      } else {
        out += c;
      }
    }
  }
  out += u'"';
}

}  // namespace

void AppendDenLstLine(QString& out, const RIDDenpyo& e) {
  auto text = [&out](const QString& t) {
    AppendQuoted(out, t, false);
    out += u',';
  };
  auto money = [&out](Money m) {
    AppendCurrText(out, m);
    out += u',';
  };
  auto flag = [&out](bool b) {
    out += b ? u'1' : u'0';
    out += u',';
  };
  auto names = [&out](const QStringList& list) { AppendQuoted(out, list.join(u'\t'), true); };
  out += QString::number(static_cast<int>(e.meLI_DenSyu));
  out += u',';
  AppendDateYMD(out, e.mtLI_ToriBi);
  out += u',';
  text(e.msLI_DenNo);  // quoted so that a "," or '"' in a number keeps the line whole
  text(e.msLI_SeiTeki);
  money(e.myLI_合計);
  text(e.msFName);
  text(e.msLI_UpdUName);
  flag(e.mbLI_KisyuFlg);
  flag(e.mbLI_CanDeleteFlg);
  flag(e.mbFlag[0]);
  flag(e.mbFlag[1]);
  for (ESide side : kBothSides) {
    names(e.msLI_SKamokuLst[side]);
    out += u',';
  }
  money(e.myLI_費用);
  money(e.myLI_収益);
  money(e.myLI_家計支出);
  money(e.myLI_家計収入);
  flag(e.mbLI_伝票イメFlg);
  AppendQuoted(out, e.msLI_伝票イメ名Lst, true);
  if (e.miLI_FileSize >= 0) {
    out += u',';
    out += QString::number(e.miLI_FileSize);
    out += u':';
    out += QString::number(e.miLI_FileTime);
  }
}

QString DenLstLine(const RIDDenpyo& e) {
  QString line;
  AppendDenLstLine(line, e);
  return line;
}

namespace {

// Field 20, "size:time" of the voucher file; anything else leaves the
// stamp unknown (the entry is then trusted as the older lists were).
void ReadFileStampField(QStringView field, RIDDenpyo& e) {
  const qsizetype colon = field.indexOf(u':');
  if (colon < 0) return;
  bool sizeOk = false, timeOk = false;
  const qint64 size = field.left(colon).toLongLong(&sizeOk);
  const qint64 time = field.mid(colon + 1).toLongLong(&timeOk);
  if (!sizeOk || !timeOk || size < 0) return;
  e.miLI_FileSize = size;
  e.miLI_FileTime = time;
}

// The fields of a list line in their order, taken from a reader that
// offers Int, Date, Amount, Flag, Text, Names and AtEnd: the same for the
// text of a line and for its bytes.
template <class Fields>
void ParseListFields(Fields& f, RIDDenpyo& e, bool& olderForm) {
  e.meLI_DenSyu = DenSyuFromOrdinal(f.Int("voucher kind"));
  e.mtLI_ToriBi = f.Date();
  e.msLI_DenNo = f.Text();
  e.msLI_SeiTeki = f.Text();
  e.myLI_合計 = f.Amount();
  e.msFName = f.Text();
  e.msLI_UpdUName = f.Text();
  e.mbLI_KisyuFlg = f.Flag();
  e.mbLI_CanDeleteFlg = f.Flag();
  e.mbFlag[0] = f.Flag();
  e.mbFlag[1] = f.Flag();
  for (ESide side : kBothSides) f.Names(side, e.msLI_SKamokuLst[side]);
  olderForm = f.AtEnd();
  if (olderForm) return;
  e.myLI_費用 = f.Amount();
  e.myLI_収益 = f.Amount();
  e.myLI_家計支出 = f.Amount();
  e.myLI_家計収入 = f.Amount();
  e.mbLI_伝票イメFlg = f.Flag();
  e.msLI_伝票イメ名Lst = UnescapeFieldText(f.Text());
  if (!f.AtEnd()) ReadFileStampField(f.Text(), e);
}

bool FlagOf(QStringView v) {
  if (v.size() == 1 && (v[0] == u'0' || v[0] == u'1')) return v[0] == u'1';
  return LenientStrToInt(v.toString()) != 0;
}

// The fields of a decoded line.
class TextFields {
 public:
  TextFields(QStringView line, TNameListCache* cache, bool share) : f_(line, share), cache_(cache) {}
  int Int(const char* what) { return StrictInt(f_.NextView(), what); }
  TDateTime Date() { return StrToDateYMD(f_.NextView()); }
  Money Amount() { return StrictMoney(f_.NextView()); }
  bool Flag() { return FlagOf(f_.NextView()); }
  QString Text() { return f_.Next(); }
  void Names(ESide side, QStringList& out) {
    const QStringView raw = f_.NextView();
    if (!cache_) {
      out = NamesOf(f_.Unquoted(raw));
      return;
    }
    if (!cache_->mpLastList[side] || cache_->mvLastKey[side] != raw) {
      auto it = cache_->mhAll.find(raw);
      if (it == cache_->mhAll.end()) it = cache_->mhAll.emplace(raw, NamesOf(f_.Unquoted(raw))).first;
      cache_->mvLastKey[side] = raw;
      cache_->mpLastList[side] = &it->second;
    }
    out = *cache_->mpLastList[side];
  }
  bool AtEnd() const { return f_.AtEnd(); }

 private:
  CsvFields f_;
  TNameListCache* cache_;
};

}  // namespace

void ParseDenLstLine(QStringView line, RIDDenpyo& e, bool& olderForm, TNameListCache* cache, bool shareText) {
  TextFields f(line, cache, shareText);
  ParseListFields(f, e, olderForm);
}

namespace {

bool IsAscii(QByteArrayView bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<signed char>(c) >= 0; });
}

// The decoded texts of one part of the list, kept for as long as the
// entries that refer to them. Room for the part's every byte is set aside
// at once (UTF-8 never decodes to more UTF-16 units than it has bytes), so
// the texts never move; only what is written is ever touched.
class TPartText {
 public:
  explicit TPartText(qsizetype bytes) { text_.resize(bytes); }
  // The UTF-8 bytes decoded as QString::fromUtf8 decodes them inside a
  // longer text. followed: the byte after them in memory belongs to that
  // text (a delimiter, which is ASCII and ends any broken sequence before
  // it): it is decoded along, so that such a sequence decodes as there,
  // and dropped.
  QString Decode(QByteArrayView bytes, bool followed) {
    if (bytes.isNull()) return {};
    QChar* const start = text_.data() + used_;
    QChar* end = DecodeCommon(bytes, start);
    if (!end) {
      end = followed ? decoder_.appendToBuffer(start, QByteArrayView(bytes.data(), bytes.size() + 1)) - 1
                     : decoder_.appendToBuffer(start, bytes);
    }
    used_ += end - start;
    return QString::fromRawData(start, end - start);
  }
  // UTF-8 of characters below U+10000 decoded straight, which every
  // decoder does alike; null at anything else (a broken or overlong
  // sequence, a surrogate, a noncharacter, a character beyond U+FFFF), for
  // the library's decoder to decode the whole anew. Its decoder passes
  // through each character; most of the list is ASCII and kana or kanji.
  static QChar* DecodeCommon(QByteArrayView bytes, QChar* out) {
    auto p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto e = p + bytes.size();
    auto continuation = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    while (p < e) {
      const unsigned c = *p;
      if (c < 0x80) {
        *out++ = QChar(static_cast<char16_t>(c));
        ++p;
      } else if (c >= 0xC2 && c <= 0xDF && e - p >= 2 && continuation(p[1])) {
        *out++ = QChar(static_cast<char16_t>(((c & 0x1F) << 6) | (p[1] & 0x3F)));
        p += 2;
      } else if (c >= 0xE0 && c <= 0xEF && e - p >= 3 && continuation(p[1]) && continuation(p[2])) {
        const unsigned u = ((c & 0x0F) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
        const bool unusual = u < 0x800 || (u >= 0xD800 && u <= 0xDFFF) || (u >= 0xFDD0 && u <= 0xFDEF) || u >= 0xFFFE;
        if (unusual) return nullptr;
        *out++ = QChar(static_cast<char16_t>(u));
        p += 3;
      } else {
        return nullptr;
      }
    }
    return out;
  }
  // The texts written. The room left over stays: giving it back could move
  // the texts the entries refer to.
  QString Finish() {
    text_.resize(used_);
    return std::move(text_);
  }

 private:
  QString text_;
  qsizetype used_ = 0;
  // Stateless: every field decodes on its own; a byte-order mark inside the
  // list is a character, as in the decoded text.
  QStringDecoder decoder_{QStringDecoder::Utf8,
                          QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
};

// The account-name lists of the bytes' fields, as TNameListCache keeps them
// for the text's fields: the keys are the fields' bytes as they stand in the
// part, which outlives the cache.
struct TPartFieldCache {
  struct Hash {
    // The lists are few and their fields short: the length and the first
    // and last eight bytes tell them apart well enough for the table, which
    // compares the whole bytes.
    std::size_t operator()(QByteArrayView bytes) const noexcept {
      std::uint64_t head = 0, tail = 0;
      const size_t n = static_cast<size_t>(bytes.size());
      if (n > 0) std::memcpy(&head, bytes.data(), std::min<size_t>(n, 8));
      if (n > 8) std::memcpy(&tail, bytes.data() + n - 8, 8);
      std::uint64_t h = (head * 0x9E3779B97F4A7C15ULL) ^ (tail + n) * 0xC2B2AE3D27D4EB4FULL;
      return static_cast<std::size_t>(h ^ (h >> 29));
    }
  };
  std::unordered_map<QByteArrayView, QStringList, Hash> mhAll;
  TwoSides<QByteArrayView> mvLastKey;
  TwoSides<const QStringList*> mpLastList{nullptr, nullptr};
};

// The fields of a list line read straight from its UTF-8 bytes, exactly as
// TextFields reads the decoded line: the commas and quotes that delimit them
// are ASCII, which UTF-8 never uses inside a character. Only the text fields
// are decoded (into the part's text); numbers, dates and flags are read on
// the bytes, widened to the same readers when they are short ASCII.
class ByteFields {
 public:
  // lineEnd: the byte after the line in the part (CR or LF), or 0 when the
  // line ends the bytes; the line is a view into the part's bytes.
  ByteFields(QByteArrayView line, char lineEnd, TPartText& text, TPartFieldCache& cache)
      : line_(line), lineEnd_(lineEnd), text_(text), cache_(cache) {}

  // The usual forms of the numbers are read on the bytes as the readers
  // read them (each reader takes such a form first); any other is widened
  // and left to the reader.
  int Int(const char* what) {
    const QByteArrayView v = NextView();
    constexpr qsizetype kSafeDigits = 9;  // no int overflows
    std::int64_t n = 0;
    if (Digits(v, kSafeDigits, n)) return static_cast<int>(n);
    const Wide w(*this, v);
    return StrictInt(w.View(), what);
  }
  TDateTime Date() {
    const QByteArrayView v = NextView();
    std::int64_t y = 0, m = 0, d = 0;
    if (v.size() == 10 && v[4] == '/' && v[7] == '/' && Digits(v.first(4), 4, y) && Digits(v.sliced(5, 2), 2, m) &&
        Digits(v.sliced(8, 2), 2, d)) {
      return EncodeDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(d));
    }
    const Wide w(*this, v);
    return StrToDateYMD(w.View());
  }
  Money Amount() {
    const QByteArrayView v = NextView();
    constexpr qsizetype kWholeYenDigits = 14;  // TryStrToCurr's own quick form
    std::int64_t yen = 0;
    if (Digits(v, kWholeYenDigits, yen)) return yen * kMoneyScale;
    const Wide w(*this, v);
    return StrictMoney(w.View());
  }
  bool Flag() {
    const QByteArrayView v = NextView();
    if (v.size() == 1 && (v[0] == '0' || v[0] == '1')) return v[0] == '1';
    const Wide w(*this, v);
    return FlagOf(w.View());
  }
  // CsvFields::Next on the bytes.
  QString Text() {
    const QByteArrayView f = NextView();
    if (lastQuotes_ == 0) return text_.Decode(f, Followed(f));
    if (lastQuotes_ == 2 && f.size() >= 2 && f.front() == '"' && f.back() == '"') {
      return text_.Decode(Inner(f), true);
    }
    return Unquoted(f);
  }
  void Names(ESide side, QStringList& out) {
    const QByteArrayView raw = NextView();
    if (!cache_.mpLastList[side] || cache_.mvLastKey[side] != raw) {
      auto it = cache_.mhAll.find(raw);
      if (it == cache_.mhAll.end()) it = cache_.mhAll.emplace(raw, NamesOf(UnquotedCopy(raw))).first;
      cache_.mvLastKey[side] = raw;
      cache_.mpLastList[side] = &it->second;
    }
    out = *cache_.mpLastList[side];
  }
  bool AtEnd() const { return pos_ >= line_.size(); }

 private:
  // A short ASCII field widened in place; anything else decoded as the
  // text of the line would hold it.
  class Wide {
   public:
    Wide(const ByteFields& f, QByteArrayView v) {
      constexpr qsizetype kRoom = sizeof(units_) / sizeof(units_[0]);
      if (v.size() <= kRoom && IsAscii(v)) {
        for (qsizetype i = 0; i < v.size(); ++i) units_[i] = static_cast<char16_t>(v[i]);
        view_ = QStringView(units_, v.size());
      } else {
        decoded_ = f.DecodeCopy(v, f.Followed(v));
        view_ = decoded_;
      }
    }
    QStringView View() const { return view_; }

   private:
    char16_t units_[40];
    QString decoded_;
    QStringView view_;
  };

  // One to maxDigits ASCII digits and nothing else.
  static bool Digits(QByteArrayView v, qsizetype maxDigits, std::int64_t& value) {
    if (v.isEmpty() || v.size() > maxDigits) return false;
    std::int64_t n = 0;
    for (char c : v) {
      if (c < '0' || c > '9') return false;
      n = n * 10 + (c - '0');
    }
    value = n;
    return true;
  }
  // CsvFields::NextView on the bytes.
  QByteArrayView NextView() {
    if (pos_ >= line_.size()) {
      pos_ = line_.size() + 1;
      return {};
    }
    // Inside quotes only the closing quote matters: the library's search
    // passes over the text to it.
    bool inQuotes = false;
    lastQuotes_ = 0;
    qsizetype end = pos_;
    while (end < line_.size()) {
      if (inQuotes) {
        const void* quote = std::memchr(line_.data() + end, '"', static_cast<size_t>(line_.size() - end));
        if (!quote) {
          end = line_.size();
          break;
        }
        end = static_cast<const char*>(quote) - line_.data();
      }
      const char c = line_[end];
      if (c == '"') {
        inQuotes = !inQuotes;
        ++lastQuotes_;
      } else if (c == ',' && !inQuotes) {
        break;
      }
      ++end;
    }
    const QByteArrayView field = line_.sliced(pos_, end - pos_);
    pos_ = end + 1;
    if (pos_ > line_.size()) pos_ = line_.size();
    return field;
  }
  // Whether a byte of the line's text follows a view into the line: a
  // delimiter or the line's end.
  bool Followed(QByteArrayView v) const {
    if (v.isNull()) return false;
    return v.data() + v.size() < line_.data() + line_.size() || lineEnd_ != 0;
  }
  // The same as TPartText::Decode, as a text of its own.
  static QString DecodeCopy(QByteArrayView v, bool followed) {
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    if (!followed) return decoder.decode(v);
    QString s = decoder.decode(QByteArrayView(v.data(), v.size() + 1));
    s.chop(1);
    return s;
  }
  // Only the outer quotes are ASCII for sure: a field that does not begin
  // and end with a quote (a damaged line) loses its first and last
  // characters, which may be several bytes each.
  static bool QuotedAtBothEnds(QByteArrayView f) { return !f.isEmpty() && f.front() == '"' && f.back() == '"'; }
  // Such a field decoded and unquoted as the reader of the decoded line does.
  QString UnquotedAsText(QByteArrayView f) const {
    const QString decoded = DecodeCopy(f, Followed(f));
    return CsvFields(decoded, false).Unquoted(decoded);
  }
  // A quoted field without its outer quotes, as QStringView::mid(1, size - 2)
  // gives it for a field of at least one character.
  static QByteArrayView Inner(QByteArrayView f) {
    return f.size() >= 2 ? f.sliced(1, f.size() - 2) : QByteArrayView(f.data() + f.size(), 0);
  }
  // CsvFields::Unquoted on the bytes, decoded into the part's text.
  QString Unquoted(QByteArrayView f) {
    if (!f.contains('"')) return text_.Decode(f, Followed(f));
    if (!QuotedAtBothEnds(f)) return UnquotedAsText(f);
    const QByteArrayView inner = Inner(f);
    if (!inner.contains('"')) return text_.Decode(inner, Followed(inner));
    const bool followed = Followed(inner);
    const QByteArray undoubled = UndoubledQuotes(inner, followed);
    return text_.Decode(QByteArrayView(undoubled).chopped(followed ? 1 : 0), followed);
  }
  // The same as a text of its own, for the name lists' cache.
  QString UnquotedCopy(QByteArrayView f) const {
    if (!f.contains('"')) return DecodeCopy(f, Followed(f));
    if (!QuotedAtBothEnds(f)) return UnquotedAsText(f);
    const QByteArrayView inner = Inner(f);
    if (!inner.contains('"')) return DecodeCopy(inner, Followed(inner));
    const bool followed = Followed(inner);
    const QByteArray undoubled = UndoubledQuotes(inner, followed);
    return DecodeCopy(QByteArrayView(undoubled).chopped(followed ? 1 : 0), followed);
  }
  // The inner bytes with doubled quotes undone; followed: with the byte
  // that follows them in the line after them (see Decode).
  static QByteArray UndoubledQuotes(QByteArrayView inner, bool followed) {
    QByteArray t;
    t.reserve(inner.size() + 1);
    for (qsizetype i = 0; i < inner.size(); ++i) {
      t.append(inner[i]);
      if (inner[i] == '"' && i + 1 < inner.size() && inner[i + 1] == '"') ++i;
    }
    if (followed) t.append(inner.data()[inner.size()]);
    return t;
  }

  QByteArrayView line_;
  char lineEnd_;
  TPartText& text_;
  TPartFieldCache& cache_;
  int lastQuotes_ = 0;  // double quotes in the field NextView gave last
  qsizetype pos_ = 0;
};

}  // namespace

namespace {

// Parts start after a line feed: in UTF-8 and in CP932 that byte is never
// part of a character, and CR LF stays whole.
std::vector<QByteArrayView> CutAtLineBreaks(QByteArrayView bytes, int parts) {
  std::vector<QByteArrayView> out;
  qsizetype start = 0;
  for (int p = 1; p < parts && start < bytes.size(); ++p) {
    qsizetype cut = std::max(start, bytes.size() * p / parts);
    while (cut < bytes.size() && bytes[cut] != '\n') ++cut;
    if (cut >= bytes.size()) break;
    out.push_back(bytes.sliced(start, cut + 1 - start));
    start = cut + 1;
  }
  if (start < bytes.size()) out.push_back(bytes.sliced(start));
  return out;
}

// Calls f(line, byte after it or 0) for each line of the bytes, split as
// ForEachLine splits a text: at CR LF, CR or LF.
template <class F>
void ForEachByteLine(QByteArrayView bytes, F f) {
  const qsizetype n = bytes.size();
  qsizetype start = 0;
  qsizetype lf = -2, cr = -2;  // the next of each at or after start; -1: none left
  auto next = [&](char c, qsizetype& at) {
    if (at != -1 && at < start) {
      const void* found = std::memchr(bytes.data() + start, c, static_cast<size_t>(n - start));
      at = found ? static_cast<const char*>(found) - bytes.data() : -1;
    }
    return at < 0 ? n : at;
  };
  while (start < n) {
    const qsizetype nextLf = next('\n', lf);
    const qsizetype nextCr = next('\r', cr);
    const qsizetype end = std::min(nextLf, nextCr);
    f(bytes.sliced(start, end - start), end < n ? bytes[end] : '\0');
    start = (end == nextCr && end + 1 == nextLf) ? end + 2 : end + 1;
  }
}

// The part's bytes as UTF-8 without the marks its decoding would skip:
// DecodeText skips one, and QString::fromUtf8 another.
QByteArrayView Utf8Body(QByteArrayView bytes, ETextEncoding encoding, QByteArray& converted) {
  if (encoding != ETextEncoding::Utf8) {
    converted = DecodeText(bytes, encoding).toUtf8();
    return converted;
  }
  for (int mark = 0; mark < 2 && bytes.startsWith("\xEF\xBB\xBF"); ++mark) bytes = bytes.sliced(3);
  return bytes;
}

void ParsePart(QByteArrayView bytes, ETextEncoding encoding, RDenLstPart& part, int partIndex,
               const DenLstAdopt& adopt) {
  QByteArray converted;
  const QByteArrayView body = Utf8Body(bytes, encoding, converted);
  TPartText text(body.size());
  // A list line is well over a hundred bytes.
  part.mlEntries.reserve(static_cast<size_t>(body.size() / 100 + 1));
  part.mlOlder.reserve(part.mlEntries.capacity());
  TPartFieldCache cache;
  bool failed = false;
  ForEachByteLine(body, [&](QByteArrayView line, char lineEnd) {
    if (failed) return;
    auto e = std::make_unique<RIDDenpyo>();
    bool older = false;
    try {
      ByteFields f(line, lineEnd, text, cache);
      ParseListFields(f, *e, older);
    } catch (const std::exception& ex) {
      part.msError = QString::fromUtf8(ex.what());
      failed = true;
      return;
    }
    if (adopt) adopt(*e, part, partIndex, static_cast<qsizetype>(part.mlEntries.size()));
    part.mlEntries.push_back(std::move(e));
    part.mlOlder.push_back(older);
  });
  part.msText = text.Finish();
}

}  // namespace

std::vector<RDenLstPart> ParseDenLstBytes(QByteArrayView bytes, ETextEncoding encoding, const DenLstAdopt& adopt,
                                          qsizetype bytesPerPart) {
  constexpr int kPartsPerThread = 4;
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int threads = std::min(cores, kMaxListParts / kPartsPerThread);
  const qsizetype bySize = 1 + bytes.size() / std::max<qsizetype>(1, bytesPerPart);
  const int wanted = static_cast<int>(std::min<qsizetype>(threads * kPartsPerThread, bySize));
  const std::vector<QByteArrayView> cuts = CutAtLineBreaks(bytes, std::max(1, wanted));
  std::vector<RDenLstPart> parts(std::max<size_t>(1, cuts.size()));
  for (size_t p = 0; p < cuts.size(); ++p) parts[p].miFirstByte = cuts[p].data() - bytes.data();
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t p = next++; p < cuts.size(); p = next++) {
      ParsePart(cuts[p], encoding, parts[p], static_cast<int>(p), adopt);
    }
  };
  {
    std::vector<std::jthread> helpers;
    const int helperCount = cuts.size() > 1 ? std::min(threads, static_cast<int>(cuts.size())) - 1 : 0;
    for (int h = 0; h < helperCount; ++h) {
      try {
        helpers.emplace_back(work);
      } catch (const std::system_error&) {
        break;  // no thread to spare: this thread parses the rest
      }
    }
    work();
  }
  return parts;
}

QStringList TextLines(const QString& text) {
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(u'\r', u'\n');
  QStringList lines = t.split(u'\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}
