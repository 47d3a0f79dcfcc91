/*
 * Streams a template or workbook line by line through the state machine of TTallyoReadWrite, whose
 * handlers InitRW, OnStat and EndRW write through TQZFileWriter. The writer gathers output in
 * memory, writes it out in pieces of about 1 MiB and finishes the target only in Commit. When an
 * aside store is attached, row bytes are handed to the store row by row instead. PassRaw and
 * PassedRaw let a handler skip or copy a run of lines as raw bytes without decoding them. Each
 * family class binds a workbook file name and its section tags, and PreRWFamily first copies the
 * workbook template into the output folder so ReadWrite can rewrite it in place.
 */
#include "workbook/tallyo_read_write.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>

#include "core/file_util.h"
#include "core/link_guard.h"
#include "core/tallyo_error.h"

namespace {

const QString kUnit = QStringLiteral("CreateQZAOIRORelFile");
const QByteArray kBom("\xEF\xBB\xBF");
// Templates and workbooks are read in blocks of this many bytes.
constexpr qint64 kReadBlock = 1 << 20;
// Output is gathered in memory and written in pieces of about this size.
constexpr qsizetype kFlushBytes = 1 << 20;
const QByteArray kLineBreak("\r\n");
// The start of a row of a workbook sheet, and the end of a sheet's options.
const QString kRowStart = QStringLiteral("<Row");
// The same start text as bytes, for counting rows in output that is already UTF-8.
const QByteArray kRowStartBytes("<Row");
const QString kOptionsEnd = QStringLiteral("</WorksheetOptions>");

}  // namespace

void OpenTemplateFile(QFile& in, const QString& path, qint64 maxBytes) {
  QString error;
  if (!OpenRegularFileForRead(in, path, maxBytes, &error)) throw TQZWriteError(path, error);
}

QByteArray ReadTemplateFile(const QString& path) {
  QFile in(path);
  OpenTemplateFile(in, path);
  // One byte more than the limit is requested, so an oversize file is reported as too large
  // instead of being read cut short.
  QByteArray bytes = in.read(kTemplateMaxBytes + 1);
  if (in.error() != QFileDevice::NoError) throw TQZWriteError(path, in.errorString());
  if (bytes.size() > kTemplateMaxBytes) throw TQZWriteError(path, QStringLiteral("ファイルが大きすぎます"));
  return bytes;
}

// --- TQZFileWriter ------------------------------------------------------------

TQZFileWriter::TQZFileWriter(const QString& path, bool keepBackup, bool withBom)
    : path_(path), keepBackup_(keepBackup), file_(path) {
  // The save would write through a link at the output name: never to a
  // place outside the output folder.
  if (!StaysInside(path, QFileInfo(path).absolutePath())) throw TQZWriteError(path, LinkOutsideRefusal(path));
  // An open failure goes through Fail, which cancels the write before throwing.
  if (!file_.open(QIODevice::WriteOnly)) Fail(file_.errorString());
  if (withBom) WriteBytes(kBom);
}

TQZFileWriter::~TQZFileWriter() {
  // A writer destroyed without Commit, as when an exception unwinds, cancels its write.
  if (file_.isOpen()) file_.cancelWriting();
}

void TQZFileWriter::Write(const QString& text) {
  EndAsideRun();
  pending_ += text.toUtf8();
  Flushed();
}

void TQZFileWriter::WriteBytes(QByteArrayView bytes) {
  EndAsideRun();
  pending_ += bytes;
  Flushed();
}

void TQZFileWriter::WriteBlock(const QString& text) {
  EndAsideRun();
  pending_ += text.toUtf8();
  // A block that does not already end in CRLF gets one, so every block ends its own line.
  if (!text.endsWith(QStringLiteral("\r\n"))) pending_ += kLineBreak;
  Flushed();
}

void TQZFileWriter::Flushed() {
  // Bytes reach the file only once at least kFlushBytes are pending; Commit writes the rest.
  if (pending_.size() >= kFlushBytes) Flush();
}

void TQZFileWriter::Flush() {
  // A short write throws through Fail.
  if (file_.write(pending_) != pending_.size()) Fail(file_.errorString());
  pending_.resize(0);
}

