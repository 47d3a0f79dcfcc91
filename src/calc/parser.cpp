/*
 * Reads one cell line into tokens, expanding each "@" into the substitution text while keeping
 * each character's source and offset, then parses it by recursive descent and evaluates every
 * operation at once through the engine member. yygo runs everything: it resets the reader and the
 * per-run state, calls ParseLine under the time budget, and turns cancels and thrown errors into a
 * result text or an error span in the input or the substitution. One token of look-ahead (ltNext)
 * serves both assignment and radix-numeral detection, and Advance must be used to consume it.
 * Assigned values go to the symbol table, which yygo never clears.
 */
#include "calc/parser.h"

#include "calc/radix.h"
#include "calc/units.h"
#include "core/ui_interfaces.h"

const QString kMsgSyntax = QStringLiteral("構文不正");
const QString kMsgParserStack = QStringLiteral("パーサースタックオーバーフロー");
const QString kMsgStack = QStringLiteral("スタックオーバーフロー");
const QString kMsgUndefinedCommand = QStringLiteral("未定義コマンド");
const QString kMsgUndefinedUnit = QStringLiteral("未定義単位");
const QString kMsgUndefinedVariable = QStringLiteral("未定義変数: ");
const QString kMsgBusy = QStringLiteral("計算中のため新しい計算は実行できません");

namespace {

// Nesting is limited like a parser stack of 200 states.
constexpr int kMaxDepth = 200;

bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Units start with a letter or a symbol such as "°" or "℃"; their
// exponent digits may follow ("m2").
bool IsUnitStart(QChar c) { return c.isLetter() || c.category() == QChar::Symbol_Other; }
bool IsUnitChar(QChar c) { return IsUnitStart(c) || IsAsciiDigit(c); }

// The caller lower-cases the word first, so "!Reset" also resets. Any other word, including the
// empty one of a bare "!", becomes tkOtherCommand.
int CommandKind(const QString& word) {
  if (word == u"help") return tkHelp;
  if (word == u"reset") return tkReset;
  if (word == u"res_dec") return tkResDec;
  if (word == u"version") return tkVersion;
  if (word == u"sourcecode") return tkSourceCode;
  if (word == u"res_frac") return tkResFrac;
  if (word == u"res_mixfrac") return tkResMixFrac;
  return tkOtherCommand;
}

}  // namespace

// Every "@" is replaced by the whole substitution, not only the first. Its characters keep their
// offsets in the substitution so that errors can be marked there. An empty substitution makes "@"
// vanish.
void ClsParseBase::ResetInput(const QString& input, const QString& substitution) {
  lsInput = input;
  ls項書換 = substitution;
  lcChars.clear();
  lcChars.reserve(input.size() + substitution.size());
  for (qsizetype i = 0; i < input.size(); ++i) {
    if (input[i] == u'@') {
      for (qsizetype k = 0; k < substitution.size(); ++k) lcChars.push_back({substitution[k], true, k});
    } else {
      lcChars.push_back({input[i], false, i});
    }
  }
  // Resetting the last kind to tkEnd makes a word at the start of the line a variable, never a
  // unit.
  liAt = 0;
  liLastKind = tkEnd;
}

QChar ClsParseBase::Peek(qsizetype ahead) const {
  const qsizetype i = liAt + ahead;
  // Past the end a null QChar is returned, so the scanning loops stop there.
  return i < lcChars.size() ? lcChars[i].c : QChar();
}

TToken ClsParseBase::Make(int kind, qsizetype start) const {
  TToken t;
  t.kind = kind;
  // The span runs from the token's first character to its last. When those come from different
  // sources (input and substitution) their offsets cannot be compared, so the length falls back to
  // 1.
  if (start < lcChars.size()) {
    t.fromSubstitution = lcChars[start].fromSubstitution;
    t.pos = lcChars[start].pos;
    const TChar& last = lcChars[std::max(start, liAt - 1)];
    t.len = last.fromSubstitution == t.fromSubstitution ? last.pos - t.pos + 1 : 1;
  } else {
    // An end token points just past the visible input, before a trailing newline, with length 0.
    t.pos = lsInput.endsWith(u'\n') ? lsInput.size() - 1 : lsInput.size();
    t.len = 0;
  }
  return t;
}

