#include "ui/japanese_texts.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "ui/japanese_file_dialog.h"

namespace {

// The texts Qt's Japanese catalogue lacks (the file type column says
// "Folder") or gives twice (Italic and Oblique both become 斜体, so the font
// dialog lists 斜体 twice for the generic families). Installed after the
// catalogue, so it is asked first.
class TQtJapaneseGaps : public QTranslator {
 public:
  using QTranslator::QTranslator;
  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                    int /*n*/) const override {
    static const QHash<QByteArray, QString> texts = {
        {"QAbstractFileIconProvider|Folder", QStringLiteral("フォルダ")},
        {"QAbstractFileIconProvider|File Folder", QStringLiteral("フォルダ")},
        {"QAbstractFileIconProvider|File", QStringLiteral("ファイル")},
        {"QAbstractFileIconProvider|Drive", QStringLiteral("ドライブ")},
        {"QAbstractFileIconProvider|Shortcut", QStringLiteral("ショートカット")},
        {"QAbstractFileIconProvider|Alias", QStringLiteral("エイリアス")},
        {"QAbstractFileIconProvider|Unknown", QStringLiteral("不明")},
        {"QFontDatabase|Oblique", QStringLiteral("斜体(オブリーク)")},
    };
    return texts.value(QByteArray(context) + '|' + sourceText);
  }
};

}  // namespace

TQtJapanese::TQtJapanese(QCoreApplication& app) : QObject(&app), previousLocale_(QLocale()) {
  const QLocale japanese(QLocale::Japanese, QLocale::Japan);
  QLocale::setDefault(japanese);
  auto* catalogue = new QTranslator(this);
  if (catalogue->load(japanese, QStringLiteral("qt"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(catalogue);
    qtCatalogue_ = catalogue;
  } else {
    delete catalogue;
  }
  gaps_ = new TQtJapaneseGaps(this);
  QCoreApplication::installTranslator(gaps_);
  fileDialogs_ = InstallJapaneseFileDialogs(*this);
}

TQtJapanese::~TQtJapanese() {
  delete fileDialogs_;
  QCoreApplication::removeTranslator(gaps_);
  if (qtCatalogue_) QCoreApplication::removeTranslator(qtCatalogue_);
  QLocale::setDefault(previousLocale_);
}

TQtJapanese* InstallQtJapanese(QCoreApplication& app) { return new TQtJapanese(app); }
