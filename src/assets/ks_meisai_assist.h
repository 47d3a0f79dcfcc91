// The input assistant of the ledger editor's detail lines: a date, a line
// kind and an amount, shown for the line under the cursor and written into
// a line in one step. The amount goes to the column the kind keeps its
// amount in (purchase amount, depreciation amount or transferred amount;
// a sale takes none, its amount follows from the line above), and the line
// is recomputed as if the user had typed the three cells in turn.
//
// QtCore only; works on the editor's detail model, which it does not own.
#pragma once

#include <QString>

#include "assets/ks_kinds.h"
#include "assets/ks_meisai.h"

class TKSMeisaiModel;

struct RKSAssistInput {
  TDateTime mtTsukiHi = 0;  // 0: the line keeps its date
  EKTKnd meKind = EKT_OTHER;
  QString msAmount;  // a cell text ("250000", "1000000==250000*4"); empty: none
};

// The column an amount of the kind goes to; -1 for a sale or no kind.
int KSAssistAmountColumn(EKTKnd kind);
// What the assistant shows for a line: its date, kind and the amount of
// the kind's column.
RKSAssistInput KSAssistFromLine(const RKMeisai& line);
// Writes the input into row (which must exist): date, kind text, then the
// amount, each through the model so the line is recomputed. Answers false
// when the input names no kind (nothing is written).
bool FillKSLineFromAssist(TKSMeisaiModel& model, int row, const RKSAssistInput& input);
