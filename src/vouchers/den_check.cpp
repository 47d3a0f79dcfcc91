// The entry window's checks and its row-to-record mapping.
#include "vouchers/den_check.h"

#include "balances/balance_lists.h"
#include "core/money_range.h"
#include "core/numbers.h"
#include "core/sides.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Only whitespace counts as no amount, so a cell holding "0" still has an amount; Kakei relies on
// this to tell an explicit zero from an empty cell.
bool Has(const QString& amountText) { return !amountText.trimmed().isEmpty(); }
// Goes through DenCellAmount, so the "==" expression tail of a calculator cell never affects a
// check.
Money Amount(const QString& amountText) { return DenCellAmount(amountText); }

// The label is 農産物 for the agricultural type and 製品 for every other type; the tip asks for {name}
// or {name:quantity} in the summary so that the inventory breakdown can total per item.
QString InventoryTip(EKKType type) {
  const QString label = type == ekk農業所得用 ? QStringLiteral("農産物") : QStringLiteral("製品");
  return QStringLiteral("…明細「摘要」に「{") + label + QStringLiteral("名") + QStringLiteral("}") +
         QStringLiteral("」") + QStringLiteral("または「") + QStringLiteral("{") + label + QStringLiteral("名") +
         QStringLiteral(":") + QStringLiteral("数量") + QStringLiteral("}") + QStringLiteral("」を指定すると、") +
         QStringLiteral("収入金額棚卸高内訳.XLSが") + label + QStringLiteral("別に金額を集計します");
}

QString BillTip() {
  return QStringLiteral("…明細「摘要」に「<") + QStringLiteral("手形番号") + QStringLiteral(">") +
         QStringLiteral("」") + QStringLiteral("または「") + QStringLiteral("<") + QStringLiteral("手形番号") +
         QStringLiteral(":") + QStringLiteral("期日") + QStringLiteral(">") + QStringLiteral("」を指定しないと、") +
         QStringLiteral("受取/支払手形記入帳が正しく作成されません");
}

// Builds the range message from the caller's subject and kMoneyMax as formatted for the grid.
QString TotalRangeText(const QString& what) {
  return what + QStringLiteral("が金額の範囲(±") + FormatMoneyGrid(kMoneyMax) + QStringLiteral(")を超えています。");
}

// Only mbOk is set; kind, row and field keep their defaults of no message, header row and no
// field.
RDenCheck Pass() {
  RDenCheck r;
  r.mbOk = true;
  return r;
}
// Leaves mbOk false. The default kind edmQuestion suits a question the user answered no to; Stop
// passes edmStop.
RDenCheck Fail(int row, EDenField field = edfなし, const QString& message = {}, EDenMsgKind kind = edmQuestion) {
  RDenCheck r;
  r.meKind = kind;
  r.miRow = row;
  r.miField = field;
  r.msMessage = message;
  return r;
}

bool IsOneOf(EKKind kind, std::initializer_list<EKKind> kinds) {
  for (EKKind k : kinds) {
    if (k == kind) return true;
  }
  return false;
}

// The five 事業主 kinds, which Furi refuses on both sides at once.
bool IsHouseholdKind(EKKind k) {
  return IsOneOf(k, {ekk事業主貸, ekk事業主借, ekk事業主現金, ekk事業主預金, ekk事業主負債});
}
// Includes every household kind, so a voucher with 事業主 accounts on both sides also has profit-loss
// kinds on both sides; Furi tests the household case first.
bool IsProfitLossKind(EKKind k) {
  return IsHouseholdKind(k) || IsOneOf(k, {ekk売上, ekk仕入, ekk経費, ekk雑収入, ekk家事消費});
}

// Holds references only: the form is not const because Kakei rewrites amount cells, and locate_
// must outlive the Checker, which the public functions create as a temporary.
class Checker {
 public:
  Checker(RDenForm& form, const TKamokuLst& accounts, EKKType type, IPrompt& prompt, bool checkOnly,
          const TDenCheckLocate& locate)
      : f_(form), acc_(accounts), type_(type), prompt_(prompt), checkOnly_(checkOnly), locate_(locate) {}

