// The input method's state as a control sees it: open or closed, conversion
// and sentence modes. Platforms without such control get the do-nothing one.
#pragma once

class QWidget;

struct RImeMode {
  bool mbOpen = false;
  int miConversion = 0;
  int miSentence = 0;
  bool operator==(const RImeMode&) const = default;
};

class IImeControl {
 public:
  virtual ~IImeControl() = default;
  virtual RImeMode GetImeMode(QWidget* control) = 0;
  virtual void SetImeMode(QWidget* control, const RImeMode& mode) = 0;
};

class TNullImeControl : public IImeControl {
 public:
  RImeMode GetImeMode(QWidget*) override { return {}; }
  void SetImeMode(QWidget*, const RImeMode&) override {}
};

// The one the controls use; the do-nothing one unless another is set.
IImeControl& ImeControl();
void SetImeControl(IImeControl* control);  // null restores the do-nothing one
