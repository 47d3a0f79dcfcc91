// The detail lines of one ledger item as the editor's grid sees them: 14
// columns (date, kind text, then the amount texts), and the derived cells
// a line keeps consistent — current quantity, purchase amount, transferred
// amount of a sale, the running current amount and the necessary expense.
//
// TKSMeisaiGrid works on an item it does not own (the item being edited);
// it holds no window and may be used headless. Amount cells are texts read
// leniently (a calculator cell "value==expression" counts by its value) and
// written in the canonical money text.
#pragma once

#include <QString>
#include <functional>

#include "assets/ks_kinds.h"
#include "core/types.h"

// The columns of the detail grid.
enum EKSCol : int {
  kscTsukiHi = 0,       // 年月日
  kscTekiyo = 1,        // 摘要 (the kind text)
  kscSytSuryo = 2,      // 取得 数量
  kscSytTanka = 3,      // 取得 単価
  kscSytKingaku = 4,    // 取得 金額
  kscSyokyakuGaku = 5,  // 償却額
  kscRitsu = 6,         // 償却率
  kscIdoSuryo = 7,      // 異動 数量
  kscIdoKingaku = 8,    // 異動 金額
  kscGenSuryo = 9,      // 現在 数量
  kscGenKingaku = 10,   // 現在 金額
  kscSenWariai = 11,    // 事業専用割合
  kscHitsuyoGaku = 12,  // 必要経費算入額
  kscSonota = 13,       // その他
  KSC_COUNT = 14,
};

constexpr Money kOneYen = kMoneyScale;
constexpr int kFullShare = 100;  // percent

// The text cell of a column 1 to 13 (the date of column 0 is not a text).
QString& KSCell(RKMeisai& line, EKSCol col);
const QString& KSCell(const RKMeisai& line, EKSCol col);
// A cell holds something other than blanks.
bool IsFilledCell(const QString& cell);
// The money value of an amount cell; 0 when empty or unreadable.
Money KSMoney(const QString& cell);
// No date or a blank kind text: the line is not stored.
bool IsEmptyKSLine(const RKMeisai& line);
int KSLineYear(const RKMeisai& line);  // 0 without a date

class TKSMeisaiGrid {
 public:
  // Steps of RecalcKSMeisaiLin, to be combined.
  enum ERecalcStep : int {
    rsQuantity = 1,  // current quantity from the purchased quantity
    rsAmount = 2,    // purchase amount from quantity and unit price
    rsSale = 4,      // transferred amount of a sale
    rsRunning = 8,   // running current amounts from the line down
    rsExpense = 16,  // necessary expense (and the same year's extra line)
    rsAll = 31,
  };

  // What an edited line does to the current amounts of the lines below it
  // ("KSRECALC_GENKIN").
  enum ERunningRecalc : int {
    rrNever = 0,      // only the edited line's own current amount
    rrAsk = 1,        // the lines below too, when the question is answered yes
    rrAutomatic = 2,  // the lines below too
  };

  TKSMeisaiGrid(RKoteiShisan& item, int decFract) : item_(item), decFract_(decFract) {}

  // The rule for the lines below an edited line; ask answers the question of
  // rrAsk (true: recalculate them).
  ERunningRecalc RunningRecalc() const { return runningRecalc_; }
  void SetRunningRecalc(ERunningRecalc rule, std::function<bool()> ask) {
    runningRecalc_ = rule;
    askRunning_ = std::move(ask);
  }

  RKoteiShisan& Item() { return item_; }
  const RKoteiShisan& Item() const { return item_; }
  int DecFract() const { return decFract_; }
  void SetDecFract(int mode) { decFract_ = mode; }
  int RowCount() const { return static_cast<int>(item_.mrKMsi.size()); }
  RKMeisai& Line(int row) { return item_.mrKMsi[row]; }
  const RKMeisai& Line(int row) const { return item_.mrKMsi[row]; }
  int Method() const;
  EKTKnd Kind(int row) const;

  // The first other line, top down, of that kind dated in the same
  // calendar year as row; -1 when none.
  int FindSameYearLin(int row, EKTKnd kind) const;
  // The current amount of the nearest line above row that has a kind; 0.
  Money GetPrevGenKingaku(int row) const;

  void RecalcKSMeisaiLin(int row, int steps = rsAll);
  // The running current amounts from row to the last line, or of row alone.
  void RecalcGenKingaku(int row, bool thisLineOnly);

 private:
  void RecalcExpense(int row);
  void SetMoney(int row, EKSCol col, Money value);
  // Whether the lines below row follow an edit of row.
  bool RecalcLinesBelow(int row) const;

  RKoteiShisan& item_;
  int decFract_;
  ERunningRecalc runningRecalc_ = rrAutomatic;
  std::function<bool()> askRunning_;
};
