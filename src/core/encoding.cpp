#include "core/encoding.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

namespace {

// CP932 is the Windows form of Shift_JIS (with NEC and IBM extensions and
// the Windows mapping of "~" and "\"); glibc's SHIFT_JIS differs, so the
// name must be CP932.
constexpr const char* kAnsiName = "CP932";

class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
  }
  ~Iconv() { iconv_close(cd_); }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;

  // Converts as much as possible; on an invalid or unconvertible sequence
  // writes `replacement` and skips `skip` input bytes.
  QByteArray convert(const QByteArray& in, const QByteArray& replacement, size_t skip) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // start from the initial state
    QByteArray out;
    std::vector<char> buffer(4096);
    char* inPtr = const_cast<char*>(in.constData());
    size_t inLeft = static_cast<size_t>(in.size());
    while (inLeft > 0) {
      char* outPtr = buffer.data();
      size_t outLeft = buffer.size();
      size_t rc = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
      out.append(buffer.data(), static_cast<qsizetype>(buffer.size() - outLeft));
      if (rc == static_cast<size_t>(-1)) {
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL (truncated sequence at the end).
        out.append(replacement);
        size_t n = std::min(skip, inLeft);
        inPtr += n;
        inLeft -= n;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      }
    }
    char* outPtr = buffer.data();
    size_t outLeft = buffer.size();
    iconv(cd_, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer.data(), static_cast<qsizetype>(buffer.size() - outLeft));
    return out;
  }

 private:
  iconv_t cd_;
};

const QByteArray kUtf8Bom("\xEF\xBB\xBF", 3);
const QByteArray kUtf16LeBom("\xFF\xFE", 2);

QByteArray Utf16Le(const QString& text) {
  QByteArray out;
  out.reserve(text.size() * 2);
  for (QChar c : text) {
    out.append(static_cast<char>(c.unicode() & 0xFF));
    out.append(static_cast<char>(c.unicode() >> 8));
  }
  return out;
}

}  // namespace

QByteArray EncodeText(const QString& text, ETextEncoding encoding, bool withBom) {
  switch (encoding) {
    case ETextEncoding::Utf8: return withBom ? kUtf8Bom + text.toUtf8() : text.toUtf8();
    case ETextEncoding::Utf16: return withBom ? kUtf16LeBom + Utf16Le(text) : Utf16Le(text);
    case ETextEncoding::Ansi: {
      // Convert from UTF-16LE so that a character outside CP932 is skipped
      // as exactly one code unit (a surrogate pair gives two "?").
      // Opening a converter is costly; one per thread serves every file.
      static thread_local Iconv cv(kAnsiName, "UTF-16LE");
      return cv.convert(Utf16Le(text), QByteArray("?"), 2);
    }
  }
  return {};
}

QString DecodeText(QByteArrayView bytes, ETextEncoding encoding) {
  // Views, not copies, drop the byte-order mark: the list file is megabytes.
  switch (encoding) {
    case ETextEncoding::Utf8:
      return QString::fromUtf8(bytes.startsWith(QByteArrayView(kUtf8Bom)) ? bytes.sliced(3) : bytes);
    case ETextEncoding::Utf16: {
      const QByteArrayView body = bytes.startsWith(QByteArrayView(kUtf16LeBom)) ? bytes.sliced(2) : bytes;
      return QString(reinterpret_cast<const QChar*>(body.data()), body.size() / 2);
    }
    case ETextEncoding::Ansi: {
      static thread_local Iconv cv("UTF-8", kAnsiName);
      return QString::fromUtf8(
          cv.convert(QByteArray::fromRawData(bytes.data(), bytes.size()), QByteArray("\xEF\xBF\xBD"), 1));
    }
  }
  return {};
}
