/*
 * Builds the work-file names and converts voucher list lines to and from their 19-field
 * comma-separated form. AppendDenLstLine writes the fields in the same order that ParseDenLstLine
 * reads them back. ParseDenLstBytes cuts a whole list file into parts at line feeds and parses
 * them on several threads. Each part keeps its decoded text, and the entries share that text, so
 * the text must outlive them. A cache per part parses repeated account-name fields only once.
 */
#include "storage/book/work_files.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "core/dates.h"
#include "core/numbers.h"
#include "core/text_util.h"

QString BalanceFileName(int user, bool provisional) {
  // Examples: user 0, not provisional, gives "KGZANDAKA.DAT"; user 3, provisional, gives
  // "KGZANDAKA3.KAR".
  return QStringLiteral("KGZANDAKA") + (user == 0 ? QString() : QString::number(user)) +
         (provisional ? QStringLiteral(".KAR") : QStringLiteral(".DAT"));
}

QString WorkFileName(const QString& name, bool provisional) {
  if (!provisional) return name;
  QString n = name;
  // This drops the last four characters, whatever they are, and appends ".KAR". For example,
  // "DENLST.DAT" becomes "DENLST.KAR".
  n.chop(4);
  return n + QStringLiteral(".KAR");
}

namespace {

int StrictInt(QStringView field, const char* what) {
  bool ok = false;
  const int v = field.trimmed().toInt(&ok);
  // The message names the field and what was expected. ParsePart catches it and stores it as the
  // part's error.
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
  // A field holds names separated by tabs after unescaping. Empty names are dropped, so an empty
  // field gives an empty list.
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
    // Once past the end, this answers an empty view and moves pos_ beyond the size, so AtEnd stays
    // true.
    if (pos_ >= line_.size()) {
      pos_ = line_.size() + 1;
      return {};
    }
    bool inQuotes = false;
    lastQuotes_ = 0;
    qsizetype end = pos_;
    for (; end < line_.size(); ++end) {
      const QChar c = line_[end];
      // A comma inside double quotes does not end the field. The quotes are counted so that Next
      // can tell how much unquoting is needed.
      if (c == u'"') {
        inQuotes = !inQuotes;
        ++lastQuotes_;
      } else if (c == u',' && !inQuotes) {
        break;
      }
    }
    const QStringView field = line_.mid(pos_, end - pos_);
    pos_ = end + 1;
    // The last field has no comma after it, so pos_ is clamped to the size and AtEnd becomes true.
    // For example, with "a,b", the second field ends at 3 and pos_ becomes 3, not 4.
    if (pos_ > line_.size()) pos_ = line_.size();
    return field;
  }
  // The next field as text. The scan counted the field's double quotes:
  // none, or just the outer pair, leave nothing to undo.
  QString Next() {
    const QStringView f = NextView();
    if (lastQuotes_ == 0) return Text(f);
    // With exactly the two outer quotes, the inside is taken as it stands.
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
      // A doubled quote inside the field becomes one quote. For example, the field "a""b" gives
      // a"b.
      if (inner[i] == u'"' && i + 1 < inner.size() && inner[i + 1] == u'"') ++i;
    }
    return t;
  }
  bool AtEnd() const { return pos_ >= line_.size(); }

 private:
  // fromRawData makes no copy, so a shared text is valid only while the line's storage lives.
  QString Text(QStringView v) const { return share_ ? QString::fromRawData(v.data(), v.size()) : v.toString(); }
  QStringView line_;
  bool share_ = false;
  int lastQuotes_ = 0;  // double quotes in the field NextView gave last
  qsizetype pos_ = 0;
};

}  // namespace

namespace {

// A text field of the list line, as QuoteCsvText(FlattenField(text)) or,
// with escape, QuoteCsvText(EscapeFieldText(text)) gives it, written
// straight into out: most fields hold nothing to change.
void AppendQuoted(QString& out, QStringView text, bool escape) {
  out += u'"';
  auto special = [](QChar c) { return c == u'"' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\\'; };
  // Fields with no quote, tab, CR, LF or backslash take the fast path and are copied between the
  // quotes unchanged.
  if (std::none_of(text.begin(), text.end(), special)) {
    out += text;
  } else {
    for (qsizetype i = 0; i < text.size(); ++i) {
      const QChar c = text[i];
      if (c == u'"') {
        out += QLatin1StringView("\"\"");
      } else if (!escape) {
        // Without escaping, the field is flattened: tab, CR and LF each become a space, and quotes
        // are doubled as in the escape branch.
        out += (c == u'\t' || c == u'\r' || c == u'\n') ? QChar(u' ') : c;
      } else if (c == u'\\') {
        out += QLatin1StringView("\\\\");
      } else if (c == u'\t') {
        out += QLatin1StringView("\\t");
      } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
        out += QLatin1StringView("\\n");
        ++i;
      } else {
        out += c;
      }
    }
  }
  out += u'"';
}

}  // namespace

