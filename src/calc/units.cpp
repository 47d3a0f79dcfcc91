#include "calc/units.h"

#include <algorithm>

#include "calc/calc_limit.h"
#include "calc/radix.h"
#include "calc/unit_tables.h"

const QString kMsgBadTimeUnit = QStringLiteral("駄目だこりゃ! 不正な例外単位が指定されている!");
const QString kMsgUnitExponent = QStringLiteral("駄目だこりゃ! この単位の累乗は計算できな～い!");
const QString kUnknownUnitText = QStringLiteral("???");
const QString kTimeUnitText = QStringLiteral("!time");
const QString kCodePlain = QStringLiteral("!11950");
const QString kCodeUnknown = QStringLiteral("!33066");

namespace {

// Exponents of units are kept small: a larger power of a unit is refused.
constexpr int kMaxUnitExponent = 1000;

// Parse and exponent errors leave through this throw rather than through a return value, so a
// caller sees either a finished result or an exception.
[[noreturn]] void Fail(const QString& text) { throw TCalcError{text}; }

// The dimension of a value whose unit cannot be known: one element with the unknown code, which
// f意味コ不明 looks for.
T意味コ配列型 UnknownDimension() { return {T意味コ配列要素{kCodeUnknown, 1}}; }

struct TCorrectionStep {
  QChar op;
  QString number;  // as written
  T分数型 value;
};

// "*1852/3600" into its steps.
QVector<TCorrectionStep> ParseCorrection(const QString& text) {
  // Each step is one operator followed by digits and points. For example "*1852/3600" gives ('*',
  // 1852) and ('/', 3600). Any other leading character, or an operand that f小数分数変換 rejects (such
  // as an empty one), fails.
  QVector<TCorrectionStep> steps;
  qsizetype i = 0;
  while (i < text.size()) {
    const QChar op = text[i];
    if (op != u'*' && op != u'/' && op != u'+' && op != u'-') {
      Fail(QStringLiteral("駄目だこりゃ! f意味コ変換()でt単一表記単位情報().s基底値補正式の構文エラーが発生した"));
    }
    qsizetype j = i + 1;
    while (j < text.size() && (text[j].isDigit() || text[j] == u'.')) ++j;
    T分数型 v;
    if (!f小数分数変換(text.mid(i + 1, j - i - 1), v)) {
      Fail(QStringLiteral("駄目だこりゃ! f意味コ変換()でt単一表記単位情報().s基底値補正式の構文エラーが発生した"));
    }
    // The operand text is kept as written so f意味コ変換 can copy it into a new conversion text without
    // printing the fraction again.
    steps.push_back({op, text.mid(i + 1, j - i - 1), v});
    i = j;
  }
  return steps;
}

// The factor of a conversion text made only of "*" and "/" steps.
T分数型 ConversionFactor(const QString& text) {
  // Starts from 1 and skips "+" and "-" steps, which PendingOffset handles. For example
  // "*1000/3600" gives 1 × 1000 ÷ 3600.
  T分数型 factor = f分数(BigInt(1));
  for (const TCorrectionStep& s : ParseCorrection(text)) {
    if (s.op == u'*')
      f分数乗算(factor, s.value, factor);
    else if (s.op == u'/')
      f分数除算(factor, s.value, factor);
  }
  return factor;
}

T分数型 PendingOffset(const QVector<T保留補正式型>& pending) {
  // Adds up only the "+" and "-" steps of all pending corrections, in list order; their "*" and
  // "/" steps are ignored here.
  T分数型 offset;
  for (const T保留補正式型& p : pending) {
    for (const TCorrectionStep& s : ParseCorrection(p.s補正式)) {
      if (s.op == u'+')
        f分数加算(offset, s.value, offset);
      else if (s.op == u'-')
        f分数減算(offset, s.value, offset);
    }
  }
  return offset;
}

QRegularExpression Anchored(const QString& pattern) {
  // \A and \z make the pattern count only when it matches the whole token. The group keeps any "|"
  // alternatives of the pattern inside both anchors.
  return QRegularExpression(QStringLiteral("\\A(?:") + pattern + QStringLiteral(")\\z"));
}

}  // namespace

