// Units of measure on calculator values: reading a unit text into its
// dimension and its conversion to base units, converting between units of
// one dimension, combining units in sums, products and powers, and showing
// them after a number.
#pragma once

#include <QRegularExpression>
#include <QString>
#include <QVector>

#include "calc/calc_value.h"

struct T単一表記単位情報型 {
  T単項表記型 t単一;  // dimension and spelling
  QString s基底値補正式;
  quint32 l接頭子フラグ = 0;
  bool b正規表現 = false;
  QRegularExpression rx全体;  // the pattern matching a whole token
  QRegularExpression rx末尾;  // the pattern matching the end of a token
};

struct T意味コ表記情報型 {
  QString s説明;
  T意味コ配列型 t意味コ配列;
  QString s意味コリスト;
  QString sデフォルト綴りリスト;
};

struct T単位ヘルプ情報型 {
  QString s綴り;
  QString s説明;
};

// The tables expanded once, shared read-only by every engine.
class TUnitTables {
 public:
  static const TUnitTables& Get();
  QVector<T単一表記単位情報型> units;
  QVector<T意味コ表記情報型> notations;
  QVector<T単位ヘルプ情報型> help;

 private:
  TUnitTables();
};

extern const QString kMsgBadTimeUnit;   // "!time" mixed with other units
extern const QString kMsgUnitExponent;  // power of a unit that cannot be
extern const QString kUnknownUnitText;  // "???"
extern const QString kTimeUnitText;     // "!time"
extern const QString kCodePlain;        // "!11950"
extern const QString kCodeUnknown;      // "!33066"

// A meaning code expression ("!1190*!1192/!119621(2)") as a dimension.
T意味コ配列型 f意味コ式解析(const QString& code);
// Adds factor × exponent of b into a, keeping the order and no zeros.
void f意味コ合成(T意味コ配列型& a, const T意味コ配列型& b, int factor);
bool f意味コ不明(const T意味コ配列型& a);

// A unit text into its dimension, single units, conversion text and
// pending offsets. False (and an empty list) when a unit is not defined.
bool f意味コ変換(const QString& vs単位表記, T意味コ配列型& rt意味コ配列, QVector<T単項表記型>& rt単項表記リスト,
                 QString& rs基底値変換式, QVector<T保留補正式型>& rt保留補正式);

// Attaches the unit text to a value that has none; false when undefined.
bool f単位設定(T単位数型& value, const QString& unitText);
// Makes the value carry the unknown unit.
void f不明単位設定(T単位数型& value);

// The number of a value in base units, and back into a value's unit.
T仮数型 f基底値変換(const T単位数型& value);
T仮数型 f基底値逆変換(const T仮数型& base, const T単位数型& unit);

// The unit text of a list of single units: those above the line joined by
// "*", those below each after a "/" ("km/h", "s-1", "kg*m/s2").
QString f単位表記変換(const QVector<T単項表記型>& list);

// Unit handling of the engine's operations; the numbers are done there.
T単位数型 f単位数補正(const T単位数型& vt単位補正数, const T単位数型& vt補正単位);
T単位数型 f単位付加減算(const T単位数型& a, const T単位数型& b, bool subtract);
T単位数型 f単位付乗除算(const T単位数型& a, const T単位数型& b, bool divide);
T単位数型 f単位付累乗(const T単位数型& x, const T単位数型& y);

// " {km}", " {km ?}", " {???}" or "" for a value without a unit.
QString f単位表示(const T単位数型& value);
bool f時刻単位(const T単位数型& value);
