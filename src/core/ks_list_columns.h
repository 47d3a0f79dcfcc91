// The columns of a ledger item's list row (RKsis::maTmpKL): the rows of the
// blue-return depreciation statement as the ledger window lists them, 0
// being the row header. The texts are filled by the fixed-asset module;
// the ledger search reads them.
#pragma once

enum EKLCol : int {
  klcState = 1,      // 状態
  klcBango = 2,      // 番号
  klcName = 3,       // 名称
  klcQuantity = 4,   // 面積又は数量
  klcAcquired = 5,   // 取得年月
  klcCost = 6,       // [イ] 取得価格
  klcGuarantee = 7,  // (償却保証額)
  klcBasis = 8,      // [ロ] 償却の基礎になる金額
  klcMethod = 9,     // 償却方法
  klcLife = 10,      // 耐用年数
  klcRate = 11,      // [ハ] 償却率又は改訂償却率
  klcMonths = 12,    // [ニ] 本年中の償却期間
  klcOrdinary = 13,  // [ホ] 本年分の普通償却費
  klcExtra = 14,     // [ヘ] 割増(特別)償却費
  klcTotal = 15,     // [ト] 本年分の償却費合計
  klcShare = 16,     // [チ] 事業専用割合
  klcExpense = 17,   // [リ] 本年分の必要経費算入額
  klcBalance = 18,   // [ヌ] 未償却残高
  klcRemarks = 19,   // 摘要
  KLC_COUNT = 20,
};
