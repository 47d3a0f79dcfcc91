// What the voucher list shows of one entry: the column codes with their
// captions, widths and alignment, the screen text of each cell, the coloured
// marks of the state, flag and kind columns, and the hints.
#pragma once

#include <QString>
#include <QVector>
#include <array>

#include "core/sides.h"
#include "core/types.h"

class TKamokuLst;

// The grid has the fixed column 0 and ten data columns.
constexpr int kDenListCols = 11;
// Codes beyond the grid's columns name only search targets.
constexpr int kDenListCaptions = 16;

enum EDenListCode : int {
  edlcFixed = 0,
  edlcState,
  edlcFlag,
  edlcKind,
  edlcDate,
  edlcNo,
  edlcSeiTeki,
  edlcTotal,
  edlcUser,
  edlcDebit,
  edlcCredit,
};

QString DenListCaption(int code);
// The side of the 借方 or 貸方 column (edlcDebit, edlcCredit).
constexpr ESide DenListColumnSide(int code) { return code == edlcDebit ? ESide::Debit : ESide::Credit; }
int DenListDefaultWidth(int code);
// Qt alignment flags of the code's cells (left for the mark columns).
int DenListAlignment(int code);

// "DLDSP_DUP_KAMOKU": how a side with several account names is shown.
enum EDupKamoku : int { edk諸口 = 0, edkEllipsis = 1 };

// The display name of one side: the first name, "(諸口)" or "…" when more.
QString KamokuDispName(const QStringList& names, int dupMode);

// Screen text of codes 4 to 10; empty for the others and for the new-input row.
QString DenListCellText(const RIDDenpyo& e, int code, int dupMode);

// One coloured piece of a mark cell.
struct RMarkPart {
  QString msText;
  quint32 miRgb = 0;  // 0xRRGGBB
  bool mbBold = false;
};
using TMarkParts = QVector<RMarkPart>;

// State marks of the table copy and the drag: "未" while waiting, a red
// bold "エ" for an unreadable voucher, then "イ", "イ削" or "イ未" for the
// three image states.
TMarkParts StateMarks(const RIDDenpyo& e);
// State icons of the grid, left to right: waiting for the user's check
// ("チ") or else unsaved ("未"); an unreadable voucher ("エ") or else one
// not read yet ("・"); then the image mark as in StateMarks.
TMarkParts StateIcons(const RIDDenpyo& e);
// Blue "■" for the flag, green "■" for the mark.
TMarkParts FlagMarks(const RIDDenpyo& e);
// The kind letter in its colour; empty for the new-input row.
TMarkParts KindMarks(const RIDDenpyo& e);
// The same marks as HTML (the table copy and the drag).
QString MarksHtml(const TMarkParts& parts);

// The hint over a state or kind cell; empty elsewhere.
QString DenListHint(const RIDDenpyo& e, int code);

// The order key of a voucher number: 12 < 12a = 12(1) < 12(2) < △12 < 13.
double DenNoSortKey(const QString& number, const QString& redPrefix);
