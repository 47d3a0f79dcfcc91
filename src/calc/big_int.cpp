/*
 * Implements signed integers of any length as a sign flag plus a vector of base-10^9 blocks, least
 * significant first. Results are trimmed so that no top block is zero and zero is an empty vector
 * that is never negative; equality and CompareLimbs depend on that. The public operators and
 * DivMod settle signs and hand magnitudes to AddMag, SubMag, MulMag and DivModMag. Loops that can
 * run long call CalcCheckpoint from time to time.
 */
#include "calc/big_int.h"

#include <algorithm>
#include <cmath>

#include "calc/calc_limit.h"

namespace {

using Limbs = std::vector<std::uint32_t>;
constexpr std::uint64_t kB = BigInt::kBase;

// Work (in limb products) after which a long loop looks at the clock.
constexpr std::size_t kCheckWork = 1u << 16;

// An all-zero vector ends up empty, which is how zero is stored.
void TrimLimbs(Limbs& v) {
  while (!v.empty() && v.back() == 0) v.pop_back();
}

// Expects trimmed inputs: a longer vector counts as larger without its blocks being looked at.
int CompareLimbs(const Limbs& a, const Limbs& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (std::size_t i = a.size(); i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

}  // namespace

// The magnitude is taken in unsigned arithmetic so that the most negative long long negates
// without overflow; -1000000001 gives blocks {1, 1}, and zero leaves no blocks.
BigInt::BigInt(long long value) {
  negative_ = value < 0;
  unsigned long long m =
      negative_ ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  while (m) {
    limbs_.push_back(static_cast<std::uint32_t>(m % kB));
    m /= kB;
  }
}

void BigInt::Trim() {
  TrimLimbs(limbs_);
  if (limbs_.empty()) negative_ = false;
}

// Digits are cut into blocks of nine from the right, so "1234567890" gives 234567890 then 1.
// Leading zeros are trimmed, so "-0" reads as plain zero; an empty text or a lone "-" fails and
// leaves out untouched.
bool BigInt::FromDecimal(QStringView text, BigInt& out) {
  bool neg = false;
  if (!text.isEmpty() && text[0] == u'-') {
    neg = true;
    text = text.mid(1);
  }
  if (text.isEmpty()) return false;
  BigInt r;
  r.limbs_.reserve(text.size() / 9 + 1);
  qsizetype end = text.size();
  while (end > 0) {
    const qsizetype start = std::max<qsizetype>(0, end - 9);
    std::uint32_t block = 0;
    for (qsizetype i = start; i < end; ++i) {
      const char16_t c = text[i].unicode();
      if (c < u'0' || c > u'9') return false;
      block = block * 10 + (c - u'0');
    }
    r.limbs_.push_back(block);
    end = start;
  }
  r.negative_ = neg;
  r.Trim();
  out = std::move(r);
  return true;
}

// The top block is written without padding and every lower block as exactly nine digits: blocks
// {5, 12} give "12000000005".
QString BigInt::ToDecimal() const {
  if (limbs_.empty()) return QStringLiteral("0");
  QString s;
  s.reserve(static_cast<qsizetype>(limbs_.size()) * 9 + 1);
  if (negative_) s += u'-';
  s += QString::number(limbs_.back());
  char buf[10];
  for (std::size_t i = limbs_.size() - 1; i-- > 0;) {
    std::uint32_t v = limbs_[i];
    for (int k = 8; k >= 0; --k) {
      buf[k] = static_cast<char>('0' + v % 10);
      v /= 10;
    }
    s += QLatin1StringView(buf, 9);
  }
  return s;
}

// Repeated division by the radix yields the lowest digit first, so the text is built backwards
// with the sign added last and then reversed, which puts the sign in front.
QString BigInt::ToRadix(int radix) const {
  if (radix == 10) return ToDecimal();
  if (limbs_.empty()) return QStringLiteral("0");
  static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  BigInt m = Abs();
  QString rev;
  while (!m.IsZero()) {
    rev += QLatin1Char(kDigits[m.DivSmallInPlace(static_cast<std::uint32_t>(radix))]);
    if (rev.size() % 4096 == 0) CalcCheckpoint();
  }
  if (negative_) rev += u'-';
  std::reverse(rev.begin(), rev.end());
  return rev;
}

// Three blocks hold at most 10^27 - 1, which fits 128 bits; four or more are already beyond 2^63.
// The negative limit is one larger so that the most negative int64 is accepted.
bool BigInt::ToInt64(std::int64_t& out) const {
  if (limbs_.size() > 3) return false;
  unsigned __int128 m = 0;
  for (std::size_t i = limbs_.size(); i-- > 0;) m = m * kB + limbs_[i];
  const unsigned __int128 limit =
      negative_ ? (static_cast<unsigned __int128>(1) << 63) : (static_cast<unsigned __int128>(1) << 63) - 1;
  if (m > limit) return false;
  out = negative_ ? static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(m)) : static_cast<std::int64_t>(m);
  return true;
}

// Nine digits per lower block plus the top block's own: {5, 12} gives 9 + 2 = 11.
qsizetype BigInt::DecimalDigits() const {
  if (limbs_.empty()) return 1;
  qsizetype n = static_cast<qsizetype>(limbs_.size() - 1) * 9;
  for (std::uint32_t v = limbs_.back(); v; v /= 10) ++n;
  return n;
}

qsizetype BigInt::BitLength() const {
  // log2(10^9) is just under 30; the leading block is counted exactly.
  if (limbs_.empty()) return 0;
  // The product is truncated, which is why the count can come out one short.
  qsizetype bits = static_cast<qsizetype>((limbs_.size() - 1) * 29.897352853986263);
  for (std::uint32_t v = limbs_.back(); v; v >>= 1) ++bits;
  return bits;
}

double BigInt::Log10Abs() const {
  if (limbs_.empty()) return 0;
  double lead = 0;
  const std::size_t n = limbs_.size();
  // At most the top two blocks go into the double; each block below adds 9: blocks {7, 3, 2} give
  // log10(2000000003) + 9.
  for (std::size_t i = n; i-- > (n > 2 ? n - 2 : 0);) lead = lead * kB + limbs_[i];
  return std::log10(lead) + 9.0 * static_cast<double>(n > 2 ? n - 2 : 0);
}

double BigInt::LeadingValue(qsizetype& blockShift) const {
  const std::size_t n = limbs_.size();
  const std::size_t take = std::min<std::size_t>(n, 3);
  double lead = 0;
  // Up to three top blocks are combined; blockShift counts the blocks left out.
  for (std::size_t i = n; i-- > n - take;) lead = lead * kB + limbs_[i];
  blockShift = static_cast<qsizetype>(n - take);
  return lead;
}

BigInt BigInt::Abs() const {
  BigInt r = *this;
  r.negative_ = false;
  return r;
}

BigInt BigInt::Negated() const {
  BigInt r = *this;
  if (!r.IsZero()) r.negative_ = !r.negative_;
  return r;
}

int BigInt::CompareAbs(const BigInt& a, const BigInt& b) { return CompareLimbs(a.limbs_, b.limbs_); }

int Compare(const BigInt& a, const BigInt& b) {
  // Differing signs decide at once; for two negatives the magnitude order is reversed. Zero is
  // never negative, so it falls through to the magnitude test.
  if (a.negative_ != b.negative_) return a.negative_ ? -1 : 1;
  const int c = CompareLimbs(a.limbs_, b.limbs_);
  return a.negative_ ? -c : c;
}

Limbs BigInt::AddMag(const Limbs& a, const Limbs& b) {
  const Limbs& big = a.size() >= b.size() ? a : b;
  const Limbs& small = a.size() >= b.size() ? b : a;
  // One extra block takes the last carry and is trimmed when it stays zero.
  Limbs r(big.size() + 1);
  std::uint32_t carry = 0;
  for (std::size_t i = 0; i < big.size(); ++i) {
    // At most 2 * (10^9 - 1) + 1, so the 32-bit sum cannot overflow.
    std::uint32_t s = big[i] + carry + (i < small.size() ? small[i] : 0);
    carry = s >= kB ? 1 : 0;
    r[i] = carry ? s - kB : s;
  }
  r[big.size()] = carry;
  TrimLimbs(r);
  return r;
}

Limbs BigInt::SubMag(const Limbs& a, const Limbs& b) {
  // a must be at least b in magnitude; otherwise the final borrow would be dropped.
  Limbs r(a.size());
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::int64_t d = static_cast<std::int64_t>(a[i]) - borrow - (i < b.size() ? b[i] : 0);
    borrow = d < 0 ? 1 : 0;
    r[i] = static_cast<std::uint32_t>(d < 0 ? d + static_cast<std::int64_t>(kB) : d);
  }
  TrimLimbs(r);
  return r;
}