QByteArray& TQZFileWriter::RowBytes() {
  if (aside_ == nullptr) return pending_;
  // With an aside store, rows collect in rowText_ instead of the output. runStart_ notes the
  // store's size at the first row of a run, so WriteAsideMarker can record where the run starts
  // and how many bytes it holds.
  if (runStart_ < 0) runStart_ = aside_->Size();
  return rowText_;
}

void TQZFileWriter::RowEnded() {
  if (aside_ == nullptr) {
    Flushed();
    return;
  }
  // The finished row goes to the store together with its values, and both buffers are emptied for
  // the next row.
  aside_->PutRow(rowText_, rowValues_);
  rowText_.resize(0);
  rowValues_.Clear();
}

void TQZFileWriter::WriteAsideMarker() {
  // A marker with the run's start and length goes into the output where the run's rows would have
  // been. Resetting runStart_ lets the next row begin a new run.
  pending_ += AsideMarker(runStart_, aside_->Size() - runStart_);
  runStart_ = -1;
}

void TQZFileWriter::Commit() {
  EndAsideRun();
  Flush();
  // The backup is taken just before the commit replaces the existing file, and only when it was
  // asked for.
  if (keepBackup_ && QFileInfo::exists(path_)) KeepBackupOf(path_);
  if (!file_.commit()) Fail(file_.errorString());
}

void TQZFileWriter::Fail(const QString& reason) {
  file_.cancelWriting();
  throw TQZWriteError(path_, reason);
}

QString SheetStartTag(const QString& sheet) {
  // For example, sheet "Total" gives <!--${StartTagTotal}-->.
  return QStringLiteral("<!--${StartTag") + sheet + QStringLiteral("}-->");
}
QString SheetEndTag(const QString& sheet) { return QStringLiteral("<!--${EndTag") + sheet + QStringLiteral("}-->"); }

// --- TTallyoReadWrite ---------------------------------------------------------

TTallyoReadWrite::TTallyoReadWrite(TQZOutput& output, const QString& psDName, const RQZFamily& family)
    : lsSrcFName(family.srcFName), lsDName(psDName), output_(output), family_(family) {}

TTallyoReadWrite::~TTallyoReadWrite() = default;

void TTallyoReadWrite::SetTags(const QString& psTplName) {
  if (WorkbookMode()) {
    lsStartTag = SheetStartTag(psTplName);
    lsEndTag = SheetEndTag(psTplName);
  } else {
    lsStartTag = family_.sectionStart;
    lsEndTag = family_.sectionEnd;
  }
}

void TTallyoReadWrite::ReadWrite(const QString& psFN_TPLU8, const QString& psFN_XLS, const QString& psTplName,
                                 bool& rbErrBrk, QString& rsFName) {
  // The workbook is read from its complete copy and rewritten beside it,
  // so it needs no ".TMP" name of its own.
  const QString source = WorkbookMode() ? lsDName + lsSrcFName : output_.TemplateFolder() + psFN_TPLU8;
  rsFName = source;
  // A missing source is reported and sets rbErrBrk, and no output is opened.
  if (!QFileInfo::exists(source)) {
    output_.ShowError(QZTemplateMissingText(source));
    rbErrBrk = true;
    return;
  }
  SetTags(psTplName);
  // In workbook mode the target is the same path as the source. The old file is read while the new
  // one is written, and the file is replaced only at Commit in CloseOutput.
  const QString target = WorkbookMode() ? lsDName + lsSrcFName : lsDName + psFN_XLS;
  // A backup is kept only for template output in a fixed folder, never for the workbook rewrite.
  lcFsWk = std::make_unique<TQZFileWriter>(target, !WorkbookMode() && output_.Settings().miDirOpt == kXlDirFixed);
  if (output_.Xlsx()) lcFsWk->SetAside(&output_.AsideRowsOf(target));
  output_.AddCreateQZFLst(target);
  // From here on rsFName names the output, so PostRW and any error refer to it.
  rsFName = target;
  Stream(source, QStringLiteral("009"));
  CloseOutput();
  PostRW(rbErrBrk, rsFName);
}

