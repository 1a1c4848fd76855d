// SPDX-License-Identifier: GPL-3.0-or-later
// Byte-string helpers shared by every reader: ASCII case folding and the trim rule.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace logsieve::adif {

// Only a..z change case; every other byte is left as it is.
inline char upperAscii(char c) {
  // Without a branch: letter case varies from record to record, so a branch mispredicts.
  const auto byte = static_cast<unsigned char>(c);
  return static_cast<char>(byte ^ ((static_cast<unsigned char>(byte - 'a') < 26u) << 5));
}
inline char lowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// Eight bytes upper-cased at once: a..z lose their 0x20 bit, every other byte stays.
inline std::uint64_t upperWord(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  const std::uint64_t low7 = word & ~kHighBits;
  const std::uint64_t fromA = low7 + kOnes * (0x80 - 'a');      // high bit set from 'a' on
  const std::uint64_t pastZ = low7 + kOnes * (0x80 - 'z' - 1);  // high bit set after 'z'
  const std::uint64_t lower = fromA & ~pastZ & ~word & kHighBits;
  return word ^ (lower >> 2);
}

// Eight bytes from `p` as a word (byte k in bits 8k..8k+7 on a little-endian machine).
inline std::uint64_t loadWord(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

std::string toUpper(std::string_view text);
void toUpperInto(std::string_view text, std::string& out);

// Removes leading and trailing bytes with codes 0 to 32.
inline std::string_view trim(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32) --end;
  return text.substr(begin, end - begin);
}

// The first CR or LF in data[from..end), or end.
inline std::size_t findLineBreak(const char* data, std::size_t from, std::size_t end) {
  std::size_t i = from;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  for (; i + 16 <= end; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
    const int mask =
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
    if (mask != 0) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
  }
#endif
  for (; i < end; ++i) {
    if (data[i] == '\r' || data[i] == '\n') return i;
  }
  return end;
}

// Whether `text` contains `upperNeedle` with ASCII letters compared without regard to case.
// The needle must be given in upper case.
bool containsNoCase(std::string_view text, std::string_view upperNeedle);
std::size_t findNoCase(std::string_view text, std::string_view upperNeedle, std::size_t from = 0);

bool equalsNoCase(std::string_view a, std::string_view b);

// The positions of one byte in a text, in order: sixteen bytes are compared at a time and only
// the hits visited, which beats a memchr per hit where the byte is frequent, as '<' is in a
// record. Written as a loop, not a callback, so the caller's loop keeps its state in registers.
//   for (ByteScanner lt(text, '<'); lt.next();) use(lt.position());
class ByteScanner {
 public:
  ByteScanner(std::string_view text, char c) : m_base(text.data()), m_size(text.size()), m_c(c) {}

  bool next() {
    while (m_mask == 0) {
      if (m_block >= m_size) return false;
      loadBlock();
    }
    m_position = m_block - kBlock + static_cast<std::size_t>(__builtin_ctz(m_mask));
    m_mask &= m_mask - 1;
    return true;
  }
  std::size_t position() const { return m_position; }

 private:
  static constexpr std::size_t kBlock = 16;

#if defined(__SSE2__)
  unsigned hitsAt(const char* bytes) const {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(m_c))));
  }
#endif

  void loadBlock() {
    const std::size_t at = m_block;
    m_block += kBlock;
#if defined(__SSE2__)
    if (m_block <= m_size) {
      m_mask = hitsAt(m_base + at);
      return;
    }
    // The last, short block: the sixteen bytes that end the text, its earlier bytes shifted
    // out; a text shorter than a block is copied first (lines of one field are that short).
    if (m_size >= kBlock) {
      m_mask = hitsAt(m_base + m_size - kBlock) >> (at + kBlock - m_size);
    } else {
      char padded[kBlock] = {};
      std::memcpy(padded, m_base + at, m_size - at);
      m_mask = hitsAt(padded) & ((1u << (m_size - at)) - 1);
    }
    return;
#endif
    const std::size_t stop = m_block < m_size ? m_block : m_size;
    for (std::size_t i = at; i < stop; ++i) {
      if (m_base[i] == m_c) m_mask |= 1u << (i - at);
    }
  }

  const char* m_base;
  std::size_t m_size;
  char m_c;
  std::size_t m_block = 0;  // where the next block starts
  unsigned m_mask = 0;      // the hits of the current block not yet given
  std::size_t m_position = 0;
};