  // Every amount and every total of the voucher lies in the money range:
  // a sum that left it would wrap round. Stops at the row where it left.
  RDenCheck Totals() {
    const RDenKind& kind = DenKind(f_.meDenSyu);
    const bool household = kind.layout == EDenLayout::Household;
    // A voucher of no known kind names neither side in the message.
    const bool journal = kind.layout == EDenLayout::Journal && kind.kind != EDS_BTM;
    // Running totals per side; AddMoney refuses to add when the sum would leave the range, which
    // is how a failure is found.
    TwoSides<Money> sums{0, 0};
    Money net = 0;  // household: income less expenditure
    for (int i = 0; i < f_.rows.size(); ++i) {
      for (ESide side : kBothSides) {
        const QString& text = f_.rows[i].msKingaku[side];
        if (!Has(text)) continue;
        const Money amount = Amount(text);
        QString what;
        if (!AddMoney(sums[side], amount)) {
          const bool first = side == ESide::Debit;
          what = household ? (first ? QStringLiteral("収入の合計") : QStringLiteral("支出の合計"))
                 : journal ? (first ? QStringLiteral("借方の合計") : QStringLiteral("貸方の合計"))
                           : QStringLiteral("金額の合計");
        } else if (household && !AddMoney(net, side == kHouseholdIncomeSide ? amount : -amount)) {
          what = QStringLiteral("収入と支出の差引");
        }
        if (!what.isEmpty()) return Stop(TotalRangeText(what), i, KingakuField(side));
      }
    }
    return Pass();
  }

  RDenCheck Run() {
    // Totals runs before any format check, so Furi's and Kakei's plain sums work on totals already
    // known to lie in range.
    if (RDenCheck r = Totals(); !r.mbOk) return r;
    // The journal layout leaves the switch and falls through to Furi.
    switch (DenKind(f_.meDenSyu).layout) {
      case EDenLayout::Cash: return NyuSyu();
      case EDenLayout::Household: return Kakei();
      case EDenLayout::Journal: break;
    }
    return Furi();
  }

 private:
  // The cell is located before the message is shown so that the balloon points at it; the result
  // always has kind edmStop.
  RDenCheck Stop(const QString& message, int row = -1, EDenField field = edfなし) {
    if (locate_) locate_(row, field);
    prompt_.ShowMessage(message, mb::IconWarning);
    return Fail(row, field, message, edmStop);
  }
  // An unlisted account asks whether to go on; false stops.
  bool ListedOrAccepted(const QString& name, int row, EDenField field) {
    // An empty name passes here because the callers have already paired every name with an amount
    // and every amount with a name.
    if (name.trimmed().isEmpty() || acc_.IsVldKamoku(name)) return true;
    const QString text = QStringLiteral("未定義科目が指定されています。");
    if (locate_) locate_(row, field);
    // The voucher-list check asks nothing: it warns and reports a failure.
    if (checkOnly_) {
      prompt_.ShowMessage(text, mb::IconWarning);
      return false;
    }
    // DefButton2 makes No the default, and any answer but Yes stops the commit.
    return prompt_.ShowMessage(text + kCrLf + QStringLiteral("追加変更を続行しますか?"),
                               mb::YesNo | mb::IconWarning | mb::DefButton2) == idYes;
  }
  // Kind is edmStop in check-only mode, where only a warning was shown, and edmQuestion otherwise,
  // where the user answered no.
  RDenCheck Unlisted(int row, EDenField field) {
    return Fail(row, field, QStringLiteral("未定義科目が指定されています。"), checkOnly_ ? edmStop : edmQuestion);
  }
  EKKind Kind(const QString& name) const { return acc_.GetKKind(name); }
  // Matches when the trimmed text or the name acc_.SLS gives for it equals one of the names.
  bool IsName(const QString& name, std::initializer_list<const char16_t*> names) const {
    const QString t = name.trimmed();
    const QString current = acc_.SLS(t);
    for (const char16_t* n : names) {
      if (t == QString::fromUtf16(n) || current == QString::fromUtf16(n)) return true;
    }
    return false;
  }
  // inventory: a one-row inventory voucher, whose summary gets the tip too.
  void AddTips(RDenCheck& r, bool salesTip, bool inventory = false) {
    for (const RDenFormRow& row : f_.rows) {
      for (const QString& name : row.msKamoku) {
        const EKKind k = Kind(name);
        const bool tipped = IsOneOf(k, {ekk売上, ekk仕入, ekk家事消費}) || (inventory && k == ekk棚卸資産);
        if (salesTip && tipped && !row.msTekiyo.contains(u'{')) {
          r.msTip = InventoryTip(type_);
          r.meKind = edmTip;
        }
        if (IsOneOf(k, {ekk受取手形, ekk支払手形}) && !row.msTekiyo.contains(u'<')) {
          r.msTip = BillTip();
          r.meKind = edmTip;
        }
      }
    }
  }

