/*
 * Checks a fixed-asset ledger item before it is entered. Hard checks on the item's fields and
 * filled detail lines come first, and the first one that fails ends the check. Soft checks on the
 * account kind and the purchase-cost bounds follow, and the user may confirm past them.
 * CheckDaichoInput sets the order. TChecker turns each failure into an RDaichoCheckResult, hands
 * it to the locate callback before the message shows, and returns it. DaichoCheck parses an item
 * from text and runs the same checks quietly, so every soft failure counts as hard.
 */
#include "assets/ks_check.h"

#include "assets/ks_kinds.h"
#include "assets/ks_list.h"
#include "assets/ks_meisai.h"
#include "storage/den_file.h"

namespace {

const QString kAccountCaption = QStringLiteral("科目");
const QString kGoOnQuestion = QStringLiteral("追加変更を続行しますか?");
// The bounds are in Money units, and a cost passes when min <= cost < limit. For example, 100000
// yen passes and 200000 yen fails the 一括 upper bound, while the 少額 total may reach
// kSyogakuTotalLimit exactly.
constexpr Money kIkkatsuMin = 100000 * kOneYen;
constexpr Money kIkkatsuLimit = 200000 * kOneYen;
constexpr Money kSyogakuMin = 100000 * kOneYen;
constexpr Money kSyogakuLimit = 300000 * kOneYen;
constexpr Money kSyogakuTotalLimit = 3000000 * kOneYen;

class TChecker {
 public:
  TChecker(IPrompt& prompt, bool quiet, const TDaichoLocate& locate)
      : prompt_(prompt), quiet_(quiet), locate_(locate) {}

  // A hard failure sets mbOk to false, notifies locate (when set) before showing an OK-only
  // warning, and hands the result back for the caller to return unchanged.
  RDaichoCheckResult Fail(const QString& message, EDaichoField field, int row = -1, int col = -1) {
    const RDaichoCheckResult result{false, field, row, col, message};
    if (locate_) locate_(result);
    prompt_.ShowMessage(message, mb::OK | mb::IconWarning);
    return result;
  }
  // A failure the user may pass over; true to go on.
  bool GoOn(const QString& message, RDaichoCheckResult& result, EDaichoField field, int row = -1, int col = -1) {
    // The result is filled before the question. On Yes the caller carries on and ends up returning
    // the default result, so only a declined question makes this value the answer.
    result = {false, field, row, col, message};
    if (locate_) locate_(result);
    // Quiet mode offers no choice: the message shows with OK only and the soft failure stops the
    // check.
    if (quiet_) {
      prompt_.ShowMessage(message, mb::OK | mb::IconWarning);
      return false;
    }
    // Any answer other than idYes stops the check.
    return prompt_.ShowMessage(message + QStringLiteral("\r\n") + kGoOnQuestion, mb::YesNo | mb::IconWarning) == idYes;
  }

 private:
  IPrompt& prompt_;
  bool quiet_;
  // This is held by reference, so the callback passed in must outlive the checker;
  // CheckDaichoInput passes its own argument.
  const TDaichoLocate& locate_;
};

// A line counts when it has a date, a remark, or any cell from kscSytSuryo up to KSC_COUNT filled.
// Lines failing this are skipped, so blank grid rows never fail a check.
bool IsFilledLine(const RKMeisai& m) {
  if (m.mtTsukiHi != 0 || IsFilledCell(m.msTekiyo)) return true;
  for (int c = kscSytSuryo; c < KSC_COUNT; ++c) {
    if (IsFilledCell(KSCell(m, EKSCol(c)))) return true;
  }
  return false;
}

}  // namespace

