// The desktop speaks Japanese: Qt's own Japanese translations (standard
// dialogs, the text fields' context menus, the sub-windows' system menus),
// the few texts Qt's catalogue lacks or makes ambiguous (the file dialog's
// "Folder", the font dialog's "Oblique" that it also calls 斜体), the
// Japanese locale for dates and numbers Qt formats itself, and file
// dialogs whose dates read in Japanese whatever the system locale.
#pragma once

#include <QLocale>
#include <QObject>

class QCoreApplication;
class QTranslator;

// What InstallQtJapanese put in place; deleting it takes it all back (the
// tests do, the program keeps it for the whole run).
class TQtJapanese : public QObject {
 public:
  explicit TQtJapanese(QCoreApplication& app);
  ~TQtJapanese() override;
  // Qt's own catalogue was found and installed (false: Qt's texts stay in
  // English apart from the few this program supplies).
  bool HasQtCatalogue() const { return qtCatalogue_ != nullptr; }

 private:
  QTranslator* qtCatalogue_ = nullptr;
  QTranslator* gaps_ = nullptr;
  QObject* fileDialogs_ = nullptr;
  QLocale previousLocale_;
};

// Loads Qt's Japanese catalogue ("qt": qtbase and the other modules) from
// Qt's translations folder and installs it with the program's additions;
// sets the default locale to Japanese. Owned by app.
TQtJapanese* InstallQtJapanese(QCoreApplication& app);
