// SPDX-License-Identifier: GPL-3.0-or-later
// Every scan that takes many bytes a step, in one place: the readers, the record rule and the
// field readers call these and never see which path ran. Each has a plain loop beside it, built
// instead with LOGSIEVE_PLAIN_SCAN (and on processors without SSE2). Where SIMD is built, the
// scans come in two widths that give the same results: sixteen bytes a step, which every x86-64
// processor runs, and thirty-two where the processor has AVX2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__) && !defined(LOGSIEVE_PLAIN_SCAN)
#define LOGSIEVE_SIMD_SCAN 1
#include <emmintrin.h>
#endif

namespace logsieve::base {

// How many bytes a scan takes a step where SIMD is built: 16 or 32.
enum class ScanWidth { Narrow, Wide };

// The widest scan this processor runs.
ScanWidth widestScan();

// The first CR or LF in data[from..end), or end.
inline std::size_t findLineBreak(const char* data, std::size_t from, std::size_t end) {
  std::size_t i = from;
#if defined(LOGSIEVE_SIMD_SCAN)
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

// The last CR or LF in data[0..n), or n.
std::size_t findLastLineBreak(const char* data, std::size_t n);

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

#if defined(LOGSIEVE_SIMD_SCAN)
  unsigned hitsAt(const char* bytes) const {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(m_c))));
  }
#endif

  void loadBlock() {
    const std::size_t at = m_block;
    m_block += kBlock;
#if defined(LOGSIEVE_SIMD_SCAN)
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

// Where two bytes stand among the sixteen from `data`, all of which must be readable: bit k of
// each mask for data[k]. A short stretch and what follows it, looked at in one step.
struct Hits16 {
  unsigned first;
  unsigned second;
};
inline Hits16 hits16(const char* data, char first, char second) {
#if defined(LOGSIEVE_SIMD_SCAN)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
  return {static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(first)))),
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(second))))};
#else
  Hits16 hits{0, 0};
  for (unsigned k = 0; k < 16; ++k) {
    hits.first |= unsigned{data[k] == first} << k;
    hits.second |= unsigned{data[k] == second} << k;
  }
  return hits;
#endif
}

// Where `c` stands among the sixty-four bytes from `data`, all of which must be readable: bit k
// for data[k].
inline std::uint64_t hits64(const char* data, char c) {
  std::uint64_t hits = 0;
  for (unsigned k = 0; k < 4; ++k) {
#if defined(LOGSIEVE_SIMD_SCAN)
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * k));
    const auto part =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
    hits |= std::uint64_t{part} << (16 * k);
#else
    for (unsigned i = 0; i < 16; ++i) hits |= std::uint64_t{data[16 * k + i] == c} << (16 * k + i);
#endif
  }
  return hits;
}

// The same for two bytes at once.
struct Hits64 {
  std::uint64_t first;
  std::uint64_t second;
};
inline Hits64 hits64(const char* data, char first, char second) {
  Hits64 hits{0, 0};
  for (unsigned k = 0; k < 4; ++k) {
    const Hits16 part = hits16(data + 16 * k, first, second);
    hits.first |= std::uint64_t{part.first} << (16 * k);
    hits.second |= std::uint64_t{part.second} << (16 * k);
  }
  return hits;
}