Limbs BigInt::MulMag(const Limbs& x, const Limbs& y) {
  if (x.empty() || y.empty()) return {};
  // Rows over the shorter operand; products are summed in 64 bits and the
  // carries settled every 16 rows (16 products of (10^9)^2 still fit), only
  // over the part of the sum that those rows touched.
  const Limbs& a = x.size() <= y.size() ? x : y;
  const Limbs& b = x.size() <= y.size() ? y : x;
  // One extra slot gives the last carry of a batch room above the top product.
  std::vector<std::uint64_t> acc(a.size() + b.size() + 1, 0);
  std::size_t work = 0;
  std::size_t batchStart = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::uint64_t ai = a[i];
    if (ai) {
      std::uint64_t* row = acc.data() + i;
      for (std::size_t j = 0; j < b.size(); ++j) row[j] += ai * b[j];
    }
    if (i + 1 - batchStart == 16 || i + 1 == a.size()) {
      std::uint64_t carry = 0;
      // Settles only from batchStart up to the highest position these rows reached, then onward
      // while a carry remains; lower positions are already settled and no later row adds to them,
      // since row i starts at position i.
      for (std::size_t k = batchStart; k < acc.size() && (k < i + b.size() || carry); ++k) {
        const std::uint64_t v = acc[k] + carry;
        acc[k] = v % kB;
        carry = v / kB;
      }
      batchStart = i + 1;
    }
    work += b.size();
    if (work >= kCheckWork) {
      work = 0;
      CalcCheckpoint();
    }
  }
  Limbs r(acc.size());
  // The last row always closes a batch, so every slot is below 10^9 here.
  for (std::size_t k = 0; k < acc.size(); ++k) r[k] = static_cast<std::uint32_t>(acc[k]);
  TrimLimbs(r);
  return r;
}