TToken ClsParseBase::NextToken() {
  while (Peek() == u' ' || Peek() == u'\t') ++liAt;
  const qsizetype start = liAt;
  const int lastKind = liLastKind;
  TToken t;
  if (liAt >= lcChars.size()) {
    t = Make(tkEnd, start);
  } else {
    const QChar c = Peek();
    if (IsAsciiDigit(c)) {
      t = ReadNumber(start);
    } else if (c == u'$') {
      // "$123" gives a decimal value and "$1A" is kept as raw text, which ParsePrimary later
      // refuses. A lone "$" becomes the single-character token '$'. A "." stops the scan, so
      // "$1.5" ends at "1".
      ++liAt;
      while (Peek().isLetterOrNumber()) ++liAt;
      t = Make(tkNumber, start);
      for (qsizetype i = start + 1; i < liAt; ++i) t.text += lcChars[i].c;
      if (t.text.isEmpty()) {
        t.kind = u'$';
      } else if (std::any_of(t.text.begin(), t.text.end(), [](QChar ch) { return ch.isLetter(); })) {
        t.rawRadixNumeral = true;
        t.v.val.t数 = T仮数型::Undefined();
      } else {
        T分数型 f;
        t.v.val.t数 = f小数分数変換(t.text, f) ? T仮数型::Rational(f) : T仮数型::Undefined();
      }
      t.v.val.s変数名 = t.text;
    } else if (c == u')') {
      // ")" directly followed by digits is a radix suffix such as ")16". Digits too many for an
      // int give radix -1, which the later range check refuses.
      ++liAt;
      if (IsAsciiDigit(Peek())) {
        while (IsAsciiDigit(Peek())) ++liAt;
        t = Make(tkRadixSuffix, start);
        for (qsizetype i = start + 1; i < liAt; ++i) t.text += lcChars[i].c;
        bool ok = false;
        t.radix = t.text.toInt(&ok);
        if (!ok) t.radix = -1;
      } else {
        t = Make(u')', start);
      }
    } else if (c == u'[' || c == u'{') {
      // Brackets count only when closed on the same line. "[name]" names a balance (text prefixed
      // "@@"), "{16}" sets the display radix, and "{km}" is a unit text. An unclosed "[" or "{"
      // becomes a single-character token.
      const QChar close = c == u'[' ? u']' : u'}';
      qsizetype end = liAt + 1;
      while (end < lcChars.size() && lcChars[end].c != close && lcChars[end].c != u'\n') ++end;
      if (end < lcChars.size() && lcChars[end].c == close) {
        QString inner;
        for (qsizetype i = liAt + 1; i < end; ++i) inner += lcChars[i].c;
        liAt = end + 1;
        const bool digits = !inner.isEmpty() && std::all_of(inner.begin(), inner.end(), IsAsciiDigit);
        if (c == u'[') {
          t = Make(tkVariable, start);
          t.text = QStringLiteral("@@") + inner;
        } else if (digits) {
          t = Make(tkDisplayRadix, start);
          t.text = inner;
          bool ok = false;
          t.radix = inner.toInt(&ok);
          if (!ok) t.radix = -1;
        } else {
          t = Make(tkUnit, start);
          t.text = inner;
        }
      } else {
        ++liAt;
        t = Make(c.unicode(), start);
      }
    } else if (c == u':' && Peek(1) == u'=') {
      // ":=" is one token only when the two characters are adjacent.
      liAt += 2;
      t = Make(tkAssign, start);
    } else if (c == u'?') {
      ++liAt;
      t = Make(tkHelp, start);
    } else if (c == u'!') {
      ++liAt;
      while (Peek().isLetterOrNumber() || Peek() == u'_') ++liAt;
      QString word;
      for (qsizetype i = start + 1; i < liAt; ++i) word += lcChars[i].c;
      t = Make(CommandKind(word.toLower()), start);
      t.text = word;
    } else if (IsUnitStart(c) && (lastKind == u')' || lastKind == tkNumber || lastKind == tkRadixSuffix)) {
      t = ReadWord(tkUnit, start, true);
    } else if (c.isLetter()) {
      t = ReadWord(tkVariable, start, false);
    } else {
      ++liAt;
      t = Make(c.unicode(), start);
      if (c == u'\n') t.len = 0;  // nothing visible to mark
    }
  }
  // The kind is remembered even for a token read as look-ahead, which holds because tokens are
  // always read in order.
  liLastKind = t.kind;
  return t;
}

