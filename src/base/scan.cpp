// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/scan.h"

#include <algorithm>
#include <array>
#include <bit>

#if defined(LOGSIEVE_SIMD_SCAN) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define LOGSIEVE_WIDE_SCANS 1
// Only the functions so marked use AVX2; they run only where wideScansAvailable().
#define LOGSIEVE_WIDE __attribute__((target("avx2,popcnt")))
#endif

namespace logsieve::base {

ScanWidth widestScan() {
#if defined(LOGSIEVE_WIDE_SCANS)
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt")) return ScanWidth::Wide;
#endif
  return ScanWidth::Narrow;
}

namespace {

// The set bits of a 16-bit mask, by table: the baseline x86-64 has no popcnt instruction, and
// the library call for it costs more than the rest of a block's work.
constexpr auto kBitsInByte = [] {
  std::array<std::uint8_t, 256> bits{};
  for (unsigned n = 1; n < 256; ++n) bits[n] = static_cast<std::uint8_t>(bits[n / 2] + (n & 1));
  return bits;
}();
std::size_t bitsIn16(std::uint32_t mask) {
  return kBitsInByte[mask & 0xff] + kBitsInByte[(mask >> 8) & 0xff];
}
std::size_t bitsIn32(std::uint32_t mask) {
  return bitsIn16(mask & 0xffff) + bitsIn16(mask >> 16);
}

// What findLinesThroughTag looks at in a block: its LFs and CRs, its other bytes up to 32 and
// its tag starts.
struct LineMasks {
  std::uint64_t lfs;
  std::uint64_t crs;
  std::uint64_t blanks;
  std::uint64_t tags;

  LineMasks operator&(std::uint64_t valid) const {
    return {lfs & valid, crs & valid, blanks & valid, tags & valid};
  }
  // These, followed by `high` from 16 * `shift` bytes on.
  LineMasks with(const LineMasks& high, unsigned shift) const {
    return {lfs | high.lfs << shift, crs | high.crs << shift, blanks | high.blanks << shift,
            tags | high.tags << shift};
  }
};

// What findLinesThroughTag has found so far. A line has a byte up to 32 at one of its ends, or
// is not ended by an LF alone, exactly when a CR stands somewhere, or an LF stands beside another
// byte up to 32 (the byte before the first line counting as an LF). The blocks of 64 bytes are
// taken in order: `lfBefore` and `blankBefore` tell the last byte of the one before.
struct ThroughTag {
  std::uint64_t bad = 0;
  std::uint64_t lfBefore = 1;
  std::uint64_t blankBefore = 0;
  LinesThroughTag found{0, 0, 0};
  bool tagFound = false;