void TTallyoReadWrite::ReadNext(const QString& psFN_TPLU8, const QString& psTplName, bool& rbErrBrk, QString& rsFName) {
  const QString source = WorkbookMode() ? lsDName + lsSrcFName : output_.TemplateFolder() + psFN_TPLU8;
  rsFName = source;
  if (!QFileInfo::exists(source)) {
    output_.ShowError(QZTemplateMissingText(source));
    rbErrBrk = true;
    return;
  }
  SetTags(psTplName);
  // Unlike ReadWrite, no writer is opened here. Handlers write through the one left open, and
  // Write throws 0093 when there is none.
  Stream(source, QStringLiteral("0092"));
  PostRW(rbErrBrk, rsFName);
}

bool TTallyoReadWrite::Stream(const QString& path, const QString& errorCode) {
  QFile in(path);
  // Workbooks and templates have separate size limits, checked against the bytes read so far.
  const qint64 most = WorkbookMode() ? kWorkbookMaxBytes : kTemplateMaxBytes;
  OpenTemplateFile(in, path, most);
  qint64 total = 0;
  quint8 state = InitRW();
  bool first = true;
  // The lines are cut from blocks read ahead; a line is valid until the next.
  QByteArray block;
  qsizetype at = 0;
  bool atEnd = false;
  const auto nextLine = [&](QByteArrayView& line) {
    for (;;) {
      const char* begin = block.constData() + at;
      const qsizetype left = block.size() - at;
      // A line is returned with its LF. The view points into block and becomes invalid once block
      // is compacted or refilled.
      const auto* lf = left > 0 ? static_cast<const char*>(std::memchr(begin, '\n', left)) : nullptr;
      if (lf) {
        line = QByteArrayView(begin, lf - begin + 1);
        at += line.size();
        return true;
      }
      if (atEnd) {
        line = QByteArrayView(begin, left);
        at = block.size();
        // At end of input the rest is the last line, without an LF. It is returned only when not
        // empty, so an empty file yields no line.
        return left > 0;
      }
      // Compacting drops the lines already handed out before the next block of up to 1 MiB is
      // appended.
      block.remove(0, at);
      at = 0;
      const QByteArray more = in.read(kReadBlock);
      if (more.isEmpty()) atEnd = true;
      total += more.size();
      if (total > most) throw TQZWriteError(path, QStringLiteral("ファイルが大きすぎます"));
      block += more;
    }
  };
  QByteArrayView bytes;
  while (nextLine(bytes)) {
    // A byte-order mark is removed only from the first line.
    if (first && bytes.startsWith(kBom)) bytes = bytes.sliced(kBom.size());
    first = false;
    while (bytes.endsWith('\n') || bytes.endsWith('\r')) bytes.chop(1);
    // Lines passed raw are neither decoded nor handed to OnStat, but Step still counts them.
    if (PassedRaw(state, bytes)) continue;
    lsLin = QString::fromUtf8(bytes);
    Step();
    // A state beyond kMaxState stops the run with this call's error code.
    if (state > kMaxState) throw ETallyoError(kUnit, errorCode);
    // handed_ records the state the handler runs in, so PassRaw can tie its rule to that state.
    handed_ = state;
    OnStat(state);
  }
  if (in.error() != QFileDevice::NoError) throw TQZWriteError(path, in.errorString());
  if (state > kMaxState) throw ETallyoError(kUnit, errorCode);
  // EndRW runs once after the last line, also for an empty file.
  EndRW();
  return true;
}

bool TTallyoReadWrite::PassRaw(const QString& tag, bool copy) {
  // A line that contains tag ends the run at once and is left to the caller. Otherwise the current
  // line is copied when asked, and the rule is armed for the lines that follow.
  if (!tag.isEmpty() && LineHas(tag)) return true;
  if (copy) Write(lsLin);
  const QByteArray bytes = tag.toUtf8();
  // The matcher is rebuilt only when the tag changes.
  if (bytes != raw_.tag) {
    raw_.tag = bytes;
    raw_.matcher.setPattern(bytes);
  }
  raw_.state = handed_;
  raw_.copy = copy;
  return false;
}