  RDenCheck NyuSyu() {
    // A date of 0 means the date cell was left empty.
    if (f_.mtToriBi == 0) return Stop(QStringLiteral("日付が入力されていません。"), -1, edf日付);
    // Cash formats use only their entry side; the cash side is filled in by DenFormToDenpyo.
    const ESide side = DenKind(f_.meDenSyu).EntrySide();
    bool any = false;
    for (int i = 0; i < f_.rows.size(); ++i) {
      const QString& name = f_.rows[i].msKamoku[side];
      const bool amount = Has(f_.rows[i].msKingaku[side]);
      if (amount && name.trimmed().isEmpty())
        return Stop(QStringLiteral("科目欄が入力されていません。"), i, KamokuField(side));
      if (!amount && !name.trimmed().isEmpty())
        return Stop(QStringLiteral("金額欄が入力されていません。"), i, KingakuField(side));
      // Runs after the pairing checks, so an unlisted name here always has an amount.
      if (!ListedOrAccepted(name, i, KamokuField(side))) return Unlisted(i, KamokuField(side));
      any = any || amount;
    }
    // No row had an amount on the entry side, even if names were typed.
    if (!any) return Stop(QStringLiteral("データが1件も入力されていません。"), -1, KamokuField(side));
    // This second pass runs only after every row passed the cell checks, so cell errors are
    // reported before the format restrictions.
    for (int i = 0; i < f_.rows.size(); ++i) {
      const QString& name = f_.rows[i].msKamoku[side];
      const EDenField field = KamokuField(side);
      if (IsName(name, {u"前期繰越"})) {
        return Stop(QStringLiteral("入金伝票、出金伝票形式で、期首の伝票は作成出来ません(前期繰越)。"), i, field);
      }
      if (IsName(name, {u"事業主元入金", u"元入金"})) {
        return Stop(QStringLiteral("入金伝票、出金伝票形式で、期首の伝票は作成出来ません(元入)。"), i, field);
      }
      if (Kind(name) == ekk棚卸資産)
        return Stop(QStringLiteral("入金伝票、出金伝票形式で、棚卸の伝票は作成出来ません。"), i, field);
    }
    RDenCheck r = Pass();
    AddTips(r, true);
    return r;
  }

