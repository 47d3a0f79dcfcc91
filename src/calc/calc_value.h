// The calculator's value: an exact number with an optional unit of
// measure, the name it came from and the radix it is shown in.
#pragma once

#include <QString>
#include <QVector>

#include "calc/exact_number.h"

// One factor of a dimension: a base quantity code ("!1192" length, ...)
// and its exponent.
struct T意味コ配列要素 {
  QString s単一意味コ;
  int l指数 = 0;
  friend bool operator==(const T意味コ配列要素&, const T意味コ配列要素&) = default;
};

// A dimension: factors sorted by code, no zero exponent. A plain number
// has no factor at all.
using T意味コ配列型 = QVector<T意味コ配列要素>;

// A correction that is an offset rather than a factor (°C).
struct T保留補正式型 {
  T意味コ配列型 t意味コ配列;
  QString s補正式;  // "+273.15"
};

// One unit of a unit text, with its exponent.
struct T単項表記型 {
  T意味コ配列型 t意味コ配列;  // dimension of the unit alone (exponent 1)
  QString s表記;              // spelling with its exponent digits ("km2")
  QString s綴り;              // spelling without them ("km")
  int l指数 = 1;
};

struct T単位数型 {
  T仮数型 t数;
  // The unit of measure; all empty for a plain number.
  T意味コ配列型 t意味コ配列;
  QVector<T保留補正式型> t保留;
  QString s単位表記;
  QString s基底値変換式;
  QVector<T単項表記型> t単項表記リスト;

  QString s変数名;  // variable name or the raw numeral text
  int iTag = 0;
  int i表記基数 = 10;  // radix the value is shown in

  bool HasUnit() const { return !s単位表記.isEmpty(); }
  void ClearUnit() {
    t意味コ配列.clear();
    t保留.clear();
    s単位表記.clear();
    s基底値変換式.clear();
    t単項表記リスト.clear();
  }
};
