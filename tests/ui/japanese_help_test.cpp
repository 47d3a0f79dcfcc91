// The desktop speaks Japanese: Qt's own texts, and the short help page
// that is installed with the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLocale>
#include <QSet>
#include <QTemporaryDir>
#include <QTranslator>
#include <QTreeView>
#include <memory>

#include "support/temp_dir.h"
#include "support/text_literal.h"
#include "ui/help_page.h"
#include "ui/japanese_texts.h"
#include "ui_test_app.h"

// Checks that Qt's own widget texts come out in Japanese and that the installed help page can be
// found and is a Japanese first-steps guide. Each Qt test installs the translations through
// InstallQtJapanese and holds the returned TQtJapanese in a unique_ptr, so the translations are
// removed again when the holder is destroyed; the first test relies on that to show they are
// undone. The file dialog test pumps the event loop because its model fills columns on another
// thread. The help page tests call FindHelpPage on the built program's folder and on a temporary
// installation layout.
TEST(JapaneseTexts, QtsOwnMenusAndButtonsSpeakJapanese) {
  QApplication* app = EnsureApp();
  std::unique_ptr<TQtJapanese> installed(InstallQtJapanese(*app));
  // Without the system catalogue none of the later strings could be translated, so the test stops
  // here with the package hint instead of failing line by line.
  ASSERT_TRUE(installed->HasQtCatalogue()) << "Qt's Japanese translations are missing (qt6-translations-l10n)";
  EXPECT_EQ(QLocale().language(), QLocale::Japanese);
  // The context menu of every text field, and the standard dialog buttons.
  EXPECT_TRUE(QCoreApplication::translate("QLineEdit", "&Copy").contains(S(u"コピー")));
  EXPECT_NE(QCoreApplication::translate("QLineEdit", "Select All"), "Select All");
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), S(u"キャンセル"));
  // The sub-windows' system menu.
  EXPECT_NE(QCoreApplication::translate("QMdiSubWindow", "&Close"), "&Close");
  // What the catalogue lacks or gives twice.
  EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"), S(u"フォルダ"));
  // If Oblique and Italic got the same Japanese name, a family having both styles would list one
  // name twice.
  EXPECT_NE(QCoreApplication::translate("QFontDatabase", "Oblique"),
            QCoreApplication::translate("QFontDatabase", "Italic"));
  // Destroying the holder removes the translators, so the same lookup falls back to the English
  // source text.
  installed.reset();
  EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"), "Folder");
}

TEST(JapaneseTexts, TheFontDialogListsEveryStyleOfAFamilyOnce) {
  std::unique_ptr<TQtJapanese> installed(InstallQtJapanese(*EnsureApp()));
  // Every installed family is checked, so what is tested depends on the machine's fonts; a failure
  // prints the family and its whole style list.
  for (const QString& family : QFontDatabase::families()) {
    const QStringList styles = QFontDatabase::styles(family);
    // The set drops repeated names; if it is smaller than the list, some style name appears more
    // than once.
    EXPECT_EQ(QSet<QString>(styles.begin(), styles.end()).size(), styles.size())
        << family.toStdString() << ": " << styles.join(", ").toStdString();
  }
}

TEST(JapaneseTexts, TheFileDialogTellsFoldersAndDatesInJapanese) {
  std::unique_ptr<TQtJapanese> installed(InstallQtJapanese(*EnsureApp()));
  TestTempDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
  // The time is read before the dialog opens, so the expected date text matches what the model
  // will show for the folder.
  const QDateTime time = QFileInfo(dir.filePath("sub")).lastModified();
  QFileDialog dialog(nullptr, QStringLiteral("t"), dir.path());
  // Only Qt's own dialog has a QTreeView to find and uses Qt's translations.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.show();
  auto* view = dialog.findChild<QTreeView*>();
  ASSERT_NE(view, nullptr);
  QAbstractItemModel* model = view->model();
  // The file system model fills in the type on a thread of its own.
  QModelIndex sub;
  QElapsedTimer waited;
  waited.start();
  // Polls for up to 20 seconds, pumping events in 20 ms slices, until the "sub" row exists and its
  // type column has text.
  while (waited.elapsed() < 20000) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    const QModelIndex root = view->rootIndex();
    // The row is looked up by name on every pass because the model may add rows while it loads.
    for (int r = 0; r < model->rowCount(root); ++r) {
      const QModelIndex name = model->index(r, 0, root);
      if (name.data().toString() == "sub") sub = name;
    }
    if (sub.isValid() && !sub.siblingAtColumn(2).data().toString().isEmpty()) break;
  }
  ASSERT_TRUE(sub.isValid());
  EXPECT_EQ(sub.siblingAtColumn(2).data().toString(), S(u"フォルダ"));
  // The modified column must use the yyyy/MM/dd HH:mm form, compared against the folder's own
  // time.
  EXPECT_EQ(sub.siblingAtColumn(3).data().toString(), time.toString("yyyy/MM/dd HH:mm"));
  EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), S(u"更新日"));
  dialog.hide();
}

TEST(HelpPage, IsBesideTheBuiltProgramAndTellsTheFirstStepsInJapanese) {
  // TALLYO_PROGRAM_DIR is a macro naming the built program's folder; an empty result means no page
  // was found.
  const QString page = FindHelpPage(QStringLiteral(TALLYO_PROGRAM_DIR));
  ASSERT_FALSE(page.isEmpty());
  QFile file(page);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("lang=\"ja\"")));
  for (const char16_t* topic : {u"帳簿をはじめる", u"伝票を入力する", u"保存する", u"ファイルの置き場所",
                                u"伝票フォルダ", u"作業フォルダ", u"全て保存"}) {
    EXPECT_TRUE(text.contains(S(topic))) << S(topic).toStdString();
  }
  // Buttons and menu items are named as the reader sees them, without the
  // access key's marker.
  EXPECT_FALSE(text.contains(QStringLiteral("(&amp;"))) << "an access key marker is shown";
  // Both the HTML-escaped and the raw ampersand are checked, since a caption's access key marker
  // could be written either way.
  EXPECT_FALSE(text.contains(QStringLiteral("(&"))) << "an access key marker is shown";
}

TEST(HelpPage, IsFoundInTheSharedDocumentsOfAnInstallationAndNotInAnEmptyFolder) {
  TestTempDir root;
  ASSERT_TRUE(root.isValid());
  const QString bin = root.filePath("bin");
  ASSERT_TRUE(QDir().mkpath(bin));
  // With no share tree next to bin, the empty path is how a caller learns there is no page.
  EXPECT_TRUE(FindHelpPage(bin).isEmpty());
  ASSERT_TRUE(QDir().mkpath(root.filePath("share/doc/tallyo")));
  QFile page(root.filePath("share/doc/tallyo/README.HTM"));
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.close();
  // The result is compared after cleanPath, so it must be the normalised path of the file just
  // made, even though that file is empty.
  EXPECT_EQ(FindHelpPage(bin), QDir::cleanPath(page.fileName()));
}
