// The drop marker: a red frame drawn around a field that a drop changed.
// It sits over the field's parent, follows the field when the layout moves
// or resizes it, and lets every mouse event through to what lies beneath.
//
// User-interface thread only. The field's parent owns the marker (Qt
// parent); the marker forgets the field when the field goes.
#pragma once

#include <QPointer>
#include <QWidget>

class TDropMarker : public QWidget {
  Q_OBJECT

 public:
  // field: the marked control; it must have a parent widget.
  explicit TDropMarker(QWidget* field);
  QWidget* Field() const { return lcField; }
  // Shows the frame (over the field) or hides it.
  void SetMarked(bool marked);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void FollowField();

  QPointer<QWidget> lcField;
};
