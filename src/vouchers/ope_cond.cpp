/*
 * Compiles one search condition and tests candidate values against it. SetOpeCond clears every
 * field, folds the pattern, reads its number and zero-digit flag, and picks a numeric or a text
 * test function by the comparison. TestNum and TestStr call whichever was picked, so a condition
 * is numeric or textual, never both. The caption table gives the dialog text of each comparison in
 * dialog order, and CondsForType filters it. The regular-expression test records a hit of its step
 * limit in a mutable flag that only the next SetOpeCond clears.
 */
#include "vouchers/ope_cond.h"

#include "core/numbers.h"
#include "core/text_util.h"

namespace {

struct RCondCaption {
  ECond meCond;
  const char16_t* msCaption;
};
// In dialog order.
constexpr RCondCaption kCondCaptions[] = {
    {ecdFit, u"一致する"},
    {ecdUnfit, u"一致しない"},
    {ecdRegExp, u"一致(正規文法)"},
    {ecdMatch, u"含む"},
    {ecdUnmatch, u"含まない"},
    {ecdEqu, u"＝"},
    {ecdNEq, u"≠"},
    {ecdLes, u"＜"},
    {ecdGrt, u"＞"},
    {ecdLEq, u"≦"},
    {ecdGEq, u"≧"},
};

// Zeros are told apart by their digit: a zero without one is no number.
bool BothZero(double ptn, double val) { return ptn == 0 && val == 0; }

// When pattern and value both read as zero, the zero-digit flags decide. Equ, LEq and GEq hold
// only when both texts had a zero digit; NEq, Les and Grt hold when exactly one had.
bool NumEqu(bool pz, bool vz, double p, double v) { return BothZero(p, v) ? pz && vz : v == p; }
bool NumNEq(bool pz, bool vz, double p, double v) { return BothZero(p, v) ? pz != vz : v != p; }
bool NumLes(bool pz, bool vz, double p, double v) { return BothZero(p, v) ? pz != vz : v < p; }
bool NumGrt(bool pz, bool vz, double p, double v) { return BothZero(p, v) ? pz != vz : v > p; }
bool NumLEq(bool pz, bool vz, double p, double v) { return BothZero(p, v) ? pz && vz : v <= p; }
bool NumGEq(bool pz, bool vz, double p, double v) { return BothZero(p, v) ? pz && vz : v >= p; }

// PCRE2 lets a pattern lower its own match limit; the prefix bounds every
// match of a user's expression.
QString BoundedPattern(const QString& pattern) {
  // For example "a+b" becomes "(*LIMIT_MATCH=100000)a+b".
  return QStringLiteral("(*LIMIT_MATCH=%1)").arg(kRegExpMatchLimit) + pattern;
}

}  // namespace

// Linear search over the table; ecdNone and unknown values have no entry and give an empty string.
QString CondCaption(ECond cond) {
  for (const RCondCaption& c : kCondCaptions) {
    if (c.meCond == cond) return QString::fromUtf16(c.msCaption);
  }
  return {};
}

// Exact caption equality only; any other text gives ecdNone.
ECond CondFromCaption(const QString& caption) {
  for (const RCondCaption& c : kCondCaptions) {
    if (caption == QString::fromUtf16(c.msCaption)) return c.meCond;
  }
  return ecdNone;
}

// Numeric types get only the comparisons IsNumCond accepts; every other type gets every table
// entry.
QVector<ECond> CondsForType(EPtnType type) {
  QVector<ECond> out;
  for (const RCondCaption& c : kCondCaptions) {
    if (type != eptNum || IsNumCond(c.meCond)) out.append(c.meCond);
  }
  return out;
}

// Relies on ecdEqu..ecdGEq being one contiguous run of ordinals; ecdRegExp lies after it.
bool IsNumCond(ECond cond) { return cond >= ecdEqu && cond <= ecdGEq; }

// Compiles a throwaway expression just to check it; the error offset is appended in parentheses.
std::optional<QString> TOpeCond::RegExpError(const QString& pattern) {
  const QRegularExpression re(pattern);
  if (re.isValid()) return std::nullopt;
  return re.errorString() + QStringLiteral(" (%1)").arg(re.patternErrorOffset());
}

