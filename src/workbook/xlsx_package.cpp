/*
 * Writes a finished .xlsx package from a zip written beforehand. Most members keep their
 * compressed bytes unchanged. A sheet member given a body is rebuilt as a deflated head, the
 * body's deflated bytes and a deflated tail. TDeflatedBodies passes pieces of gathered text to
 * async workers and writes their results to the body file in the order the pieces were submitted.
 * It joins their CRCs with crc32_combine into one RDeflatedBody per End call. RepackXlsx reads
 * each body back by its offset in that same file, after flushing it. TZipOut counts the bytes it
 * writes, so each local header's offset and the directory's start are known without seeking, and
 * it throws once the count passes the 32-bit limit.
 */
#include "workbook/xlsx_package.h"

#include <zlib.h>

#include <vector>

#include "workbook/tallyo_read_write.h"

namespace {

// Signatures and fixed sizes of the zip format (APPNOTE 4.3).
constexpr quint32 kLocalSig = 0x04034b50;
constexpr quint32 kCentralSig = 0x02014b50;
constexpr quint32 kEndSig = 0x06054b50;
constexpr qint64 kLocalFixed = 30;
constexpr qint64 kCentralFixed = 46;
constexpr qint64 kEndFixed = 22;
constexpr qint64 kMaxComment = 0xFFFF;
// Beyond these the plain format needs its zip64 extension.
constexpr qint64 kMax32 = 0xFFFFFFFE;
constexpr qsizetype kMaxMembers = 0xFFFE;
constexpr quint16 kDeflated = 8;
constexpr quint16 kStored = 0;
// General-purpose bit 3 says CRC and sizes follow the data in a descriptor; it is cleared on
// output because the headers written here carry the final values.
constexpr quint16 kDataDescriptorFlag = 0x0008;
constexpr quint16 kVersionNeeded = 20;
// Window bits of a raw deflate stream, without zlib's header.
constexpr int kRawWindowBits = -15;
constexpr int kMemLevel = 8;
// Copying bodies and members: bytes per read.
constexpr qint64 kCopyBlock = qint64(1) << 20;

// Little-endian, as every zip field is stored; p must have 2 (U16) or 4 (U32) readable bytes.
quint16 U16(const char* p) { return static_cast<quint16>(static_cast<uchar>(p[0]) | static_cast<uchar>(p[1]) << 8); }
quint32 U32(const char* p) { return U16(p) | static_cast<quint32>(U16(p + 2)) << 16; }
// Low byte first: e.g. 0x0201 appends 0x01, then 0x02.
void Put16(QByteArray& out, quint32 v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(QByteArray& out, quint32 v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Never returns, so a check that calls it stops the caller there; the damaged lambda below relies
// on this.
[[noreturn]] void Fail(const QString& file, const QString& why) { throw TQZWriteError(file, why); }

// A write that failed, for the user: most often a full disk.
QString WriteFailed(const QString& reason) {
  return QStringLiteral("書き込めません。ディスクの空きが足りないかもしれません(%1)").arg(reason);
}

QString TooLarge() { return QStringLiteral("ワークブックが大きすぎます(4 GiB を超える .xlsx は書けません)"); }

// One member as the frame's central directory gives it.
struct RMember {
  QByteArray name;
  quint16 version = kVersionNeeded;
  quint16 flags = 0;
  quint16 method = kDeflated;
  quint16 time = 0;
  quint16 date = 0;
  quint32 crc = 0;
  qint64 deflated = 0;
  qint64 raw = 0;
  qint64 localOffset = 0;
};

// Scans backward for the end record, takes from it the entry count and the directory's size and
// offset, then parses that many central entries in turn. Each entry keeps its name, and its extra
// field and comment are stepped over by their lengths. Any signature or bounds mismatch throws the
// damaged-frame error.
std::vector<RMember> ReadCentralDirectory(QFile& in, const QString& path) {
  const qint64 size = in.size();
  // The comment after the end record is at most 65,535 bytes, so the record lies in the last
  // 65,557 bytes; a 1,000-byte file is read whole.
  const qint64 tailSize = std::min(size, kEndFixed + kMaxComment);
  if (!in.seek(size - tailSize)) Fail(path, in.errorString());
  const QByteArray tail = in.read(tailSize);
  qsizetype end = -1;
  // i starts where the 22 fixed bytes still fit inside tail; a tail shorter than 22 bytes skips
  // the loop and leaves end at -1.
  for (qsizetype i = tail.size() - kEndFixed; i >= 0; --i) {
    if (U32(tail.constData() + i) == kEndSig) {
      end = i;
      break;
    }
  }
  const auto damaged = [&path]() { Fail(path, QStringLiteral("ワークブックの枠が壊れています")); };
  if (end < 0) damaged();
  const char* e = tail.constData() + end;
  // End-record offsets 10, 12 and 16: total entries, directory size, directory offset.
  const quint16 count = U16(e + 10);
  const qint64 cdSize = U32(e + 12);
  const qint64 cdOffset = U32(e + 16);
  // Bounds are checked before seeking, so a record pointing past the file throws; the read's
  // length is checked again below.
  if (cdOffset + cdSize > size || !in.seek(cdOffset)) damaged();
  const QByteArray cd = in.read(cdSize);
  if (cd.size() != cdSize) damaged();
  std::vector<RMember> members;
  qsizetype at = 0;
  for (int i = 0; i < count; ++i) {
    // The fixed part is checked before any field is read; an overrun from skipped extra or comment
    // bytes is caught by this test on the next entry.
    if (at + kCentralFixed > cd.size() || U32(cd.constData() + at) != kCentralSig) damaged();
    const char* c = cd.constData() + at;
    RMember m;
    m.version = U16(c + 6);
    m.flags = U16(c + 8);
    m.method = U16(c + 10);
    m.time = U16(c + 12);
    m.date = U16(c + 14);
    m.crc = U32(c + 16);
    m.deflated = U32(c + 20);
    m.raw = U32(c + 24);
    const quint16 nameLen = U16(c + 28);
    const quint16 extraLen = U16(c + 30);
    const quint16 commentLen = U16(c + 32);
    // Offsets 28, 30 and 32 hold the name, extra and comment lengths; offset 42 holds the local
    // header's offset.
    m.localOffset = U32(c + 42);
    if (at + kCentralFixed + nameLen > cd.size()) damaged();
    m.name = cd.mid(at + kCentralFixed, nameLen);
    members.push_back(std::move(m));
    at += kCentralFixed + nameLen + extraLen + commentLen;
  }
  return members;
}

// The offset of a member's data in the frame.
qint64 DataOffset(QFile& in, const QString& path, const RMember& m) {
  if (!in.seek(m.localOffset)) Fail(path, in.errorString());
  const QByteArray local = in.read(kLocalFixed);
  if (local.size() != kLocalFixed || U32(local.constData()) != kLocalSig) {
    Fail(path, QStringLiteral("ワークブックの枠が壊れています"));
  }
  // Uses the local header's own name and extra lengths (offsets 26 and 28), since its extra field
  // can differ from the central one; e.g. a header at 1000 with a 24-byte name and no extra field
  // has its data at 1054.
  return m.localOffset + kLocalFixed + U16(local.constData() + 26) + U16(local.constData() + 28);
}

// Stored members are returned as read; deflated ones are inflated in one call into a buffer of
// exactly the directory's uncompressed size.
QByteArray Inflated(QFile& in, const QString& path, const RMember& m) {
  if (!in.seek(DataOffset(in, path, m))) Fail(path, in.errorString());
  const QByteArray data = in.read(m.deflated);
  if (m.method == kStored) return data;
  QByteArray out(m.raw, Qt::Uninitialized);
  z_stream z{};
  if (inflateInit2(&z, kRawWindowBits) != Z_OK) Fail(path, QStringLiteral("zlib"));
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  // The whole input and the exact output size are given at once, so anything but a finished stream
  // that filled out exactly throws the damaged-frame error.
  const int rc = inflate(&z, Z_FINISH);
  // Called before the check so the stream's memory is released even when Fail throws.
  inflateEnd(&z);
  if (rc != Z_STREAM_END || z.total_out != static_cast<uLong>(m.raw)) {
    Fail(path, QStringLiteral("ワークブックの枠が壊れています"));
  }
  return out;
}

// Writes the package, counting its bytes.
class TZipOut {
 public:
  TZipOut(QFile& file, const QString& path) : file_(file), path_(path) {}
  // The output file starts empty and only this class writes to it, so this count is also the
  // offset of the next byte.
  qint64 Position() const { return written_; }
  void Write(QByteArrayView bytes) {
    if (file_.write(bytes.data(), bytes.size()) != bytes.size()) Fail(path_, WriteFailed(file_.errorString()));
    written_ += bytes.size();
    // Checked after every write, so every offset later stored in a 32-bit field fits.
    if (written_ > kMax32) Fail(path_, TooLarge());
  }
  // length bytes of in from offset.
  void CopyFrom(QFile& in, const QString& inPath, qint64 offset, qint64 length) {
    if (!in.seek(offset)) Fail(inPath, in.errorString());
    while (length > 0) {
      const QByteArray block = in.read(std::min(length, kCopyBlock));
      // An empty read before length is used up means the source ended early or failed; throwing
      // here stops the loop from spinning.
      if (block.isEmpty()) Fail(inPath, in.errorString());
      Write(block);
      length -= block.size();
    }
  }
  // The fields a member's local and central headers share, from the
  // version needed to extract it up to the length of its extra field.
  static void PutSharedFields(QByteArray& h, const RMember& m) {
    // The frame's version and data-descriptor flag are not carried over: CRC and sizes are final
    // here, so no descriptor follows the data.
    Put16(h, kVersionNeeded);
    Put16(h, m.flags & ~kDataDescriptorFlag);
    Put16(h, m.method);
    Put16(h, m.time);
    Put16(h, m.date);
    Put32(h, m.crc);
    Put32(h, static_cast<quint32>(m.deflated));
    Put32(h, static_cast<quint32>(m.raw));
    Put16(h, static_cast<quint32>(m.name.size()));
    // The frame's extra fields are dropped, so each local header is 30 bytes plus the name.
    Put16(h, 0);  // extra
  }
  // The caller has already set m.localOffset to Position(), which is where this header lands.
  void Local(const RMember& m) {
    QByteArray h;
    Put32(h, kLocalSig);
    PutSharedFields(h, m);
    h += m.name;
    Write(h);
  }
  // One entry per member, in the order their data was written, then the end record; start is the
  // directory's offset and written_ - start its size.
  void Central(const std::vector<RMember>& members) {
    const qint64 start = written_;
    for (const RMember& m : members) {
      QByteArray h;
      Put32(h, kCentralSig);
      Put16(h, kVersionNeeded);  // made by
      PutSharedFields(h, m);
      Put16(h, 0);  // comment
      Put16(h, 0);  // disk
      Put16(h, 0);  // internal attributes
      Put32(h, 0);  // external attributes
      Put32(h, static_cast<quint32>(m.localOffset));
      h += m.name;
      Write(h);
    }
    QByteArray e;
    Put32(e, kEndSig);
    // This disk's number and the directory's disk: the package is a single-disk archive.
    Put16(e, 0);
    Put16(e, 0);
    // RepackXlsx has checked that the count fits 16 bits.
    Put16(e, static_cast<quint32>(members.size()));
    Put16(e, static_cast<quint32>(members.size()));
    Put32(e, static_cast<quint32>(written_ - start));
    Put32(e, static_cast<quint32>(start));
    // No archive comment, so the end record is the file's last 22 bytes.
    Put16(e, 0);
    Write(e);
  }

 private:
  QFile& file_;
  QString path_;
  qint64 written_ = 0;
};

}  // namespace

// One deflate call over the whole input, into a buffer sized by deflateBound plus room, so all
// input is taken at once. With finish false, the sync flush ends on a byte boundary without a
// last-block mark. Each call has its own stream and window, so pieces laid end to end form one
// valid raw stream.
QByteArray DeflateRaw(QByteArrayView bytes, int level, bool finish) {
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, kRawWindowBits, kMemLevel, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::bad_alloc();
  }
  // The bound with room for the flush marker.
  constexpr uLong kFlushRoom = 64;
  QByteArray out(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(bytes.size())) + kFlushRoom),
                 Qt::Uninitialized);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, finish ? Z_FINISH : Z_SYNC_FLUSH);
  // total_out counts everything this stream produced since init, which is this single call.
  out.resize(static_cast<qsizetype>(z.total_out));
  deflateEnd(&z);
  return out;
}

