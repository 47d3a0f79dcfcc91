// The rows of large .xlsx sheets, deflated on several threads, and the
// package that takes them in.
//
// TDeflatedBodies gathers the sheet XML text of the rows of one sheet after
// another and deflates it in pieces of kDeflatePiece bytes on worker
// threads while the caller goes on (each piece a raw deflate stream of its
// own, ended by a sync flush, so that the pieces joined in order are one
// stream; the package ends it); the deflated pieces go, in order, into a
// file of the caller's. At most kPiecesInFlight pieces are held at once.
//
// RepackXlsx copies a package written by libxlsxwriter member by member,
// without deflating anything again, except the sheets given a body: their
// XML is split at its empty <sheetData/>, and the body goes between the
// two halves. Sizes past the plain zip format's 4 GiB and 65,535 members
// are refused (TQZWriteError), not written as zip64.
//
// The caller's thread only; the worker threads touch nothing but their
// piece. Failures throw TQZWriteError naming the file.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <deque>
#include <future>
#include <map>

// Raw sheet text per deflated piece, and the most pieces being deflated at
// once (bounds the memory to about twice their product).
inline constexpr qsizetype kDeflatePiece = qsizetype(512) << 10;
inline constexpr size_t kPiecesInFlight = 3;
// zlib's level for the sheet text: the fastest compresses the repetitive
// XML of a book's rows nearly as well as the default at a third of the time.
inline constexpr int kSheetDeflateLevel = 1;

// A sheet's rows, deflated, in the body file.
struct RDeflatedBody {
  qint64 offset = 0;     // in the body file
  qint64 deflated = 0;   // bytes there
  qint64 raw = 0;        // bytes of XML text
  quint32 crc = 0;       // CRC-32 of the XML text
  QByteArray dimension;  // the used range ("A1:G300"), empty: none
};

class TDeflatedBodies {
 public:
  // out: open for writing; the bodies are appended to it.
  explicit TDeflatedBodies(QFile& out);
  ~TDeflatedBodies();
  TDeflatedBodies(const TDeflatedBodies&) = delete;
  TDeflatedBodies& operator=(const TDeflatedBodies&) = delete;

  // The text a body is gathered in; call Gathered after appending to it.
  QByteArray& Text() { return text_; }
  void Gathered();
  // Ends the body begun at the previous End (or at the start).
  RDeflatedBody End();

 private:
  struct RPiece {
    QByteArray deflated;
    quint32 crc = 0;
    qint64 raw = 0;
  };
  void Submit();
  void WriteOldest();
  QFile& out_;
  QByteArray text_;
  std::deque<std::future<RPiece>> inFlight_;
  RDeflatedBody body_;
};

// Raw deflate of bytes in one stream: ended by a sync flush (more may
// follow) or finished.
QByteArray DeflateRaw(QByteArrayView bytes, int level, bool finish);

// framePath: the package libxlsxwriter wrote; bodies by member name
// ("xl/worksheets/sheet1.xml"), read from bodyFile; the result is written
// to outPath (created or truncated).
void RepackXlsx(const QString& framePath, const QString& outPath, const std::map<QByteArray, RDeflatedBody>& bodies,
                QFile& bodyFile);
