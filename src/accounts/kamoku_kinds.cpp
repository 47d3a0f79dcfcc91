/*
 * Gives each account kind its fixed properties from one constant table, with one row per ordinal.
 * Every query turns the kind into a row through InfoOf and reads one field of that row.
 * KKindFromDispName goes the other way and searches the table for a display name. Two rows share
 * the name "(例外)". Rows that share a title string use the shared constants.
 */
#include "accounts/kamoku_kinds.h"

#include <array>

namespace {

// One row per kind: display name, whether it has balances, whether it is on the household side,
// the placeholder title and whether a user account may be given this kind.
struct KindInfo {
  const char16_t* dispName;
  bool zandaka;
  bool kakei;
  const char16_t* defCap;  // nullptr: the kind carries no title string
  bool selectable;
};

// Placeholder title shared by the trading kinds; the parts are separated by ":", and the
// counterparty lookup keeps only the text before the first one.
constexpr const char16_t* kShop = u"(店名):(住所):(電話番号)";
constexpr const char16_t* kBank = u"(店名、口座番号等)";

// Indexed by ordinal, EKK_BTM included.
constexpr std::array<KindInfo, EKK_BTM + 1> kKinds{{
    {u"現金", true, false, nullptr, false},
    {u"売上", false, false, kShop, true},
    {u"仕入", false, false, kShop, true},
    {u"経費", false, false, nullptr, true},
    {u"当座預金", true, false, kBank, true},
    {u"定期預金", true, false, kBank, true},
    {u"その他の預金", true, false, kBank, true},
    {u"売掛金", true, false, kShop, true},
    {u"買掛金", true, false, kShop, true},
    {u"事業主貸", false, true, nullptr, true},
    {u"事業主借", false, true, nullptr, false},
    {u"雑収入", false, false, nullptr, false},
    {u"家事消費", false, false, nullptr, false},
    {u"事業主現金", true, true, u"(サイフ、人名等)", true},
    {u"事業主預金", true, true, kBank, true},
    {u"資本金", true, false, nullptr, false},
    {u"事業主元入金", true, true, nullptr, false},
    {u"(例外)", false, false, nullptr, false},
    {u"普通預金", true, false, kBank, true},
    {u"その他の資産", true, false, u"(資産名等)", true},
    {u"棚卸資産", true, false, nullptr, false},
    {u"未収金", true, false, kShop, true},
    {u"未払金", true, false, kShop, true},
    {u"貸付金", true, false, nullptr, false},
    {u"借入金", true, false, nullptr, false},
    {u"前払金", true, false, kShop, true},
    {u"前受金", true, false, kShop, true},
    {u"預り金", true, false, nullptr, false},
    {u"受取手形", true, false, nullptr, false},
    {u"支払手形", true, false, nullptr, false},
    {u"有価証券", true, false, kBank, true},
    {u"事業主負債", true, true, u"(ローン、負債名等)", true},
    {u"貸倒引当金", true, false, nullptr, false},
    {u"貸倒引当金繰戻", false, false, nullptr, false},
    {u"貸倒引当金繰入", false, false, nullptr, false},
    {u"(例外)", false, false, nullptr, false},
}};

// Every query below goes through this one lookup; the row index comes from KKindFromOrdinal.
const KindInfo& InfoOf(EKKind kind) { return kKinds[KKindFromOrdinal(kind)]; }

}  // namespace

QString KKindDispName(EKKind kind) { return QString::fromUtf16(InfoOf(kind).dispName); }

EKKind KKindFromDispName(const QString& text) {
  // The loop stops before EKK_BTM, so the last "(例外)" row is never matched; "(例外)" always yields
  // ordinal 17, the earlier row.
  for (int i = 0; i < EKK_BTM; ++i) {
    // The comparison is exact. A name that differs only in width or spacing is not found and falls
    // through to EKK_BTM.
    if (text == QString::fromUtf16(kKinds[i].dispName)) return static_cast<EKKind>(i);
  }
  return EKK_BTM;
}

bool KKindIsZandaka(EKKind kind) { return InfoOf(kind).zandaka; }
bool KKindIsKakei(EKKind kind) { return InfoOf(kind).kakei; }
// True only for rows with a placeholder; for example 経費 and 資本金 give false.
bool KKindHasCap(EKKind kind) { return InfoOf(kind).defCap != nullptr; }

QString KKindDefCap(EKKind kind) {
  const char16_t* cap = InfoOf(kind).defCap;
  // Kinds without a placeholder give a null QString rather than text.
  return cap ? QString::fromUtf16(cap) : QString();
}

bool KKindSelectable(EKKind kind) { return InfoOf(kind).selectable; }