// The first body starts at the file's current size, after anything already in it.
TDeflatedBodies::TDeflatedBodies(QFile& out) : out_(out) { body_.offset = out_.size(); }

TDeflatedBodies::~TDeflatedBodies() {
  // A stopped conversion: the pieces still being deflated are waited for.
  for (auto& f : inFlight_) f.wait();
}

// A piece starts only once kDeflatePiece bytes have gathered, so it can exceed that by whatever
// the last append added.
void TDeflatedBodies::Gathered() {
  if (text_.size() >= kDeflatePiece) Submit();
}

void TDeflatedBodies::Submit() {
  if (text_.isEmpty()) return;
  // With kPiecesInFlight already running, the oldest is waited for and written first; this bounds
  // memory and keeps pieces in order.
  if (inFlight_.size() >= kPiecesInFlight) WriteOldest();
  // The lambda owns the moved text, so the worker reads a buffer nothing else touches.
  inFlight_.push_back(std::async(std::launch::async, [text = std::move(text_)] {
    RPiece p;
    // A sync flush, not a finish: the pieces join, and the tail deflated in RepackXlsx ends the
    // stream.
    p.deflated = DeflateRaw(text, kSheetDeflateLevel, false);
    p.crc = static_cast<quint32>(
        crc32(0, reinterpret_cast<const Bytef*>(text.constData()), static_cast<uInt>(text.size())));
    p.raw = text.size();
    return p;
  }));
  text_ = QByteArray();
  // A quarter over a piece, because Gathered submits only after the size has passed kDeflatePiece.
  text_.reserve(kDeflatePiece + kDeflatePiece / 4);
}

