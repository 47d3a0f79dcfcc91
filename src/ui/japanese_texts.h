// The desktop speaks Japanese: Qt's own Japanese translations (standard
// dialogs, the text fields' context menus, the sub-windows' system menus)
// and the Japanese locale for dates and numbers Qt formats itself.
#pragma once

class QCoreApplication;
class QTranslator;

// Loads Qt's Japanese catalogue from Qt's translations folder and installs
// it (owned by app); sets the default locale to Japanese. Null when the
// catalogue is not there (the texts Qt draws stay in English).
QTranslator* InstallQtJapanese(QCoreApplication& app);
