// Fuzzes the voucher list parser of the work folder: any bytes, as a whole
// list file (cut into small parts so that part boundaries are crossed) and
// line by line. A malformed line may be refused with std::runtime_error;
// crashes and undefined behaviour are the faults.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "core/encoding.h"
#include "core/types.h"
#include "storage/book/work_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const DenLstAdopt adopt = [](RIDDenpyo& entry, const RDenLstPart&, int, qsizetype) { (void)DenLstLine(entry); };
  (void)ParseDenLstBytes(bytes, ETextEncoding::Utf8, adopt, 64);
  TNameListCache cache;
  for (const QString& line : TextLines(DecodeText(bytes, ETextEncoding::Utf8))) {
    RIDDenpyo entry;
    bool olderForm = false;
    try {
      ParseDenLstLine(line, entry, olderForm, &cache);
      (void)DenLstLine(entry);
    } catch (const std::runtime_error&) {
    }
  }
  return 0;
}