  // Takes the block at `at` up to where the lines end, if they end in it: what it took, whose
  // LFs the caller counts into found.lines.
  LineMasks take(std::size_t at, LineMasks masks) {
    if (!tagFound && masks.tags != 0) {
      found.tag = at + static_cast<std::size_t>(__builtin_ctzll(masks.tags));
      tagFound = true;
    }
    if (tagFound) {
      const std::uint64_t lfsAfter = masks.lfs & (~0ull << (found.tag > at ? found.tag - at : 0));
      if (lfsAfter != 0) {  // the LF that ends the tag's line
        const auto last = static_cast<unsigned>(__builtin_ctzll(lfsAfter));
        masks = masks & (last == 63 ? ~0ull : (2ull << last) - 1);
        found.end = at + last + 1;
      }
    }
    bad |= masks.crs | (masks.lfs & ((masks.blanks << 1) | blankBefore)) |
           (masks.blanks & ((masks.lfs << 1) | lfBefore));
    lfBefore = masks.lfs >> 63;
    blankBefore = masks.blanks >> 63;
    return masks;
  }
  bool ended() const { return found.end != 0; }
  LinesThroughTag result() const { return bad == 0 ? found : LinesThroughTag{0, 0, 0}; }
};

#if defined(LOGSIEVE_SIMD_SCAN)
// The LFs of a block and the bytes that end a stretch: a CR, and (when `trimmed`) an LF with a
// byte up to 32 on either side of it.
struct BlockMasks {
  std::uint32_t lfs;
  std::uint32_t bad;
  // The LFs before the first bad byte.
  std::uint32_t lfsBeforeBad() const { return bad == 0 ? lfs : lfs & ((bad & (0u - bad)) - 1); }
};

inline BlockMasks lfMasks16(const char* at, bool trimmed) {
  const __m128i blank = _mm_set1_epi8(32);
  const auto load = [](const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  };
  // Bytes up to 32: min(x, 32) == x, unsigned.
  const auto upTo32 = [&](const __m128i bytes) {
    return _mm_cmpeq_epi8(_mm_min_epu8(bytes, blank), bytes);
  };
  const __m128i bytes = load(at);
  const __m128i lfs = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'));
  __m128i bad = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'));
  if (trimmed) {
    bad = _mm_or_si128(
        bad, _mm_and_si128(lfs, _mm_or_si128(upTo32(load(at - 1)), upTo32(load(at + 1)))));
  }
  return {static_cast<std::uint32_t>(_mm_movemask_epi8(lfs)),
          static_cast<std::uint32_t>(_mm_movemask_epi8(bad))};
}

// Takes the `count` lines whose LFs are in `lfs` (of the block at `at`) into the stretch, no more
// than `maxLines` in all; whether the stretch ends with this block (`blockEnds`: it holds a bad
// byte).
inline bool takeBlock(LfStretch& stretch, std::size_t at, std::uint32_t lfs, std::size_t count,
                      bool blockEnds, std::size_t maxLines) {
  if (lfs != 0) {
    if (stretch.lines + count > maxLines) {
      for (std::size_t n = maxLines - stretch.lines; n > 1; --n) lfs &= lfs - 1;
      stretch.end = at + static_cast<std::size_t>(__builtin_ctz(lfs)) + 1;
      stretch.lines = maxLines;
      return true;
    }
    stretch.end = at + static_cast<std::size_t>(31 - __builtin_clz(lfs)) + 1;
    stretch.lines += count;
  }
  return blockEnds || stretch.lines == maxLines;
}

LfStretch findLfStretchNarrow(const char* buffer, std::size_t pos, std::size_t limit,
                              std::size_t maxLines, bool trimmed) {
  LfStretch stretch{pos, 0};
  for (std::size_t i = pos; i + 16 <= limit; i += 16) {
    const BlockMasks masks = lfMasks16(buffer + i, trimmed);
    const std::uint32_t lfs = masks.lfsBeforeBad();
    if (takeBlock(stretch, i, lfs, bitsIn16(lfs), masks.bad != 0, maxLines)) break;
  }
  return stretch;
}

void copyTurningLfToBlankNarrow(char* to, const char* data, std::size_t n, std::size_t readable,
                                std::size_t k) {
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i blank = _mm_set1_epi8(' ');
  for (; k < n && k + 16 <= readable; k += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + k));
    const __m128i lfs = _mm_cmpeq_epi8(bytes, lf);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k),
                     _mm_or_si128(_mm_andnot_si128(lfs, bytes), _mm_and_si128(lfs, blank)));
  }
  for (; k < n; ++k) to[k] = data[k] == '\n' ? ' ' : data[k];
}

// The masks of findLinesThroughTag for the sixteen bytes from `data` on (18 are read).
inline LineMasks lineMasks16(const char* data, TagStart first, TagStart second) {
  const auto load = [](const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  };
  const __m128i bytes = load(data);
  const __m128i lfs = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'));
  const __m128i blank = _mm_set1_epi8(' ');
  const __m128i upTo32 = _mm_cmpeq_epi8(_mm_min_epu8(bytes, blank), bytes);
  const __m128i caseBit = _mm_set1_epi8(0x20);
  const __m128i letter = _mm_or_si128(load(data + 1), caseBit);
  const __m128i next = _mm_or_si128(load(data + 2), caseBit);
  const __m128i starts =
      _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(letter, _mm_set1_epi8(first.letter)),
                                 _mm_cmpeq_epi8(next, _mm_set1_epi8(first.next))),
                   _mm_and_si128(_mm_cmpeq_epi8(letter, _mm_set1_epi8(second.letter)),
                                 _mm_cmpeq_epi8(next, _mm_set1_epi8(second.next))));
  const auto mask = [](__m128i bits) {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(bits));
  };
  return {mask(lfs), mask(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))),
          mask(_mm_andnot_si128(lfs, upTo32)),
          mask(_mm_and_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('<')), starts))};
}

