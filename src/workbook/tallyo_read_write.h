// The template engine: a writer object streams a template line by line
// through its state handlers, which copy, hold or replace the lines, into
// an output file. Workbook mode rewrites the family workbook of the output
// folder sheet by sheet; file mode writes one HTML-table ".XLS" per sheet.
//
// Every output file is written under a temporary name beside its final
// name and put in place only once complete (QSaveFile), so a stopped or
// failed run never leaves a half-written file under the final name; with a
// fixed output folder the previous file is kept as ".BAK" at that moment.
// A write failure throws TQZWriteError naming the file and the reason.
//
// Single thread (the user-interface thread); a writer lives for one sheet.
#pragma once

#include <QByteArrayMatcher>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "workbook/qz_output.h"
#include "workbook/qz_row_plan.h"
#include "workbook/xlsx_aside_rows.h"

// Templates are read only as regular files of at most this size (a
// template that is a device or a FIFO, or far too large, is refused: it
// would read without end or wait for ever); the family workbook that
// workbook mode reads back is the program's own, of at most the second.
inline constexpr qint64 kTemplateMaxBytes = qint64(64) << 20;
inline constexpr qint64 kWorkbookMaxBytes = qint64(4) << 30;
// Opens a template (or workbook) file for reading within the bound, or
// throws TQZWriteError naming it and why.
void OpenTemplateFile(QFile& in, const QString& path, qint64 maxBytes = kTemplateMaxBytes);
// A template's whole content, read so.
QByteArray ReadTemplateFile(const QString& path);

// A file could not be read or written: the path and the system's reason.
class TQZWriteError : public std::runtime_error {
 public:
  TQZWriteError(const QString& file, const QString& reason)
      : std::runtime_error(reason.toStdString()), file_(file), reason_(reason) {}
  const QString& File() const { return file_; }
  const QString& Reason() const { return reason_; }

 private:
  QString file_;
  QString reason_;
};

// Esc was pressed while a writer was writing: the writer stops where it
// is and its open output is dropped, never put in place.
class TQZEscaped : public std::runtime_error {
 public:
  TQZEscaped() : std::runtime_error("stopped by Esc") {}
};

// An output file: UTF-8 with a byte-order mark, lines ended by CR LF,
// written to a temporary name and renamed over path by Commit.
class TQZFileWriter {
 public:
  // keepBackup: the file that path names now is kept as ".BAK" on Commit.
  // withBom false: the bytes are written as given (a copied file).
  TQZFileWriter(const QString& path, bool keepBackup, bool withBom = true);
  void WriteBytes(QByteArrayView bytes);
  // Without Commit the temporary file is removed and path left as it was.
  ~TQZFileWriter();
  const QString& Path() const { return path_; }
  // Writes text as it is.
  void Write(const QString& text);
  // Writes text and, unless it already ends with one, a line break.
  void WriteBlock(const QString& text);
  // The bytes not yet written: a writer may append to them directly and
  // then call Flushed, which writes them out once enough have gathered.
  QByteArray& Pending() {
    EndAsideRun();
    return pending_;
  }
  void Flushed();
  void Commit();

  // A workbook written for an .xlsx puts its rows aside (xlsx_aside_rows.h):
  // RowBytes answers the bytes a row is appended to, RowValues where its
  // values go when it is shaped (nullptr: into its bytes), and RowEnded is
  // called after. Rows go to aside once it is set, a stretch of them
  // standing in the file as one marker written before anything else is;
  // without aside they are the pending bytes. aside outlives the writer.
  void SetAside(TAsideRows* aside) { aside_ = aside; }
  QByteArray& RowBytes();
  RQZRowValues* RowValues() { return aside_ != nullptr ? &rowValues_ : nullptr; }
  void RowEnded();

 private:
  void Flush();
  void Fail(const QString& reason);
  void EndAsideRun() {
    if (runStart_ >= 0) WriteAsideMarker();
  }
  void WriteAsideMarker();
  QString path_;
  bool keepBackup_;
  QSaveFile file_;
  QByteArray pending_;
  TAsideRows* aside_ = nullptr;
  qint64 runStart_ = -1;  // where the open stretch of aside rows begins; -1: none
  QByteArray rowText_;    // the shape of the row being put aside
  RQZRowValues rowValues_;
};

// Sheet tags of workbook mode, from "<!--${StartTag*}-->" and
// "<!--${EndTag*}-->" with the sheet name in place of the "*".
QString SheetStartTag(const QString& sheet);
QString SheetEndTag(const QString& sheet);