T意味コ配列型 f意味コ式解析(const QString& code) {
  // Reads "!code" items, each optionally followed by "(n)", separated by "*", "/" or blanks; a "/"
  // negates only the next item. For example "!1192/!119621(2)" gives !1192 with exponent 1 and
  // !119621 with exponent -2. A bare "!" or any other character gives the unknown dimension.
  T意味コ配列型 out;
  int sign = 1;
  qsizetype i = 0;
  while (i < code.size()) {
    const QChar c = code[i];
    if (c == u' ') {
      ++i;
    } else if (c == u'*' || c == u'/') {
      sign = c == u'/' ? -1 : 1;
      ++i;
    } else if (c == u'!') {
      qsizetype j = i + 1;
      while (j < code.size() && code[j].isDigit()) ++j;
      const QString name = code.mid(i, j - i);
      int exponent = 1;
      if (j < code.size() && code[j] == u'(') {
        const qsizetype close = code.indexOf(u')', j);
        bool ok = false;
        // With no ")" the exponent is not parsed, ok stays false, and the call fails like any
        // exponent that is not a number.
        exponent = close < 0 ? 0 : code.mid(j + 1, close - j - 1).toInt(&ok);
        if (!ok) Fail(QStringLiteral("駄目だこりゃ! f意味トークン取出し()で単位指数取り出し失敗"));
        j = close + 1;
      }
      if (name.size() < 2) return UnknownDimension();
      // The plain code contributes nothing, so a dimensionless row yields an empty array, the same
      // as no unit.
      if (name != kCodePlain) f意味コ合成(out, {T意味コ配列要素{name, 1}}, exponent * sign);
      sign = 1;
      i = j;
    } else {
      return UnknownDimension();
    }
  }
  return out;
}

void f意味コ合成(T意味コ配列型& a, const T意味コ配列型& b, int factor) {
  // a stays sorted by code, and lower_bound finds either the matching entry or the place to
  // insert. For example a = {m:1} with b = {m:1} and factor -1 gives m:0, which is erased, so a
  // holds no zero exponents.
  for (const T意味コ配列要素& e : b) {
    auto it = std::lower_bound(a.begin(), a.end(), e.s単一意味コ,
                               [](const T意味コ配列要素& x, const QString& k) { return x.s単一意味コ < k; });
    if (it != a.end() && it->s単一意味コ == e.s単一意味コ) {
      it->l指数 += e.l指数 * factor;
      if (it->l指数 == 0) a.erase(it);
    } else if (e.l指数 * factor != 0) {
      a.insert(it, T意味コ配列要素{e.s単一意味コ, e.l指数 * factor});
    }
  }
}

bool f意味コ不明(const T意味コ配列型& a) {
  return std::any_of(a.begin(), a.end(), [](const T意味コ配列要素& e) { return e.s単一意味コ == kCodeUnknown; });
}

const TUnitTables& TUnitTables::Get() {
  // Built on first use; a function-local static is initialised once, even when several threads
  // call Get at the same time.
  static const TUnitTables tables;
  return tables;
}

TUnitTables::TUnitTables() {
  // Units are stored at the same index as their row in kUnitTable, so the indices from LookUpUnit
  // and kUnitIndexTime refer to the same row.
  for (const v単一表記単位情報再定義型& row : kUnitTable) {
    T単一表記単位情報型 u;
    const QString spelling = QString::fromUtf16(row.s綴り);
    u.t単一.t意味コ配列 = f意味コ式解析(QString::fromUtf16(row.s意味コード));
    u.s基底値補正式 = QString::fromUtf16(row.s基底値補正式);
    const QStringList prefixes = QString::fromUtf16(row.s接頭子リスト).split(u' ', Qt::SkipEmptyParts);
    // Each prefix row 1 to 20 whose name appears in the row's blank-separated list sets its bit in
    // the mask; row 0 is skipped here, as it is in LookUpUnit.
    for (int p = 1; p <= 20; ++p) {
      if (prefixes.contains(QString::fromUtf16(kPrefixTable[p].s接頭子))) u.l接頭子フラグ |= kPrefixTable[p].lフラグ;
    }
    u.b正規表現 = spelling.startsWith(u'*');
    u.t単一.s綴り = u.b正規表現 ? spelling.mid(1) : spelling;
    u.t単一.s表記 = u.t単一.s綴り;
    if (u.b正規表現) {
      u.rx全体 = Anchored(u.t単一.s綴り);
      // rx末尾 is anchored only at the end, so LookUpUnit can test whether a token ends with the
      // unit before it tries the prefixes.
      u.rx末尾 = QRegularExpression(QStringLiteral("(?:") + u.t単一.s綴り + QStringLiteral(")\\z"));
    }
    units.push_back(u);
    // The help text shows the spelling as written, including a leading "*" for a pattern; rows
    // with no spelling are left out.
    if (!spelling.isEmpty()) help.push_back({spelling, QString::fromUtf16(row.s説明)});
  }
  for (const v意味コ表記情報再定義型& row : kNotationTable) {
    T意味コ表記情報型 n;
    n.s説明 = QString::fromUtf16(row.s説明);
    n.t意味コ配列 = f意味コ式解析(QString::fromUtf16(row.s意味コード));
    n.s意味コリスト = QString::fromUtf16(row.s意味コリスト);
    n.sデフォルト綴りリスト = QString::fromUtf16(row.sデフォルト綴りリスト);
    notations.push_back(n);
    // Blanks are removed only for the help entry; the notation itself keeps the list as written.
    QString compact = n.sデフォルト綴りリスト;
    compact.remove(u' ');
    if (!compact.isEmpty()) help.push_back({compact, n.s説明});
  }
}

