/*
 * Turns voucher list entries into what the list shows: column captions, default widths and
 * alignments, cell text, coloured marks for state, flags and kind, the HTML for those marks,
 * tooltips, and a sort key for voucher numbers. The mark routines build TMarkParts lists, and only
 * MarksHtml renders them, so the same parts can feed icons and HTML alike. The new-input row gets
 * empty cell text, no kind mark and no hint.
 */
#include "vouchers/list_columns.h"

#include "core/dates.h"
#include "core/numbers.h"

namespace {
// Indexed by column code. This table runs to kDenListCaptions entries, while kWidths covers only
// kDenListCols codes, so later codes fall back to width 64.
const char16_t* const kCaptions[kDenListCaptions] = {u"",
                                                     u"状態",
                                                     u"フラッグ",
                                                     u"伝種",
                                                     u"日付",
                                                     u"No.",
                                                     u"姓名、摘要",
                                                     u"合計",
                                                     u"入力者",
                                                     u"借方科目",
                                                     u"貸方科目",
                                                     u"科目",
                                                     u"借方科目種別",
                                                     u"貸方科目種別",
                                                     u"科目種別",
                                                     u"伝票イメージファイル名"};
constexpr int kWidths[kDenListCols] = {23, 43, 21, 35, 73, 71, 234, 78, 66, 64, 64};

bool IsNewInput(const RIDDenpyo& e) { return e.msDLStat.has(sds新入力行); }

struct RKindLook {
  const char16_t* letter;
  quint32 color;
  const char16_t* hint;
};
// Indexed by meLI_DenSyu, so every reader checks the kind is in 0..EDS_BTM-1 first. MarksHtml
// writes the colour as six hex digits, so 0x800000 becomes "#800000".
constexpr RKindLook kKinds[EDS_BTM] = {{u"入", 0x800000, u"入金伝票"},
                                       {u"出", 0x0000FF, u"出金伝票"},
                                       {u"振", 0x008000, u"振替伝票"},
                                       {u"家", 0x000000, u"家計簿"},
                                       {u"末", 0x008000, u"期末調整振替伝票"}};

QString S(const char16_t* s) { return QString::fromUtf16(s); }
}  // namespace

// Out-of-range codes give an empty caption rather than reading past the table.
QString DenListCaption(int code) { return code >= 0 && code < kDenListCaptions ? S(kCaptions[code]) : QString(); }

int DenListDefaultWidth(int code) { return code >= 0 && code < kDenListCols ? kWidths[code] : 64; }

