// The two sides of a voucher line (RDMeisai::mrK) and of other two-sided
// records, named instead of the bare indexes 0 and 1.
#pragma once

constexpr int kDebitSide = 0;   // 借方
constexpr int kCreditSide = 1;  // 貸方
constexpr int kSideCount = 2;

// The other side: debit for credit and credit for debit.
constexpr int OtherSide(int side) { return kCreditSide - side; }
