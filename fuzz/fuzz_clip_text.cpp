// Fuzzes the reader of the clipboard text form: any bytes, as UTF-8 text,
// read as voucher blocks ("#>>" N … "#<<", each record checked) and as
// ledger item blocks ("&>>" N … "&<<"); every voucher text found is parsed
// and written back. Only crashes, hangs, leaks and undefined behaviour
// count; the tests check what the reader accepts.
#include <cstddef>
#include <cstdint>

#include "core/types.h"
#include "exchange/clip_blocks.h"
#include "storage/den_file.h"

namespace {

QString CheckVoucher(QStringView text) { return DenpyoTextProblem(text); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const RClipRead vouchers = ReadClipTextBlocks(text, DenpyoBlockMarks(), &CheckVoucher);
  for (const QString& record : vouchers.mcTexts) {
    RDenpyo voucher;
    TextToDenpyo(record, voucher);
    (void)ClipTextBlock(DenpyoToText(voucher), DenpyoBlockMarks());
  }
  (void)ReadClipTextBlocks(text, DaichoBlockMarks());
  return 0;
}
