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
  // "KS_KAJI_JIGYONUSHIKASHI": the ledger's depreciation vouchers debit the
  // private share (the part beyond the business-use share) to a household
  // account instead of leaving that line's account blank. Off when the key
  // is missing (books made before it); a new book is made with it on.
  bool mbKsKajiKashi = false;
};

// The settings of the book in voucher folder; defaults for what is missing.
RBookSettings ReadBookSettings(const QString& voucherFolder);
// Writes "KK_TYPE"; false with error filled on failure.
// Writes "KS_KAJI_JIGYONUSHIKASHI"; false with error filled on failure.
bool WriteBookKsKajiKashi(const QString& voucherFolder, bool on, bool referenceMode, QString* error = nullptr);
bool WriteBookKKType(const QString& voucherFolder, EKKType type, bool referenceMode, QString* error = nullptr);
