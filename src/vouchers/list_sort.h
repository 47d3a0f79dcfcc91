// The multi-key sort of the voucher list: keys by column code, the header
// click rules, and the stored form of the keys.
#pragma once

#include <QString>
#include <QVector>
#include <vector>

#include "core/types.h"

using TSortKeys = QVector<RIniSortInf>;

// Sorts the view: the new-input row last, then the keys in order, then the
// identifier (creation order in this run).
void SortDenView(std::vector<PIDDenpyo>& view, const TSortKeys& keys, int dupMode, const QString& redPrefix);

// A header click on code: without ctrl the column becomes the only key
// (reversed when it already was one); with ctrl it is reversed in place or
// appended ascending.
TSortKeys HeaderClickKeys(const TSortKeys& keys, int code, bool ctrl);

// The caption with "▲" or "▼" when the code is a key.
QString SortedCaption(const QString& caption, int code, const TSortKeys& keys);

// "code,order,code,order..." and back; malformed pairs are skipped.
QString SortKeysText(const TSortKeys& keys);
TSortKeys ParseSortKeys(const QString& text);