RDaichoCheckResult CheckDaichoInput(const RDaichoInput& input, const TDaichoOps& ops, const TKamokuLst& accounts,
                                    IPrompt& prompt, bool quiet, bool enteringInvalid, const TDaichoLocate& locate) {
  // While an invalid entry is being entered, no check runs and the default result (mbOk true) is
  // returned.
  if (enteringInvalid) return {};
  TChecker c(prompt, quiet, locate);
  const RKoteiShisan& k = input.item;
  if (k.msSKamSyurui.trimmed().isEmpty())
    return c.Fail(kAccountCaption + QStringLiteral("が入力されていません。"), EDaichoField::Account);
  const QString name = k.msShisanMei.trimmed();
  if (name.isEmpty()) return c.Fail(QStringLiteral("資産名が入力されていません。"), EDaichoField::Name);
  TDenID other = input.editedId;
  if (ops.KsisListDupChkShisanMei(name, other))
    return c.Fail(QStringLiteral("資産名が既存の項目と重複しています。"), EDaichoField::Name);
  // A life of 0 counts as not chosen even when the editor flag says it was chosen.
  if (!input.lifeChosen || k.miTaiyoNensu == 0)
    return c.Fail(QStringLiteral("耐用年数が選択されていません。"), EDaichoField::Life);
  // A blank method text counts as not chosen, as for the life.
  if (!input.methodChosen || k.msSyokayuHouhou.trimmed().isEmpty()) {
    return c.Fail(QStringLiteral("償却方法が選択されていません。"), EDaichoField::Method);
  }
  if (input.defShareEmpty)
    return c.Fail(QStringLiteral("事業専用割合の既定値が入力されていません。"), EDaichoField::DefShare);
  if (input.residualEmpty) return c.Fail(QStringLiteral("残存割合が入力されていません。"), EDaichoField::Residual);
  if (input.limitEmpty) return c.Fail(QStringLiteral("償却可能限度額割合が入力されていません。"), EDaichoField::Limit);
  bool anyLine = false;
  // Filled lines are checked in row order, the date before the remark, and the failure carries row
  // and column for focusing. For example, with row 0 blank and row 1 holding only an amount, row 1
  // fails on kscTsukiHi.
  for (int r = 0; r < k.mrKMsi.size(); ++r) {
    const RKMeisai& m = k.mrKMsi[r];
    if (!IsFilledLine(m)) continue;
    anyLine = true;
    if (m.mtTsukiHi == 0)
      return c.Fail(QStringLiteral("日付欄が入力されていません。"), EDaichoField::Line, r, kscTsukiHi);
    if (!IsFilledCell(m.msTekiyo))
      return c.Fail(QStringLiteral("摘要欄が入力されていません。"), EDaichoField::Line, r, kscTekiyo);
  }
  // This fails only when no line is filled at all, and it points at row 0's date cell.
  if (!anyLine) return c.Fail(QStringLiteral("データが1件も入力されていません。"), EDaichoField::Line, 0, kscTsukiHi);

  RDaichoCheckResult result;
  // The account passes only when it is listed and of the other-assets kind; otherwise the user may
  // go on.
  const bool validAccount =
      accounts.IsVldKamoku(k.msSKamSyurui) && accounts.GetKKind(k.msSKamSyurui) == ekkその他の資産;
  if (!validAccount &&
      !c.GoOn(kAccountCaption + QStringLiteral("に未定義科目が指定されています。"), result, EDaichoField::Account)) {
    return result;
  }
  const int method = StrToSHKnd(k.msSyokayuHouhou);
  if (method == ESHIkkatsu) {
    // The last purchase line's acquisition amount is taken as the cost. With no purchase line the
    // cost is 0, which falls below the lower bound and is reported with row -1.
    int purchase = -1;
    for (int r = 0; r < k.mrKMsi.size(); ++r) {
      if (FindKTKndInStr(k.mrKMsi[r].msTekiyo) == EKTKounyuu) purchase = r;
    }
    const Money cost = purchase >= 0 ? KSMoney(k.mrKMsi[purchase].msySytKingaku) : 0;
    // For example, a cost of 150000 yen gives an empty message and no question, while 250000 yen
    // gives the upper-bound message.
    const QString bound = cost < kIkkatsuMin ? QStringLiteral("一括償却資産の取得価格が10万未満に設定されています。")
                          : cost >= kIkkatsuLimit
                              ? QStringLiteral("一括償却資産の取得価格が20万以上に設定されています。")
                              : QString();
    if (!bound.isEmpty() && !c.GoOn(kAccountCaption + bound, result, EDaichoField::Line, purchase, kscSytKingaku))
      return result;
  } else if (method == ESHSyogaku) {
    // Each purchase line is checked on its own against the per-line bounds and added to the total,
    // and the first declined line ends the check. Lines of other kinds neither count nor are
    // checked.
    Money total = 0;
    int lastPurchase = -1;
    for (int r = 0; r < k.mrKMsi.size(); ++r) {
      if (FindKTKndInStr(k.mrKMsi[r].msTekiyo) != EKTKounyuu) continue;
      const Money amount = KSMoney(k.mrKMsi[r].msySytKingaku);
      total += amount;
      lastPurchase = r;
      const QString bound =
          amount < kSyogakuMin ? QStringLiteral("少額減価償却資産の取得価格が10万未満に設定されています。")
          : amount >= kSyogakuLimit ? QStringLiteral("少額減価償却資産の取得価格が30万以上に設定されています。")
                                    : QString();
      if (!bound.isEmpty() && !c.GoOn(kAccountCaption + bound, result, EDaichoField::Line, r, kscSytKingaku))
        return result;
    }
    // The total is reported against the last purchase row. For example, sixteen lines of 200000
    // yen each pass alone, but their 3200000 yen total asks.
    if (total > kSyogakuTotalLimit &&
        !c.GoOn(kAccountCaption + QStringLiteral("一括償却資産の取得価格合計が300万を超えています。"), result,
                EDaichoField::Line, lastPurchase, kscSytKingaku)) {
      return result;
    }
  }
  // This is reached when every hard check passed and every soft one was passed or accepted.
  return {};
}

bool DaichoCheck(TDenID piID, const QString& psKoteis, const TDaichoOps& ops, const TKamokuLst& accounts,
                 IPrompt& prompt, bool invalid) {
  RDaichoInput input;
  // Only the item comes from the text. The other RDaichoInput fields keep their defaults (chosen,
  // not empty), so those flags never fail here.
  TextToKoteiShisan(psKoteis, input.item);
  input.editedId = piID;
  // Quiet mode with no locate callback, so any soft failure answers false without asking.
  return CheckDaichoInput(input, ops, accounts, prompt, true, invalid).mbOk;
}