namespace {

// One unit as typed: its table entry and prefix power, or -1.
int LookUpUnit(const QString& token, int& prefixPower) {
  // Returns the first row, in table order, that matches in either way. Either the token equals the
  // unit (or matches its whole pattern), or the token ends with the unit and one of the unit's
  // allowed prefixes, tried in prefix-table order, makes up the rest. So an earlier row reached
  // through a prefix wins over a later row spelt exactly like the token. On a prefix hit,
  // prefixPower is that prefix's l指数.
  const TUnitTables& t = TUnitTables::Get();
  prefixPower = 0;
  for (int i = 1; i < t.units.size(); ++i) {
    const T単一表記単位情報型& u = t.units[i];
    const QString& s = u.t単一.s綴り;
    if (u.b正規表現 ? u.rx全体.match(token).hasMatch() : token == s) return i;
    const bool endMatches = u.b正規表現 ? u.rx末尾.match(token).hasMatch() : token.endsWith(s);
    if (!endMatches || u.l接頭子フラグ == 0) continue;
    for (int p = 1; p <= 20; ++p) {
      if (!(u.l接頭子フラグ & kPrefixTable[p].lフラグ)) continue;
      const QString prefix = QString::fromUtf16(kPrefixTable[p].s接頭子);
      const bool hit =
          u.b正規表現 ? Anchored(QRegularExpression::escape(prefix) + QStringLiteral("(?:") + s + QStringLiteral(")"))
                            .match(token)
                            .hasMatch()
                      : token == prefix + s;
      if (hit) {
        prefixPower = kPrefixTable[p].l指数;
        return i;
      }
    }
  }
  return -1;
}

// Splits "km2" into "km" and 2, "s-1" into "s" and -1.
bool SplitExponent(const QString& token, QString& name, int& exponent) {
  // Trailing digits and minus signs form the exponent: "km2" gives "km" and 2, "s-1" gives "s" and
  // -1. The result is false for an empty name, a tail that is not an integer (such as "1-"), or an
  // exponent of 0.
  qsizetype end = token.size();
  while (end > 0 && (token[end - 1].isDigit() || token[end - 1] == u'-')) --end;
  name = token.left(end);
  const QString digits = token.mid(end);
  exponent = 1;
  if (digits.isEmpty()) return !name.isEmpty();
  bool ok = false;
  exponent = digits.toInt(&ok);
  return ok && !name.isEmpty() && exponent != 0;
}

QString ExponentText(const QString& name, int exponent) {
  // An exponent of 1 is not written: ("m", 1) gives "m", and ("s", -1) gives "s-1".
  return exponent == 1 ? name : name + QString::number(exponent);
}

}  // namespace

