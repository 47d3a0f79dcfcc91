// The purchase amount asked for by the automatic writing of depreciation
// lines when the item has no purchase line: "購入金額の入力", one edit of at
// most 255 characters taking an amount or "quantity*unit price".
#pragma once

#include <QDialog>
#include <optional>

class QLineEdit;

class TfrmKSAmount : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmKSAmount(QWidget* parent = nullptr);
  QLineEdit* Edit() const { return txtAmount; }
  // Shows the dialog modally; the text typed, or nothing on cancel.
  static std::optional<QString> Ask(QWidget* parent);

 private:
  QLineEdit* txtAmount = nullptr;
};
