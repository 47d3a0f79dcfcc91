// A cheap hash of short texts (account and user names, list fields). Qt's
// own string hash is built to resist crafted keys and costs several times
// more; these tables hold the book's own names and are looked up once or
// twice per voucher line.
#pragma once

#include <QString>
#include <QStringView>
#include <cstddef>
#include <cstdint>

inline std::size_t CheapTextHash(QStringView text, std::size_t seed = 0) noexcept {
  std::uint64_t h = 1469598103934665603ULL ^ seed;  // FNV-1a over the UTF-16 units
  for (QChar c : text) h = (h ^ c.unicode()) * 1099511628211ULL;
  return static_cast<std::size_t>(h);
}

// For std::unordered_map<QString, T, TCheapTextHash> (or QStringView keys).
struct TCheapTextHash {
  std::size_t operator()(const QString& text) const noexcept { return CheapTextHash(text); }
  std::size_t operator()(QStringView text) const noexcept { return CheapTextHash(text); }
};