void TDeflatedBodies::WriteOldest() {
  // get() rethrows an exception from the worker, such as bad_alloc from DeflateRaw.
  RPiece p = inFlight_.front().get();
  inFlight_.pop_front();
  if (out_.write(p.deflated) != p.deflated.size()) {
    throw TQZWriteError(out_.fileName(), WriteFailed(out_.errorString()));
  }
  // crc32_combine(A, B, lenB) gives the CRC of A followed by B; the body's first piece (raw still
  // 0) takes its own CRC as is.
  body_.crc = body_.raw == 0 ? p.crc : static_cast<quint32>(crc32_combine(body_.crc, p.crc, p.raw));
  body_.raw += p.raw;
  body_.deflated += p.deflated.size();
}

// Submits the partial piece and drains every worker, so the body's bytes are in the file and its
// totals are final. The next body starts right after this one: e.g. a body at 0 with 40,000
// deflated bytes puts the next at 40,000.
RDeflatedBody TDeflatedBodies::End() {
  Submit();
  while (!inFlight_.empty()) WriteOldest();
  RDeflatedBody done = body_;
  body_ = RDeflatedBody();
  body_.offset = done.offset + done.deflated;
  return done;
}

// Members are written in the frame's order. CRC and sizes of a rebuilt sheet are computed from
// head, body and tail before its header is written, so the headers need no descriptor. The central
// directory follows, with the new offsets.
void RepackXlsx(const QString& framePath, const QString& outPath, const std::map<QByteArray, RDeflatedBody>& bodies,
                QFile& bodyFile) {
  QFile frame(framePath);
  if (!frame.open(QIODevice::ReadOnly)) Fail(framePath, frame.errorString());
  std::vector<RMember> members = ReadCentralDirectory(frame, framePath);
  if (static_cast<qsizetype>(members.size()) > kMaxMembers) Fail(outPath, TooLarge());
  // The bodies were written through bodyFile and are read back through it below; flushing first
  // puts all their bytes in the file and reports a late write failure.
  if (!bodyFile.flush()) Fail(bodyFile.fileName(), WriteFailed(bodyFile.errorString()));
  // The caller writes to a temporary name of its own and renames it.
  QFile file(outPath);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) Fail(outPath, file.errorString());
  TZipOut out(file, outPath);
  for (RMember& m : members) {
    const auto body = bodies.find(m.name);
    const qint64 localOffset = out.Position();
    if (body == bodies.end()) {
      // The data offset is read from the frame's local header before localOffset is replaced with
      // the output position.
      const qint64 data = DataOffset(frame, framePath, m);
      m.localOffset = localOffset;
      out.Local(m);
      out.CopyFrom(frame, framePath, data, m.deflated);
      continue;
    }
    QByteArray xml = Inflated(frame, framePath, m);
    static const QByteArray kEmptyData("<sheetData/>");
    // The first <sheetData/> is used; a sheet without one cannot take a body and throws.
    const qsizetype at = xml.indexOf(kEmptyData);
    if (at < 0) Fail(framePath, QStringLiteral("シートの行の場所がありません"));
    // head ends with an opened <sheetData> and tail starts with its closing tag, so the body's
    // rows fall between them.
    QByteArray head = xml.left(at) + QByteArrayLiteral("<sheetData>");
    const QByteArray tail = QByteArrayLiteral("</sheetData>") + xml.mid(at + kEmptyData.size());
    const RDeflatedBody& b = body->second;
    // Only the exact placeholder is replaced: e.g. a dimension of A1:G300 gives <dimension
    // ref="A1:G300"/>; without the placeholder, head stays as is.
    if (!b.dimension.isEmpty()) {
      static const QByteArray kDimension("<dimension ref=\"A1\"/>");
      const qsizetype d = head.indexOf(kDimension);
      if (d >= 0) head.replace(d, kDimension.size(), "<dimension ref=\"" + b.dimension + "\"/>");
    }
    const QByteArray headDeflated = DeflateRaw(head, kSheetDeflateLevel, false);
    const QByteArray tailDeflated = DeflateRaw(tail, kSheetDeflateLevel, true);
    // Combined in file order, head then body then tail; crc32_combine needs only each later part's
    // length, so the body's bytes are never read for this.
    quint32 crc = static_cast<quint32>(
        crc32(0, reinterpret_cast<const Bytef*>(head.constData()), static_cast<uInt>(head.size())));
    if (b.raw > 0) crc = static_cast<quint32>(crc32_combine(crc, b.crc, b.raw));
    const auto tailCrc = static_cast<quint32>(
        crc32(0, reinterpret_cast<const Bytef*>(tail.constData()), static_cast<uInt>(tail.size())));
    crc = static_cast<quint32>(crc32_combine(crc, tailCrc, tail.size()));
    m.method = kDeflated;
    m.crc = crc;
    m.raw = head.size() + b.raw + tail.size();
    m.deflated = headDeflated.size() + b.deflated + tailDeflated.size();
    // Checked before the header is written, since its size fields are 32 bits; Write's own check
    // covers only the package's total length.
    if (m.raw > kMax32 || m.deflated > kMax32) Fail(outPath, TooLarge());
    m.localOffset = localOffset;
    out.Local(m);
    out.Write(headDeflated);
    // The body is copied as it lies in bodyFile, never deflated again.
    out.CopyFrom(bodyFile, bodyFile.fileName(), b.offset, b.deflated);
    out.Write(tailDeflated);
  }
  out.Central(members);
  if (!file.flush()) Fail(outPath, WriteFailed(file.errorString()));
  // close() writes anything still buffered, and a failure there shows only through error(),
  // checked next.
  file.close();
  if (file.error() != QFileDevice::NoError) Fail(outPath, WriteFailed(file.errorString()));
}
