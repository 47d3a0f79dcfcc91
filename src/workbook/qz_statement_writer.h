// The statement pages of the linkage workbook (workbook mode only; the
// file mode has no statement pages): keeps the form the book uses and
// drops the other, and fills the inputs and tables the program knows.
//
// Template protocol, after every linkage sheet has been written:
//   <!--${StartTag一般用}--> … <!--${EndTag一般用}-->       the general form's sheets
//   <!--${StartTag農業所得用}--> … <!--${EndTag農業所得用}-->  the farm form's sheets
//   <!--${StartTag決算書}--><!--値--> … <!--${EndTag}-->       ${Kt…} inputs filled
//   <!--${StartTag決算書}--><!--表:NAME:MIN--> row <!--${EndTag}-->
//       the row written once per row of table NAME, then blank up to MIN rows
//   <!--${StartTag決算書}--><!--計:NAME--> row <!--${EndTag}-->
//       ${KtRows} = the rows the table NAME took (for its total's formula)
// Placeholders left unfilled become empty text. A workbook without these
// tags is written unchanged. Single thread; the fill must outlive the
// writer.
#pragma once

#include <QHash>
#include <QString>
#include <QVector>

#include "workbook/qz_aoiro_data.h"
#include "workbook/statement_info.h"
#include "workbook/tallyo_read_write.h"

// A table row: placeholder name (without "${}") -> value text.
using TStatementRow = QHash<QString, QString>;

struct RStatementFill {
  EStatementForm form = EStatementForm::General;
  TStatementRow scalars;                          // the ${Kt…} of "値" sections
  QHash<QString, QVector<TStatementRow>> tables;  // by table name
};

// The fill of the book's statement: the information's entries, the blank
// expense lines' captions of both forms and every table.
RStatementFill BuildStatementFill(const RAoiroData& data, const TStatementInfo& info);

// The template states of the statement pages.
enum class EStatementState : quint8 {
  Copy = 4,      // copying up to the next tag of any kind
  Lines = 5,     // looking at each line for a form's tags or a section
  SkipForm = 6,  // dropping the form not kept, up to its end tag
  Section = 7,   // collecting a section
};

class TAORWStatementPages : public TQZStateWriter<EStatementState> {
 public:
  static const QString kSheet;  // the name the run's step goes by

  TAORWStatementPages(TQZOutput& output, const QString& psDName, const RStatementFill& fill);

 protected:
  EStatementState FirstState() override;
  void OnState(EStatementState& state) override;

 private:
  void LineByLine(EStatementState& state);
  void WriteSection();
  QString Filled(QString text, const TStatementRow& row) const;

  const RStatementFill& fill_;
  QString sBuf;
  QString key_;     // the section's key, "値", "表:…" or "計:…"
  QString skipTo_;  // the end tag of a dropped form
  QHash<QString, int> rowsTaken_;
};