// A family of books: the workbook it fills in workbook mode and the tags
// that open and close a section of its templates (in file mode also the
// sheet's own tags).
struct RQZFamily {
  QString srcFName;      // the family workbook's file name
  QString sectionStart;  // a line holding it starts a section
  QString sectionEnd;    // a line holding it ends one
};
const RQZFamily& AoiroFamily();    // "QZAOIRO連係.xml", the blue-return linkage workbook
const RQZFamily& ShiwakeFamily();  // "仕訳帳総勘定元帳.xml", the journal books
const RQZFamily& KakeiboFamily();  // "家計簿.xml", the household book
const RQZFamily& HojyoFamily();    // "補助帳簿.xml", the subsidiary books

class TTallyoReadWrite {
 public:
  // The highest state a handler may set.
  static constexpr quint8 kMaxState = 17;

  TTallyoReadWrite(TQZOutput& output, const QString& psDName, const RQZFamily& family);
  virtual ~TTallyoReadWrite();
  TTallyoReadWrite(const TTallyoReadWrite&) = delete;
  TTallyoReadWrite& operator=(const TTallyoReadWrite&) = delete;

  // Streams the template into an output file it opens itself: in file mode
  // template folder + psFN_TPLU8 into lsDName + psFN_XLS; in workbook mode
  // the family workbook of lsDName into itself, between the tags of sheet
  // psTplName. rsFName: the file last handled. A missing template shows
  // "テンプレートファイルが見つかりません:" + path and sets rbErrBrk. Throws
  // TQZWriteError and ETallyoError (a state outside 0-17).
  void ReadWrite(const QString& psFN_TPLU8, const QString& psFN_XLS, const QString& psTplName, bool& rbErrBrk,
                 QString& rsFName);
  // The same without an output file: the writer opens its own (in PostRW or
  // where it meets the sheet end tag).
  void ReadNext(const QString& psFN_TPLU8, const QString& psTplName, bool& rbErrBrk, QString& rsFName);
  // Removes the family workbook of the output folder (a run that wrote
  // nothing); failures are ignored.
  void DeleteWorkbook();

 protected:
  // Resets the buffers and answers the first state.
  virtual quint8 InitRW() { return 0; }
  // The handler of the current line (lsLin) in state `state` (OnStat0 to
  // OnStat17); it may set the next state.
  virtual void OnStat(quint8& state) = 0;
  virtual void EndRW() {}
  // After EndRW; file-mode sectioned writers write their file here.
  virtual void PostRW(bool& rbErrBrk, QString& rsFName) {}
  const RQZFamily& Family() const { return family_; }

  // --- writer patterns -------------------------------------------------------
  bool LineHas(const QString& tag) const { return lsLin.contains(tag); }
  // The patterns take the handler's state, a number or a writer's own
  // state type (TQZStateWriter), and the state that follows the tag.
  // Copy-through: lsLin goes out until it holds tag; then state = next.
  template <class S>
  void CopyThrough(S& state, const QString& tag, std::type_identity_t<S> next) {
    if (LineHas(tag)) {
      state = next;
    } else {
      Write(lsLin);
    }
  }
  // Skip: lines are dropped until tag; then state = next.
  template <class S>
  void SkipTo(S& state, const QString& tag, std::type_identity_t<S> next) {
    if (LineHas(tag)) state = next;
  }
  // Collect: lsLin + CR LF is appended to buffer until the line holds tag
  // (dropped); answers true at the tag.
  bool Collect(QString& buffer, const QString& tag);
  // Writes to the open output (lcFsWk).
  void Write(const QString& block);
  // A row put together as UTF-8 bytes: BeginRow answers the output's
  // pending bytes to append the row to; EndRow ends it with a line break
  // unless it ends with one already, as Write does.
  QByteArray& BeginRow();
  // Where a row plan puts the row's values (TQZRowPlan::AppendTo) while
  // rows are put aside; nullptr otherwise.
  RQZRowValues* RowValues() { return lcFsWk ? lcFsWk->RowValues() : nullptr; }
  void EndRow();
  // Like CopyThrough and SkipTo, but the lines before the tag are passed
  // on as bytes by the engine without reaching the handler (an empty tag:
  // to the end of the file), for as long as the handler stays in the state
  // it was handed. For long stretches of a workbook that a writer leaves
  // as they are.
  template <class S>
  void CopyRaw(S& state, const QString& tag, std::type_identity_t<S> next) {
    if (PassRaw(tag, true)) state = next;
  }
  template <class S>
  void SkipRaw(S& state, const QString& tag, std::type_identity_t<S> next) {
    if (PassRaw(tag, false)) state = next;
  }
  // Printed pages of a generated sheet: the rows written since
  // StartPageCount are counted ("<Row" elements), BreakPage makes the
  // next row written begin a page (not before the sheet's first row),
  // BreakPageAt a row counted from the start, and WithPageBreaks puts the
  // breaks into a workbook sheet's footer before "</WorksheetOptions>" (as
  // <PageBreaks>, which spreadsheet programs print by).
  void StartPageCount();
  int RowsWritten() const { return rowsWritten_; }
  void BreakPage() { BreakPageAt(rowsWritten_); }
  void BreakPageAt(int row);
  QString WithPageBreaks(const QString& footer) const;
  // Opens lcFsWk on path for a writer that opens its own output; the file
  // joins the list of written files.
  void OpenOutput(const QString& path);
  // Puts the open output in place and closes it.
  void CloseOutput();