TToken ClsParseBase::ReadWord(int kind, qsizetype start, bool unitChars) {
  // Unit words may carry digits ("m2"); variable names take letters, digits and "_".
  while (liAt < lcChars.size() && (unitChars ? IsUnitChar(Peek()) : (Peek().isLetterOrNumber() || Peek() == u'_'))) {
    ++liAt;
  }
  TToken t = Make(kind, start);
  for (qsizetype i = start; i < liAt; ++i) t.text += lcChars[i].c;
  return t;
}

// digits [. digits [` digits [`]]], and up to three of them joined by ":"
// as hours, minutes and seconds.
TToken ClsParseBase::ReadNumber(qsizetype start) {
  QStringList parts;
  while (true) {
    QString part;
    while (IsAsciiDigit(Peek())) part += lcChars[liAt++].c;
    if (Peek() == u'.') {
      part += lcChars[liAt++].c;
      while (IsAsciiDigit(Peek())) part += lcChars[liAt++].c;
      if (Peek() == u'`') {
        part += lcChars[liAt++].c;
        while (IsAsciiDigit(Peek())) part += lcChars[liAt++].c;
        if (Peek() == u'`') part += lcChars[liAt++].c;
      }
    }
    parts << part;
    // A ":" joins another part only when a digit follows it and fewer than three parts have been
    // read, so "1:2:3:4" stops after "1:2:3".
    if (parts.size() < 3 && Peek() == u':' && IsAsciiDigit(Peek(1))) {
      ++liAt;
      continue;
    }
    break;
  }
  TToken t = Make(tkNumber, start);
  t.text = parts.join(u':');
  T分数型 value;
  bool ok = true;
  // If any part is not a numeral, the value is undefined, but the token is still a number token.
  if (parts.size() == 1) {
    ok = f小数分数変換(parts[0], value);
  } else {
    // h:m or h:m:s in seconds
    static const int kScale[] = {3600, 60, 1};
    // Example: "1:30" has parts "1" and "30" and gives 1·3600 + 30·60 = 5400 seconds.
    for (int i = 0; i < parts.size() && ok; ++i) {
      T分数型 p;
      ok = f小数分数変換(parts[i], p);
      f分数乗算(p, f分数(BigInt(kScale[i])), p);
      f分数加算(value, p, value);
    }
  }
  t.v.val.t数 = ok ? T仮数型::Rational(value) : T仮数型::Undefined();
  // Only the clock forms carry the time unit; a plain number has none.
  if (parts.size() > 1) f単位設定(t.v.val, kTimeUnitText);
  t.v.val.s変数名 = t.text;
  return t;
}

ClsParser::ClsParser() = default;

// Only sets the engine's flag, the same one yygo hands to the budget of the running evaluation.
void ClsParser::yyキャンセル指示() { lcKalkuleto.f単位付計算キャンセル指示(); }