// A '<' followed by the bytes of either tag start, from `i` on while i + 18 <= end: the first
// such place in `found` and true, or false with `i` where the blocks stopped.
inline bool tagStartBlocks16(const char* buffer, std::size_t& i, std::size_t end, TagStart first,
                             TagStart second, std::size_t& found) {
  const auto load = [](const char* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  };
  const __m128i caseBit = _mm_set1_epi8(0x20);
  for (; i + 18 <= end; i += 16) {
    const __m128i letter = _mm_or_si128(load(buffer + i + 1), caseBit);
    const __m128i next = _mm_or_si128(load(buffer + i + 2), caseBit);
    const __m128i starts =
        _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(letter, _mm_set1_epi8(first.letter)),
                                   _mm_cmpeq_epi8(next, _mm_set1_epi8(first.next))),
                     _mm_and_si128(_mm_cmpeq_epi8(letter, _mm_set1_epi8(second.letter)),
                                   _mm_cmpeq_epi8(next, _mm_set1_epi8(second.next))));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_and_si128(_mm_cmpeq_epi8(load(buffer + i), _mm_set1_epi8('<')), starts)));
    if (mask != 0) {
      found = i + static_cast<std::size_t>(__builtin_ctz(mask));
      return true;
    }
  }
  return false;
}

// Line ends from data[i] on while sixteen bytes are left, each byte compared with the one before
// it too; the matches are counted in byte lanes, added up before a lane can overflow.
std::int64_t countLineEnds16(const unsigned char* data, std::size_t& i, std::size_t n) {
  std::int64_t count = 0;
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  while (i + 16 <= n) {
    __m128i lanes = _mm_setzero_si128();
    for (int block = 0; block < 255 && i + 16 <= n; ++block, i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
      const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i - 1));
      const __m128i ends =
          _mm_or_si128(_mm_cmpeq_epi8(bytes, cr),
                       _mm_andnot_si128(_mm_cmpeq_epi8(before, cr), _mm_cmpeq_epi8(bytes, lf)));
      lanes = _mm_sub_epi8(lanes, ends);  // a match is -1
    }
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    count += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
  }
  return count;
}
#endif

#if defined(LOGSIEVE_WIDE_SCANS)
LOGSIEVE_WIDE inline __m256i load32(const char* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

LOGSIEVE_WIDE inline BlockMasks lfMasks32(const char* at, bool trimmed) {
  const __m256i blank = _mm256_set1_epi8(32);
  const __m256i bytes = load32(at);
  const __m256i lfs = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\n'));
  __m256i bad = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\r'));
  if (trimmed) {
    const __m256i before = load32(at - 1);
    const __m256i after = load32(at + 1);
    const __m256i blankBefore = _mm256_cmpeq_epi8(_mm256_min_epu8(before, blank), before);
    const __m256i blankAfter = _mm256_cmpeq_epi8(_mm256_min_epu8(after, blank), after);
    bad = _mm256_or_si256(bad, _mm256_and_si256(lfs, _mm256_or_si256(blankBefore, blankAfter)));
  }
  return {static_cast<std::uint32_t>(_mm256_movemask_epi8(lfs)),
          static_cast<std::uint32_t>(_mm256_movemask_epi8(bad))};
}

LOGSIEVE_WIDE LfStretch findLfStretchWide(const char* buffer, std::size_t pos, std::size_t limit,
                                          std::size_t maxLines, bool trimmed) {
  LfStretch stretch{pos, 0};
  std::size_t i = pos;
  for (; i + 32 <= limit; i += 32) {
    const BlockMasks masks = lfMasks32(buffer + i, trimmed);
    const std::uint32_t lfs = masks.lfsBeforeBad();
    if (takeBlock(stretch, i, lfs, _mm_popcnt_u32(lfs), masks.bad != 0, maxLines)) return stretch;
  }
  if (i + 16 <= limit) {  // the half block a narrow scan would take too
    const BlockMasks masks = lfMasks16(buffer + i, trimmed);
    const std::uint32_t lfs = masks.lfsBeforeBad();
    takeBlock(stretch, i, lfs, _mm_popcnt_u32(lfs), masks.bad != 0, maxLines);
  }
  return stretch;
}

LOGSIEVE_WIDE std::size_t copyTurningLfToBlankWide(char* to, const char* data, std::size_t n,
                                                   std::size_t readable) {
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i blank = _mm256_set1_epi8(' ');
  std::size_t k = 0;
  for (; k < n && k + 32 <= readable; k += 32) {
    const __m256i bytes = load32(data + k);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + k),
                        _mm256_blendv_epi8(bytes, blank, _mm256_cmpeq_epi8(bytes, lf)));
  }
  return k;
}

