// Fuzzes the account file reader ($KAMOKU.DAT): any bytes, decoded as the
// file name's encoding implies (the first byte chooses UTF-8 or CP932),
// each line read as an account record as the book's open reads them, the
// list written back to text and read again, then completed with the
// built-in accounts of the book type (the second bit), sorted, searched
// and its counter-account map built. Only crashes and undefined behaviour count;
// what the reader refuses is checked by the tests.
#include <cstddef>
#include <cstdint>

#include "accounts/kamoku_file.h"
#include "accounts/kamoku_load.h"
#include "accounts/kamoku_lst.h"
#include "core/encoding.h"

namespace {

TKamokuLst ReadLines(const QString& text) {
  TKamokuLst list;
  list.ClearLst();
  QString copy = text;
  for (const QString& line : copy.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n')) {
    QString error;
    if (!list.AddLstRcStr(line, &error)) break;
  }
  return list;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const ETextEncoding encoding = data[0] & 1 ? ETextEncoding::Ansi : ETextEncoding::Utf8;
  const QByteArrayView bytes(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
  TKamokuLst list = ReadLines(DecodeText(bytes, encoding));
  (void)ReadLines(KamokuFileText(list));
  list.MatchSetDEF(data[0] & 2 ? ekk農業所得用 : ekk一般用);
  list.SortKamokuLst(list.GetOrdKamokuLstStr());
  (void)list.Find(QStringLiteral("現金"));
  (void)list.GetLstNFUseStr();
  (void)BuildKamokuAiteMap(list);
  return 0;
}