bool TTallyoReadWrite::PassedRaw(quint8 state, QByteArrayView line) {
  // The rule holds only while the state is the one it was set in and the line lacks the tag. Once
  // either fails, the rule is dropped and the line takes the normal path.
  if (raw_.state != state || (!raw_.tag.isEmpty() && raw_.matcher.indexIn(line) >= 0)) {
    raw_.state = -1;  // the handler sees this line and may set the rule again
    return false;
  }
  Step();
  // Copied lines go straight into the pending bytes with CRLF and are not counted in rowsWritten_.
  if (raw_.copy) {
    if (!lcFsWk) throw ETallyoError(kUnit, QStringLiteral("0093"));
    QByteArray& out = lcFsWk->Pending();
    out += line;
    out += kLineBreak;
    lcFsWk->Flushed();
  }
  return true;
}

bool TTallyoReadWrite::Collect(QString& buffer, const QString& tag) {
  // The line with tag is not added; each line before it is added with CRLF.
  if (LineHas(tag)) return true;
  buffer += lsLin;
  buffer += QStringLiteral("\r\n");
  return false;
}

void TTallyoReadWrite::Write(const QString& block) {
  if (!lcFsWk) throw ETallyoError(kUnit, QStringLiteral("0093"));
  // Every "<Row" in the block counts toward the row numbers that page breaks refer to.
  rowsWritten_ += static_cast<int>(block.count(kRowStart));
  lcFsWk->WriteBlock(block);
}

void TTallyoReadWrite::StartPageCount() {
  rowsWritten_ = 0;
  pageBreaks_.clear();
}

void TTallyoReadWrite::BreakPageAt(int row) {
  // Only positive rows beyond the last break are kept, so 40, 40, 30, 80 leave 40 and 80.
  if (row > 0 && (pageBreaks_.empty() || pageBreaks_.back() < row)) pageBreaks_.push_back(row);
}

QString TTallyoReadWrite::WithPageBreaks(const QString& footer) const {
  const qsizetype at = footer.indexOf(kOptionsEnd);
  // A footer without the options end, or a run with no breaks, is returned unchanged. Otherwise
  // the breaks go just before </WorksheetOptions>.
  if (at < 0 || pageBreaks_.empty()) return footer;
  QString breaks = QStringLiteral("<PageBreaks xmlns=\"urn:schemas-microsoft-com:office:excel\"><RowBreaks>");
  for (int row : pageBreaks_) breaks += QStringLiteral("<RowBreak><Row>%1</Row></RowBreak>").arg(row);
  breaks += QStringLiteral("</RowBreaks></PageBreaks>\r\n");
  return QString(footer).insert(at, breaks);
}

QByteArray& TTallyoReadWrite::BeginRow() {
  if (!lcFsWk) throw ETallyoError(kUnit, QStringLiteral("0093"));
  QByteArray& out = lcFsWk->RowBytes();
  // rowStart_ marks where this row begins, so EndRow counts only the rows written since then.
  rowStart_ = out.size();
  return out;
}

void TTallyoReadWrite::EndRow() {
  QByteArray& out = lcFsWk->RowBytes();
  for (qsizetype at = out.indexOf(kRowStartBytes, rowStart_); at >= 0; at = out.indexOf(kRowStartBytes, at + 1)) {
    ++rowsWritten_;
  }
  // A row shorter than two bytes, or one not ending in CRLF, gets a CRLF, so each row ends a line
  // of its own.
  if (out.size() - rowStart_ < 2 || !out.endsWith(kLineBreak)) out += kLineBreak;
  lcFsWk->RowEnded();
}

void TTallyoReadWrite::OpenOutput(const QString& path) {
  // Writers opened here keep a backup whenever the fixed-folder option is set.
  lcFsWk = std::make_unique<TQZFileWriter>(path, output_.Settings().miDirOpt == kXlDirFixed);
  output_.AddCreateQZFLst(path);
}

void TTallyoReadWrite::CloseOutput() {
  if (!lcFsWk) return;
  lcFsWk->Commit();
  lcFsWk.reset();
}

void TTallyoReadWrite::Step() {
  output_.Progress().Step(++steps_);
  // Esc is checked at every line, so a cancel takes effect within one line.
  if (output_.EscPressed()) throw TQZEscaped();
}

// --- families -------------------------------------------------------------------