BigInt operator+(const BigInt& a, const BigInt& b) {
  BigInt r;
  if (a.negative_ == b.negative_) {
    r.limbs_ = BigInt::AddMag(a.limbs_, b.limbs_);
    r.negative_ = a.negative_;
  } else if (CompareLimbs(a.limbs_, b.limbs_) >= 0) {
    r.limbs_ = BigInt::SubMag(a.limbs_, b.limbs_);
    r.negative_ = a.negative_;
  } else {
    r.limbs_ = BigInt::SubMag(b.limbs_, a.limbs_);
    r.negative_ = b.negative_;
  }
  r.Trim();
  return r;
}

BigInt operator-(const BigInt& a, const BigInt& b) { return a + b.Negated(); }

BigInt operator*(const BigInt& a, const BigInt& b) {
  BigInt r;
  r.limbs_ = BigInt::MulMag(a.limbs_, b.limbs_);
  r.negative_ = a.negative_ != b.negative_;
  r.Trim();
  return r;
}

BigInt BigInt::MulSmall(std::uint32_t factor) const {
  BigInt r;
  if (factor == 0 || IsZero()) return r;
  r.limbs_.resize(limbs_.size() + 1);
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    // A block times a 32-bit factor plus the carry stays within 64 bits.
    const std::uint64_t v = static_cast<std::uint64_t>(limbs_[i]) * factor + carry;
    r.limbs_[i] = static_cast<std::uint32_t>(v % kB);
    carry = v / kB;
  }
  r.limbs_[limbs_.size()] = static_cast<std::uint32_t>(carry);
  r.negative_ = negative_;
  r.Trim();
  return r;
}

std::uint32_t BigInt::DivSmallInPlace(std::uint32_t divisor) {
  std::uint64_t rem = 0;
  // Runs from the top block down; the remainder is below the divisor, so rem * 10^9 + block fits
  // 64 bits. The sign is kept unless the value becomes zero.
  for (std::size_t i = limbs_.size(); i-- > 0;) {
    const std::uint64_t cur = rem * kB + limbs_[i];
    limbs_[i] = static_cast<std::uint32_t>(cur / divisor);
    rem = cur % divisor;
  }
  Trim();
  return static_cast<std::uint32_t>(rem);
}

