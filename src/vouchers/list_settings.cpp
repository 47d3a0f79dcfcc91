/*
 * Moves the voucher list's settings between the app settings and the model. Column order is stored
 * as comma-separated codes, and widths as comma-separated code and width pairs. Both are parsed
 * back with validation, and bad text leaves the model unchanged. Loading also reads the filters,
 * sort and undo keys and the duplicate-account mode. Nothing is saved in reference mode, and
 * widths are saved by their own call.
 */
#include "vouchers/list_settings.h"

#include <QStringList>

#include "storage/app_settings.h"
#include "vouchers/list_model.h"

QString ColumnCodesText(const TDenListModel& model) {
  QStringList parts;
  // Display order, e.g. "0,1,2,...,10" for the default layout.
  for (int code : model.ColumnCodes()) parts << QString::number(code);
  return parts.join(QLatin1Char(','));
}

QString ColumnWidthsText(const TDenListModel& model) {
  QStringList parts;
  // Code and width pairs in display order, e.g. "0,w0,1,w1,..." with each code's width.
  for (int code : model.ColumnCodes()) parts << QString::number(code) << QString::number(model.WidthOf(code));
  return parts.join(QLatin1Char(','));
}

void ApplyColumnCodesText(TDenListModel& model, const QString& text) {
  const QStringList parts = text.split(QLatin1Char(','));
  // Exactly eleven integers are needed; SetColumnCodes still rejects a list that is not a valid
  // order.
  if (parts.size() != kDenListCols) return;  // only a complete list is applied
  std::array<int, kDenListCols> codes{};
  for (int i = 0; i < kDenListCols; ++i) {
    bool ok = false;
    codes[i] = parts[i].trimmed().toInt(&ok);
    if (!ok) return;
  }
  model.SetColumnCodes(codes);
}

void ApplyColumnWidthsText(TDenListModel& model, const QString& text) {
  const QStringList parts = text.split(QLatin1Char(','));
  // Each pair is applied on its own; a bad pair is skipped, and an odd last item is ignored.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    bool okCode = false, okWidth = false;
    const int code = parts[i].trimmed().toInt(&okCode);
    const int width = parts[i + 1].trimmed().toInt(&okWidth);
    if (okCode && okWidth && code >= 0 && code < kDenListCols && width >= 0) model.SetWidthOf(code, width);
  }
}

void LoadDenListSettings(const TAppSettings& s, TDenListModel& model) {
  RDenListFilter& f = model.Filter();
  f.miDate = s.Int(QStringLiteral("FILT_DLDATE"));
  // An index outside 0 to 8 turns the date filter off.
  if (f.miDate < 0 || f.miDate >= kDateFilterCount) f.miDate = 0;
  f.mbFlagB = s.Bool(QStringLiteral("FILT_DLFLAGB"));
  f.mbOther = s.Bool(QStringLiteral("FILT_DLOTHER"));
  // Both flag filters on at once turn both off.
  if (f.mbFlagB && f.mbOther) f.mbFlagB = f.mbOther = false;
  f.mbSrch = s.Bool(QStringLiteral("FILT_DLSRCH"));
  f.mbUser = s.Bool(QStringLiteral("FILT_DLUSER"));
  f.msKamoku = s.Str(QStringLiteral("FILT_DLSKAMOMU"));
  model.SetSortKeys(ParseSortKeys(s.Str(QStringLiteral("DLSORTINF"))));
  model.SetUndoSortKeys(ParseSortKeys(s.Str(QStringLiteral("DLUNDOSORTINF"))));
  ApplyColumnCodesText(model, s.Str(QStringLiteral("DSP_CLCLST")));
  ApplyColumnWidthsText(model, s.Str(QStringLiteral("DSP_CLCWIDLST")));
  model.SetDupKamoku(s.Int(QStringLiteral("DLDSP_DUP_KAMOKU")));
}

void SaveDenListSettings(TAppSettings& s, const TDenListModel& model) {
  if (s.ReferenceMode()) return;
  const RDenListFilter& f = model.Filter();
  s.SetInt(QStringLiteral("FILT_DLDATE"), f.miDate);
  s.SetBool(QStringLiteral("FILT_DLFLAGB"), f.mbFlagB);
  s.SetBool(QStringLiteral("FILT_DLOTHER"), f.mbOther);
  s.SetBool(QStringLiteral("FILT_DLSRCH"), f.mbSrch);
  s.SetBool(QStringLiteral("FILT_DLUSER"), f.mbUser);
  // "(無し)" is stored as empty, and an empty text loads as the filter being off.
  s.SetStr(QStringLiteral("FILT_DLSKAMOMU"), f.msKamoku == kNoKamokuItem ? QString() : f.msKamoku);
  s.SetStr(QStringLiteral("DLSORTINF"), SortKeysText(model.SortKeys()));
  s.SetStr(QStringLiteral("DLUNDOSORTINF"), SortKeysText(model.UndoSortKeys()));
  // Widths and the duplicate-account mode are not written here; SaveDenListWidths writes the
  // widths.
  s.SetStr(QStringLiteral("DSP_CLCLST"), ColumnCodesText(model));
}

void SaveDenListWidths(TAppSettings& s, const TDenListModel& model) {
  // Widths obey reference mode the same way.
  if (!s.ReferenceMode()) s.SetStr(QStringLiteral("DSP_CLCWIDLST"), ColumnWidthsText(model));
}
