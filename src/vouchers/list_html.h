// The selected rows of the voucher list as an HTML table, the form a drag
// out of the list carries.
#pragma once

#include <QList>
#include <QString>

#include "core/types.h"

class TDenListModel;
class TKamokuLst;

// One cell of an entry for a column code.
QString DenListHtmlCell(const RIDDenpyo& e, int code, int dupMode, const TKamokuLst& accounts,
                        const QString& redPrefix);
// The header row (caption and width of each display column on the fixed
// colour, "RRGGBB") and one row per selected entry, in display order.
QString DenListHtmlRows(const TDenListModel& model, const QString& fixedColor);
