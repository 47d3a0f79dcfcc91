// The three built-in tables of units of measure as written by hand; they
// are expanded once into the forms used for lookups (units.h).
#pragma once

// A prefix, its power of ten and its bit in a unit's prefix mask.
struct v接頭子再定義型 {
  const char16_t* s接頭子;
  int l指数;
  unsigned lフラグ;
};

// A unit: description, spelling (a leading "*" makes the rest a regular
// expression), dimension, correction to base units and the prefixes it
// takes, separated by blanks (the mask is built from them).
struct v単一表記単位情報再定義型 {
  const char16_t* s説明;
  const char16_t* s綴り;
  const char16_t* s意味コード;
  const char16_t* s基底値補正式;
  const char16_t* s接頭子リスト;
};

// A dimension that has a name, and the spelling used when a result must
// be spelt without a unit that the user wrote.
struct v意味コ表記情報再定義型 {
  const char16_t* s説明;
  const char16_t* s意味コード;
  const char16_t* s意味コリスト;
  const char16_t* sデフォルト綴りリスト;
};

extern const v接頭子再定義型 kPrefixTable[21];
extern const v単一表記単位情報再定義型 kUnitTable[60];
extern const v意味コ表記情報再定義型 kNotationTable[32];

constexpr int kUnitIndexTime = 58;  // "!time", the unit of h:m:s values
