// The short help page (簡易ヘルプ) installed with the program: "README.HTM"
// beside the program, or in the shared documentation folder of an
// installation (../share/doc/tallyo/ from the program's folder).
#pragma once

#include <QString>

inline const QString kHelpPageName = QStringLiteral("README.HTM");

// The help page for a program in programDir; empty when there is none.
QString FindHelpPage(const QString& programDir);
