// The table of voucher kinds.
#include "core/den_kind.h"

namespace {

constexpr SKKinds kAllKinds = SKKinds::fromMask((std::uint64_t(1) << EKK_BTM) - 1);

constexpr SKKinds Without(SKKinds set, std::initializer_list<EKKind> kinds) {
  for (EKKind k : kinds) set.exclude(k);
  return set;
}

// 入金: what cash is received for.
constexpr SKKinds kReceiptKinds{ekk売上,     ekk当座預金,     ekk定期預金, ekkその他の預金, ekk売掛金,
                                ekk事業主借, ekk雑収入,       ekk家事消費, ekk事業主現金,   ekk事業主預金,
                                ekk普通預金, ekkその他の資産, ekk未収金,   ekk貸付金,       ekk借入金,
                                ekk前受金,   ekk預り金,       ekk受取手形, ekk支払手形,     ekk有価証券};
// 出金: what cash is paid for.
constexpr SKKinds kPaymentKinds{ekk仕入,         ekk経費,     ekk当座預金,   ekk定期預金,   ekkその他の預金,
                                ekk買掛金,       ekk事業主貸, ekk事業主現金, ekk事業主預金, ekk普通預金,
                                ekkその他の資産, ekk未払金,   ekk貸付金,     ekk借入金,     ekk前払金,
                                ekk預り金,       ekk受取手形, ekk支払手形,   ekk有価証券,   ekk事業主負債};
// 振替: every kind but the opening, closing and inventory ones and the
// allowance's entries; income kinds are never debited, costs never credited.
constexpr SKKinds kTransferKinds =
    Without(kAllKinds, {ekk事業主元入金, ekk損益, ekk棚卸資産, ekk貸倒引当金繰戻, ekk貸倒引当金繰入});
constexpr SKKinds kTransferDebitKinds = Without(kTransferKinds, {ekk売上, ekk事業主借, ekk雑収入, ekk家事消費});
constexpr SKKinds kTransferCreditKinds = Without(kTransferKinds, {ekk仕入, ekk経費, ekk事業主貸});
// 振期末: the closing entries.
constexpr SKKinds kPeriodEndKinds{ekk仕入,         ekk経費,     ekk事業主貸,  ekk事業主借,
                                  ekkその他の資産, ekk棚卸資産, ekk貸倒引当金};
constexpr SKKinds kPeriodEndDebitKinds = [] {
  SKKinds s = kPeriodEndKinds;
  s.include(ekk貸倒引当金繰入);
  return s;
}();
constexpr SKKinds kPeriodEndCreditKinds = [] {
  SKKinds s = kPeriodEndKinds;
  s.include(ekk貸倒引当金繰戻);
  return s;
}();
// 家計: the household cash-like accounts as 収支対象; the rows also take
// the owner's drawings and contributions.
constexpr SKKinds kHouseholdSsiKinds{ekk事業主現金, ekk事業主預金, ekk事業主負債, ekk事業主元入金};
constexpr SKKinds kHouseholdRowKinds{ekk事業主現金,   ekk事業主預金, ekk事業主負債,
                                     ekk事業主元入金, ekk事業主貸,   ekk事業主借};

// 入金, 出金: the entry side's account, the summary, the entry side's amount.
constexpr RDenKind CashKind(EDenSyu kind, const char16_t* name, ESide cashSide, SKKinds accounts) {
  const ESide entry = Other(cashSide);
  return {.kind = kind,
          .name = name,
          .layout = EDenLayout::Cash,
          .cashSide = cashSide,
          .splitsByCash = false,
          .columnCount = 3,
          .columns = {KamokuField(entry), edf摘要, KingakuField(entry)},
          .titles = {u"科目", u"摘要", u"金額"},
          .accountKinds = {accounts, accounts},
          .householdKinds = {}};
}

// 振替, 振期末: the debit amount and account, the summary, the credit
// account and amount.
constexpr RDenKind JournalKind(EDenSyu kind, const char16_t* name, bool splitsByCash, SKKinds debit, SKKinds credit) {
  return {.kind = kind,
          .name = name,
          .layout = EDenLayout::Journal,
          .cashSide = ESide::Debit,
          .splitsByCash = splitsByCash,
          .columnCount = 5,
          .columns = {edf借方金額, edf借方科目, edf摘要, edf貸方科目, edf貸方金額},
          .titles = {u"金額", u"借方科目", u"摘要", u"貸方科目", u"金額"},
          .accountKinds = {debit, credit},
          .householdKinds = {}};
}

// 家計: the summary, the account, 収入 and 支出.
constexpr RDenKind kHouseholdKind = {
    .kind = eds家計,
    .name = u"家計",
    .layout = EDenLayout::Household,
    .cashSide = ESide::Debit,
    .splitsByCash = false,
    .columnCount = 4,
    .columns = {edf摘要, KamokuField(kHouseholdAccountSide), KingakuField(kHouseholdIncomeSide),
                KingakuField(Other(kHouseholdIncomeSide))},
    .titles = {u"摘要", u"科目", u"収入", u"支出"},
    .accountKinds = {kHouseholdRowKinds, kHouseholdRowKinds},
    .householdKinds = kHouseholdSsiKinds};

// A voucher of no known kind: read as a journal, with no grid.
constexpr RDenKind kUnknownKind = {.kind = EDS_BTM,
                                   .name = u"",
                                   .layout = EDenLayout::Journal,
                                   .cashSide = ESide::Debit,
                                   .splitsByCash = true,
                                   .columnCount = 0,
                                   .columns = {},
                                   .titles = {},
                                   .accountKinds = {},
                                   .householdKinds = {}};

// In EDenSyu order, the last for EDS_BTM.
constexpr RDenKind kKinds[] = {
    CashKind(eds入金, u"入金", ESide::Debit, kReceiptKinds),
    CashKind(eds出金, u"出金", ESide::Credit, kPaymentKinds),
    JournalKind(eds振替, u"振替", true, kTransferDebitKinds, kTransferCreditKinds),
    kHouseholdKind,
    JournalKind(eds振期末, u"振期末", false, kPeriodEndDebitKinds, kPeriodEndCreditKinds),
    kUnknownKind,
};
static_assert(std::size(kKinds) == EDS_BTM + 1);

constexpr bool InKindOrder() {
  for (int i = 0; i <= EDS_BTM; ++i) {
    if (kKinds[i].kind != i) return false;
  }
  return true;
}
static_assert(InKindOrder(), "kKinds is indexed by EDenSyu");

}  // namespace

const RDenKind& DenKind(EDenSyu kind) {
  const int i = static_cast<int>(kind);
  return kKinds[i < 0 || i > EDS_BTM ? EDS_BTM : i];
}
