// Summary texts of the workbook outputs, decorated with the voucher number
// and the payer or payee as the settings ask.
#pragma once

#include <QString>

#include "accounts/kamoku_load.h"
#include "core/types.h"
#include "vouchers/denpyo_settings.h"

// The first comma-separated field of a stored setting value; a value in
// double quotes may hold commas.
QString FirstCommaField(const QString& stored);

QString GetTekiyNoStr(const RDenpyoOpsSettings& settings, const QString& psTekiyo, const QString& psNo);
// aite: the counterparty-name lookup (current names only).
QString GetSeiTekiNoStr(const RDenpyoOpsSettings& settings, const KamokuAiteMap& aite, const QString& psTekiyo,
                        const QString& psNo, EDenSyu peDenSyu, const QString& psSKamoku);