// The first `c` from `from` on, or `end`. For a byte expected close by, as the ':' after a field
// name: one comparison of sixteen bytes finds most, a memchr the rest.
inline const char* findNear(const char* from, const char* end, char c) {
#if defined(LOGSIEVE_SIMD_SCAN)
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

// The tags of a text as the analysis reads them: each '<' in order and the first ':' after it,
// both found sixty-four bytes at a time, so that a ':' in the same stretch costs no search.
//   for (TagMarks marks(text); marks.next();) use(marks.position(), marks.colonAfter());
// One scanner can serve the records of a text one after another.
class TagMarks {
 public:
  explicit TagMarks(std::string_view text) : m_base(text.data()), m_size(text.size()) {}

  bool next() {
    while (m_lts == 0) {
      if (m_chunk + kChunk >= m_size) return false;
      m_chunk += kChunk;
      loadChunk();
    }
    m_position = m_chunk + static_cast<std::size_t>(__builtin_ctzll(m_lts));
    m_lts &= m_lts - 1;
    return true;
  }
  std::size_t position() const { return m_position; }
  // Makes the next next() give the '<' at position() again.
  void putBack() { m_lts |= std::uint64_t{1} << (m_position - m_chunk); }
  // The first ':' after the '<' at position(), or the text's end.
  const char* colonAfter() const {
    const std::uint64_t after = m_colons & (~std::uint64_t{1} << (m_position - m_chunk));
    if (after != 0) return m_base + m_chunk + static_cast<std::size_t>(__builtin_ctzll(after));
    const char* const end = m_base + m_size;
    const char* const rest = m_base + m_chunk + kChunk;
    return rest >= end ? end : findNear(rest, end, ':');
  }

 private:
  static constexpr std::size_t kChunk = 64;

  void loadChunk() {
    const std::size_t left = m_size - m_chunk;
    Hits64 hits;
    if (left >= kChunk) {
      hits = hits64(m_base + m_chunk, '<', ':');
    } else if (m_size >= kChunk) {  // the last sixty-four bytes, those before the chunk shifted out
      hits = hits64(m_base + m_size - kChunk, '<', ':');
      hits.first >>= kChunk - left;
      hits.second >>= kChunk - left;
    } else {
      char padded[kChunk] = {};
      std::memcpy(padded, m_base + m_chunk, left);
      hits = hits64(padded, '<', ':');
    }
    m_lts = hits.first;
    m_colons = hits.second;
  }

  const char* m_base;
  std::size_t m_size;
  // The chunk being read starts here; the first is loaded by the first next().
  std::size_t m_chunk = static_cast<std::size_t>(0) - kChunk;
  std::uint64_t m_lts = 0;  // the '<' of the chunk not yet given
  std::uint64_t m_colons = 0;
  std::size_t m_position = 0;
};

// A stretch of whole lines from `pos` on, each ended by an LF alone and (when `trimmed`) with no
// byte up to 32 at either end, so that joining them takes no more than turning each LF into a
// blank: where the stretch ends (just past its last LF; `pos` for none) and how many lines it
// holds, at most `maxLines`. Looks at whole blocks of sixteen bytes before `limit`, and at the
// bytes on either side of them (so `pos` > 0, and `limit` before the buffer's end).
struct LfStretch {
  std::size_t end;
  std::size_t lines;
};
LfStretch findLfStretch(ScanWidth width, const char* buffer, std::size_t pos, std::size_t limit,
                        std::size_t maxLines, bool trimmed);

// Writes data[0..n) to `to` with each LF turned into a blank; up to 31 bytes after to + n may be
// overwritten. Reads no byte at or after data + `readable`.
void copyTurningLfToBlank(ScanWidth width, char* to, const char* data, std::size_t n,
                          std::size_t readable);

// The two bytes after the '<' of a tag, with bit 0x20 set (a..z, so letters match in either
// case).
struct TagStart {
  char letter;
  char next;
};
// The start of a tag given as "<" and at least two more bytes ("<EOR>").
constexpr TagStart tagStartOf(std::string_view tag) {
  return {static_cast<char>(tag[1] | 0x20), static_cast<char>(tag[2] | 0x20)};
}
// The first '<' in buffer[from..end - 2) followed by the bytes of `first` or of `second`, each
// with bit 0x20 set; or end.
std::size_t findTagStart(ScanWidth width, const char* buffer, std::size_t from, std::size_t end,
                         TagStart first, TagStart second);

// The lines from data[0] on through the first that holds a tag start (as findTagStart finds
// it), when they are joined as a record's lines are by turning each LF into a blank: each ended
// by an LF alone, none with a byte up to 32 at either end unless it is empty. Looks at
// data[0..n) only.
struct LinesThroughTag {
  std::size_t tag;     // where the tag start stands
  std::size_t end;     // just past the LF that ends its line; 0: no such lines
  std::int64_t lines;  // how many
};
LinesThroughTag findLinesThroughTag(ScanWidth width, const char* data, std::size_t n,
                                    TagStart first, TagStart second);

// Line ends in data[0..n): every CR, and every LF not preceded by a CR (`previousCr` tells
// whether the byte before data was one, and is set for the next call).
std::int64_t countLineEnds(ScanWidth width, const unsigned char* data, std::size_t n,
                           bool& previousCr);

// The LFs in data[0..n), or -1 when a CR stands there too (countLineEnds then tells the line
// ends): a quicker count for the few lines of a record.
std::int64_t countLfs(ScanWidth width, const char* data, std::size_t n);

// Writes text[0..n) to `out` with a..z upper-cased, a block of bytes a step, as far as whole
// blocks go: how many bytes it wrote (the caller does the rest).
std::size_t upperCaseBlocks(const char* text, std::size_t n, char* out);

// Copies a short text (up to 32 bytes) to `to`, which has room for 32; `readable` bytes from
// `from` on may be read.
inline void copyShort(char* to, const char* from, std::size_t size, std::size_t readable) {
#if defined(LOGSIEVE_SIMD_SCAN)
  if (size <= 32 && readable >= 32) {
    const auto* const in = reinterpret_cast<const __m128i*>(from);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_loadu_si128(in));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), _mm_loadu_si128(in + 1));
    return;
  }
#endif
  (void)readable;
  std::memcpy(to, from, size);
}

}  // namespace logsieve::base
