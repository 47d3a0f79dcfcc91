// The expression parser of amount cells: reads one line, evaluates it
// exactly and gives the result text as a cell shows it, or an error with
// the position of the offending token.
#pragma once

#include <QString>
#include <QVector>

#include "calc/calc_limit.h"
#include "calc/kalkuleto.h"
#include "calc/sym_tab.h"
#include "core/types.h"

// Token kinds; single characters stand for themselves.
enum ETokenKind : int {
  tkEnd = 0,
  tkHelp = 257,
  tkReset = 258,
  tkResDec = 259,
  tkVersion = 260,
  tkSourceCode = 261,
  tkResFrac = 262,
  tkResMixFrac = 263,
  tkOtherCommand = 264,
  tkNumber = 265,
  tkRadixSuffix = 266,
  tkVariable = kTokenVariable,
  tkUnit = 268,
  tkDisplayRadix = 269,
  tkAssign = 270,
};

// The current amounts of the balance list, by caption, for "[name]".
class ICalcBalanceSource {
 public:
  virtual ~ICalcBalanceSource() = default;
  virtual bool FindBalance(const QString& caption, Money& amount) = 0;
};

// The semantic value of a grammar symbol.
struct YYSTYPE {
  T単位数型 val;
};

struct TToken {
  int kind = tkEnd;
  QString text;  // as read (name, numeral, unit text)
  YYSTYPE v;
  int radix = 0;                 // radix suffix or display radix
  bool rawRadixNumeral = false;  // "$" numeral with letters, not yet converted
  bool fromSubstitution = false;
  qsizetype pos = 0;  // in the input or the substitution text
  qsizetype len = 0;
};

// Reading characters and tokens; the "@" of the input stands for the whole
// substitution text.
class ClsParseBase {
 public:
  virtual ~ClsParseBase() = default;

 protected:
  void ResetInput(const QString& input, const QString& substitution);
  TToken NextToken();

  QString lsInput;
  QString ls項書換;

 private:
  struct TChar {
    QChar c;
    bool fromSubstitution;
    qsizetype pos;
  };
  QChar Peek(qsizetype ahead = 0) const;
  TToken Make(int kind, qsizetype start) const;
  TToken ReadNumber(qsizetype start);
  TToken ReadWord(int kind, qsizetype start, bool unitChars);

  QVector<TChar> lcChars;
  qsizetype liAt = 0;
  int liLastKind = tkEnd;
};

class ClsParser : public ClsParseBase {
 public:
  ClsParser();

  void yygo(const QString& vs入力式, QString& rs結果, bool& rbUpdateDen, QString& rsエラー, int& rlエラートークン位置,
            int& rlエラートークン長さ, const QString& vs項書換, int& rl項書換エラートークン位置,
            int& rl項書換エラートークン長さ);
  void yyキャンセル指示();

  bool f単位数文字列変換中() const { return lcKalkuleto.f単位数文字列変換中(); }
  QString f単位数文字列変換途中結果() const { return lcKalkuleto.f単位数文字列変換途中結果(); }

  bool fSym値取得(const QString& name, T単位数型& value) const { return lcSymTab.fSym値取得(name, value); }
  void fSym値設定(const QString& name, int tokenKind, const T単位数型& value) {
    lcSymTab.fSym値設定(name, tokenKind, value);
  }
  void Clear() { lcSymTab.Clear(); }

  // Each caller sets its own time limit and digit limit.
  void SetLimit(const TCalcLimit& limit) { ltLimit = limit; }
  const TCalcLimit& Limit() const { return ltLimit; }
  void SetBalanceSource(ICalcBalanceSource* source) { lpBalances = source; }
  bool IsRunning() const { return lb実行中; }

  // The value of the last line evaluated (undefined when it gave none).
  const T単位数型& LastValue() const { return ltLastValue; }
  bool HasLastValue() const { return lbHasLastValue; }

 private:
  struct TParseError {
    QString text;
    bool located = false;  // points at token
    TToken token;
    bool wholeSubstitution = false;
  };

  void ParseLine(QString& result);
  T単位数型 ParseExpression();
  T単位数型 ParseAdditive();
  T単位数型 ParseTerm();
  T単位数型 ParseUnary();
  T単位数型 ParsePower();
  T単位数型 ParsePostfix();
  T単位数型 ParsePrimary();
  T単位数型 ParseRadixNumeral();
  T単位数型 VariableValue(const TToken& token);
  T単位数型 ApplyUnit(const T単位数型& value, const TToken& unit);

  void Advance();
  void Expect(int kind);
  bool AtLineEnd() const { return lt.kind == tkEnd || lt.kind == u'\n'; }
  [[noreturn]] void SyntaxError() const;
  [[noreturn]] void Error(const QString& text) const;

  ClsKalkuleto lcKalkuleto;
  ClsSymTab lcSymTab;
  TCalcLimit ltLimit;
  ICalcBalanceSource* lpBalances = nullptr;
  TToken lt;      // the current token
  TToken ltNext;  // one token of look-ahead
  bool lbHasNext = false;
  int liDepth = 0;
  bool lbUpdateDen = false;
  bool lb実行中 = false;
  T単位数型 ltLastValue;
  bool lbHasLastValue = false;
};

class IProgress;

// The limit of a cell's evaluation: timeoutMs for the whole of it, pending
// input processed through the progress interface, whose Esc cancels.
TCalcLimit MakeCellLimit(qint64 timeoutMs, IProgress* progress, ClsParser& parser);

extern const QString kMsgSyntax;
extern const QString kMsgParserStack;
extern const QString kMsgStack;
extern const QString kMsgUndefinedCommand;
extern const QString kMsgUndefinedUnit;
extern const QString kMsgUndefinedVariable;
extern const QString kMsgBusy;
