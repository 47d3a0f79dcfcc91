// Fuzzes the fixed-asset item file reader (.KS): any bytes, decoded as the
// file name's encoding implies (the first byte chooses UTF-8 or CP932),
// checked as the book's open checks an item file, parsed into an item and
// written back to text; an item the check accepts is also laid out as a
// row of the ledger list for a few years. Only crashes and undefined
// behaviour count; what the reader makes of damaged text is checked by the
// tests.
#include <cstddef>
#include <cstdint>

#include "assets/ks_list_row.h"
#include "core/encoding.h"
#include "core/types.h"
#include "storage/den_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const ETextEncoding encoding = data[0] & 1 ? ETextEncoding::Ansi : ETextEncoding::Utf8;
  const QByteArrayView bytes(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
  const QString text = DecodeText(bytes, encoding);
  const bool accepted = KoteiShisanTextProblem(text).isEmpty();
  RKsis entry;
  TextToKoteiShisan(text, entry.mrKs);
  RKoteiShisan again;
  TextToKoteiShisan(KoteiShisanToText(entry.mrKs), again);
  if (accepted) {
    for (const int year : {1989, 2024, 2025, 9999}) SetKsisListRow(entry, year, data[0] >> 1 & 3);
  }
  return 0;
}