// The positions of the '<' followed by one of two letters (in any case), in order: where a tag
// such as "<EOR>" or "<NOTES:" may start. Sixteen bytes are sorted out at a time, so a record's
// other tags cost next to nothing.
class TagStartScanner {
 public:
  // `first` and `second` are lower-case letters.
  TagStartScanner(std::string_view text, char first, char second)
      : m_text(text), m_first(first), m_second(second) {}

  bool next() {
    while (m_mask == 0) {
      if (m_block >= m_text.size()) return false;
      loadBlock();
    }
    m_position = m_at + static_cast<std::size_t>(__builtin_ctz(m_mask));
    m_mask &= m_mask - 1;
    return true;
  }
  std::size_t position() const { return m_position; }

 private:
  bool isStart(std::size_t i) const {
    if (m_text[i] != '<' || i + 1 >= m_text.size()) return false;
    const char letter = static_cast<char>(m_text[i + 1] | 0x20);
    return letter == m_first || letter == m_second;
  }

  void loadBlock() {
    m_at = m_block;
    const std::size_t size = m_text.size();
#if defined(__SSE2__)
    if (m_at + 17 <= size) {
      m_mask = blockMask(m_text.data() + m_at);
      m_block += 16;
      return;
    }
    if (size >= 17) {
      // The last 17 bytes, overlapping the block before; only the positions not yet seen count.
      // The last byte cannot start a tag: no letter follows it.
      const std::size_t start = size - 17;
      m_mask = blockMask(m_text.data() + start) >> (m_at - start);
      m_block = size;
      return;
    }
    // A short text at once, padded with zeros (which neither are '<' nor follow one as a letter).
    char padded[32] = {};
    const char* const from = m_text.data() + m_at;
    const std::size_t n = size - m_at;  // at most 16: two overlapping words take it all
    if (n >= 8) {
      std::memcpy(padded, from, 8);
      std::memcpy(padded + n - 8, from + n - 8, 8);
    } else {
      for (std::size_t i = 0; i < n; ++i) padded[i] = from[i];
    }
    m_mask = blockMask(padded);
    m_block = size;
#else
    const std::size_t stop = std::min(size, m_at + 16);
    for (std::size_t i = m_at; i < stop; ++i) {
      if (isStart(i)) m_mask |= 1u << (i - m_at);
    }
    m_block = stop;
#endif
  }

#if defined(__SSE2__)
  // Bit k: a '<' at data[k] with the letter after it at data[k + 1] (17 bytes are read).
  unsigned blockMask(const char* data) const {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
    const __m128i next = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 1)),
                                      _mm_set1_epi8(0x20));
    return static_cast<unsigned>(_mm_movemask_epi8(
        _mm_and_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('<')),
                      _mm_or_si128(_mm_cmpeq_epi8(next, _mm_set1_epi8(m_first)),
                                   _mm_cmpeq_epi8(next, _mm_set1_epi8(m_second))))));
  }
#endif

  std::string_view m_text;
  char m_first;
  char m_second;
  std::size_t m_block = 0;  // where the next block starts
  std::size_t m_at = 0;     // where the current block starts
  unsigned m_mask = 0;
  std::size_t m_position = 0;
};

// The first `c` from `from` on, or `end`. For a byte expected close by, as the ':' after a field
// name: one comparison of sixteen bytes finds most, a memchr the rest.
inline const char* findNear(const char* from, const char* end, char c) {
#if defined(__SSE2__)
  if (end - from >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const auto mask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
    if (mask != 0) return from + __builtin_ctz(mask);
    from += 16;
  }
#endif
  const void* hit = std::memchr(from, c, static_cast<std::size_t>(end - from));
  return hit == nullptr ? end : static_cast<const char*>(hit);
}

bool isDigit(char c);
bool allDigits(std::string_view text);

}  // namespace logsieve::adif