bool f意味コ変換(const QString& vs単位表記, T意味コ配列型& rt意味コ配列, QVector<T単項表記型>& rt単項表記リスト,
                 QString& rs基底値変換式, QVector<T保留補正式型>& rt保留補正式) {
  rt意味コ配列.clear();
  rt単項表記リスト.clear();
  rs基底値変換式.clear();
  rt保留補正式.clear();
  // All four outputs are cleared first, so a blank text succeeds with no dimension, no singles and
  // an empty conversion text.
  if (vs単位表記.trimmed().isEmpty()) return true;
  const TUnitTables& t = TUnitTables::Get();
  // groupSigns holds the combined sign of each open parenthesis level. In "kg/(m*s2)" the group
  // opened after "/" gets -1, so m and s2 end up below the line. sign applies only to the next
  // token or group, and is reset after it.
  QVector<int> groupSigns{1};
  int sign = 1;
  int prefixSum = 0;
  QString steps;
  qsizetype i = 0;
  const QString& text = vs単位表記;
  while (i < text.size()) {
    const QChar c = text[i];
    if (c == u'*' || c == u'/') {
      sign = c == u'/' ? -1 : 1;
      ++i;
      continue;
    }
    if (c == u'(') {
      groupSigns.push_back(groupSigns.back() * sign);
      sign = 1;
      ++i;
      continue;
    }
    if (c == u')') {
      // An unmatched ")" is ignored, so the outermost level is never popped.
      if (groupSigns.size() > 1) groupSigns.pop_back();
      sign = 1;
      ++i;
      continue;
    }
    qsizetype j = i;
    while (j < text.size() && !QStringView(u"*/()").contains(text[j])) ++j;
    const QString token = text.mid(i, j - i).trimmed();
    i = j;
    if (token.isEmpty()) continue;
    QString name;
    int typed = 1;
    int prefixPower = 0;
    int index = -1;
    // The split into name and exponent is tried first; if that name is not a unit, the whole token
    // is looked up with exponent 1.
    if (SplitExponent(token, name, typed)) index = LookUpUnit(name, prefixPower);
    if (index < 0) {
      // A spelling may end in digits of its own; try the whole token.
      typed = 1;
      name = token;
      index = LookUpUnit(token, prefixPower);
    }
    if (index < 0) {
      rt単項表記リスト.clear();
      return false;
    }
    // The time unit is accepted only when "!time" is the whole text; any combination with it
    // throws.
    if (index == kUnitIndexTime && vs単位表記.trimmed() != kTimeUnitText) Fail(kMsgBadTimeUnit);
    // For example "s2" inside a group opened after "/", with sign 1, gives 2 × 1 × -1 = -2.
    const int exponent = typed * sign * groupSigns.back();
    if (std::abs(exponent) > kMaxUnitExponent) Fail(kMsgUnitExponent);
    sign = 1;
    const T単一表記単位情報型& unit = t.units[index];
    f意味コ合成(rt意味コ配列, unit.t単一.t意味コ配列, exponent);
    for (const TCorrectionStep& s : ParseCorrection(unit.s基底値補正式)) {
      if (s.op == u'+' || s.op == u'-') {
        // Offsets are never raised to a power; each is kept with its unit's dimension and applied
        // once by f基底値変換.
        rt保留補正式.push_back({unit.t単一.t意味コ配列, QString(s.op) + s.number});
        continue;
      }
      // A unit to the n-th power converts n times; below the line inversely.
      const QChar op = exponent > 0 ? s.op : (s.op == u'*' ? QChar(u'/') : QChar(u'*'));
      for (int k = 0; k < std::abs(exponent); ++k) steps += QString(op) + s.number;
    }
    // Prefix powers of ten are weighted by exponent and summed. A total of 6 later becomes the
    // leading step "*1000000", and a total of -3 becomes "/1000".
    prefixSum += prefixPower * exponent;
    T単項表記型 single;
    single.t意味コ配列 = unit.t単一.t意味コ配列;
    single.s綴り = name;
    single.l指数 = exponent;
    // s表記 keeps the exponent as typed, while l指数 holds the total after the "/" and group signs.
    single.s表記 = ExponentText(name, typed);
    rt単項表記リスト.push_back(single);
  }
  const QString zeros(std::abs(prefixSum), u'0');
  // The conversion text always starts with a "*1…" or "/1…" step, even with no prefix, followed by
  // the steps of each unit in text order.
  rs基底値変換式 = (prefixSum < 0 ? QStringLiteral("/1") : QStringLiteral("*1")) + zeros + steps;
  return true;
}

