// One line of the account file: seven TAB-separated fields, history text,
// alternative input value, kind display name, voucher list flag, household
// list flag, title string, attribute.
#pragma once

#include <QString>

#include "accounts/kamoku_records.h"

// TAB, CR and LF inside a field are written as spaces so that the line keeps
// its shape.
QString KamokuRecStr(const RAKamoku& account);
// False when the attribute field is not a decimal integer (an empty line
// included); error then says why and account is unchanged.
bool ParseKamokuRecStr(const QString& line, RAKamoku& account, QString* error = nullptr);
