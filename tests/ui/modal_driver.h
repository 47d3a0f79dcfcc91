// Drives the modal windows a window test opens: each newly shown modal
// window (dialog or modal balloon) is handed to the next scripted step; a
// modal balloon with no step left is answered with its first button.
#pragma once

#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>

class QWidget;

class ModalDriver {
 public:
  using TStep = std::function<void(QWidget* modal)>;
  ModalDriver();
  // The next modal window that shows is given to step.
  void Then(TStep step) { steps_.push_back(std::move(step)); }
  bool Done() const { return steps_.empty(); }
  QStringList balloonTexts;  // every modal balloon seen, in order

 private:
  void Poll();
  QTimer timer_;
  std::deque<TStep> steps_;
  QPointer<QWidget> last_;
};