bool TOpeCond::SetOpeCond(ECond peCnd, const QString& sPtn, SE全半検 pse全半検, QString* error) {
  // Everything is reset first because one object is compiled again and again; stale functions or a
  // stale expression would otherwise survive a change of comparison.
  lfOpeCondNum = nullptr;
  lbOpeCondNum = false;
  lfOpeCondStr = nullptr;
  lbOpeCondStr = false;
  lpcRegExp.reset();
  lbLimitHit = false;
  // The options must be stored before the next three lines, since Fold, FrcStrToExt and f0字走査 all
  // read them.
  lse全半検 = pse全半検;
  lsPattern = Fold(sPtn);
  ldPattern = FrcStrToExt(sPtn);
  lbPatternZero = f0字走査(sPtn);
  switch (peCnd) {
    case ecdFit: lfOpeCondStr = StrFit; break;
    case ecdUnfit: lfOpeCondStr = StrUnfit; break;
    case ecdMatch: lfOpeCondStr = StrMatch; break;
    case ecdUnmatch: lfOpeCondStr = StrUnmatch; break;
    case ecdEqu: lfOpeCondNum = NumEqu; break;
    case ecdNEq: lfOpeCondNum = NumNEq; break;
    case ecdLes: lfOpeCondNum = NumLes; break;
    case ecdGrt: lfOpeCondNum = NumGrt; break;
    case ecdLEq: lfOpeCondNum = NumLEq; break;
    case ecdGEq: lfOpeCondNum = NumGEq; break;
    case ecdRegExp: {
      lfOpeCondStr = StrRegExp;
      // A failing expression leaves StrRegExp chosen with no compiled expression and HasStr true.
      // The row then takes the text path and fails for every value. The early return skips the
      // flag updates below.
      if (const auto message = RegExpError(sPtn)) {
        if (error) *error = *message;
        lbOpeCondStr = true;
        return false;
      }
      // Compiled from the unfolded pattern with the step bound; optimize compiles it now rather
      // than at the first match.
      lpcRegExp.emplace(BoundedPattern(sPtn));
      lpcRegExp->optimize();
      break;
    }
    default: break;
  }
  // The flags follow the chosen function, so ecdNone and unknown comparisons leave both false.
  lbOpeCondNum = lfOpeCondNum != nullptr;
  lbOpeCondStr = lfOpeCondStr != nullptr;
  return true;
}

QString TOpeCond::Fold(const QString& text) const { return lse全半検.empty() ? text : ToFullWidth(text, lse全半検); }

double TOpeCond::FrcStrToExt(const QString& sVal) const {
  // Without the digit option the text is parsed as it is. With it, full-width minus, full stop and
  // digits become ASCII first, so "－１２．５" reads as 12.5.
  if (!lse全半検.has(se全半検_数字)) return LenientStrToFloat(sVal);
  QString s = sVal;
  for (QChar& c : s) {
    const char16_t u = c.unicode();
    if (u == 0xFF0D)
      c = QLatin1Char('-');
    else if (u == 0xFF0E)
      c = QLatin1Char('.');
    else if (u >= 0xFF10 && u <= 0xFF19)
      c = QChar(u - 0xFF10 + u'0');
  }
  return LenientStrToFloat(s);
}

bool TOpeCond::f0字走査(const QString& sVal) const {
  return sVal.contains(QLatin1Char('0')) || (lse全半検.has(se全半検_数字) && sVal.contains(QChar(0xFF10)));
}

bool TOpeCond::TestNum(double value, bool valueZero) const {
  // With no numeric test chosen, nothing holds.
  return lfOpeCondNum && lfOpeCondNum(lbPatternZero, valueZero, ldPattern, value);
}

bool TOpeCond::TestStr(const QString& value) const { return lfOpeCondStr && lfOpeCondStr(*this, value); }

// The value is folded with the same options as the pattern before comparing.
bool TOpeCond::StrFit(const TOpeCond& c, const QString& v) { return c.Fold(v) == c.lsPattern; }
bool TOpeCond::StrUnfit(const TOpeCond& c, const QString& v) { return c.Fold(v) != c.lsPattern; }
bool TOpeCond::StrMatch(const TOpeCond& c, const QString& v) {
  // An empty pattern is never contained, so Match fails and Unmatch holds for every value.
  return !c.lsPattern.isEmpty() && c.Fold(v).contains(c.lsPattern);
}
bool TOpeCond::StrUnmatch(const TOpeCond& c, const QString& v) { return !StrMatch(c, v); }

bool TOpeCond::StrRegExp(const TOpeCond& c, const QString& v) {
  // After a limit hit, every later value fails until SetOpeCond runs.
  if (!c.lpcRegExp || c.lbLimitHit) return false;
  // Empty matches do not count: walk on to the first match that has length.
  auto it = c.lpcRegExp->globalMatch(v);
  while (it.hasNext()) {
    // Pattern "x*" skips its empty matches on "abc" and fails, but matches "x" in "axb".
    if (it.next().capturedLength() > 0) return true;
  }
  // The iterator turns invalid when a match stopped at the step limit (the
  // pattern itself compiled).
  if (!it.isValid()) c.lbLimitHit = true;
  return false;
}
