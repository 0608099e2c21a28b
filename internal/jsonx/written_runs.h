// Finding where runs of written text (jsonx/written_scanner.h) end, sixteen
// or sixty-four bytes at a time where the processor has SSE2, byte by byte
// elsewhere: the string runs the reader checks, and the strings and
// containers a walker passes over without reading them.
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstddef>
#include <cstdint>

#include "internal/jsonx/escape.h"

namespace ml::jsonx {

namespace detail {

// The bytes that end a run of a string's text written as it is: its closing
// quote, an escape, and the characters the writer escapes.
constexpr bool EndsWrittenRun(unsigned char c) {
  return c < 0x20 || c == '"' || c == '\\' || c == '<' || c == '>' || c == '&';
}

constexpr bool EndsRunsWhereTheWriterEscapes() {
  for (unsigned c = 0; c < 256; ++c) {
    if (EndsWrittenRun(static_cast<unsigned char>(c)) == WrittenAsIs(static_cast<unsigned char>(c))) return false;
  }
  return true;
}
static_assert(EndsRunsWhereTheWriterEscapes(), "a run must end exactly where the escape table escapes");

// The length of the run of bytes from `data`, of at most `size` bytes, that
// the writer writes as they are; the bytes' bits are or-ed into `bits`.
// Sixteen bytes at a time where the processor allows.
inline size_t WrittenRun(const unsigned char* data, size_t size, unsigned char& bits) {
  size_t at = 0;
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i less = _mm_set1_epi8('<');
  const __m128i greater = _mm_set1_epi8('>');
  const __m128i ampersand = _mm_set1_epi8('&');
  const __m128i last_control = _mm_set1_epi8(0x1f);
  for (; at + 16 <= size; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, last_control), bytes);
    const __m128i ends =
        _mm_or_si128(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
                                  _mm_or_si128(_mm_cmpeq_epi8(bytes, less), _mm_cmpeq_epi8(bytes, greater))),
                     _mm_or_si128(_mm_cmpeq_epi8(bytes, ampersand), control));
    const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(bytes));
    const unsigned end = static_cast<unsigned>(_mm_movemask_epi8(ends));
    if (end != 0) {
      const unsigned run = static_cast<unsigned>(__builtin_ctz(end));
      if ((high & ((1u << run) - 1)) != 0) bits |= 0x80;
      return at + run;
    }
    if (high != 0) bits |= 0x80;
  }
#endif
  while (at < size && WrittenAsIs(data[at])) bits |= data[at++];
  return at;
}

// The distance from `data` to the first quote or backslash within `size`
// bytes, `size` when there is none: in written text, where a string's run
// ends.
inline size_t QuoteOrBackslash(const unsigned char* data, size_t size) {
  size_t at = 0;
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  for (; at + 16 <= size; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    const unsigned end = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash))));
    if (end != 0) return at + static_cast<unsigned>(__builtin_ctz(end));
  }
#endif
  while (at < size && data[at] != '"' && data[at] != '\\') ++at;
  return at;
}

#if defined(__SSE2__)
// Per byte of 64 from `data`: whether it is `c`, one bit each.
inline uint64_t BytesEqual(const __m128i (&blocks)[4], __m128i c) {
  uint64_t bits = 0;
  for (int i = 0; i < 4; ++i) {
    bits |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(blocks[i], c)))) << (16 * i);
  }
  return bits;
}

// The number of bits set. Without a popcount instruction in the baseline
// processor the compiler would call a library function for it.
inline size_t CountBits(uint64_t bits) {
  bits -= (bits >> 1) & 0x5555555555555555ULL;
  bits = (bits & 0x3333333333333333ULL) + ((bits >> 2) & 0x3333333333333333ULL);
  bits = (bits + (bits >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
  return static_cast<size_t>((bits * 0x0101010101010101ULL) >> 56);
}

// Each bit the xor of itself and all bits below it: set from an opening quote
// up to the closing one.
inline uint64_t PrefixXor(uint64_t bits) {
  for (int shift = 1; shift < 64; shift *= 2) bits ^= bits << shift;
  return bits;
}
#endif

// The distance from `data` to just past the bracket that closes a container
// already open at `data`, in written text, at most `size`: brackets inside
// strings do not count, and a quote counts unless an odd run of backslashes
// escapes it. Sixty-four bytes at a time where the processor allows.
inline size_t ContainerEnd(const unsigned char* data, size_t size) {
  size_t at = 0;
  size_t open = 1;
#if defined(__SSE2__)
  uint64_t in_string = 0;     // all ones when the last block ended inside a string
  uint64_t escaped_next = 0;  // 1 when the last block ended in an escaping backslash
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i opening = _mm_set1_epi8('{');  // '[' and '{' differ in the bit 0x20 only
  const __m128i closing = _mm_set1_epi8('}');  // ']' and '}' likewise
  const __m128i case_bit = _mm_set1_epi8(0x20);
  constexpr uint64_t kEvenBits = 0x5555555555555555ULL;
  for (; at + 64 <= size; at += 64) {
    __m128i blocks[4];
    __m128i folded[4];
    for (int i = 0; i < 4; ++i) {
      blocks[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + 16 * i));
      folded[i] = _mm_or_si128(blocks[i], case_bit);
    }
    // Backslashes that escape the character after them: every other one of
    // a run, counted from its start.
    uint64_t slashes = BytesEqual(blocks, backslash) & ~escaped_next;
    const uint64_t follows_slash = (slashes << 1) | escaped_next;
    const uint64_t odd_starts = slashes & ~kEvenBits & ~follows_slash;
    uint64_t even_starts = 0;
    const bool carry = __builtin_add_overflow(odd_starts, slashes, &even_starts);
    const uint64_t escaped = (kEvenBits ^ (even_starts << 1)) & follows_slash;
    escaped_next = carry ? 1 : 0;
    const uint64_t quotes = BytesEqual(blocks, quote) & ~escaped;
    const uint64_t strings = PrefixXor(quotes) ^ in_string;
    in_string = static_cast<uint64_t>(static_cast<int64_t>(strings) >> 63);
    const uint64_t opens = BytesEqual(folded, opening) & ~strings;
    const uint64_t closes = BytesEqual(folded, closing) & ~strings;
    const size_t closed = CountBits(closes);
    if (closed < open) {
      open += CountBits(opens) - closed;
      continue;
    }
    // The close may lie in this block: its brackets in order.
    for (uint64_t brackets = opens | closes; brackets != 0; brackets &= brackets - 1) {
      const uint64_t bit = brackets & (~brackets + 1);
      if ((opens & bit) != 0) {
        ++open;
      } else if (--open == 0) {
        return at + static_cast<size_t>(__builtin_ctzll(bit)) + 1;
      }
    }
  }
  bool inside = in_string != 0;
  bool escape = escaped_next != 0;
#else
  bool inside = false;
  bool escape = false;
#endif
  while (at < size) {
    const unsigned char c = data[at++];
    if (inside) {
      if (escape) {
        escape = false;
      } else if (c == '\\') {
        escape = true;
      } else if (c == '"') {
        inside = false;
      }
    } else if (c == '"') {
      inside = true;
    } else if (c == '{' || c == '[') {
      ++open;
    } else if ((c == '}' || c == ']') && --open == 0) {
      return at;
    }
  }
  return size;
}

}  // namespace detail

}  // namespace ml::jsonx
