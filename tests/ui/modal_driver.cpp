#include "modal_driver.h"

#include <QApplication>
#include <QPushButton>

#include "ui/bllon_msg.h"

ModalDriver::ModalDriver() {
  timer_.setInterval(5);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
  timer_.start();
}

void ModalDriver::Poll() {
  TfrmBllonMsg* balloon = ShowingModalBllon();
  QWidget* modal = balloon ? balloon : QApplication::activeModalWidget();
  if (!modal) {
    last_ = nullptr;  // a dialog kept for the run may show again
    return;
  }
  if (modal == last_) return;
  last_ = modal;
  if (balloon) balloonTexts << balloon->Text();
  if (!steps_.empty()) {
    TStep step = std::move(steps_.front());
    steps_.pop_front();
    // A step may open the next modal window: it runs outside this timer.
    QTimer::singleShot(0, modal, [step, modal] { step(modal); });
    return;
  }
  if (balloon && !balloon->VisibleButtons().isEmpty()) balloon->VisibleButtons().first()->click();
}
