// The two sides of a voucher line (RDMeisai::mrK) and of other two-sided
// records, named instead of the bare indexes 0 and 1.
//
// ESide names a side; TwoSides<T> holds one value per side and is indexed
// only by ESide, so a two-sided array cannot be read with a bare 0 or 1.
// The debit side comes first wherever the sides are laid out in order
// (files, columns, the values of a TwoSides). Plain values, no threads.
#pragma once

#include <cstddef>

enum class ESide : unsigned char {
  Debit = 0,   // 借方
  Credit = 1,  // 貸方
};

// Both sides in their order, for `for (ESide side : kBothSides)`.
inline constexpr ESide kBothSides[] = {ESide::Debit, ESide::Credit};

// The other side: debit for credit and credit for debit.
constexpr ESide Other(ESide side) { return side == ESide::Debit ? ESide::Credit : ESide::Debit; }

// A side's place where the sides are laid out in order (debit first).
constexpr std::size_t SideOrder(ESide side) { return static_cast<std::size_t>(side); }

// One value per side: TwoSides<Money> sums{debitSum, creditSum}.
template <class T>
struct TwoSides {
  T bySide[2]{};  // debit, credit; reach them through the members below

  constexpr T& operator[](ESide side) { return bySide[SideOrder(side)]; }
  constexpr const T& operator[](ESide side) const { return bySide[SideOrder(side)]; }
  constexpr T& Debit() { return bySide[0]; }
  constexpr const T& Debit() const { return bySide[0]; }
  constexpr T& Credit() { return bySide[1]; }
  constexpr const T& Credit() const { return bySide[1]; }

  constexpr T* begin() { return bySide; }
  constexpr T* end() { return bySide + 2; }
  constexpr const T* begin() const { return bySide; }
  constexpr const T* end() const { return bySide + 2; }

  // Constant where T's == is (a defaulted comparison is constexpr when it can be).
  friend bool operator==(const TwoSides&, const TwoSides&) = default;
};