// Long division in base 10^9 (the classic normalise, estimate and correct
// method), quadratic like the schoolbook method but a block at a time.
void BigInt::DivModMag(const Limbs& a, const Limbs& b, Limbs& q, Limbs& r) {
  // A smaller dividend gives quotient zero and the dividend as remainder.
  if (CompareLimbs(a, b) < 0) {
    q.clear();
    r = a;
    return;
  }
  // A one-block divisor needs no estimation and goes through DivSmallInPlace.
  if (b.size() == 1) {
    BigInt t;
    t.limbs_ = a;
    const std::uint32_t rem = t.DivSmallInPlace(b[0]);
    q = t.limbs_;
    r.clear();
    if (rem) r.push_back(rem);
    return;
  }
  const std::size_t n = b.size();
  const std::size_t m = a.size() - n;
  // Scaling both operands by d raises the divisor's top block toward the base, which keeps the
  // estimated quotient block close to the true one; a top block of 1 gives d = 500000000.
  const std::uint32_t d = static_cast<std::uint32_t>(kB / (static_cast<std::uint64_t>(b.back()) + 1));
  BigInt ua, vb;
  ua.limbs_ = a;
  vb.limbs_ = b;
  Limbs u = ua.MulSmall(d).limbs_;
  Limbs v = vb.MulSmall(d).limbs_;
  // MulSmall trims, so u is padded back to one block above a's length to give the first step its
  // top block.
  u.resize(a.size() + 1, 0);
  q.assign(m + 1, 0);
  const std::uint64_t vTop = v[n - 1];
  const std::uint64_t vNext = v[n - 2];
  std::size_t work = 0;
  for (std::size_t j = m + 1; j-- > 0;) {
    // The estimate divides the top two blocks of the running remainder by the divisor's top block,
    // then is lowered while the divisor's second block shows it too large.
    const std::uint64_t num = static_cast<std::uint64_t>(u[j + n]) * kB + u[j + n - 1];
    std::uint64_t qhat = num / vTop;
    std::uint64_t rhat = num % vTop;
    while (qhat >= kB || qhat * vNext > rhat * kB + u[j + n - 2]) {
      --qhat;
      rhat += vTop;
      if (rhat >= kB) break;
    }
    std::int64_t borrow = 0;
    std::uint64_t carry = 0;
    // Subtracts qhat times the divisor from the remainder at position j, carrying the product and
    // the borrow separately.
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint64_t p = qhat * v[i] + carry;
      carry = p / kB;
      std::int64_t t = static_cast<std::int64_t>(u[i + j]) - static_cast<std::int64_t>(p % kB) - borrow;
      borrow = t < 0 ? 1 : 0;
      u[i + j] = static_cast<std::uint32_t>(t < 0 ? t + static_cast<std::int64_t>(kB) : t);
    }
    std::int64_t t = static_cast<std::int64_t>(u[j + n]) - static_cast<std::int64_t>(carry) - borrow;
    if (t < 0) {
      // The estimate was one too large: add the divisor back.
      --qhat;
      std::uint64_t c = 0;
      for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t s = static_cast<std::uint64_t>(u[i + j]) + v[i] + c;
        u[i + j] = static_cast<std::uint32_t>(s % kB);
        c = s / kB;
      }
      t += static_cast<std::int64_t>(c);
    }
    u[j + n] = static_cast<std::uint32_t>(t);
    q[j] = static_cast<std::uint32_t>(qhat);
    work += n;
    if (work >= kCheckWork) {
      work = 0;
      CalcCheckpoint();
    }
  }
  TrimLimbs(q);
  // The remainder is the low n blocks, still scaled by d; dividing by d undoes the scaling
  // exactly.
  u.resize(n);
  BigInt rem;
  rem.limbs_ = u;
  rem.Trim();
  rem.DivSmallInPlace(d);
  r = rem.limbs_;
}