  // The opening rule: a capital-like side only in a voucher of one row.
  RDenCheck OpeningRule(int contentRows, bool withSsiKam) {
    struct Rule {
      std::initializer_list<const char16_t*> names;
      const char16_t* text;
    };
    const Rule rules[] = {
        {{u"前期繰越"}, u"期首の伝票では伝票一件に対して明細一行しか指定できません(前期繰越)。"},
        {{u"事業主元入金", u"元入金"}, u"期首の伝票では伝票一件に対して明細一行しか指定できません(元入)。"},
    };
    for (const Rule& rule : rules) {
      // For the household format the 収支対象 field counts as one use of the name.
      int count = withSsiKam && IsName(f_.msKakeiSsiKam, rule.names) ? 1 : 0;
      for (const RDenFormRow& row : f_.rows) {
        for (const QString& name : row.msKamoku) {
          if (IsName(name, rule.names)) ++count;
        }
      }
      // Two uses anywhere stop, as does one use in a voucher with more than one content row; for
      // example, 前期繰越 in one row plus a row with only a summary gives contentRows 2 and stops.
      if (count > 1 || (count == 1 && contentRows > 1)) return Stop(QString::fromUtf16(rule.text), -1, edf借方科目);
    }
    return Pass();
  }

  RDenCheck Furi() {
    if (f_.mtToriBi == 0) return Stop(QStringLiteral("日付が入力されていません。"), -1, edf日付);
    Money debit = 0, credit = 0;
    for (const RDenFormRow& row : f_.rows) {
      debit += Amount(row.msKingaku.Debit());
      credit += Amount(row.msKingaku.Credit());
    }
    // Totals already checked each side's total, so only the balance is compared here.
    if (debit != credit) return Stop(QStringLiteral("借方、貸方の合計が一致しません。"), -1, edf借方金額);
    int contentRows = 0;
    for (int i = 0; i < f_.rows.size(); ++i) {
      const RDenFormRow& row = f_.rows[i];
      for (ESide side : kBothSides) {
        const bool amount = Has(row.msKingaku[side]);
        const bool name = !row.msKamoku[side].trimmed().isEmpty();
        if (amount && !name) return Stop(QStringLiteral("科目欄が入力されていません。"), i, KamokuField(side));
        if (name && !amount) return Stop(QStringLiteral("金額欄が入力されていません。"), i, KingakuField(side));
        if (!ListedOrAccepted(row.msKamoku[side], i, KamokuField(side))) return Unlisted(i, KamokuField(side));
      }
      // A row with only a summary also counts, which matters for the one-row rules below.
      if (row.HasContent()) ++contentRows;
    }
    if (contentRows == 0) return Stop(QStringLiteral("データが1件も入力されていません。"), -1, edf借方金額);
    if (RDenCheck r = OpeningRule(contentRows, false); !r.mbOk) return r;

    int inventoryRows = 0;
    bool sales = false, householdDebit = false, householdCredit = false, plDebit = false, plCredit = false;
    for (const RDenFormRow& row : f_.rows) {
      const EKKind d = Kind(row.msKamoku.Debit()), c = Kind(row.msKamoku.Credit());
      // Counts rows, not sides: a row with 棚卸資産 on both sides counts once.
      if (d == ekk棚卸資産 || c == ekk棚卸資産) ++inventoryRows;
      sales = sales || IsOneOf(d, {ekk売上, ekk家事消費}) || IsOneOf(c, {ekk売上, ekk家事消費});
      householdDebit = householdDebit || IsHouseholdKind(d);
      householdCredit = householdCredit || IsHouseholdKind(c);
      plDebit = plDebit || IsProfitLossKind(d);
      plCredit = plCredit || IsProfitLossKind(c);
    }
    // A single inventory row alone passes; a second inventory row or any other content row stops.
    if (inventoryRows > 0 && (inventoryRows > 1 || contentRows > 1)) {
      return Stop(QStringLiteral("棚卸の伝票では伝票一件に対して明細一行しか指定できません。"), -1, edf借方科目);
    }
    if (inventoryRows > 0 && sales) {
      return Stop(QStringLiteral("棚卸の伝票では売上、家事消費科目は指定できません。"), -1, edf借方科目);
    }
    if (householdDebit && householdCredit) {
      return Stop(
          QStringLiteral("借方、貸方の両方に「事業主」科目が設定されています。\r\n家計簿伝票を使用して下さい。"), -1,
          edf借方科目);
    }
    RDenCheck r = Pass();
    // Only formats marked splitsByCash offer the split, and only when profit-loss kinds appear on
    // both sides.
    if (DenKind(f_.meDenSyu).splitsByCash && plDebit && plCredit) {
      const QString text = QStringLiteral("借方、貸方の両方に費用、収益科目が設定されています。") + kCrLf;
      if (checkOnly_) {
        return Stop(text + QStringLiteral("一旦、現金等に割り振って、伝票を分割する必要があります。"), -1, edf借方科目);
      }
      const QString question = text + QStringLiteral("伝票を現金科目で分割しますか?");
      if (locate_) locate_(-1, edf借方科目);
      // A no answer gives a failure of kind edmQuestion without showing the question again.
      if (prompt_.ShowMessage(question, mb::YesNo | mb::IconWarning) != idYes) return Fail(-1, edf借方科目, question);
      // The caller performs the split with SplitByCash; tips are not added on this path.
      r.mbCashSplit = true;
      return r;
    }
    // The inventory tip is added only for a one-row inventory voucher.
    AddTips(r, true, inventoryRows == 1);
    return r;
  }

