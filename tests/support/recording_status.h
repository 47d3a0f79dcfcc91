// A status line for tests: keeps every text shown, with its style, in order.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "core/ui_interfaces.h"

class RecordingStatus : public IStatus {
 public:
  void ShowStatus(const QString& text, EStatusStyle style) override {
    texts << text;
    styles << style;
  }
  void ClearStatus() override { ++clears; }
  void clear() {
    texts.clear();
    styles.clear();
  }

  QStringList texts;
  QVector<EStatusStyle> styles;
  int clears = 0;
};