LOGSIEVE_WIDE inline LineMasks lineMasks32(const char* data, TagStart first, TagStart second) {
  const __m256i bytes = load32(data);
  const __m256i lfs = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\n'));
  const __m256i blank = _mm256_set1_epi8(' ');
  const __m256i upTo32 = _mm256_cmpeq_epi8(_mm256_min_epu8(bytes, blank), bytes);
  const __m256i caseBit = _mm256_set1_epi8(0x20);
  const __m256i letter = _mm256_or_si256(load32(data + 1), caseBit);
  const __m256i next = _mm256_or_si256(load32(data + 2), caseBit);
  const __m256i starts =
      _mm256_or_si256(_mm256_and_si256(_mm256_cmpeq_epi8(letter, _mm256_set1_epi8(first.letter)),
                                       _mm256_cmpeq_epi8(next, _mm256_set1_epi8(first.next))),
                      _mm256_and_si256(_mm256_cmpeq_epi8(letter, _mm256_set1_epi8(second.letter)),
                                       _mm256_cmpeq_epi8(next, _mm256_set1_epi8(second.next))));
  return {static_cast<std::uint32_t>(_mm256_movemask_epi8(lfs)),
          static_cast<std::uint32_t>(
              _mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\r')))),
          static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_andnot_si256(lfs, upTo32))),
          static_cast<std::uint32_t>(_mm256_movemask_epi8(
              _mm256_and_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('<')), starts)))};
}

// findLinesThroughTag over the blocks of 64 bytes that have two more after them: where they
// stopped.
LOGSIEVE_WIDE std::size_t throughTagWide(const char* data, std::size_t n, TagStart first,
                                         TagStart second, ThroughTag& found) {
  ThroughTag state = found;  // a local, kept in registers
  std::size_t i = 0;
  for (; i + 66 <= n && !state.ended(); i += 64) {
    const LineMasks masks =
        lineMasks32(data + i, first, second).with(lineMasks32(data + i + 32, first, second), 32);
    state.found.lines += _mm_popcnt_u64(state.take(i, masks).lfs);
  }
  found = state;
  return i;
}

LOGSIEVE_WIDE bool tagStartBlocks32(const char* buffer, std::size_t& i, std::size_t end,
                                    TagStart first, TagStart second, std::size_t& found) {
  const __m256i caseBit = _mm256_set1_epi8(0x20);
  for (; i + 34 <= end; i += 32) {
    const __m256i letter = _mm256_or_si256(load32(buffer + i + 1), caseBit);
    const __m256i next = _mm256_or_si256(load32(buffer + i + 2), caseBit);
    const __m256i starts =
        _mm256_or_si256(_mm256_and_si256(_mm256_cmpeq_epi8(letter, _mm256_set1_epi8(first.letter)),
                                         _mm256_cmpeq_epi8(next, _mm256_set1_epi8(first.next))),
                        _mm256_and_si256(_mm256_cmpeq_epi8(letter, _mm256_set1_epi8(second.letter)),
                                         _mm256_cmpeq_epi8(next, _mm256_set1_epi8(second.next))));
    const auto mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(
        _mm256_and_si256(_mm256_cmpeq_epi8(load32(buffer + i), _mm256_set1_epi8('<')), starts)));
    if (mask != 0) {
      found = i + static_cast<std::size_t>(__builtin_ctz(mask));
      return true;
    }
  }
  return false;
}

