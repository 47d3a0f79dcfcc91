// The program settings the voucher operations read. The caller fills them
// from the settings file; the defaults are those the program starts with.
#pragma once

#include <QString>

struct RDenpyoOpsSettings {
  bool mbDenCpySpcToriBi = false;     // "DENCPY_SPCTORIBI": copies undated
  bool mbDenAkaCpySpcToriBi = false;  // "DENAKACPY_SPCTORIBI": red vouchers undated
  int miLodDenSyu = 1;                // "LOD_DEN_SYU"
  int miEscLodDenSyu = 1;             // "ESCLOD_DEN_SYU"
  // Summary decoration in workbook outputs. The two format texts are the
  // stored values; only their first comma-separated field is used.
  bool mbTycAddNo = false;                          // "TYC_ADD_NO"
  int miTycPos = 0;                                 // "TYC_POS": 0 in front, 1 at the end
  QString msTycFmt = QStringLiteral("(%s)");        // "TYC_FMT"
  bool mbTycAddSei = false;                         // "TYC_ADD_SEI"
  int miTycPosAddSei = 0;                           // "TYC_POS_ADD_SEI"
  QString msTycFmtAddSei = QStringLiteral("%s、");  // "TYC_FMT_ADD_SEI"
};
