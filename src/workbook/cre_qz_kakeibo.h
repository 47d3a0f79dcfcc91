// CreQZKakeibo: the household book (家計簿) of the open book, after the
// period dialog, for every chosen entry: "(総合)" for the whole book and
// the input users, each with the vouchers it last changed. Written into
// the family workbook "家計簿.xml" (one sheet per entry) or into one file
// per entry. The outcome is reported through the output's prompt and
// status: an entry that could not be written is reported and the others
// are still written; success only when every entry was written. The book
// is not changed. Single thread.
#pragma once

#include <QStringList>

#include "workbook/cre_qz_aoiro.h"
#include "workbook/cre_qz_kakeibo_data.h"

struct RKakeiboRun {
  RQZPeriod period;
  QStringList entries;    // lcQZKakeiUserLst, in dialog order
  RKakeiboParams params;  // its year and closing texts are taken from period
};

// The entries the dialog offers: "(総合)", then every balance user of the
// book.
QStringList KakeiboEntriesOffered(const TBook& book);

EQZRunResult CreQZKakeibo(TBook& book, TQZOutput& output, const RKakeiboRun& run);
