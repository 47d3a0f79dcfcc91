/*
 * Builds the search targets, stores condition sets as text, compiles them, and matches voucher
 * list entries. A set must pass through CompileSchInfSet before MatchSchInf, because matching uses
 * each row's compiled TOpeCond. A row whose condition was never compiled takes neither numbers nor
 * texts, and so it holds. MatchSchInf gives MatchEveryRow two visitors. AnyNumber yields an
 * entry's numeric candidates. AnyText yields its texts: the columns, the account names and their
 * kind names per side, and the image names. Date patterns are turned into DateToStrYMD form at
 * compile time, so they compare with the dates AnyText produces.
 */
#include "vouchers/search_match.h"

#include "accounts/kamoku_kinds.h"
#include "accounts/kamoku_lst.h"
#include "core/dates.h"
#include "core/numbers.h"
#include "core/text_util.h"
#include "vouchers/list_columns.h"

namespace {

// Assumes the list-column codes form one range from edlcKind to edlcCredit.
bool IsColumnTarget(int id) { return id >= edlcKind && id <= edlcCredit; }

// The pattern of a date target typed as a whole date (western or era form,
// "2024/4/1", "R6.4.1", "令和6年4月1日", "20240401") compares as
// "yyyy/mm/dd"; anything else (a month, a part) stays as typed.
QString DatePattern(const QString& pattern) {
  // Dots become slashes, so "R6.4.1" is handled like "R6/4/1".
  QString t = pattern.trimmed();
  t.replace(QLatin1Char('.'), QLatin1Char('/'));
  const bool kanji = t.contains(u'年') && t.contains(u'月') && t.contains(u'日');
  // Anything that is not the kanji form, not exactly two slashes and not eight digits with a
  // positive value is returned as typed, untrimmed. "2024/4" stays as it is; "20240401" goes on.
  if (!kanji && t.count(QLatin1Char('/')) != 2 && !(t.size() == 8 && t.toInt() > 0)) return pattern;
  // A leading ASCII letter marks an era form: the head split off at '/' becomes a western year
  // through EraLetterToYear and is put back before the rest.
  if (!kanji && !t.isEmpty() && t[0].unicode() < 128 && t[0].isLetter()) {
    QString rest = t;
    const QString era = SplitHead(rest, QLatin1Char('/'));
    t = QString::number(EraLetterToYear(era)) + QLatin1Char('/') + rest;
  }
  const TDateTime d = ParseUserDate(t, QString());
  // A date that does not parse keeps the typed pattern.
  return d > 0 ? DateToStrYMD(d) : pattern;
}

// Visits the candidate numbers of a target in order until f answers true.
template <typename F>
bool AnyNumber(int id, const RIDDenpyo& e, const TOpeCond& c, F f) {
  const bool all = id == estAll;
  auto text = [&](int code, const QString& s) { return f(code, c.FrcStrToExt(s), c.f0字走査(s)); };
  // The kind's ordinal is the number; ordinal 0 counts as having a zero digit.
  if ((all || id == edlcKind) && f(edlcKind, double(int(e.meLI_DenSyu)), int(e.meLI_DenSyu) == 0)) return true;
  // Text columns are read leniently, with the zero-digit flag taken from the text.
  if ((all || id == edlcNo) && text(edlcNo, e.msLI_DenNo)) return true;
  if ((all || id == edlcSeiTeki) && text(edlcSeiTeki, e.msLI_SeiTeki)) return true;
  if ((all || id == edlcUser) && text(edlcUser, e.msLI_UpdUName)) return true;
  if (all || id == edlcDate) {
    const QDate d = DecodeDate(e.mtLI_ToriBi);
    // The date is compared as yyyymmdd, so 2024-04-01 gives 20240401; an invalid date gives 0, and
    // a date never counts as a zero digit.
    const double ymd = d.isValid() ? d.year() * 10000.0 + d.month() * 100 + d.day() : 0;
    if (f(edlcDate, ymd, false)) return true;
  }
  // The total is divided by kMoneyScale and counts as zero only when it is exactly 0.
  if ((all || id == edlcTotal) && f(edlcTotal, double(e.myLI_合計) / kMoneyScale, e.myLI_合計 == 0)) return true;
  return false;
}

// Visits the candidate texts of a target in order until f answers true.
template <typename F>
bool AnyText(int id, const RIDDenpyo& e, const TKamokuLst& accounts, F f) {
  const bool all = id == estAll;
  if ((all || id == edlcKind) && f(edlcKind, 0, DenSyuToStr(e.meLI_DenSyu))) return true;
  if ((all || id == edlcDate) && f(edlcDate, 0, DateToStrYMD(e.mtLI_ToriBi))) return true;
  if ((all || id == edlcNo) && f(edlcNo, 0, e.msLI_DenNo)) return true;
  if ((all || id == edlcSeiTeki) && f(edlcSeiTeki, 0, e.msLI_SeiTeki)) return true;
  if ((all || id == edlcUser) && f(edlcUser, 0, e.msLI_UpdUName)) return true;
  if ((all || id == edlcTotal) && f(edlcTotal, 0, CurrToStr(e.myLI_合計))) return true;
  const TwoSides<int> codes{edlcDebit, edlcCredit};
  for (ESide side : kBothSides) {
    // estKamoku searches both sides, yet each match reports the side's own column code.
    if (!all && id != codes[side] && id != estKamoku) continue;
    const QStringList& names = e.msLI_SKamokuLst[side];
    for (int i = 0; i < names.size(); ++i) {
      if (f(codes[side], i, names[i])) return true;
    }
  }
  const TwoSides<int> kindCodes{estDebitKind, estCreditKind};
  for (ESide side : kBothSides) {
    // Kind names come from each account's kind; estKind searches both sides.
    if (!all && id != kindCodes[side] && id != estKind) continue;
    const QStringList& names = e.msLI_SKamokuLst[side];
    for (int i = 0; i < names.size(); ++i) {
      if (f(kindCodes[side], i, KKindDispName(accounts.GetKKind(names[i])))) return true;
    }
  }
  if (all || id == estImage) {
    // An empty list is skipped: splitting it would yield one empty name, which "含まない" and similar
    // tests would then match.
    if (!e.msLI_伝票イメ名Lst.isEmpty()) {
      for (const QString& name : e.msLI_伝票イメ名Lst.split(QLatin1Char('\t'))) {
        if (f(estImage, 0, name)) return true;
      }
    }
  }
  return false;
}

}  // namespace