void ClsParser::yygo(const QString& vs入力式, QString& rs結果, bool& rbUpdateDen, QString& rsエラー,
                     int& rlエラートークン位置, int& rlエラートークン長さ, const QString& vs項書換,
                     int& rl項書換エラートークン位置, int& rl項書換エラートークン長さ) {
  rs結果.clear();
  rbUpdateDen = false;
  rsエラー.clear();
  rlエラートークン位置 = -1;
  rlエラートークン長さ = 0;
  rl項書換エラートークン位置 = -1;
  rl項書換エラートークン長さ = 0;
  // The whole-input error span excludes a trailing newline.
  const int wholeInput = static_cast<int>(vs入力式.endsWith(u'\n') ? vs入力式.size() - 1 : vs入力式.size());
  if (lb実行中) {
    // An evaluation reached from the input processing of a running one
    // would share its engine: refused.
    rsエラー = kMsgBusy;
    rlエラートークン位置 = 0;
    rlエラートークン長さ = wholeInput;
    return;
  }
  // The guard clears the flag on every exit from yygo, including exceptions that are not caught
  // below.
  lb実行中 = true;
  struct TRunning {
    bool& flag;
    ~TRunning() { flag = false; }
  } running{lb実行中};

  // The cancel flag and the partial text of a previous run are cleared first, so a stale request
  // cannot stop this run.
  lcKalkuleto.f単位付計算キャンセル指示クリア();
  lcKalkuleto.f途中結果クリア();
  ResetInput(vs入力式, vs項書換);
  lbHasNext = false;
  liDepth = 0;
  lbUpdateDen = false;
  lbHasLastValue = false;
  ltLastValue = T単位数型{};
  bool cancelled = false;
  try {
    // The budget exists only inside the try, so its limits cover parsing, evaluation and writing
    // the result text alike.
    TCalcBudget budget(ltLimit, lcKalkuleto.CancelFlag());
    ParseLine(rs結果);
  } catch (const TCalcCancel&) {
    cancelled = true;
  } catch (const TParseError& e) {
    rsエラー = e.text;
    // A whole-substitution error marks all of the substitution, an unlocated one the whole input,
    // and a located one the token's span in whichever text it came from.
    if (e.wholeSubstitution) {
      rl項書換エラートークン位置 = 0;
      rl項書換エラートークン長さ = static_cast<int>(vs項書換.size());
    } else if (!e.located) {
      rlエラートークン位置 = 0;
      rlエラートークン長さ = wholeInput;
    } else if (e.token.fromSubstitution) {
      rl項書換エラートークン位置 = static_cast<int>(e.token.pos);
      rl項書換エラートークン長さ = static_cast<int>(e.token.len);
    } else {
      rlエラートークン位置 = static_cast<int>(e.token.pos);
      rlエラートークン長さ = static_cast<int>(e.token.len);
    }
  } catch (const TCalcError& e) {
    rsエラー = e.sText;
    rlエラートークン位置 = 0;
    rlエラートークン長さ = wholeInput;
  } catch (const std::exception&) {
    rsエラー = kMsgStack;
    rl項書換エラートークン位置 = 0;
    rl項書換エラートークン長さ = static_cast<int>(vs項書換.size());
  }
  // On cancel any error is dropped. The result becomes the digits written so far plus "...", or
  // just "..." when there were none.
  if (cancelled) {
    rsエラー.clear();
    rs結果.clear();
    // A value whose text was being written is complete; one being computed
    // never reached lbHasLastValue.
    const QString partial = lcKalkuleto.f単位数文字列変換途中結果();
    rs結果 = partial.isEmpty() ? QStringLiteral("...") : partial + QStringLiteral("...");
  }
  // After an error there is no usable last value, even if one was stored before the failure.
  if (!rsエラー.isEmpty()) lbHasLastValue = false;
  // Cleared again so that a late cancel request does not stop the next run.
  lcKalkuleto.f単位付計算キャンセル指示クリア();
  rbUpdateDen = lbUpdateDen;
}

void ClsParser::Advance() {
  // A token already read as look-ahead is taken first; calling NextToken here instead would skip
  // it.
  if (lbHasNext) {
    lt = ltNext;
    lbHasNext = false;
  } else {
    lt = NextToken();
  }
  // CalcCheckpoint runs after every token, so even a long input with little arithmetic is checked
  // against the limit.
  CalcCheckpoint();
}

// Located at the current token.
void ClsParser::SyntaxError() const { throw TParseError{kMsgSyntax, true, lt, false}; }

// Not located, so it is shown on the whole input.
void ClsParser::Error(const QString& text) const { throw TParseError{text, false, TToken{}, false}; }

void ClsParser::Expect(int kind) {
  if (lt.kind != kind) SyntaxError();
  Advance();
}

