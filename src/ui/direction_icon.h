// The icons of the past-voucher scan direction ("過去伝票検索方向"): an arrow
// pointing up the voucher list for backward (older vouchers first, the
// default) and down it for forward.
//
// GUI thread only (they paint pixmaps).
#pragma once

#include <QIcon>

QIcon KkdDirectionIcon(bool backward);
