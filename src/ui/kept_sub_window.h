// The frame of a docked child window that lives as long as the program: its
// close button only hides it (the ウィンドウ menu shows it again), so that
// nothing the program holds ever points at a deleted window.
#pragma once

#include <QMdiSubWindow>
#include <functional>

class TKeptSubWindow : public QMdiSubWindow {
  Q_OBJECT

 public:
  explicit TKeptSubWindow(QWidget* parent = nullptr);
  // Shows the window again, unminimised, and makes it the active one.
  void Restore();
  // Asked before the close button hides the window; false keeps it shown.
  void SetHideCheck(std::function<bool()> mayHide) { mayHide_ = std::move(mayHide); }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::function<bool()> mayHide_;
};