void AppendDenLstLine(QString& out, const RIDDenpyo& e) {
  // The text, money and flag helpers each end their field with a comma. The names helper does not,
  // so the caller adds the comma after each name list.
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
  // The voucher kind is written as its integer ordinal; ParseDenLstLine maps it back with
  // DenSyuFromOrdinal.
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
  names(e.msLI_SKamokuLst[0]);
  out += u',';
  names(e.msLI_SKamokuLst[1]);
  out += u',';
  money(e.myLI_費用);
  money(e.myLI_収益);
  money(e.myLI_家計支出);
  money(e.myLI_家計収入);
  flag(e.mbLI_伝票イメFlg);
  // Field 19, the image name list, ends the line with no comma after it.
  AppendQuoted(out, e.msLI_伝票イメ名Lst, true);
}

QString DenLstLine(const RIDDenpyo& e) {
  QString line;
  AppendDenLstLine(line, e);
  return line;
}

void ParseDenLstLine(QStringView line, RIDDenpyo& e, bool& olderForm, TNameListCache* cache, bool shareText) {
  CsvFields f(line, shareText);
  // Without a cache, every name field is parsed. With a cache, the raw text is first compared with
  // the last text on the same side, then looked up in the table; a new text is parsed once and
  // stored. The list handed out is copied from the cached one.
  auto names = [&f, cache](int side, QStringList& out) {
    const QStringView raw = f.NextView();
    if (!cache) {
      out = NamesOf(f.Unquoted(raw));
      return;
    }
    if (!cache->mpLastList[side] || cache->mvLastKey[side] != raw) {
      auto it = cache->mhAll.find(raw);
      if (it == cache->mhAll.end()) it = cache->mhAll.emplace(raw, NamesOf(f.Unquoted(raw))).first;
      cache->mvLastKey[side] = raw;
      cache->mpLastList[side] = &it->second;
    }
    out = *cache->mpLastList[side];
  };
  auto flag = [&f]() {
    const QStringView v = f.NextView();
    // Fast path for "0" and "1". Any other text is read leniently as an integer, and any non-zero
    // value is true.
    if (v.size() == 1 && (v[0] == u'0' || v[0] == u'1')) return v[0] == u'1';
    return LenientStrToInt(v.toString()) != 0;
  };
  // The voucher kind and the amounts use the strict readers and throw on bad text. Dates and flags
  // do not throw here.
  e.meLI_DenSyu = DenSyuFromOrdinal(StrictInt(f.NextView(), "voucher kind"));
  e.mtLI_ToriBi = StrToDateYMD(f.NextView());
  e.msLI_DenNo = f.Next();
  e.msLI_SeiTeki = f.Next();
  e.myLI_合計 = StrictMoney(f.NextView());
  e.msFName = f.Next();
  e.msLI_UpdUName = f.Next();
  e.mbLI_KisyuFlg = flag();
  e.mbLI_CanDeleteFlg = flag();
  e.mbFlag[0] = flag();
  e.mbFlag[1] = flag();
  names(0, e.msLI_SKamokuLst[0]);
  names(1, e.msLI_SKamokuLst[1]);
  // A line that ends after field 13, the second name list, is the older form. The remaining six
  // fields of the entry are left as they were.
  olderForm = f.AtEnd();
  if (olderForm) return;
  e.myLI_費用 = StrictMoney(f.NextView());
  e.myLI_収益 = StrictMoney(f.NextView());
  e.myLI_家計支出 = StrictMoney(f.NextView());
  e.myLI_家計収入 = StrictMoney(f.NextView());
  e.mbLI_伝票イメFlg = flag();
  // Next removes the quoting, and then UnescapeFieldText reverses the escaping that AppendQuoted
  // applied.
  e.msLI_伝票イメ名Lst = UnescapeFieldText(f.Next());
}

