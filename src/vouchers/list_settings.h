// The voucher list's stored settings: filters, sort keys, column order and
// widths, read at start and written back at the end (widths as they change).
#pragma once

#include <QString>

class TAppSettings;
class TDenListModel;

void LoadDenListSettings(const TAppSettings& settings, TDenListModel& model);
// Everything but the widths; nothing in reference mode (the settings keep it).
void SaveDenListSettings(TAppSettings& settings, const TDenListModel& model);
void SaveDenListWidths(TAppSettings& settings, const TDenListModel& model);

// "code,code,..." of the display columns and "code,width,..." of each.
QString ColumnCodesText(const TDenListModel& model);
QString ColumnWidthsText(const TDenListModel& model);
void ApplyColumnCodesText(TDenListModel& model, const QString& text);
void ApplyColumnWidthsText(TDenListModel& model, const QString& text);
