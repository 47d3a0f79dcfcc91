// The book settings file "DEN.INI" of the voucher folder, shared by every
// user of the book.
#pragma once

#include <QString>

#include "core/types.h"

inline const QString kBookSettingsName = QStringLiteral("DEN.INI");
inline const QString kBookSettingsSection = QStringLiteral("GENERAL");

struct RBookSettings {
  EAkaDenGenType meAkaDenGenType = adgt逆仕訳;   // "AKADEN_GENTYPE"
  QString msAkaDenPrefix = QStringLiteral("△");  // "AKADEN_PREFIX"
  EKKType meKKType = ekk一般用;                  // "KK_TYPE"
};

// The settings of the book in voucher folder; defaults for what is missing.
RBookSettings ReadBookSettings(const QString& voucherFolder);
// Writes "KK_TYPE"; false with error filled on failure.
bool WriteBookKKType(const QString& voucherFolder, EKKType type, bool referenceMode, QString* error = nullptr);
