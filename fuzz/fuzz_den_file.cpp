// Fuzzes the voucher file reader: any bytes, decoded as the file name's
// encoding implies (the first byte chooses UTF-8 or CP932), parsed into a
// voucher and written back to text. Only crashes and undefined behaviour
// count; what the reader makes of damaged text is checked by the tests.
#include <cstddef>
#include <cstdint>

#include "core/encoding.h"
#include "core/types.h"
#include "storage/den_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const ETextEncoding encoding = data[0] & 1 ? ETextEncoding::Ansi : ETextEncoding::Utf8;
  const QByteArrayView bytes(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
  RDenpyo voucher;
  TextToDenpyo(DecodeText(bytes, encoding), voucher);
  RDenpyo again;
  TextToDenpyo(DenpyoToText(voucher), again);
  return 0;
}
