// The built-in chart of accounts for both account types.
#pragma once

#include <QVector>

#include "accounts/kamoku_records.h"

// The 69 built-in rows in their fixed order.
const QVector<RSKamoku>& BuiltinKamokuTable();