bool f単位設定(T単位数型& value, const QString& unitText) {
  // Works on a copy, so value stays unchanged both when the text is undefined and when f意味コ変換
  // throws.
  T単位数型 v = value;
  if (!f意味コ変換(unitText, v.t意味コ配列, v.t単項表記リスト, v.s基底値変換式, v.t保留)) return false;
  v.s単位表記 = unitText.trimmed();
  // If any part of the dimension is unknown, the whole unit is replaced by the unknown unit.
  if (f意味コ不明(v.t意味コ配列)) {
    f不明単位設定(v);
  }
  value = v;
  return true;
}

void f不明単位設定(T単位数型& value) {
  // Whatever unit the value had is removed before the unknown marker is set, with a conversion
  // factor of 1.
  value.ClearUnit();
  value.t意味コ配列 = UnknownDimension();
  value.s単位表記 = kUnknownUnitText;
  value.s基底値変換式 = QStringLiteral("*1");
}

T仮数型 f基底値変換(const T単位数型& value) {
  // The base value is the number times the factor, plus the offsets. For example 2 with "*1000"
  // and no offsets gives 2000.
  if (!value.HasUnit()) return value.t数;
  T仮数型 x = f仮数乗算(value.t数, T仮数型::Rational(ConversionFactor(value.s基底値変換式)));
  if (!value.t保留.isEmpty()) x = f仮数加算(x, T仮数型::Rational(PendingOffset(value.t保留)));
  return x;
}

T仮数型 f基底値逆変換(const T仮数型& base, const T単位数型& unit) {
  if (!unit.HasUnit()) return base;
  T仮数型 x = base;
  // The inverse takes the steps in reverse order: the offsets are subtracted first, then the
  // result is divided by the factor.
  if (!unit.t保留.isEmpty()) x = f仮数減算(x, T仮数型::Rational(PendingOffset(unit.t保留)));
  return f仮数除算(x, T仮数型::Rational(ConversionFactor(unit.s基底値変換式)));
}

namespace {

void TakeUnit(T単位数型& to, const T単位数型& from) {
  // Copies every unit field but leaves the number and the display radix as they are.
  to.t意味コ配列 = from.t意味コ配列;
  to.t保留 = from.t保留;
  to.s単位表記 = from.s単位表記;
  to.s基底値変換式 = from.s基底値変換式;
  to.t単項表記リスト = from.t単項表記リスト;
}

T単位数型 NumberOnly(const T単位数型& like, const T仮数型& number) {
  // A new value with no unit that keeps only like's display radix.
  T単位数型 r;
  r.t数 = number;
  r.i表記基数 = like.i表記基数;
  return r;
}

// Units of one spelling are folded into one; "!time" counts as seconds.
QVector<T単項表記型> MergeSingles(const QVector<T単項表記型>& a, const QVector<T単項表記型>& b, int bFactor) {
  // Singles with the same spelling add their exponents, with b's scaled by bFactor (-1 for
  // division). For example {km, h-1} merged with {h} gives {km}. Zero totals are removed, and the
  // first-seen order is kept.
  QVector<T単項表記型> out;
  auto add = [&out](T単項表記型 s, int factor) {
    // "!time" is merged under "s", so multiplying a time value by seconds adds to the same single.
    if (s.s綴り.compare(kTimeUnitText, Qt::CaseInsensitive) == 0) s.s綴り = QStringLiteral("s");
    s.l指数 *= factor;
    for (T単項表記型& o : out) {
      if (o.s綴り == s.s綴り) {
        o.l指数 += s.l指数;
        return;
      }
    }
    out.push_back(s);
  };
  for (const T単項表記型& s : a) add(s, 1);
  for (const T単項表記型& s : b) add(s, bFactor);
  out.erase(std::remove_if(out.begin(), out.end(), [](const T単項表記型& s) { return s.l指数 == 0; }), out.end());
  return out;
}

// A dimension spelt in base units ("m2", "m*s-1").
QString SpellBaseUnits(const T意味コ配列型& dimension) {
  // Each code takes the default spelling of every notation row whose dimension is that code alone
  // with exponent 1. A code with no such row is left out of the text.
  const TUnitTables& t = TUnitTables::Get();
  QVector<T単項表記型> list;
  for (const T意味コ配列要素& e : dimension) {
    for (const T意味コ表記情報型& n : t.notations) {
      if (n.t意味コ配列.size() == 1 && n.t意味コ配列[0].s単一意味コ == e.s単一意味コ && n.t意味コ配列[0].l指数 == 1) {
        T単項表記型 s;
        s.s綴り = n.sデフォルト綴りリスト;
        s.l指数 = e.l指数;
        list.push_back(s);
      }
    }
  }
  return f単位表記変換(list);
}

// The value whose number is in base units, spelt in the given unit text.
T単位数型 FromBase(const T単位数型& like, const T仮数型& base, const QString& unitText) {
  // If the new spelling cannot be read, the result carries the unknown unit and its number stays
  // in base units. Otherwise the number is converted from base units into the new unit.
  T単位数型 r = NumberOnly(like, base);
  if (unitText.isEmpty()) return r;
  if (!f単位設定(r, unitText)) {
    f不明単位設定(r);
    return r;
  }
  r.t数 = f基底値逆変換(base, r);
  return r;
}

}  // namespace