  bool WorkbookMode() const { return output_.WorkbookMode(); }
  EQZMode Mode() const { return output_.Mode(); }
  QString Esc(const QString& text) const { return EscHtmlText(text, Mode()); }
  TQZOutput& Output() { return output_; }
  // Lets the user's side advance its progress; throws TQZEscaped once Esc
  // has been pressed. Called for every template line and every row written.
  void Step();

  QString lsSrcFName;
  QString lsDName;
  std::unique_ptr<TQZFileWriter> lcFsWk;
  QString lsLin;
  QString lsStartTag;
  QString lsEndTag;

 private:
  // Streams path through the handlers; returns false when it is missing.
  bool Stream(const QString& path, const QString& errorCode);
  void SetTags(const QString& psTplName);
  // Answers true when the line holds tag; else sets the raw rule for the
  // state handed to the handler (and copies the line when copy is set).
  bool PassRaw(const QString& tag, bool copy);
  // Whether the engine passes the line on by itself under the raw rule.
  bool PassedRaw(quint8 state, QByteArrayView line);

  // The raw rule the handler set for the lines after the current one.
  struct RRawRule {
    int state = -1;  // none
    QByteArray tag;
    QByteArrayMatcher matcher;  // finds tag: lines of the workbook are long and full of '<'
    bool copy = false;
  };

  TQZOutput& output_;
  const RQZFamily& family_;
  quint8 handed_ = 0;  // the state the current line was handed over in
  int steps_ = 0;
  int rowsWritten_ = 0;
  std::vector<int> pageBreaks_;
  RRawRule raw_;
  qsizetype rowStart_ = 0;
};

// The four families as base classes of their sheet writers, with the
// family workbook's name and its copying into the output folder.
class TAOReadWrite : public TTallyoReadWrite {
 public:
  TAOReadWrite(TQZOutput& output, const QString& psDName);
  // Workbook mode: copies "$QZAOIRO連係.xml" of the template folder into
  // psDName; a missing template shows the message and sets rbErrBrk.
  static void PreRW(TQZOutput& output, const QString& psDName, bool& rbErrBrk);
  static const QString kSrcFName;
};

class TSWKReadWrite : public TTallyoReadWrite {
 public:
  TSWKReadWrite(TQZOutput& output, const QString& psDName);
  static void PreRW(TQZOutput& output, const QString& psDName, bool& rbErrBrk);
  static const QString kSrcFName;
};

class TQZKReadWrite : public TTallyoReadWrite {
 public:
  TQZKReadWrite(TQZOutput& output, const QString& psDName);
  static void PreRW(TQZOutput& output, const QString& psDName, bool& rbErrBrk);
  static const QString kSrcFName;
};

class THCRReadWrite : public TTallyoReadWrite {
 public:
  THCRReadWrite(TQZOutput& output, const QString& psDName);
  static void PreRW(TQZOutput& output, const QString& psDName, bool& rbErrBrk);
  static const QString kSrcFName;
};

// A sheet writer whose template states are its own scoped enumeration
// EState (over quint8, values 0 to kMaxState): the engine's number becomes
// an EState here and nowhere else, so a writer names its states and cannot
// take another writer's. The family is given as data.
template <class EState>
class TQZStateWriter : public TTallyoReadWrite {
  static_assert(std::is_enum_v<EState> && std::is_same_v<std::underlying_type_t<EState>, quint8>);

 public:
  using TTallyoReadWrite::TTallyoReadWrite;

 protected:
  // Resets the writer's buffers and answers the state of the first line.
  virtual EState FirstState() = 0;
  // The handler of the current line (lsLin); it may set the next state.
  virtual void OnState(EState& state) = 0;

 private:
  quint8 InitRW() final { return static_cast<quint8>(FirstState()); }
  void OnStat(quint8& number) final {
    EState state = static_cast<EState>(number);
    OnState(state);
    number = static_cast<quint8>(state);
  }
};

// PreRW of any family: template folder + "$" + srcFName into psDName.
void PreRWFamily(TQZOutput& output, const QString& srcFName, const QString& psDName, bool& rbErrBrk);