namespace {

// Parts start after a line feed: in UTF-8 and in CP932 that byte is never
// part of a character, and CR LF stays whole.
std::vector<QByteArrayView> CutAtLineBreaks(QByteArrayView bytes, int parts) {
  std::vector<QByteArrayView> out;
  qsizetype start = 0;
  for (int p = 1; p < parts && start < bytes.size(); ++p) {
    // Each cut starts at p/parts of the size and moves forward to the next line feed. The max
    // keeps a cut from falling behind a part that already ran past its target. For example, 1000
    // bytes in 4 parts aim at 250, 500 and 750.
    qsizetype cut = std::max(start, bytes.size() * p / parts);
    while (cut < bytes.size() && bytes[cut] != '\n') ++cut;
    // If no line feed follows the target, cutting stops early and everything left becomes the last
    // part.
    if (cut >= bytes.size()) break;
    out.push_back(bytes.sliced(start, cut + 1 - start));
    start = cut + 1;
  }
  // Empty input gives no parts at all.
  if (start < bytes.size()) out.push_back(bytes.sliced(start));
  return out;
}

void ParsePart(QByteArrayView bytes, ETextEncoding encoding, RDenLstPart& part, int partIndex,
               const DenLstAdopt& adopt) {
  // The entries refer to this decoded text (shareText is true), so part.msText must live as long
  // as the part's entries.
  part.msText = DecodeText(bytes, encoding);
  // A list line is well over a hundred characters.
  part.mlEntries.reserve(static_cast<size_t>(part.msText.size() / 100 + 1));
  part.mlOlder.reserve(part.mlEntries.capacity());
  TNameListCache names;
  bool failed = false;
  ForEachLine(part.msText, [&](QStringView line) {
    if (failed) return;
    auto e = std::make_unique<RIDDenpyo>();
    bool older = false;
    try {
      ParseDenLstLine(line, *e, older, &names, true);
    } catch (const std::exception& ex) {
      part.msError = QString::fromUtf8(ex.what());
      // Parsing stops at the first bad line. The entries before it stay, and msError holds the
      // message.
      failed = true;
      return;
    }
    // The adopt callback receives the part's index and the entry's index within the part, before
    // the entry is stored.
    if (adopt) adopt(*e, part, partIndex, static_cast<qsizetype>(part.mlEntries.size()));
    part.mlEntries.push_back(std::move(e));
    part.mlOlder.push_back(older);
  });
}

}  // namespace

std::vector<RDenLstPart> ParseDenLstBytes(QByteArrayView bytes, ETextEncoding encoding, const DenLstAdopt& adopt,
                                          qsizetype bytesPerPart) {
  constexpr int kPartsPerThread = 4;
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int threads = std::min(cores, kMaxListParts / kPartsPerThread);
  // The number of parts is the smaller of threads×4 and 1 + size/bytesPerPart. For example,
  // 2,500,000 bytes with 1,000,000 bytes per part give 3 parts whenever threads×4 is larger.
  const qsizetype bySize = 1 + bytes.size() / std::max<qsizetype>(1, bytesPerPart);
  const int wanted = static_cast<int>(std::min<qsizetype>(threads * kPartsPerThread, bySize));
  const std::vector<QByteArrayView> cuts = CutAtLineBreaks(bytes, std::max(1, wanted));
  // There is always at least one part, so empty input returns one empty part.
  std::vector<RDenLstPart> parts(std::max<size_t>(1, cuts.size()));
  for (size_t p = 0; p < cuts.size(); ++p) parts[p].miFirstByte = cuts[p].data() - bytes.data();
  std::atomic<size_t> next{0};
  auto work = [&] {
    // Each worker claims the next unparsed part from the shared counter, so every part is parsed
    // exactly once. Each part is written by only one thread.
    for (size_t p = next++; p < cuts.size(); p = next++) {
      ParsePart(cuts[p], encoding, parts[p], static_cast<int>(p), adopt);
    }
  };
  {
    std::vector<std::jthread> helpers;
    // The calling thread also does work, so it starts at most threads−1 helpers, and none when
    // there is a single part.
    const int helperCount = cuts.size() > 1 ? std::min(threads, static_cast<int>(cuts.size())) - 1 : 0;
    for (int h = 0; h < helperCount; ++h) {
      try {
        helpers.emplace_back(work);
      } catch (const std::system_error&) {
        break;  // no thread to spare: this thread parses the rest
      }
    }
    // The helpers are std::jthread objects, which join when this block ends, so every part is
    // complete before parts is returned.
    work();
  }
  return parts;
}

QStringList TextLines(const QString& text) {
  QString t = text;
  // CR LF is replaced first, so it counts as one break rather than two; a lone CR then counts as a
  // break too.
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(u'\r', u'\n');
  QStringList lines = t.split(u'\n');
  // Example: "a\r\nb\n" gives "a" and "b". Empty text gives no lines.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}