// Units above the line joined by "*", those below each after a "/"; a
// text with nothing above the line starts with a negative exponent.
QString f単位表記変換(const QVector<T単項表記型>& list) {
  // Two passes, positive exponents first and then negative ones: {kg:1, m:1, s:-2} gives
  // "kg*m/s2". {s:-1} alone gives "s-1", and zero exponents are skipped.
  QString text;
  for (const T単項表記型& s : list) {
    if (s.l指数 <= 0) continue;
    if (!text.isEmpty()) text += u'*';
    text += ExponentText(s.s綴り, s.l指数);
  }
  for (const T単項表記型& s : list) {
    if (s.l指数 >= 0) continue;
    if (text.isEmpty())
      text = ExponentText(s.s綴り, s.l指数);
    else
      text += u'/' + ExponentText(s.s綴り, -s.l指数);
  }
  return text;
}

T単位数型 f単位数補正(const T単位数型& vt単位補正数, const T単位数型& vt補正単位) {
  // Expresses vt単位補正数 in the unit of vt補正単位. If the target has no unit, the value is unchanged; if
  // the value has no unit, it just takes the target's. A different or unknown dimension gives the
  // unknown unit. Another spelling of the same dimension goes through base units, so a number with
  // factor 1000 converted to a unit with factor 1 is multiplied by 1000.
  T単位数型 r = vt単位補正数;
  if (!vt補正単位.HasUnit()) return r;
  if (!r.HasUnit()) {
    TakeUnit(r, vt補正単位);
    return r;
  }
  if (r.t意味コ配列 != vt補正単位.t意味コ配列 || f意味コ不明(r.t意味コ配列)) {
    f不明単位設定(r);
    return r;
  }
  if (r.s単位表記 != vt補正単位.s単位表記) {
    r.t数 = f基底値逆変換(f基底値変換(r), vt補正単位);
    TakeUnit(r, vt補正単位);
  }
  return r;
}

T単位数型 f単位付加減算(const T単位数型& a, const T単位数型& b, bool subtract) {
  auto op = [subtract](const T仮数型& x, const T仮数型& y) { return subtract ? f仮数減算(x, y) : f仮数加算(x, y); };
  // The result keeps a's radix. When both sides have the same dimension, b is converted into a's
  // unit unless the spellings already match, and the result carries a's unit. When the dimensions
  // differ, the numbers are still combined as they stand, but the result gets the unknown unit.
  T単位数型 r = NumberOnly(a, T仮数型());
  if (a.HasUnit() && b.HasUnit()) {
    if (a.t意味コ配列 != b.t意味コ配列 || f意味コ不明(a.t意味コ配列)) {
      r.t数 = op(a.t数, b.t数);
      f不明単位設定(r);
      return r;
    }
    const T仮数型 other = a.s単位表記 == b.s単位表記 ? b.t数 : f基底値逆変換(f基底値変換(b), a);
    r.t数 = op(a.t数, other);
    TakeUnit(r, a);
    return r;
  }
  r.t数 = op(a.t数, b.t数);
  // With a unit on only one side, that side's unit is kept, without any conversion.
  if (a.HasUnit())
    TakeUnit(r, a);
  else if (b.HasUnit())
    TakeUnit(r, b);
  return r;
}

