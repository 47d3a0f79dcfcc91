/*
 * Reads the book's settings from the shared settings file of the voucher folder and writes two of
 * them back, one key per call. Each stored integer is mapped onto its enum or flag, so any value
 * the code does not expect falls back to the default.
 */
#include "storage/book_settings.h"

#include "platform/profile_file.h"

namespace {
const QString kKsKajiKashiKey = QStringLiteral("KS_KAJI_JIGYONUSHIKASHI");
}  // namespace

RBookSettings ReadBookSettings(const QString& voucherFolder) {
  const TProfileFile ini(voucherFolder, kBookSettingsName, true);
  RBookSettings s;
  const int akaden = ini.ReadInteger(kBookSettingsSection, QStringLiteral("AKADEN_GENTYPE"), 0);
  // Only 1 chooses the minus-value form; 0, a missing key or any other number such as 2 gives the
  // reversed-entry form.
  s.meAkaDenGenType = akaden == 1 ? adgtマイナス値 : adgt逆仕訳;
  s.msAkaDenPrefix = ini.ReadString(kBookSettingsSection, QStringLiteral("AKADEN_PREFIX"), QStringLiteral("△"));
  s.meKKType = ini.ReadInteger(kBookSettingsSection, QStringLiteral("KK_TYPE"), 0) == 1 ? ekk農業所得用 : ekk一般用;
  s.mbKsKajiKashi = ini.ReadInteger(kBookSettingsSection, kKsKajiKashiKey, 0) != 0;
  return s;
}

bool WriteBookKKType(const QString& voucherFolder, EKKType type, bool referenceMode, QString* error) {
  TProfileFile ini(voucherFolder, kBookSettingsName, referenceMode);
  // The enum's underlying value is written, and the reader maps only 1 back to the agricultural
  // kind, so the value read back depends on this cast and that comparison together.
  if (ini.WriteInteger(kBookSettingsSection, QStringLiteral("KK_TYPE"), static_cast<int>(type))) return true;
  if (error) *error = ini.LastError();
  return false;
}

bool WriteBookKsKajiKashi(const QString& voucherFolder, bool on, bool referenceMode, QString* error) {
  TProfileFile ini(voucherFolder, kBookSettingsName, referenceMode);
  if (ini.WriteInteger(kBookSettingsSection, kKsKajiKashiKey, on ? 1 : 0)) return true;
  if (error) *error = ini.LastError();
  return false;
}