  bool HouseholdAllowed(const QString& name) const {
    // Allows household accounts and any account whose kind equals the kind of 前期繰越.
    return acc_.IsKakeiKamoku(name) || Kind(name) == Kind(QStringLiteral("前期繰越"));
  }

  RDenCheck Kakei() {
    const QString notAllowed = QStringLiteral("家計簿に指定できない科目が入力されています。");
    if (f_.mtToriBi == 0) return Stop(QStringLiteral("日付が入力されていません。"), -1, edf日付);
    if (f_.msKakeiSsiKam.trimmed().isEmpty())
      return Stop(QStringLiteral("収支対象欄が入力されていません。"), -1, edf収支対象);
    int contentRows = 0;
    for (int i = 0; i < f_.rows.size(); ++i) {
      RDenFormRow& row = f_.rows[i];
      // These are references into the form, so the clears and rewrites below change the caller's
      // cells.
      QString& income = row.msKingaku[kHouseholdIncomeSide];
      QString& spend = row.msKingaku[Other(kHouseholdIncomeSide)];
      const QString& account = row.msKamoku[kHouseholdAccountSide];
      const bool name = !account.trimmed().isEmpty();
      const bool amount = Has(income) || Has(spend);
      if (amount && !name) return Stop(QStringLiteral("科目欄が入力されていません。"), i, edf貸方科目);
      if (name && !amount) return Stop(QStringLiteral("金額(収入、支出)欄が入力されていません。"), i, edf借方金額);
      // With both cells filled and one of them zero, the zero cell is cleared: income "0" and
      // expenditure "500" leave only the expenditure.
      if (Has(income) && Has(spend)) {
        if (Amount(income) != 0 && Amount(spend) != 0) {
          return Stop(
              QStringLiteral("同一行内に収入、支出両方が入力されています。収入、支出のいずれかにのみ入力して下さい。"),
              i, edf借方金額);
        }
        if (Amount(income) == 0)
          income.clear();
        else
          spend.clear();
      }
      // A negative income moves to expenditure as its absolute value, for example income "-300"
      // becomes expenditure "300", and the check stops so that the user commits again.
      if (Has(income) && Amount(income) < 0) {
        spend = CurrToStr(-Amount(income));
        income.clear();
        return Stop(
            QStringLiteral("収入に入力されているマイナス値を、支出へ転記しました。\r\n再度、追加変更して下さい。"), i,
            edf貸方金額);
      }
      // Zero or negative expenditure moves to income negated: "-200" becomes income "200" and "0"
      // becomes income "0"; it stops as above.
      if (Has(spend) && Amount(spend) <= 0) {
        income = CurrToStr(-Amount(spend));
        spend.clear();
        return Stop(QStringLiteral(
                        "支出に入力されているゼロ、マイナス値を、収入へ値を転記しま。\r\n再度、追加変更して下さい。"),
                    i, edf借方金額);
      }
      // Only listed accounts are checked against the household list; unlisted ones go to the
      // question below.
      if (name && acc_.IsVldKamoku(account) && !HouseholdAllowed(account)) {
        return Stop(notAllowed, i, edf貸方科目);
      }
      if (!ListedOrAccepted(account, i, edf貸方科目)) return Unlisted(i, edf貸方科目);
      if (row.HasContent()) ++contentRows;
    }
    if (contentRows == 0) return Stop(QStringLiteral("データが1件も入力されていません。"), -1, edf貸方科目);
    if (RDenCheck r = OpeningRule(contentRows, true); !r.mbOk) return r;
    // Inventory accounts are refused both in 収支対象 and in any row.
    if (Kind(f_.msKakeiSsiKam) == ekk棚卸資産) return Stop(notAllowed, -1, edf収支対象);
    for (int i = 0; i < f_.rows.size(); ++i) {
      if (Kind(f_.rows[i].msKamoku[kHouseholdAccountSide]) == ekk棚卸資産) return Stop(notAllowed, i, edf貸方科目);
    }
    if (acc_.IsVldKamoku(f_.msKakeiSsiKam)) {
      // Unlike HouseholdAllowed, 収支対象 accepts 前期繰越 only by name, not by kind.
      if (!acc_.IsKakeiKamoku(f_.msKakeiSsiKam) && !IsName(f_.msKakeiSsiKam, {u"前期繰越"})) {
        return Stop(notAllowed, -1, edf収支対象);
      }
    } else if (!ListedOrAccepted(f_.msKakeiSsiKam, -1, edf収支対象)) {
      return Unlisted(-1, edf収支対象);
    }
    return Pass();
  }

