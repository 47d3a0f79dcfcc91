/*
 * Builds a group box of radio buttons whose button ids are their item positions, and maps between
 * those positions and values the caller gives. Changed fires only for the button turned on, so
 * switching choices signals once.
 */
#include "ui/radio_group.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QRadioButton>

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent, const QList<int>& values,
                         bool horizontal)
    : QGroupBox(caption, parent), lcGroup(new QButtonGroup(this)), lcValues(values) {
  QBoxLayout* layout = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(this)) : new QVBoxLayout(this);
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    lcGroup->addButton(button, i);
    layout->addWidget(button);
    // Items beyond the given values take their own index as value: values {5} with three items
    // give {5, 1, 2}.
    if (lcValues.size() <= i) lcValues.append(i);
  }
  if (horizontal) layout->addStretch();
  connect(lcGroup, &QButtonGroup::idToggled, this, [this](int, bool on) {
    if (on) emit Changed();
  });
}

int TRadioGroup::ItemIndex() const { return lcGroup->checkedId(); }

int TRadioGroup::Value() const {
  const int index = ItemIndex();
  return index < 0 ? -1 : lcValues.value(index, -1);
}

void TRadioGroup::SetValue(int value) {
  const int index = lcValues.indexOf(value);
  // A value not in the list leaves the choice as it was. With duplicate values, the first matching
  // button is chosen.
  if (index >= 0) lcGroup->button(index)->setChecked(true);
}

QRadioButton* TRadioGroup::Button(int index) const { return qobject_cast<QRadioButton*>(lcGroup->button(index)); }

int TRadioGroup::Count() const { return lcGroup->buttons().size(); }