LOGSIEVE_WIDE std::int64_t countLineEnds32(const unsigned char* data, std::size_t& i,
                                           std::size_t n) {
  std::int64_t count = 0;
  const __m256i cr = _mm256_set1_epi8('\r');
  const __m256i lf = _mm256_set1_epi8('\n');
  const auto* const text = reinterpret_cast<const char*>(data);
  while (i + 32 <= n) {
    __m256i lanes = _mm256_setzero_si256();
    for (int block = 0; block < 255 && i + 32 <= n; ++block, i += 32) {
      const __m256i bytes = load32(text + i);
      const __m256i ends =
          _mm256_or_si256(_mm256_cmpeq_epi8(bytes, cr),
                          _mm256_andnot_si256(_mm256_cmpeq_epi8(load32(text + i - 1), cr),
                                              _mm256_cmpeq_epi8(bytes, lf)));
      lanes = _mm256_sub_epi8(lanes, ends);
    }
    const __m256i sums = _mm256_sad_epu8(lanes, _mm256_setzero_si256());
    const __m128i pairs =
        _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    count += _mm_cvtsi128_si64(pairs) + _mm_cvtsi128_si64(_mm_srli_si128(pairs, 8));
  }
  return count;
}

// As countLineEnds32 for LFs alone; `cr` tells whether a CR stood among the bytes read.
LOGSIEVE_WIDE std::int64_t countLfs32(const char* data, std::size_t& i, std::size_t n, bool& cr) {
  std::int64_t count = 0;
  __m256i crs = _mm256_setzero_si256();
  while (i + 32 <= n) {
    __m256i lanes = _mm256_setzero_si256();
    for (int block = 0; block < 255 && i + 32 <= n; ++block, i += 32) {
      const __m256i bytes = load32(data + i);
      lanes = _mm256_sub_epi8(lanes, _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\n')));
      crs = _mm256_or_si256(crs, _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\r')));
    }
    const __m256i sums = _mm256_sad_epu8(lanes, _mm256_setzero_si256());
    const __m128i pairs =
        _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    count += _mm_cvtsi128_si64(pairs) + _mm_cvtsi128_si64(_mm_srli_si128(pairs, 8));
  }
  cr = _mm256_testz_si256(crs, crs) == 0;
  return count;
}

LOGSIEVE_WIDE std::size_t upperCase32(const char* text, std::size_t n, char* out) {
  // 'a'..'z' moved to -128..-103 as signed bytes: the only ones below -102.
  const __m256i shift = _mm256_set1_epi8(static_cast<char>(0x80 - 'a'));
  const __m256i limit = _mm256_set1_epi8(static_cast<char>(-128 + 26));
  const __m256i caseBit = _mm256_set1_epi8(0x20);
  std::size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m256i bytes = load32(text + i);
    const __m256i lower = _mm256_cmpgt_epi8(limit, _mm256_add_epi8(bytes, shift));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                        _mm256_xor_si256(bytes, _mm256_and_si256(lower, caseBit)));
  }
  return i;
}
#endif

}  // namespace

std::size_t upperCaseBlocks(const char* text, std::size_t n, char* out) {
  std::size_t i = 0;
#if defined(LOGSIEVE_WIDE_SCANS)
  if (widestScan() == ScanWidth::Wide) i = upperCase32(text, n, out);
#endif
#if defined(LOGSIEVE_SIMD_SCAN)
  // 'a'..'z' moved to -128..-103 as signed bytes: the only ones below -102.
  const __m128i shift = _mm_set1_epi8(static_cast<char>(0x80 - 'a'));
  const __m128i limit = _mm_set1_epi8(static_cast<char>(-128 + 26));
  const __m128i caseBit = _mm_set1_epi8(0x20);
  for (; i + 16 <= n; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    const __m128i lower = _mm_cmplt_epi8(_mm_add_epi8(bytes, shift), limit);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_xor_si128(bytes, _mm_and_si128(lower, caseBit)));
  }