// A line is empty, a command standing alone, or an expression with an optional "name :=" before
// it.
void ClsParser::ParseLine(QString& result) {
  Advance();
  if (AtLineEnd()) return;
  // The command kinds from tkHelp to tkOtherCommand form one range. A command must stand alone on
  // the line; help, version and sourcecode leave the result empty here.
  if (lt.kind >= tkHelp && lt.kind <= tkOtherCommand) {
    const int kind = lt.kind;
    Advance();
    if (!AtLineEnd()) SyntaxError();
    if (kind == tkOtherCommand) Error(kMsgUndefinedCommand);
    if (kind == tkReset) lcSymTab.Clear();
    if (kind == tkResDec || kind == tkResFrac || kind == tkResMixFrac) lcKalkuleto.f結果表示モード(kind);
    return;
  }
  QString assignTo;
  // Assignment needs sight of two tokens: the name and the ":=" after it. The look-ahead read here
  // is taken by the next Advance, so a plain variable is not lost.
  if (lt.kind == tkVariable) {
    if (!lbHasNext) {
      ltNext = NextToken();
      lbHasNext = true;
    }
    if (ltNext.kind == tkAssign) {
      assignTo = lt.text;
      Advance();
      Advance();
    }
  }
  T単位数型 value = ParseExpression();
  if (!AtLineEnd()) SyntaxError();
  // Only an assignment stores the value, and the stored copy takes the variable's name.
  if (!assignTo.isEmpty()) {
    value.s変数名 = assignTo;
    lcSymTab.fSym値設定(assignTo, tkVariable, value);
  }
  // The last value is set before the text is written, so a cancel during writing still leaves it.
  ltLastValue = value;
  lbHasLastValue = true;
  result = lcKalkuleto.f単位数文字列変換(value);
}

T単位数型 ClsParser::ParseExpression() {
  T単位数型 v = ParseAdditive();
  // Display radices apply to the whole expression and the last one wins: "255{16}{2}" shows radix
  // 2. A radix below 2, above 36 or of -1 is refused.
  while (lt.kind == tkDisplayRadix) {
    if (lt.radix < 2 || lt.radix > 36) Error(QStringLiteral("基数値不正: [") + lt.text + u']');
    v.i表記基数 = lt.radix;
    Advance();
  }
  return v;
}

T単位数型 ClsParser::ParseAdditive() {
  T単位数型 v = ParseTerm();
  // Left-associative: "8-3-2" is (8-3)-2 = 3.
  while (lt.kind == u'+' || lt.kind == u'-') {
    const bool minus = lt.kind == u'-';
    Advance();
    const T単位数型 r = ParseTerm();
    v = minus ? lcKalkuleto.f減算(v, r) : lcKalkuleto.f加算(v, r);
  }
  return v;
}

T単位数型 ClsParser::ParseTerm() {
  T単位数型 v = ParseUnary();
  while (lt.kind == u'*' || lt.kind == u'/') {
    const bool divide = lt.kind == u'/';
    Advance();
    const T単位数型 r = ParseUnary();
    v = divide ? lcKalkuleto.f除算(v, r) : lcKalkuleto.f乗算(v, r);
  }
  return v;
}

// Unary minus binds more loosely than "^": "-2^2" is -(2^2) = -4. Each nested minus counts toward
// the depth limit.
T単位数型 ClsParser::ParseUnary() {
  if (lt.kind != u'-') return ParsePower();
  if (++liDepth > kMaxDepth) Error(kMsgParserStack);
  Advance();
  T単位数型 v = lcKalkuleto.f符号付加(ParseUnary());
  --liDepth;
  return v;
}

// The exponent is parsed by ParseUnary, which leads back here, so "^" is right-associative. For
// example, "2^3^2" is 2^9 = 512, and "2^-1" is allowed.
T単位数型 ClsParser::ParsePower() {
  T単位数型 base = ParsePostfix();
  if (lt.kind != u'^') return base;
  if (++liDepth > kMaxDepth) Error(kMsgParserStack);
  Advance();
  T単位数型 v = lcKalkuleto.f累乗(base, ParseUnary());
  --liDepth;
  return v;
}

