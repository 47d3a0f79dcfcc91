// The voucher kinds as the entry window has always shown them: the grid's
// columns and titles, and the side a 入金 or 出金 voucher fixes to 現金.
#include <gtest/gtest.h>

#include "core/den_kind.h"
#include "core/sides.h"
#include "vouchers/den_check.h"
#include "support/text_literal.h"
#include "vouchers/entry_model.h"

namespace {

// A one-row form of the kind with every grid cell filled: 売上 in the
// account cells, 1000 in the amount cells.
RDenForm FilledForm(EDenSyu kind) {
  RDenForm f;
  f.meDenSyu = kind;
  f.rows.resize(1);
  for (EDenField field : DenGridColumns(kind)) {
    const bool account = field == edf借方科目 || field == edf貸方科目;
    DenRowField(f.rows[0], field) = field == edf摘要 ? QStringLiteral("a") : account ? S(u"売上") : "1000";
  }
  return f;
}

// The side of the record's first line that holds 現金, "" when none does.
QString CashSideOf(const RDenpyo& v) {
  if (v.mrMsi.isEmpty()) return {};
  for (ESide side : kBothSides) {
    if (v.mrMsi[0].mrK[side].msSKamoku == S(u"現金")) return QString::fromUtf16(SideTitle(side));
  }
  return {};
}

}  // namespace

TEST(VoucherKinds, ShowTheirGridsAndFixTheCashSideOfReceiptsAndPayments) {
  struct Case {
    EDenSyu kind;
    QVector<EDenField> columns;
    const char16_t* titles;    // joined by '|'
    const char16_t* cashSide;  // where the committed voucher names 現金
  };
  const Case cases[] = {
      {eds入金, {edf貸方科目, edf摘要, edf貸方金額}, u"科目|摘要|金額", u"借方"},
      {eds出金, {edf借方科目, edf摘要, edf借方金額}, u"科目|摘要|金額", u"貸方"},
      {eds振替,
       {edf借方金額, edf借方科目, edf摘要, edf貸方科目, edf貸方金額},
       u"金額|借方科目|摘要|貸方科目|金額",
       u""},
      {eds家計, {edf摘要, edf貸方科目, edf借方金額, edf貸方金額}, u"摘要|科目|収入|支出", u""},
      {eds振期末,
       {edf借方金額, edf借方科目, edf摘要, edf貸方科目, edf貸方金額},
       u"金額|借方科目|摘要|貸方科目|金額",
       u""},
      {EDS_BTM, {}, u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    EXPECT_EQ(DenGridColumns(c.kind), c.columns);
    EXPECT_EQ(DenGridTitles(c.kind).join(u'|'), QString::fromUtf16(c.titles));

    const RDenpyo v = DenFormToDenpyo(FilledForm(c.kind));
    const QString cashSide = CashSideOf(v);
    EXPECT_EQ(cashSide, QString::fromUtf16(c.cashSide));
    // The list's counter account and the journal writers read the same
    // side from the descriptor.
    const RDenKind& kind = DenKind(c.kind);
    EXPECT_EQ(kind.HasCashSide(), !cashSide.isEmpty());
    if (kind.HasCashSide()) {
      EXPECT_EQ(QString::fromUtf16(SideTitle(kind.cashSide)), cashSide);
      EXPECT_EQ(v.mrMsi[0].mrK[kind.EntrySide()], (RKariKashi{S(u"売上"), 1000 * kMoneyScale}));
    }
  }
}
