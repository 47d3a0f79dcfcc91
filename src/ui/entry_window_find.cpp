// The entry window's side of a search: a balloon at the field where the
// voucher the search found holds the match.
#include <QLabel>
#include <QPushButton>

#include "core/den_kind.h"
#include "ui/bllon_msg.h"
#include "ui/entry_window.h"
#include "ui/fenk_combo.h"
#include "ui/fenk_date_edit.h"
#include "ui/fenk_edit.h"
#include "vouchers/entry_model.h"
#include "vouchers/list_columns.h"
#include "vouchers/search_match.h"

// Shows a balloon at the place in the shown voucher where a search match lies, c naming the
// matched list or search column and i the grid row. Header columns point at their widgets, and
// account columns point at the grid cell through Locate and lcAnchor or, on a cash side that has
// no cell, name that side in the text.
void TfrmSubDenpyo::DenpyoFindDlgB(int c, int i) {
  const QString found = QStringLiteral("見つかりました。");
  const EDenSyu format = lcModel.Format();
  QWidget* owner = this;
  QString text = found;
  // Locate moves lcAnchor over the cell of row i, so the anchor owns the balloon.
  auto cell = [this, i](EDenField field) {
    Locate(i, field);
    return static_cast<QWidget*>(lcAnchor);
  };
  const bool debit = c == edlcDebit || c == estDebitKind;
  const bool credit = c == edlcCredit || c == estCreditKind;
  switch (c) {
    case edlcKind: owner = lcTitle; break;
    case edlcDate: owner = lcDate; break;
    case edlcNo: owner = lcNo; break;
    case edlcTotal: owner = lcTotal; break;
    case edlcUser: owner = lcUser; break;
    case estImage:
      if (lcBtnImg->isVisible()) owner = lcBtnImg;
      text = found + QStringLiteral("(伝票イメージファイル名)");
      break;
    case edlcSeiTeki:
      text = DenKind(format).HasCashSide()
                 ? found + QStringLiteral("(") + lcAiteCap->text() + QStringLiteral("、摘要欄)")
                 : found + QStringLiteral("(摘要欄)");
      break;
    default: {
      // Other columns keep the window as owner and the plain text.
      if (!debit && !credit) break;
      const RDenKind& kind = DenKind(format);
      const ESide side = debit ? ESide::Debit : ESide::Credit;
      if (kind.HasCashSide()) {
        // The cash side has no cell: the balloon names it.
        if (kind.IsCashSide(side))
          text = found + QStringLiteral("(") + QString::fromUtf16(SideTitle(side)) + QStringLiteral("科目:現金)");
        else
          owner = cell(KamokuField(side));
      } else if (kind.layout == EDenLayout::Household) {
        // In the household layout the debit side is shown in lcSsi, not the grid.
        owner = debit ? static_cast<QWidget*>(lcSsi) : cell(edf貸方科目);
      } else if (kind.kind != EDS_BTM) {
        owner = cell(KamokuField(side));
      }
      break;
    }
  }
  ShowBllonMsg(owner, text, mb::NonModal | mb::IconInformation);
}
