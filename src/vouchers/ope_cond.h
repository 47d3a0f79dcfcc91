// One compiled search condition (TOpeCond): a comparison and its pattern,
// applied to the candidate values of a list entry. Text comparisons fold
// both sides to full width by the option set first; the regular expression
// is matched unfolded and bounded, so that a pattern with catastrophic
// backtracking answers "no match" instead of freezing the program.
//
// Single-threaded: a condition object is used by one search at a time (its
// limit flag changes while it matches). Owned by whoever keeps the condition
// row (the voucher list's condition sets, the find command).
#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/types.h"

// The pattern type of a search target.
enum EPtnType : int { eptStr, eptNum, ept科目文字, ept日付文字, ept科目種別文字 };

// The comparisons, ordinals as stored in the settings; ecdNone: no
// comparison chosen.
enum ECond : int {
  ecdFit = 0,
  ecdUnfit,
  ecdMatch,
  ecdUnmatch,
  ecdEqu,
  ecdNEq,
  ecdLes,
  ecdGrt,
  ecdLEq,
  ecdGEq,
  ecdRegExp,
  ecdNone = 255,
};

// The caption of a comparison in the dialog, and back (ecdNone when unknown).
QString CondCaption(ECond cond);
ECond CondFromCaption(const QString& caption);
// The comparisons offered for a pattern type, in dialog order.
QVector<ECond> CondsForType(EPtnType type);
bool IsNumCond(ECond cond);

// How many internal steps one regular-expression match may take before it
// is given up as "no match".
inline constexpr int kRegExpMatchLimit = 100000;

class TOpeCond {
 public:
  using TNumTest = bool (*)(bool ptnZero, bool valZero, double ptn, double val);
  using TStrTest = bool (*)(const TOpeCond& self, const QString& value);

  // Compiles the comparison. A regular expression that does not compile
  // leaves the condition never holding; error (when given) gets the
  // compiler's message. Answers false only in that case.
  bool SetOpeCond(ECond peCnd, const QString& sPtn, SE全半検 pse全半検, QString* error = nullptr);

  bool HasNum() const { return lbOpeCondNum; }
  bool HasStr() const { return lbOpeCondStr; }
  // The number in a text, full-width digits, "－" and "．" read with the
  // digit option.
  double FrcStrToExt(const QString& sVal) const;
  // The text holds the digit zero ("０" too with the digit option).
  bool f0字走査(const QString& sVal) const;

  // The numeric comparison of a candidate (number, has a zero digit).
  bool TestNum(double value, bool valueZero) const;
  // The text comparison of a candidate, unfolded as stored.
  bool TestStr(const QString& value) const;

  // A regular-expression match ran out of its step limit; from then on the
  // condition holds for nothing. Cleared by SetOpeCond.
  bool LimitHit() const { return lbLimitHit; }

  // The compiler's message for a pattern, or nothing when it compiles.
  static std::optional<QString> RegExpError(const QString& pattern);

 private:
  static bool StrFit(const TOpeCond& c, const QString& v);
  static bool StrUnfit(const TOpeCond& c, const QString& v);
  static bool StrMatch(const TOpeCond& c, const QString& v);
  static bool StrUnmatch(const TOpeCond& c, const QString& v);
  static bool StrRegExp(const TOpeCond& c, const QString& v);
  QString Fold(const QString& text) const;

  TNumTest lfOpeCondNum = nullptr;
  bool lbOpeCondNum = false;
  TStrTest lfOpeCondStr = nullptr;
  bool lbOpeCondStr = false;
  std::optional<QRegularExpression> lpcRegExp;
  SE全半検 lse全半検;
  QString lsPattern;  // folded
  double ldPattern = 0;
  bool lbPatternZero = false;
  mutable bool lbLimitHit = false;
};
