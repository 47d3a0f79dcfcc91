// The enumerations of the fixed-asset ledger and their text forms: the
// depreciation method (ESHKnd, stored as its name text in an item), the kind
// of a detail line (EKTKnd, stored as its text in the line's 摘要) and the
// rounding mode of depreciation amounts (setting ASS_DEC_FRACT).
#pragma once

#include <QString>
#include <QStringList>

enum ESHKnd : int {
  ESHTeigaku = 0,   // 定額法
  ESHTeiritsu = 1,  // 定率法
  ESHIkkatsu = 2,   // 一括償却資産
  ESHSyogaku = 3,   // 少額減価償却資産
};

enum EKTKnd : int {
  EKT_OTHER = 0,
  EKTKounyuu = 1,    // 新規購入
  EKTSyokyaku = 2,   // 本年分減価償却費
  EKTWarimashi = 3,  // 割増償却費
  EKTBaikyaku = 4,   // 売却、損失
  EKTIdo = 5,        // 異動
};

// Rounding modes of depreciation amounts, as the setting stores them.
enum EDecFract : int {
  edfNone = 0,       // (処理無し): kept to four decimals
  edfRoundUp = 1,    // 切り上げ
  edfHalfUp = 2,     // 四捨五入
  edfRoundDown = 3,  // 切り捨て
};
constexpr int kDefaultDecFract = edfHalfUp;

// The method's name text; "-1" for any other value.
QString SHKndToStr(int kind);
// Trimmed text equal to one of the four names; else the lenient integer.
int StrToSHKnd(const QString& text);
// Trimmed text searched for "定額", "定率", "一括償却資産", "少額減価償却" in
// that order (so "旧定額" is found); else the lenient integer.
int FindSHKndInStr(const QString& text);

// The line kind's text; "-1" for EKT_OTHER or any other value.
QString KTKndToStr(int kind);
// Trimmed text searched for "新規購入", "本年分減価償却費", "異動",
// "割増償却費", "売却" or "損失" in that order; EKT_OTHER otherwise.
EKTKnd FindKTKndInStr(const QString& text);
// The kinds offered in the line editor, in their order.
QStringList KTKndChoices();

// "(処理無し)", "切り上げ", "四捨五入", "切り捨て"; "-1" otherwise.
QString DecFractToStr(int mode);