RTarget BlankTarget() { return {estBlank, QStringLiteral(" "), eptStr, ecdNone}; }

// Each target carries its own pattern type and preselected comparison; unknown codes give the
// blank target.
RTarget DenSchTarget(int id) {
  switch (id) {
    case estAll: return {estAll, QStringLiteral("(全て)"), eptStr, ecdMatch};
    case edlcKind: return {id, DenListCaption(id), eptStr, ecdFit};
    case edlcDate: return {id, DenListCaption(id), ept日付文字, ecdFit};
    case edlcNo: return {id, DenListCaption(id), eptStr, ecdFit};
    case edlcSeiTeki: return {id, DenListCaption(id), eptStr, ecdMatch};
    case edlcTotal: return {id, DenListCaption(id), eptNum, ecdEqu};
    case edlcUser: return {id, DenListCaption(id), eptStr, ecdMatch};
    case edlcDebit:
    case edlcCredit:
    case estKamoku: return {id, DenListCaption(id), ept科目文字, ecdFit};
    case estDebitKind:
    case estCreditKind:
    case estKind: return {id, DenListCaption(id), ept科目種別文字, ecdFit};
    case estImage: return {id, DenListCaption(id), eptStr, ecdMatch};
    default: return BlankTarget();
  }
}

// The search-only targets come first. Column targets follow only for the five listed codes present
// in columnCodes, in that order; other codes are ignored. For {edlcTotal, edlcDebit, edlcDate} the
// list adds Total, then Date.
QVector<RTarget> DenSchTargets(const QVector<int>& columnCodes) {
  QVector<RTarget> out;
  for (int id : {int(estAll), int(edlcSeiTeki), int(estKamoku), int(estKind), int(edlcDebit), int(edlcCredit),
                 int(estDebitKind), int(estCreditKind)}) {
    out.append(DenSchTarget(id));
  }
  for (int code : columnCodes) {
    if (code == edlcKind || code == edlcDate || code == edlcNo || code == edlcTotal || code == edlcUser) {
      out.append(DenSchTarget(code));
    }
  }
  out.append(DenSchTarget(estImage));
  return out;
}

TSchInfSet DefaultSchInfSet() {
  TSchInfSet set;
  // Row 0 searches everything, but its comparison stays ecdNone, so until one is chosen the row
  // compiles to a condition that holds.
  set[0].mrTarget = DenSchTarget(estAll);
  return set;
}

