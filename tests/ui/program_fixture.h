// The desktop program on a fresh book in a temporary folder: a voucher
// folder with the default accounts, a work folder, and the settings file
// naming both, so that the settings window accepts them.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "accounts/kamoku_file.h"
#include "storage/app_settings.h"
#include "support/temp_dir.h"
#include "ui/main_window.h"
#include "ui_test_app.h"

class ProgramFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    den_ = tmp_.filePath("den") + "/";
    work_ = tmp_.filePath("work") + "/";
    QDir().mkpath(den_);
    QDir().mkpath(work_);
    WriteDefaultKamokuFile(den_, ekk一般用);
    settings_.SetFolder("DENPYODIR", den_);
    settings_.SetFolder("WORKDIR", work_);
  }
  RResolvedFolders Folders() const {
    RResolvedFolders f;
    f.msDenpyoDir = den_;
    f.msWorkDir = work_;
    f.msInputUserName = UserName();
    f.msCaption = "Tallyo";
    return f;
  }
  // The main window shown and its book opened, as at a start.
  std::unique_ptr<TfrmTallyo> OpenProgram() {
    auto window = std::make_unique<TfrmTallyo>(Folders(), settings_);
    window->show();
    EXPECT_TRUE(window->FirstActivation());
    return window;
  }
  // The settings file as the next start reads it.
  TAppSettings Reloaded() const {
    TAppSettings s(tmp_.path(), "tallyo.INI", UserName(), "pc");
    s.Load();
    return s;
  }
  static QString UserName() { return QString::fromUtf16(u"山田"); }

  QApplication* app_ = EnsureApp();
  TestTempDir tmp_;
  TAppSettings settings_{tmp_.path(), "tallyo.INI", UserName(), "pc"};
  QString den_, work_;
};
