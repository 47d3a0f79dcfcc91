/*
 * Converts between a detail line and the assistant's date, kind and amount, picking the amount
 * column from the kind. Filling a row writes each cell through the model's setData, so each write
 * recomputes the line.
 */
#include "assets/ks_meisai_assist.h"

#include "assets/ks_meisai_model.h"
#include "core/dates.h"

// EKTSyokyaku and EKTWarimashi both map to kscSyokyakuGaku, so the assistant shows and fills that
// one column for either kind.
int KSAssistAmountColumn(EKTKnd kind) {
  switch (kind) {
    case EKTKounyuu: return kscSytKingaku;
    case EKTSyokyaku:
    case EKTWarimashi: return kscSyokyakuGaku;
    case EKTIdo: return kscIdoKingaku;
    default: return -1;
  }
}

// The kind is found by searching the line's summary text; when that kind has no amount column,
// msAmount stays empty.
RKSAssistInput KSAssistFromLine(const RKMeisai& line) {
  RKSAssistInput in;
  in.mtTsukiHi = line.mtTsukiHi;
  in.meKind = FindKTKndInStr(line.msTekiyo);
  const int col = KSAssistAmountColumn(in.meKind);
  if (col >= 0) in.msAmount = KSCell(line, EKSCol(col));
  return in;
}

// The kind is written before the amount. A summary edit recomputes the whole line (rsAll), and
// writing the amount last keeps it from being followed by that full recomputation.
bool FillKSLineFromAssist(TKSMeisaiModel& model, int row, const RKSAssistInput& input) {
  if (input.meKind == EKT_OTHER || row < 0 || row >= model.rowCount()) return false;
  if (input.mtTsukiHi != 0) model.setData(model.index(row, kscTsukiHi), DateToStrYMD(input.mtTsukiHi));
  model.setData(model.index(row, kscTekiyo), KTKndToStr(input.meKind));
  const int col = KSAssistAmountColumn(input.meKind);
  if (col >= 0 && IsFilledCell(input.msAmount)) model.setData(model.index(row, col), input.msAmount);
  return true;
}