  RDenForm& f_;
  const TKamokuLst& acc_;
  EKKType type_;
  IPrompt& prompt_;
  bool checkOnly_;
  const TDenCheckLocate& locate_;
};

}  // namespace

// Only the text before the first "==" is parsed: "1200==1000+200" gives what LenientStrToCurr
// makes of "1200".
Money DenCellAmount(const QString& text) {
  const qsizetype formula = text.indexOf(QStringLiteral("=="));
  return LenientStrToCurr(formula < 0 ? QStringView(text) : QStringView(text).left(formula));
}

// A summary alone is content; 科目 is tested untrimmed while amounts use Has.
bool RDenFormRow::HasContent() const {
  if (!msTekiyo.isEmpty()) return true;
  for (ESide side : kBothSides) {
    if (!msKamoku[side].isEmpty() || Has(msKingaku[side])) return true;
  }
  return false;
}

RDenCheck CheckDenTotals(RDenForm& form, const TKamokuLst& accounts, IPrompt& prompt, const TDenCheckLocate& locate) {
  // Always check-only; the type passed only matters for tips, which Totals never adds.
  return Checker(form, accounts, ekk一般用, prompt, true, locate).Totals();
}

RDenCheck CheckDenForm(RDenForm& form, const TKamokuLst& accounts, EKKType kkType, IPrompt& prompt, bool checkOnly,
                       const TDenCheckLocate& locate) {
  return Checker(form, accounts, kkType, prompt, checkOnly, locate).Run();
}

