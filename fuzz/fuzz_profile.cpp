// Fuzzes the profile (INI) reader: any bytes, decoded as the current
// UTF-16 form or the older CP932 form (the first byte chooses), read into
// lines, every section and key looked up, one value changed and the text
// written and read again.
#include <cstddef>
#include <cstdint>

#include "core/encoding.h"
#include "platform/profile_doc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const ETextEncoding encoding = data[0] & 1 ? ETextEncoding::Ansi : ETextEncoding::Utf16;
  const QByteArrayView bytes(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
  TProfileDoc doc = TProfileDoc::FromText(DecodeText(bytes, encoding));
  for (const QString& section : doc.Sections()) {
    for (const QString& key : doc.Keys(section)) (void)doc.Value(section, key);
  }
  const QStringList sections = doc.Sections();
  if (!sections.isEmpty()) {
    doc.SetValue(sections.front(), QStringLiteral("KEY"), QStringLiteral(" value "));
    doc.EraseSection(sections.back());
  }
  const TProfileDoc again = TProfileDoc::FromText(doc.ToText());
  (void)again.Sections();
  return 0;
}