void BigInt::DivMod(const BigInt& a, const BigInt& b, BigInt& quotient, BigInt& remainder) {
  Limbs q, r;
  DivModMag(a.limbs_, b.limbs_, q, r);
  quotient.limbs_ = std::move(q);
  // Sign rules in practice: -7 / 2 gives quotient -3 and remainder -1; Trim clears the sign of a
  // zero result.
  quotient.negative_ = a.negative_ != b.negative_;
  quotient.Trim();
  remainder.limbs_ = std::move(r);
  remainder.negative_ = a.negative_;
  remainder.Trim();
}

BigInt operator/(const BigInt& a, const BigInt& b) {
  BigInt q, r;
  BigInt::DivMod(a, b, q, r);
  return q;
}

BigInt operator%(const BigInt& a, const BigInt& b) {
  BigInt q, r;
  BigInt::DivMod(a, b, q, r);
  return r;
}

BigInt BigInt::Pow(std::uint64_t exponent) const {
  BigInt result(1);
  BigInt base = *this;
  // Square and multiply over the exponent's bits: for 5 (binary 101) result takes base and then
  // base^4. The last squaring is skipped; exponent 0 returns 1.
  while (exponent) {
    if (exponent & 1u) result = result * base;
    exponent >>= 1;
    if (exponent) base = base * base;
    CalcCheckpoint();
  }
  return result;
}

BigInt BigInt::PowerOf(std::uint32_t base, std::uint64_t exponent) {
  if (base == 10) {
    // A power of ten is a one followed by zero blocks.
    BigInt r;
    // 10^11 becomes one zero block and a top block of 100.
    r.limbs_.assign(exponent / 9, 0);
    std::uint32_t top = 1;
    for (std::uint64_t i = 0; i < exponent % 9; ++i) top *= 10;
    r.limbs_.push_back(top);
    return r;
  }
  return BigInt(static_cast<long long>(base)).Pow(exponent);
}

BigInt BigInt::Gcd(BigInt a, BigInt b) {
  a = a.Abs();
  b = b.Abs();
  // Euclid's algorithm on the magnitudes; the result is non-negative, and Gcd(0, 0) is 0.
  while (!b.IsZero()) {
    BigInt r = a % b;
    a = std::move(b);
    b = std::move(r);
    CalcCheckpoint();
  }
  return a;
}

int BigInt::CountFactor(std::uint32_t prime) const {
  // Divide by the largest power of the prime that fits a block first, so
  // that a denominator like 2^100000 costs a few thousand passes.
  std::uint32_t chunk = prime;
  int chunkExponent = 1;
  // For 2 this stops at chunk = 2^29 with chunkExponent 29, since 2^30 exceeds 10^9.
  while (static_cast<std::uint64_t>(chunk) * prime < kB) {
    chunk *= prime;
    ++chunkExponent;
  }
  BigInt m = Abs();
  int count = 0;
  // The chunk pass takes whole chunks and the prime pass the rest; each division works on a copy,
  // so one leaving a remainder is discarded.
  for (std::uint32_t divisor : {chunk, prime}) {
    while (!m.IsZero()) {
      BigInt t = m;
      if (t.DivSmallInPlace(divisor) != 0) break;
      m = std::move(t);
      count += divisor == chunk ? chunkExponent : 1;
      CalcCheckpoint();
    }
  }
  return count;
}

BigInt BigInt::FloorRoot(std::uint32_t degree, bool& exact) const {
  const BigInt n = Abs();
  if (n.IsZero() || n.IsOne() || degree == 1) {
    exact = true;
    return n;
  }
  const qsizetype bits = n.BitLength();
  if (static_cast<qsizetype>(degree) > bits) {  // bits may be one short
    // 1 <= root < 2
    exact = false;
    return BigInt(1);
  }
  // Newton's method from above: x = ((d-1)x + n / x^(d-1)) / d.
  BigInt x = BigInt(2).Pow(static_cast<std::uint64_t>(bits / degree + 1));
  const BigInt d(static_cast<long long>(degree));
  const BigInt dm1(static_cast<long long>(degree) - 1);
  while (true) {
    BigInt y = (dm1 * x + n / x.Pow(degree - 1)) / d;
    if (y >= x) break;
    x = std::move(y);
  }
  // Exactness is checked by raising the root back to the degree.
  exact = x.Pow(degree) == n;
  return x;
}
