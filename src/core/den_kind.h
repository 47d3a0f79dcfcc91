// The voucher kinds (伝票種別) described in one place: how the rows of a
// kind stand for journal lines, which side a 入金 or 出金 voucher keeps for
// 現金, the entry grid's columns and titles, which checks a commit runs and
// which account kinds each account field offers.
//
// The descriptors are constant data, read from any thread. Every part of the
// program that depends on a voucher's kind (the entry form, its checks, the
// voucher list's cached columns, the workbook writers, tallyo-cli add) reads
// it here instead of testing the kind itself.
#pragma once

#include <array>
#include <cstddef>

#include "core/sides.h"
#include "core/types.h"

// A field of the entry form: a header field, or a column of a grid row.
enum EDenField : int {
  edf日付,
  edfNo,
  edf収支対象,
  edf摘要,
  edf借方科目,
  edf貸方科目,
  edf借方金額,
  edf貸方金額,
  edfなし,
};
// The account or amount field of a journal side.
constexpr EDenField KamokuField(ESide side) { return side == ESide::Debit ? edf借方科目 : edf貸方科目; }
constexpr EDenField KingakuField(ESide side) { return side == ESide::Debit ? edf借方金額 : edf貸方金額; }

// The title of a journal side: 借方, 貸方.
constexpr const char16_t* SideTitle(ESide side) { return side == ESide::Debit ? u"借方" : u"貸方"; }

// How the grid rows of a kind stand for journal lines.
enum class EDenLayout : unsigned char {
  // 入金, 出金: each row fills one side (the entry side); the other side is
  // 現金, carried by the first line with the total of every row.
  Cash,
  // 振替, 振期末: each row fills both sides.
  Journal,
  // 家計: each row is one account (on the credit side) against the
  // voucher's 収支対象 (on the debit side), with one signed amount:
  // 収入 positive, 支出 negative.
  Household,
};

// In the 家計 grid, the amount column of each side holds income (debit
// column, 収入) or expenditure (credit column, 支出); the row's account is
// in the credit account column.
inline constexpr ESide kHouseholdIncomeSide = ESide::Debit;
inline constexpr ESide kHouseholdAccountSide = ESide::Credit;

// The account kinds an account field offers, as a set.
using SKKinds = EnumSet<EKKind, std::uint64_t>;

constexpr std::size_t kMaxDenGridColumns = 5;

struct RDenKind {
  EDenSyu kind;
  const char16_t* name;  // 入金, 出金, 振替, 家計, 振期末
  EDenLayout layout;
  // Cash layout: the side fixed to 現金 (入金: debit, 出金: credit).
  ESide cashSide;
  // Journal layout: 費用/収益 accounts on both sides ask to split the
  // voucher by cash (the period-end 振替 allows them).
  bool splitsByCash;
  // The grid columns left to right and their titles.
  std::size_t columnCount;
  std::array<EDenField, kMaxDenGridColumns> columns;
  std::array<const char16_t*, kMaxDenGridColumns> titles;
  // The account kinds each side's account field offers (入金, 出金, 家計:
  // the same on both); the 家計 収支対象 field offers householdKinds.
  TwoSides<SKKinds> accountKinds;
  SKKinds householdKinds;

  // A voucher of the business's books: a known kind that is not 家計.
  constexpr bool IsBusiness() const { return kind != EDS_BTM && layout != EDenLayout::Household; }
  constexpr bool HasCashSide() const { return layout == EDenLayout::Cash; }
  // Whether side is the one a 入金/出金 voucher fixes to 現金.
  constexpr bool IsCashSide(ESide side) const { return HasCashSide() && side == cashSide; }
  // The side a 入金/出金 row fills: the one that is not 現金 (入金: the
  // credit side, 出金: the debit side).
  constexpr ESide EntrySide() const { return Other(cashSide); }
  // The account kinds an account field offers (edf借方科目: the debit
  // side's, edf収支対象 in 家計: householdKinds, any other: the credit side's).
  constexpr const SKKinds& OfferedKinds(EDenField field) const {
    if (layout == EDenLayout::Household && field == edf収支対象) return householdKinds;
    return accountKinds[field == edf借方科目 ? ESide::Debit : ESide::Credit];
  }
};

// The descriptor of a kind; an out-of-range kind (EDS_BTM) gets one with
// the journal layout and no columns.
const RDenKind& DenKind(EDenSyu kind);
