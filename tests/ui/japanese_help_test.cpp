// The desktop speaks Japanese: Qt's own texts, and the short help page
// that is installed with the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTranslator>

#include "support/temp_dir.h"
#include "support/text_literal.h"
#include "ui/help_page.h"
#include "ui/japanese_texts.h"
#include "ui_test_app.h"

TEST(JapaneseTexts, QtsOwnMenusAndButtonsSpeakJapanese) {
  QApplication* app = EnsureApp();
  QTranslator* installed = InstallQtJapanese(*app);
  ASSERT_NE(installed, nullptr) << "Qt's Japanese translations are missing (qt6-translations-l10n)";
  EXPECT_EQ(QLocale().language(), QLocale::Japanese);
  // The context menu of every text field, and the standard dialog buttons.
  EXPECT_TRUE(QCoreApplication::translate("QLineEdit", "&Copy").contains(S(u"コピー")));
  EXPECT_NE(QCoreApplication::translate("QLineEdit", "Select All"), "Select All");
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), S(u"キャンセル"));
  // The sub-windows' system menu.
  EXPECT_NE(QCoreApplication::translate("QMdiSubWindow", "&Close"), "&Close");
  QCoreApplication::removeTranslator(installed);
  delete installed;
  QLocale::setDefault(QLocale::c());
}

TEST(HelpPage, IsBesideTheBuiltProgramAndTellsTheFirstStepsInJapanese) {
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
}

TEST(HelpPage, IsFoundInTheSharedDocumentsOfAnInstallationAndNotInAnEmptyFolder) {
  TestTempDir root;
  ASSERT_TRUE(root.isValid());
  const QString bin = root.filePath("bin");
  ASSERT_TRUE(QDir().mkpath(bin));
  EXPECT_TRUE(FindHelpPage(bin).isEmpty());
  ASSERT_TRUE(QDir().mkpath(root.filePath("share/doc/tallyo")));
  QFile page(root.filePath("share/doc/tallyo/README.HTM"));
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.close();
  EXPECT_EQ(FindHelpPage(bin), QDir::cleanPath(page.fileName()));
}