int DenListAlignment(int code) {
  switch (code) {
    case edlcKind:
    case edlcDate: return Qt::AlignHCenter | Qt::AlignVCenter;
    case edlcNo:
    case edlcTotal: return Qt::AlignRight | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

// A single name is shown as it is. With several names, any mode other than edkEllipsis always
// shows "(諸口)". edkEllipsis shows "…" only when the names differ, so ["現金","現金"] still shows "現金".
QString KamokuDispName(const QStringList& names, int dupMode) {
  if (names.isEmpty()) return {};
  if (names.size() == 1) return names.first();
  if (dupMode != edkEllipsis) return S(u"(諸口)");
  for (const QString& n : names) {
    if (n != names.first()) return S(u"…");
  }
  return names.first();
}

QString DenListCellText(const RIDDenpyo& e, int code, int dupMode) {
  if (IsNewInput(e)) return {};
  switch (code) {
    // A zero date is treated as unset and shown blank.
    case edlcDate: return e.mtLI_ToriBi == 0 ? QString() : DateToStrYMD(e.mtLI_ToriBi);
    case edlcNo: return e.msLI_DenNo;
    case edlcSeiTeki: return e.msLI_SeiTeki;
    case edlcTotal: return FormatMoneyGrid(e.myLI_合計);
    case edlcUser: return e.msLI_UpdUName;
    case edlcDebit: return KamokuDispName(e.msLI_SKamokuLst.Debit(), dupMode);
    case edlcCredit: return KamokuDispName(e.msLI_SKamokuLst.Credit(), dupMode);
    default: return {};
  }
}

namespace {
// Shared by StateMarks and StateIcons so both show the same red bold error mark.
const RMarkPart kErrorMark{S(u"エ"), 0xFF0000, true};

// Only the first image state found, in this order, is added.
void AddImageMark(const SDLStat s, TMarkParts& parts) {
  if (s.has(sds伝票イメ有))
    parts.push_back({S(u"イ"), 0x000000, false});
  else if (s.has(sds伝票イ有_全確定削可))
    parts.push_back({S(u"イ削"), 0x000000, false});
  else if (s.has(sds伝票イ有_未確定含削可))
    parts.push_back({S(u"イ未"), 0x000000, false});
}
}  // namespace

// One slot is either the error mark or "未" (unregistered or unchecked), with error taking
// precedence, followed by at most one image mark.
TMarkParts StateMarks(const RIDDenpyo& e) {
  TMarkParts parts;
  const SDLStat s = e.msDLStat;
  if (s.has(sds未仕訳フ削除))
    parts.push_back(kErrorMark);
  else if (s.has(sds未登録) || s.has(sds未チェック))
    parts.push_back({S(u"未"), 0x000000, false});
  AddImageMark(s, parts);
  return parts;
}

// Up to three parts: unchecked or unregistered, then error or unread, then image.
TMarkParts StateIcons(const RIDDenpyo& e) {
  TMarkParts parts;
  const SDLStat s = e.msDLStat;
  if (s.has(sds未チェック))
    parts.push_back({S(u"チ"), 0xC05000, true});
  else if (s.has(sds未登録))
    parts.push_back({S(u"未"), 0x000000, false});
  if (s.has(sds未仕訳フ削除))
    parts.push_back(kErrorMark);
  else if (s.has(sds未読出))
    parts.push_back({S(u"・"), 0x808080, false});
  AddImageMark(s, parts);
  return parts;
}

TMarkParts FlagMarks(const RIDDenpyo& e) {
  TMarkParts parts;
  if (e.mbFlag[0]) parts.push_back({S(u"■"), 0x0000FF, true});
  if (e.mbFlag[1]) parts.push_back({S(u"■"), 0x008000, true});
  return parts;
}

TMarkParts KindMarks(const RIDDenpyo& e) {
  // Unknown kinds give no mark instead of indexing outside kKinds.
  if (IsNewInput(e) || e.meLI_DenSyu < 0 || e.meLI_DenSyu >= EDS_BTM) return {};
  const RKindLook& k = kKinds[e.meLI_DenSyu];
  return {{S(k.letter), k.color, true}};
}

QString MarksHtml(const TMarkParts& parts) {
  QString html;
  for (const RMarkPart& p : parts) {
    // Only a part that is neither bold nor coloured is emitted as bare text. Any other part, even
    // black bold, is wrapped in a font colour and bold tags.
    const bool plain = !p.mbBold && p.miRgb == 0;
    if (plain) {
      html += p.msText;
      continue;
    }
    const QString rgb = QStringLiteral("%1").arg(p.miRgb, 6, 16, QLatin1Char('0')).toUpper();
    html +=
        QStringLiteral("<font color=\"#") + rgb + QStringLiteral("\"><b>") + p.msText + QStringLiteral("</b></font>");
  }
  return html;
}

QString DenListHint(const RIDDenpyo& e, int code) {
  if (IsNewInput(e)) return {};
  // The kind hint uses the same range check as KindMarks.
  if (code == edlcKind) {
    return e.meLI_DenSyu >= 0 && e.meLI_DenSyu < EDS_BTM ? S(kKinds[e.meLI_DenSyu].hint) : QString();
  }
  if (code != edlcState) return {};
  const SDLStat s = e.msDLStat;
  QString hint;
  if (s.has(sds未チェック))
    hint = S(u"伝票未チェック");
  else if (s.has(sds未登録))
    hint = S(u"伝票未登録");
  // An error or unread state replaces the unchecked/unregistered text instead of adding to it,
  // unlike StateIcons, which shows both.
  if (s.has(sds未仕訳フ削除))
    hint = S(u"伝票エラー");
  else if (s.has(sds未読出))
    hint = S(u"伝票未読込み");
  QString image;
  if (s.has(sds伝票イメ有))
    image = S(u"伝票イメージ有");
  else if (s.has(sds伝票イ有_全確定削可))
    image = S(u"伝票イメージ有(削除可)");
  else if (s.has(sds伝票イ有_未確定含削可))
    image = S(u"未確定伝票イメージ有");
  // The image text is joined with "、", e.g. unchecked with an image gives "伝票未チェック、伝票イメージ有".
  if (!image.isEmpty()) hint += (hint.isEmpty() ? QString() : S(u"、")) + image;
  return hint;
}

// The number's numeric value plus small offsets, so variants of a number sort just after it. A red
// prefix ("△" or redPrefix) adds 0.01, and a trailing "a" adds 0.0001: "△12a" gives 12 + 0.01 +
// 0.0001 = 12.0101.
double DenNoSortKey(const QString& number, const QString& redPrefix) {
  QString rest = number;
  double key = 0;
  const QString triangle = S(u"△");
  if (rest.startsWith(triangle)) {
    key += 0.01;
    rest.remove(0, triangle.size());
  } else if (!redPrefix.isEmpty() && rest.startsWith(redPrefix)) {
    key += 0.01;
    rest.remove(0, redPrefix.size());
  }
  if (rest.endsWith(QLatin1Char('a'))) {
    key += 0.0001;
    rest.chop(1);
  } else if (const qsizetype open = rest.indexOf(QLatin1Char('(')); open >= 0) {
    key += 0.0001 * LenientStrToFloat(rest.mid(open + 1));
    rest.truncate(open);
  }
  return key + LenientStrToFloat(rest);
}