void PreRWFamily(TQZOutput& output, const QString& srcFName, const QString& psDName, bool& rbErrBrk) {
  // Only workbook mode needs the copy; file mode reads its templates directly.
  if (!output.WorkbookMode()) return;
  // The template copy carries a leading "$" in the template folder and is written under the plain
  // name in the output folder.
  const QString source = output.TemplateFolder() + QLatin1Char('$') + srcFName;
  const QString target = psDName + srcFName;
  if (!QFileInfo::exists(source)) {
    output.ShowError(QZTemplateMissingText(source));
    rbErrBrk = true;
    return;
  }
  QByteArray bytes = ReadTemplateFile(source);
  TQZFileWriter out(target, output.Settings().miDirOpt == kXlDirFixed);
  // The byte-order mark is dropped before the text goes through Write.
  if (bytes.startsWith(kBom)) bytes.remove(0, kBom.size());
  out.Write(QString::fromUtf8(bytes));
  out.Commit();
  output.AddCreateQZFLst(target);
  // A leftover .TMP file beside the workbook is deleted.
  QFile::remove(ChangeFileExt(target, QStringLiteral(".TMP")));
}

const QString TAOReadWrite::kSrcFName = QStringLiteral("QZAOIRO連係.xml");
const QString TSWKReadWrite::kSrcFName = QStringLiteral("仕訳帳総勘定元帳.xml");
const QString TQZKReadWrite::kSrcFName = QStringLiteral("家計簿.xml");
const QString THCRReadWrite::kSrcFName = QStringLiteral("補助帳簿.xml");

// The linkage workbook's sections end with a whole tag; the other
// families' sections with any end tag.
const RQZFamily& AoiroFamily() {
  // The whole tag matches only the plain section marker, not a sheet's own named start tag.
  static const RQZFamily family{TAOReadWrite::kSrcFName, QStringLiteral("<!--${StartTag}-->"),
                                QStringLiteral("<!--${EndTag}-->")};
  return family;
}
const RQZFamily& ShiwakeFamily() {
  // The prefix without "}-->" matches the start tag of any sheet.
  static const RQZFamily family{TSWKReadWrite::kSrcFName, QStringLiteral("<!--${StartTag"),
                                QStringLiteral("<!--${EndTag")};
  return family;
}
const RQZFamily& KakeiboFamily() {
  static const RQZFamily family{TQZKReadWrite::kSrcFName, QStringLiteral("<!--${StartTag"),
                                QStringLiteral("<!--${EndTag")};
  return family;
}
const RQZFamily& HojyoFamily() {
  static const RQZFamily family{THCRReadWrite::kSrcFName, QStringLiteral("<!--${StartTag"),
                                QStringLiteral("<!--${EndTag")};
  return family;
}

void TTallyoReadWrite::DeleteWorkbook() { QFile::remove(lsDName + lsSrcFName); }

TAOReadWrite::TAOReadWrite(TQZOutput& output, const QString& psDName)
    : TTallyoReadWrite(output, psDName, AoiroFamily()) {}
void TAOReadWrite::PreRW(TQZOutput& output, const QString& psDName, bool& rbErrBrk) {
  PreRWFamily(output, kSrcFName, psDName, rbErrBrk);
}

TSWKReadWrite::TSWKReadWrite(TQZOutput& output, const QString& psDName)
    : TTallyoReadWrite(output, psDName, ShiwakeFamily()) {}
void TSWKReadWrite::PreRW(TQZOutput& output, const QString& psDName, bool& rbErrBrk) {
  PreRWFamily(output, kSrcFName, psDName, rbErrBrk);
}

TQZKReadWrite::TQZKReadWrite(TQZOutput& output, const QString& psDName)
    : TTallyoReadWrite(output, psDName, KakeiboFamily()) {}
void TQZKReadWrite::PreRW(TQZOutput& output, const QString& psDName, bool& rbErrBrk) {
  PreRWFamily(output, kSrcFName, psDName, rbErrBrk);
}

THCRReadWrite::THCRReadWrite(TQZOutput& output, const QString& psDName)
    : TTallyoReadWrite(output, psDName, HojyoFamily()) {}
void THCRReadWrite::PreRW(TQZOutput& output, const QString& psDName, bool& rbErrBrk) {
  PreRWFamily(output, kSrcFName, psDName, rbErrBrk);
}