QString SchInfSetToText(const TSchInfSet& set) {
  QStringList fields;
  // Blank rows are written too, so every set gives four fields per row; escaping keeps commas in a
  // pattern from adding fields.
  for (const RSchInf& row : set) {
    fields << QString::number(row.mrTarget.miID) << QString::number(int(row.mrTarget.meType))
           << EscapeCommaText(row.msPattern) << QString::number(int(row.meCond));
  }
  return fields.join(QLatin1Char(','));
}

TSchInfSet SchInfSetFromText(const QString& text) { return SchInfSetFromText(text, DenSchTarget); }

TSchInfSet SchInfSetFromText(const QString& text, const std::function<RTarget(int)>& targetOf) {
  TSchInfSet set;
  // Empty text gives the default set, not four blank rows.
  if (text.isEmpty()) return DefaultSchInfSet();
  const QStringList f = text.split(QLatin1Char(','));
  // Only complete groups of four are read; rows past the text keep their blank defaults.
  for (int row = 0; row < kSchRows && (row + 1) * 4 <= f.size(); ++row) {
    RSchInf& r = set[row];
    const int id = LenientStrToInt(f[row * 4]);
    const RTarget t = targetOf(id);
    // A target whose type changed since it was stored is not the same target.
    if (t.miID == estBlank || int(t.meType) != LenientStrToInt(f[row * 4 + 1])) continue;
    r.mrTarget = t;
    r.msPattern = UnescapeCommaText(f[row * 4 + 2]);
    const int cond = LenientStrToInt(f[row * 4 + 3]);
    // Ordinals outside ecdFit..ecdRegExp, including 255, become ecdNone.
    r.meCond = (cond >= ecdFit && cond <= ecdRegExp) ? ECond(cond) : ecdNone;
  }
  return set;
}

QStringList CompileSchInfSet(TSchInfSet& set, SE全半検 options) {
  QStringList errors;
  for (RSchInf& row : set) {
    // A row without a condition object gets a fresh one, so every row is compiled.
    if (!row.mcC_Cond) row.mcC_Cond = std::make_shared<TOpeCond>();
    // Blank rows compile with ecdNone, leaving both flags false, so MatchEveryRow skips them.
    const ECond cond = row.mrTarget.miID == estBlank ? ecdNone : row.meCond;
    const bool fitsDate =
        row.mrTarget.meType == ept日付文字 && cond != ecdRegExp && cond != ecdMatch && cond != ecdUnmatch;
    const QString pattern = fitsDate ? DatePattern(row.msPattern) : row.msPattern;
    QString error;
    if (!row.mcC_Cond->SetOpeCond(cond, pattern, options, &error)) {
      // The message quotes the pattern as typed, not the normalised one.
      errors << QStringLiteral("検索値「") + row.msPattern + QStringLiteral("」が正しくありません。\r\n") + error;
    }
  }
  return errors;
}

bool MatchSchInf(const TSchInfSet& set, const RIDDenpyo& e, const TKamokuLst& accounts, RFoundPlace* place) {
  // Only estAll and column targets yield numbers; for other targets a numeric condition finds no
  // candidate and the row fails.
  return MatchEveryRow(
      set, place,
      [&e](int id, const TOpeCond& c, auto visit) {
        // Account and kind targets have no numbers.
        return (id == estAll || IsColumnTarget(id)) && AnyNumber(id, e, c, visit);
      },
      [&e, &accounts](int id, auto visit) { return AnyText(id, e, accounts, visit); });
}

bool SchInfSetLimitHit(const TSchInfSet& set) {
  for (const RSchInf& row : set) {
    if (row.mcC_Cond && row.mcC_Cond->LimitHit()) return true;
  }
  return false;
}

QString LimitHitMessage() {
  return QStringLiteral("正規文の照合が複雑すぎるため途中で打ち切り、一致しないものとして扱いました。");
}

// Blank rows always pass. A numeric comparison with a blank value is refused, since FrcStrToExt
// would read it as 0.
QString CheckSchInfRow(const RSchInf& row) {
  if (row.mrTarget.miID == estBlank) return {};
  if (row.meCond == ecdRegExp) {
    if (const auto error = TOpeCond::RegExpError(row.msPattern)) {
      return QStringLiteral("「") + row.msPattern + QStringLiteral("」正規文が正しくありません。\r\n") + *error;
    }
  }
  if (IsNumCond(row.meCond) && row.msPattern.trimmed().isEmpty()) {
    return QStringLiteral("「") + row.mrTarget.msName + QStringLiteral("」と比べる数値を入力してください。");
  }
  return {};
}
