// Draws every page of the settings window into PNG files under the
// temporary folder, for a look by eye, and checks the drawing for what a
// look would find: captions cut off, controls lying over one another.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>

#include "storage/app_settings.h"
#include "support/temp_dir.h"
#include "ui/bllon_msg.h"
#include "ui/fenk_edit.h"
#include "ui/settings_window.h"
#include "ui_test_app.h"

namespace {

bool Shown(const QWidget* w) { return w->isVisibleTo(w->window()); }

// Captions that do not get the width their text needs.
QStringList ClippedCaptions(QWidget* page) {
  QStringList clipped;
  for (QWidget* w : page->findChildren<QWidget*>()) {
    if (!Shown(w)) continue;
    const bool captioned = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w);
    if (captioned && w->width() < w->sizeHint().width())
      clipped << w->objectName() + ":" + w->property(w->inherits("QComboBox") ? "currentText" : "text").toString();
    if (auto* box = qobject_cast<QGroupBox*>(w); box && box->width() < box->minimumSizeHint().width())
      clipped << box->title();
  }
  return clipped;
}

// Pairs of sibling controls whose rectangles overlap.
QStringList Overlaps(QWidget* page) {
  QStringList found;
  QList<QWidget*> parents = page->findChildren<QWidget*>();
  parents << page;
  for (QWidget* parent : parents) {
    QList<QWidget*> kids;
    for (QObject* o : parent->children())
      if (auto* w = qobject_cast<QWidget*>(o); w && Shown(w) && !w->isWindow()) kids << w;
    for (int i = 0; i < kids.size(); ++i)
      for (int j = i + 1; j < kids.size(); ++j)
        if (kids[i]->geometry().intersects(kids[j]->geometry()) && !kids[i]->inherits("QScrollBar") &&
            !kids[j]->inherits("QScrollBar"))
          found << kids[i]->metaObject()->className() + QStringLiteral(" ") + kids[i]->objectName() + " / " +
                       kids[j]->metaObject()->className() + " " + kids[j]->objectName();
  }
  return found;
}

}  // namespace

TEST(SettingsSnapshot, EveryPageDrawnWhole) {
  EnsureApp();
  TestTempDir dir;
  TAppSettings settings(dir.path(), QStringLiteral("tallyo.INI"), QStringLiteral("yamada"), QStringLiteral("PC1"));
  settings.Load();
  TfrmConfig window(settings, nullptr);
  RConfigOpen open;
  open.msSettingsFolder = dir.path();
  window.Fill(open);
  window.show();
  QApplication::processEvents();
  for (int p = 0; p < window.PageCount(); ++p) {
    const auto page = static_cast<TfrmConfig::EPage>(p);
    window.ShowPage(page);
    QApplication::processEvents();
    const QString file = QDir::temp().filePath(QStringLiteral("tallyo_settings_page%1.png").arg(p));
    EXPECT_TRUE(window.grab().save(file)) << file.toStdString();
    EXPECT_EQ(ClippedCaptions(window.Page(page)), QStringList()) << TfrmConfig::PageCaption(page).toStdString();
    EXPECT_EQ(Overlaps(window.Page(page)), QStringList()) << TfrmConfig::PageCaption(page).toStdString();
  }
}

TEST(SettingsSnapshot, FaultBalloonAtItsControl) {
  EnsureApp();
  TestTempDir dir;
  TAppSettings settings(dir.path(), QStringLiteral("tallyo.INI"), QStringLiteral("yamada"), QStringLiteral("PC1"));
  settings.Load();
  TfrmConfig window(settings, nullptr);
  RConfigOpen open;
  open.msSettingsFolder = dir.path();
  window.Fill(open);
  window.show();
  QApplication::setActiveWindow(&window);
  // No voucher folder: the first check fails at its box.
  EXPECT_FALSE(window.TryAccept());
  TfrmBllonMsg* bllon = CurrentBllon();
  ASSERT_NE(bllon, nullptr);
  auto* box = window.findChild<TFenkEdit*>(QStringLiteral("txtIniDenDir"));
  QImage image = window.grab().toImage();
  QPainter painter(&image);
  const QPoint at = bllon->pos() - window.mapToGlobal(QPoint(0, 0));
  painter.setClipRegion(bllon->mask().translated(at));
  painter.drawPixmap(at, bllon->grab());
  painter.end();
  EXPECT_TRUE(image.save(QDir::temp().filePath(QStringLiteral("tallyo_settings_fault.png"))));
  // The tail's tip (25 pixels in from a side, 4 from the top or the
  // bottom, as the balloon stands) is on the box.
  const QRect boxRect(box->mapToGlobal(QPoint(0, 0)), box->size());
  const int w = bllon->width(), h = bllon->height();
  bool onBox = false;
  for (const QPoint tip : {QPoint(25, 4), QPoint(w - 25, 4), QPoint(25, h - 4), QPoint(w - 25, h - 4)})
    onBox = onBox || boxRect.contains(bllon->pos() + tip);
  EXPECT_TRUE(onBox);
  CloseCurrentBllon();
}
