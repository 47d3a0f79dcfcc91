/*
 * Renders the list's selected rows as HTML table text. A header row gives each display column's
 * caption and width. Each selected entry then becomes one row whose cells come from
 * DenListHtmlCell in display order. Mark columns carry their coloured marks, and text columns are
 * escaped and then wrapped in red, bold-italic or strike tags as the entry requires.
 */
#include "vouchers/list_html.h"

#include "accounts/kamoku_lst.h"
#include "book/book.h"
#include "vouchers/list_model.h"

namespace {
// The fixed, state and flag columns get no align attribute, so their cells open with a bare td.
QString AlignWord(int code) {
  switch (code) {
    case edlcKind:
    case edlcDate: return QStringLiteral("center");
    case edlcNo:
    case edlcTotal: return QStringLiteral("right");
    case edlcSeiTeki:
    case edlcUser:
    case edlcDebit:
    case edlcCredit: return QStringLiteral("left");
    default: return {};
  }
}
}  // namespace

QString DenListHtmlCell(const RIDDenpyo& e, int code, int dupMode, const TKamokuLst& accounts,
                        const QString& redPrefix) {
  // The new-input row gets neither alignment nor any of the decorations below.
  const bool newInput = e.msDLStat.has(sds新入力行);
  QString content;
  switch (code) {
    case edlcState: content = MarksHtml(StateMarks(e)); break;
    case edlcFlag: content = MarksHtml(FlagMarks(e)); break;
    case edlcKind: content = MarksHtml(KindMarks(e)); break;
    case edlcFixed: break;
    default: {
      // The text is escaped before any tag is wrapped round it, so a "<" in a voucher stays
      // literal.
      content = DenListCellText(e, code, dupMode).toHtmlEscaped();
      const bool fixed = !e.mbLI_CanDeleteFlg;
      // Red only for a number that can no longer be deleted and starts with the red-voucher
      // prefix.
      if (code == edlcNo && fixed && !newInput && e.msLI_DenNo.startsWith(redPrefix)) {
        content = QStringLiteral("<font color=\"#FF0000\">") + content + QStringLiteral("</font>");
      }
      if (code == edlcDebit || code == edlcCredit) {
        const QStringList& names = e.msLI_SKamokuLst[DenListColumnSide(code)];
        // Only the side's first account name decides the bold italic, even when the side lists
        // several.
        if (!names.isEmpty() && accounts.IsKakeiKamoku(names.first())) {
          content = QStringLiteral("<i><b>") + content + QStringLiteral("</b></i>");
        }
      }
      // The strike tag is applied last, so it encloses the red and bold-italic tags.
      if (e.mbInvFlg && !newInput) content = QStringLiteral("<strike>") + content + QStringLiteral("</strike>");
    }
  }
  const QString align = newInput ? QString() : AlignWord(code);
  const QString open = align.isEmpty() ? QStringLiteral("<td>") : QStringLiteral("<td align=\"%1\">").arg(align);
  return open + content + QStringLiteral("</td>");
}

QString DenListHtmlRows(const TDenListModel& model, const QString& fixedColor) {
  QString html = QStringLiteral("<tr>");
  for (int col = 0; col < kDenListCols; ++col) {
    const int code = model.CodeAt(col);
    html += QStringLiteral("<th width=\"%1\" bgcolor=\"#%2\">").arg(model.WidthOf(code)).arg(fixedColor.toUpper()) +
            DenListCaption(code).toHtmlEscaped() + QStringLiteral("</th>");
  }
  html += QStringLiteral("</tr>");
  // Book() exists only in a non-const form, and the accounts and settings are reached through it.
  TDenListModel& m = const_cast<TDenListModel&>(model);
  // Selected() keeps view order and leaves out the new-input row, so the rows match the list.
  for (PIDDenpyo e : model.Selected()) {
    html += QStringLiteral("<tr>");
    for (int col = 0; col < kDenListCols; ++col) {
      html += DenListHtmlCell(*e, model.CodeAt(col), model.DupKamoku(), m.Book().Accounts(),
                              m.Book().Settings().msAkaDenPrefix);
    }
    html += QStringLiteral("</tr>");
  }
  return html;
}