T単位数型 f単位付乗除算(const T単位数型& a, const T単位数型& b, bool divide) {
  auto op = [divide](const T仮数型& x, const T仮数型& y) { return divide ? f仮数除算(x, y) : f仮数乗算(x, y); };
  // The number starts as the plain product or quotient; it is kept only when b has no unit or the
  // result is unknown.
  T単位数型 r = NumberOnly(a, op(a.t数, b.t数));
  // A b without a unit leaves a's unit as it is, including no unit at all.
  if (!b.HasUnit()) {
    TakeUnit(r, a);
    return r;
  }
  // Offsets do not multiply: a product with °C has no meaningful unit.
  if (f意味コ不明(a.t意味コ配列) || f意味コ不明(b.t意味コ配列) || !a.t保留.isEmpty() || !b.t保留.isEmpty()) {
    f不明単位設定(r);
    return r;
  }
  // Both sides go to base units and are combined, then the result is expressed in the merged
  // spelling. If a has no unit, its list of singles is empty and b's spelling is used, inverted
  // when dividing.
  const T仮数型 base = op(f基底値変換(a), f基底値変換(b));
  return FromBase(a, base, f単位表記変換(MergeSingles(a.t単項表記リスト, b.t単項表記リスト, divide ? -1 : 1)));
}

T単位数型 f単位付累乗(const T単位数型& x, const T単位数型& y) {
  // Without a unit the power is computed directly; y's unit is never looked at.
  if (!x.HasUnit()) return NumberOnly(x, f仮数累乗(x.t数, y.t数));
  // An unknown dimension gives the unknown unit. So does an offset unit, unless the exponent is a
  // rational integer whose numerator is one.
  if (f意味コ不明(x.t意味コ配列) ||
      (!x.t保留.isEmpty() && !(y.t数.IsRational() && y.t数.t底.IsInteger() && y.t数.t底.s分子.IsOne()))) {
    T単位数型 r = NumberOnly(x, f仮数累乗(x.t数, y.t数));
    f不明単位設定(r);
    return r;
  }
  if (!y.t数.IsRational() || y.t数.t底.IsInfinite()) Fail(kMsgUnitExponent);
  // The exponent p/q must have a numerator of at most 1000 in size and a denominator of at most
  // 1000.
  std::int64_t p = 0, q = 0;
  if (!y.t数.t底.s分子.ToInt64(p) || !y.t数.t底.s分母.ToInt64(q) || std::llabs(p) > kMaxUnitExponent ||
      q > kMaxUnitExponent) {
    Fail(kMsgUnitExponent);
  }
  QVector<T単項表記型> singles = x.t単項表記リスト;
  bool singlesDivide = true;
  // Each single's exponent is scaled by p/q. For example "m2" to the power 1/2 gives "m"; "m" to
  // the power 1/2 does not divide, which switches to the path below.
  for (T単項表記型& s : singles) {
    if ((s.l指数 * p) % q != 0) singlesDivide = false;
    s.l指数 = static_cast<int>(s.l指数 * p / q);
    if (std::abs(s.l指数) > kMaxUnitExponent) Fail(kMsgUnitExponent);
  }
  if (singlesDivide) return FromBase(x, f仮数累乗(f基底値変換(x), y.t数), f単位表記変換(MergeSingles(singles, {}, 1)));
  // The spelling does not divide but the dimension may: go through base units.
  T意味コ配列型 dimension;
  for (const T意味コ配列要素& e : x.t意味コ配列) {
    if ((e.l指数 * p) % q != 0) Fail(kMsgUnitExponent);
    dimension.push_back(T意味コ配列要素{e.s単一意味コ, static_cast<int>(e.l指数 * p / q)});
  }
  return FromBase(x, f仮数累乗(f基底値変換(x), y.t数), SpellBaseUnits(dimension));
}

// Compared without regard to case, like the "!time" folding in MergeSingles.
bool f時刻単位(const T単位数型& value) { return value.s単位表記.compare(kTimeUnitText, Qt::CaseInsensitive) == 0; }

QString f単位表示(const T単位数型& value) {
  // A dimension that matches a named notation row shows its spelling in braces; any other known
  // dimension gets " ?" inside the braces.
  if (!value.HasUnit()) return QString();
  if (f意味コ不明(value.t意味コ配列)) return QStringLiteral(" {???}");
  for (const T意味コ表記情報型& n : TUnitTables::Get().notations) {
    if (n.t意味コ配列 == value.t意味コ配列) return QStringLiteral(" {") + value.s単位表記 + u'}';
  }
  return QStringLiteral(" {") + value.s単位表記 + QStringLiteral(" ?}");
}