#endif
  (void)text, (void)n, (void)out;
  return i;
}

std::size_t findLastLineBreak(const char* data, std::size_t n) {
  std::size_t i = n;
#if defined(LOGSIEVE_SIMD_SCAN)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  for (; i >= 16; i -= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i - 16));
    const auto mask = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf))));
    if (mask != 0) return i - 16 + static_cast<std::size_t>(31 - __builtin_clz(mask));
  }
#endif
  while (i > 0) {
    --i;
    if (data[i] == '\r' || data[i] == '\n') return i;
  }
  return n;
}

LfStretch findLfStretch(ScanWidth width, const char* buffer, std::size_t pos, std::size_t limit,
                        std::size_t maxLines, bool trimmed) {
  if (trimmed && static_cast<unsigned char>(buffer[pos]) <= 32) return {pos, 0};
#if defined(LOGSIEVE_WIDE_SCANS)
  if (width == ScanWidth::Wide) return findLfStretchWide(buffer, pos, limit, maxLines, trimmed);
#endif
#if defined(LOGSIEVE_SIMD_SCAN)
  return findLfStretchNarrow(buffer, pos, limit, maxLines, trimmed);
#else
  (void)width, (void)limit, (void)maxLines;
  return {pos, 0};  // the lines are taken one by one
#endif
}

void copyTurningLfToBlank(ScanWidth width, char* to, const char* data, std::size_t n,
                          std::size_t readable) {
  std::size_t k = 0;
#if defined(LOGSIEVE_WIDE_SCANS)
  if (width == ScanWidth::Wide) k = copyTurningLfToBlankWide(to, data, n, readable);
#endif
#if defined(LOGSIEVE_SIMD_SCAN)
  copyTurningLfToBlankNarrow(to, data, n, readable, k);
#else
  (void)width, (void)readable;
  for (; k < n; ++k) to[k] = data[k] == '\n' ? ' ' : data[k];
#endif
}

LinesThroughTag findLinesThroughTag(ScanWidth width, const char* data, std::size_t n,
                                    TagStart first, TagStart second) {
  ThroughTag state;
  std::size_t i = 0;
#if defined(LOGSIEVE_WIDE_SCANS)
  if (width == ScanWidth::Wide) {
    i = throughTagWide(data, n, first, second, state);
    if (state.ended()) return state.result();
  }
#endif
  (void)width;
  const auto take = [&](std::size_t at, LineMasks masks) {
    const std::uint64_t lfs = state.take(at, masks).lfs;
    state.found.lines += static_cast<std::int64_t>(bitsIn32(static_cast<std::uint32_t>(lfs)) +
                                                   bitsIn32(static_cast<std::uint32_t>(lfs >> 32)));
    return state.ended();
  };
  // The masks of the 64 bytes from `from` on (66 are read).
  const auto masksAt = [&](const char* from) {
#if defined(LOGSIEVE_SIMD_SCAN)
    return lineMasks16(from, first, second)
        .with(lineMasks16(from + 16, first, second), 16)
        .with(lineMasks16(from + 32, first, second), 32)
        .with(lineMasks16(from + 48, first, second), 48);
#else
    LineMasks masks{0, 0, 0, 0};
    for (unsigned k = 0; k < 64; ++k) {
      const auto byte = static_cast<unsigned char>(from[k]);
      const auto startsWith = [&](TagStart tag) {
        return byte == '<' && (from[k + 1] | 0x20) == tag.letter &&
               (from[k + 2] | 0x20) == tag.next;
      };
      masks.lfs |= std::uint64_t{byte == '\n'} << k;
      masks.crs |= std::uint64_t{byte == '\r'} << k;
      masks.blanks |= std::uint64_t{byte <= 32 && byte != '\n'} << k;
      masks.tags |= std::uint64_t{startsWith(first) || startsWith(second)} << k;
    }
    return masks;
#endif
  };
  for (; i + 66 <= n; i += 64) {
    if (take(i, masksAt(data + i))) return state.result();
  }
  // The last bytes, from a copy padded with zeros that the mask leaves out.
  for (; i < n; i += 64) {
    char last[66] = {};
    const std::size_t left = n - i;
    std::memcpy(last, data + i, std::min<std::size_t>(left, sizeof last));
    if (take(i, masksAt(last) & (left >= 64 ? ~0ull : (1ull << left) - 1))) return state.result();
  }
  return {0, 0, 0};
}

