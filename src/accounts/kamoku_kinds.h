// What every account kind means: its display name (also its form in the
// account file and the kind selector) and the properties the rest of the
// program asks about.
#pragma once

#include <QString>

#include "core/types.h"

// Display name of a kind; ekk損益 and EKK_BTM share "(例外)".
QString KKindDispName(EKKind kind);
// The first kind in ordinal order whose display name is the text, or
// EKK_BTM when none is.
EKKind KKindFromDispName(const QString& text);
// The account has opening and current balances.
bool KKindIsZandaka(EKKind kind);
// The account belongs to the household (owner's) side.
bool KKindIsKakei(EKKind kind);
// The kind carries a title string.
bool KKindHasCap(EKKind kind);
// The placeholder title string given to a user account of this kind; empty
// for kinds without a title.
QString KKindDefCap(EKKind kind);
// A user account may be given this kind.
bool KKindSelectable(EKKind kind);
