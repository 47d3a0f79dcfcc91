// A framed group of radio buttons answering one value, as the option groups
// of the settings window use it: the items are numbered 0, 1, ... unless
// other values are given.
#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

class TRadioGroup : public QGroupBox {
  Q_OBJECT

 public:
  TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr,
              const QList<int>& values = {}, bool horizontal = false);

  int Value() const;  // -1 when none is chosen
  void SetValue(int value);
  int ItemIndex() const;
  QRadioButton* Button(int index) const;
  int Count() const;

 signals:
  void Changed();

 private:
  QButtonGroup* lcGroup;
  QList<int> lcValues;
};
