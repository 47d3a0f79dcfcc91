// Fuzzes the voucher list parser of the work folder: any bytes, as a whole
// list file (cut into small parts so that part boundaries are crossed) and
// line by line. A malformed line may be refused with std::runtime_error;
// crashes and undefined behaviour are the faults, and so is any line that
// the reader of the file's bytes reads otherwise than the reader of its
// decoded text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "book/work_files.h"
#include "core/encoding.h"
#include "core/types.h"

namespace {

// The entries of the whole bytes read as one part, up to the first bad
// line: its reason ends the list.
QStringList ReadAsBytes(QByteArrayView bytes) {
  QStringList out;
  for (const RDenLstPart& part : ParseDenLstBytes(bytes, ETextEncoding::Utf8, nullptr, bytes.size() + 1)) {
    for (size_t i = 0; i < part.mlEntries.size(); ++i) {
      out << DenLstLine(*part.mlEntries[i]) + (part.mlOlder[i] ? "/older" : "");
    }
    if (!part.msError.isEmpty()) {
      out << part.msError;
      break;
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const DenLstAdopt adopt = [](RIDDenpyo& entry, const RDenLstPart&, int, qsizetype) { (void)DenLstLine(entry); };
  (void)ParseDenLstBytes(bytes, ETextEncoding::Utf8, adopt, 64);
  TNameListCache cache;
  QStringList asText;
  for (const QString& line : TextLines(DecodeText(bytes, ETextEncoding::Utf8))) {
    RIDDenpyo entry;
    bool olderForm = false;
    try {
      ParseDenLstLine(line, entry, olderForm, &cache);
      asText << DenLstLine(entry) + (olderForm ? "/older" : "");
    } catch (const std::runtime_error& e) {
      asText << QString::fromUtf8(e.what());
      break;
    }
  }
  if (ReadAsBytes(bytes) != asText) std::abort();
  return 0;
}
