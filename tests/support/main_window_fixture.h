// A main window on a fresh book in a temporary folder, for the window tests,
// and a helper that answers the modal balloons as they appear.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>
#include <memory>

#include "accounts/kamoku_file.h"
#include "book/folders.h"
#include "storage/app_settings.h"
#include "ui/bllon_msg.h"
#include "ui/main_window.h"
#include "ui/settings_window.h"
#include "ui/ui_test_app.h"

// Answers every modal balloon as it appears: with the next scripted button
// (by the start of its text), else with its first button; records the texts.
class TBalloonAnswers {
 public:
  TBalloonAnswers() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }
  void Then(const QString& buttonPrefix) { script_.push_back(buttonPrefix); }
  QStringList texts;
  bool settingsOpened = false;

 private:
  void Poll() {
    // The settings window is cancelled (closed) whenever it opens.
    if (auto* config = qobject_cast<TfrmConfig*>(QApplication::activeModalWidget())) {
      settingsOpened = true;
      config->reject();
      return;
    }
    TfrmBllonMsg* b = ShowingModalBllon();
    if (!b || b == last_) return;
    last_ = b;
    texts << b->Text();
    const QString want = script_.empty() ? QString() : script_.front();
    if (!script_.empty()) script_.pop_front();
    for (QPushButton* button : b->VisibleButtons()) {
      if (want.isEmpty() || button->text().startsWith(want)) {
        button->click();
        return;
      }
    }
  }
  QTimer timer_;
  std::deque<QString> script_;
  // Guarded: a later balloon may be made at the address of a deleted one.
  QPointer<TfrmBllonMsg> last_;
};

// A book with the default accounts; Open() shows the main window on it.
class MainWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    den_ = tmp_.filePath("den") + "/";
    work_ = tmp_.filePath("work") + "/";
    ASSERT_TRUE(QDir().mkpath(den_));
    ASSERT_TRUE(QDir().mkpath(work_));
    WriteDefaultKamokuFile(den_, ekk一般用);
    settings_ = std::make_unique<TAppSettings>(tmp_.path(), "tallyo.INI", QString::fromUtf16(u"山田"), "pc");
  }
  RResolvedFolders Folders() const {
    RResolvedFolders f;
    f.msDenpyoDir = den_;
    f.msWorkDir = work_;
    f.msInputUserName = QString::fromUtf16(u"山田");
    f.msCaption = "Tallyo";
    return f;
  }
  // A shown main window with the book opened.
  std::unique_ptr<TfrmTallyo> Open() {
    auto window = std::make_unique<TfrmTallyo>(Folders(), *settings_);
    window->show();
    EXPECT_TRUE(window->FirstActivation());
    return window;
  }

  QApplication* app_ = EnsureApp();
  QTemporaryDir tmp_;
  std::unique_ptr<TAppSettings> settings_;
  QString den_, work_;
};
