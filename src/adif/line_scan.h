// SPDX-License-Identifier: GPL-3.0-or-later
// The scans a line reader runs over its buffer, many bytes at a time. Each comes in two widths
// that give the same results: sixteen bytes a step, which every x86-64 processor runs, and
// thirty-two where the processor has AVX2 (`wide`). Elsewhere both are plain loops.
#pragma once

#include <cstddef>
#include <cstdint>

namespace logsieve::adif {

// Whether this processor runs the wide scans.
bool wideScansAvailable();

// A stretch of whole lines from `pos` on, each ended by an LF alone and (when `trimmed`) with no
// byte up to 32 at either end, so that joining them takes no more than turning each LF into a
// blank: where the stretch ends (just past its last LF; `pos` for none) and how many lines it
// holds, at most `maxLines`. Looks at whole blocks of sixteen bytes before `limit`, and at the
// bytes on either side of them (so `pos` > 0, and `limit` before the buffer's end).
struct LfStretch {
  std::size_t end;
  std::size_t lines;
};
LfStretch findLfStretch(bool wide, const char* buffer, std::size_t pos, std::size_t limit,
                        std::size_t maxLines, bool trimmed);

// Writes data[0..n) to `to` with each LF turned into a blank; up to 31 bytes after to + n may be
// overwritten. Reads no byte at or after data + `readable`.
void copyTurningLfToBlank(bool wide, char* to, const char* data, std::size_t n,
                          std::size_t readable);

// The two bytes after the '<' of a tag, with bit 0x20 set (a..z, so letters match in either
// case).
struct TagStart {
  char letter;
  char next;
};
// The first '<' in buffer[from..end - 2) followed by the bytes of `first` or of `second`, each
// with bit 0x20 set; or end.
std::size_t findTagStart(bool wide, const char* buffer, std::size_t from, std::size_t end,
                         TagStart first, TagStart second);

// Line ends in data[0..n): every CR, and every LF not preceded by a CR (`previousCr` tells
// whether the byte before data was one, and is set for the next call).
std::int64_t countLineEnds(bool wide, const unsigned char* data, std::size_t n, bool& previousCr);

// Writes text[0..n) to `out` with a..z upper-cased, 32 bytes a step, as far as whole steps go:
// how many bytes it wrote (none unless wideScansAvailable()).
std::size_t upperCaseWide(const char* text, std::size_t n, char* out);

}  // namespace logsieve::adif