std::size_t findTagStart(ScanWidth width, const char* buffer, std::size_t from, std::size_t end,
                         TagStart first, TagStart second) {
  std::size_t i = from;
  std::size_t found = end;
#if defined(LOGSIEVE_WIDE_SCANS)
  if (width == ScanWidth::Wide && tagStartBlocks32(buffer, i, end, first, second, found))
    return found;
#endif
#if defined(LOGSIEVE_SIMD_SCAN)
  if (tagStartBlocks16(buffer, i, end, first, second, found)) return found;
#endif
  (void)width, (void)found;
  for (; i + 2 < end; ++i) {
    if (buffer[i] != '<') continue;  // most bytes: one comparison
    const char letter = static_cast<char>(buffer[i + 1] | 0x20);
    const char next = static_cast<char>(buffer[i + 2] | 0x20);
    if ((letter == first.letter && next == first.next) ||
        (letter == second.letter && next == second.next)) {
      return i;
    }
  }
  return end;
}

std::int64_t countLfs(ScanWidth width, const char* data, std::size_t n) {
  std::int64_t count = 0;
  std::size_t i = 0;
  bool cr = false;
#if defined(LOGSIEVE_WIDE_SCANS)
  if (width == ScanWidth::Wide) count = countLfs32(data, i, n, cr);
#endif
  (void)width;
#if defined(LOGSIEVE_SIMD_SCAN)
  // What is left, fewer than 32 bytes where the wide scan ran, in blocks of sixteen (a last short
  // one as the sixteen bytes that end the data, those counted already shifted out).
  for (; i < n && n >= 16; i += 16) {
    const std::size_t at = std::min(i, n - 16);
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    const auto shift = static_cast<unsigned>(i - at);
    const auto lfs =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
    const auto crs =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))));
    count += std::popcount(lfs >> shift);
    cr = cr || (crs >> shift) != 0;
  }
#endif
  for (; i < n; ++i) {
    count += data[i] == '\n';
    cr = cr || data[i] == '\r';
  }
  return cr ? -1 : count;
}

std::int64_t countLineEnds(ScanWidth width, const unsigned char* data, std::size_t n,
                           bool& previousCr) {
  if (n == 0) return 0;
  std::int64_t count = (data[0] == '\r' || (data[0] == '\n' && !previousCr)) ? 1 : 0;
  std::size_t i = 1;
#if defined(LOGSIEVE_WIDE_SCANS)
  if (width == ScanWidth::Wide) count += countLineEnds32(data, i, n);
#endif
#if defined(LOGSIEVE_SIMD_SCAN)
  count += countLineEnds16(data, i, n);
  if (i < n && n >= 17) {
    // The bytes left, fewer than sixteen, as the last of sixteen that end the data.
    const auto* const last = reinterpret_cast<const __m128i*>(data + n - 16);
    const auto* const before = reinterpret_cast<const __m128i*>(data + n - 17);
    const __m128i bytes = _mm_loadu_si128(last);
    const __m128i ends =
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')),
                     _mm_andnot_si128(_mm_cmpeq_epi8(_mm_loadu_si128(before), _mm_set1_epi8('\r')),
                                      _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(ends));
    count += std::popcount(mask >> (16 - (n - i)));
    i = n;
  }
#endif
  (void)width;
  for (; i < n; ++i) {
    const unsigned char c = data[i];
    count += (c == '\r') | ((c == '\n') & (data[i - 1] != '\r'));
  }
  previousCr = data[n - 1] == '\r';
  return count;
}

}  // namespace logsieve::base