RDenpyo DenFormToDenpyo(const RDenForm& f, bool keepAllRows) {
  const RDenKind& kind = DenKind(f.meDenSyu);
  RDenpyo v;
  v.meDenSyu = f.meDenSyu;
  v.mtToriBi = f.mtToriBi;
  v.msDenNo = f.msDenNo;
  v.msUpdUName = f.msUpdUName;
  // Rows after the last row with content are dropped even with keepAllRows; blank rows before it
  // are kept only with keepAllRows.
  int last = -1;
  for (int i = 0; i < f.rows.size(); ++i) {
    if (f.rows[i].HasContent()) last = i;
  }
  for (int i = 0; i <= last; ++i) {
    const RDenFormRow& row = f.rows[i];
    RDMeisai m;
    m.msTekiyo = row.msTekiyo;
    const bool anyAmount = Has(row.msKingaku.Debit()) || Has(row.msKingaku.Credit());
    switch (kind.layout) {
      case EDenLayout::Cash: {
        const ESide side = kind.EntrySide();
        // Without keepAllRows, a row with no amount on the entry side is skipped, even when it has
        // a summary.
        if (!keepAllRows && !Has(row.msKingaku[side])) continue;
        m.mrK[side] = {row.msKamoku[side], Amount(row.msKingaku[side])};
        break;
      }
      case EDenLayout::Household: {
        if (!keepAllRows && !anyAmount) continue;
        const QString& income = row.msKingaku[kHouseholdIncomeSide];
        // Income is taken as positive and expenditure negated: expenditure 500 gives -500 on both
        // the 収支対象 debit and the account credit.
        const Money amount = Has(income) ? Amount(income) : -Amount(row.msKingaku[Other(kHouseholdIncomeSide)]);
        m.mrK.Debit() = {f.msKakeiSsiKam, amount};
        m.mrK.Credit() = {row.msKamoku[kHouseholdAccountSide], amount};
        break;
      }
      case EDenLayout::Journal:
        if (!keepAllRows && !anyAmount) continue;
        for (ESide side : kBothSides) m.mrK[side] = {row.msKamoku[side], Amount(row.msKingaku[side])};
        break;
    }
    v.mrMsi.push_back(m);
  }
  if (kind.HasCashSide()) {
    // The first line carries the cash side with the total of every row.
    Money total = 0;
    // Sums the entry side of every kept line: lines of 100 and 250 put 現金 350 on the first line's
    // cash side.
    for (const RDMeisai& m : v.mrMsi) total += m.mrK[kind.EntrySide()].myKingaku;
    // A voucher with no lines gets an empty one so that the cash total still has a line.
    if (v.mrMsi.isEmpty()) v.mrMsi.push_back(RDMeisai{});
    v.mrMsi[0].mrK[kind.cashSide] = {kCashAccount, total};
  }
  return v;
}

// The credit total is used as the cash amount for both halves; a voucher that passed Furi has
// equal debit and credit totals.
RDenpyo SplitByCash(RDenpyo& v, bool parRen) {
  RDenpyo extra = v;
  Money total = 0;
  QVector<RDMeisai> credits, debits;
  for (const RDMeisai& m : v.mrMsi) {
    if (!m.mrK.Credit().msSKamoku.trimmed().isEmpty()) {
      RDMeisai c = m;
      c.mrK.Debit() = {};
      credits << c;
      total += m.mrK.Credit().myKingaku;
    }
    if (!m.mrK.Debit().msSKamoku.trimmed().isEmpty()) {
      RDMeisai d = m;
      d.mrK.Credit() = {};
      debits << d;
    }
  }
  // A half with no lines gets a blank one to carry the 現金 line.
  if (credits.isEmpty()) credits << RDMeisai{};
  if (debits.isEmpty()) debits << RDMeisai{};
  credits[0].mrK.Debit() = {kCashAccount, total};
  debits[0].mrK.Credit() = {kCashAccount, total};
  v.mrMsi = credits;
  extra.mrMsi = debits;
  // Number "12" becomes "12(1)" and "12(2)"; otherwise v keeps "12" and the extra voucher becomes
  // "12a".
  if (parRen) {
    const QString no = v.msDenNo;
    v.msDenNo = no + QStringLiteral("(1)");
    extra.msDenNo = no + QStringLiteral("(2)");
  } else {
    extra.msDenNo += QLatin1Char('a');
  }
  return extra;
}