T単位数型 ClsParser::ParsePostfix() {
  T単位数型 v = ParsePrimary();
  // Units follow a primary in sequence, and each one is applied to the value built so far.
  while (lt.kind == tkUnit) {
    v = ApplyUnit(v, lt);
    Advance();
  }
  return v;
}

T単位数型 ClsParser::ParsePrimary() {
  // Each primary counts one level, so deep nesting of parentheses ends with the parser-stack
  // error. A thrown error leaves liDepth raised, and yygo resets it.
  if (++liDepth > kMaxDepth) Error(kMsgParserStack);
  T単位数型 v;
  if (lt.kind == tkNumber) {
    if (lt.rawRadixNumeral) Error(QStringLiteral("数値不正: : ") + lt.text);
    v = lt.v.val;
    Advance();
  } else if (lt.kind == tkVariable) {
    v = VariableValue(lt);
    Advance();
  } else if (lt.kind == u'(') {
    Advance();
    // "(" then a number or a name and then a radix suffix is a radix numeral, such as "(101)2" or
    // "(FF)16". Otherwise the look-ahead stays for Advance.
    if (lt.kind == tkNumber || lt.kind == tkVariable) {
      if (!lbHasNext) {
        ltNext = NextToken();
        lbHasNext = true;
      }
      if (ltNext.kind == tkRadixSuffix) {
        // The level taken above is given back here, because ParseRadixNumeral counts none.
        --liDepth;
        return ParseRadixNumeral();
      }
    }
    v = ParseExpression();
    Expect(u')');
  } else {
    SyntaxError();
  }
  --liDepth;
  return v;
}

// "(" numeral ")" radix: the numeral is read in that radix.
T単位数型 ClsParser::ParseRadixNumeral() {
  // Both tokens are consumed before the checks. The numeral's text is passed as typed to the
  // engine's conversion in the suffix radix.
  const TToken numeral = lt;
  Advance();
  const TToken suffix = lt;
  Advance();
  if (suffix.radix < 2 || suffix.radix > 36) Error(QStringLiteral("基数値不正: )") + suffix.text);
  T単位数型 v;
  if (!ClsKalkuleto::f基数10進変換(numeral.text, suffix.radix, v)) {
    Error(QStringLiteral("基数変換値不正: ") + numeral.text);
  }
  v.s変数名 = numeral.text;
  return v;
}

T単位数型 ClsParser::VariableValue(const TToken& token) {
  T単位数型 v;
  // "@@" names come only from "[name]" and are looked up in the balance list. A found amount
  // becomes the exact fraction amount/kMoneyScale and marks the run as depending on balances
  // (rbUpdateDen).
  if (token.text.startsWith(QStringLiteral("@@"))) {
    Money amount = 0;
    if (lpBalances && lpBalances->FindBalance(token.text.mid(2), amount)) {
      lbUpdateDen = true;
      v.t数 = T仮数型::Rational(f分数(BigInt(amount), BigInt(kMoneyScale)));
      v.s変数名 = token.text;
      return v;
    }
  } else if (lcSymTab.fSym値取得(token.text, v)) {
    return v;
  }
  // Without a balance source, or when the name is found in neither place, the error points at the
  // variable's token.
  throw TParseError{kMsgUndefinedVariable + token.text, true, token, false};
}

T単位数型 ClsParser::ApplyUnit(const T単位数型& value, const TToken& unit) {
  T単位数型 u;
  // The unit text is parsed into a value of its own, which the engine then combines with the
  // number. An unknown unit is marked at its token.
  if (!f単位設定(u, unit.text)) throw TParseError{kMsgUndefinedUnit, true, unit, false};
  return lcKalkuleto.f単位数補正(value, u);
}

// The callback holds the progress pointer and a reference to the parser, so both must outlive the
// returned limit. Without progress, no input is processed during the run.
TCalcLimit MakeCellLimit(qint64 timeoutMs, IProgress* progress, ClsParser& parser) {
  TCalcLimit limit;
  limit.timeoutMs = timeoutMs;
  if (progress) {
    limit.processInput = [progress, &parser] {
      progress->Step(0);
      if (progress->CancelRequested()) parser.yyキャンセル指示();
    };
  }
  return limit;
}
