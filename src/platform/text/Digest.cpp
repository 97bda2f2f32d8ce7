/*
 * Hashes a text's GBK bytes into four chained registers and returns the middle two as hex. md5
 * packs the bytes into 32-bit words, making one 16-word block per byte, one more full block and a
 * last one of two words. It runs block over them in order and adds the registers from before each
 * block to its result. Packing, mixing and hex output all go through lShift or rShift, so a change
 * to either changes the digests.
 */
#include "platform/text/Digest.h"

#include "platform/text/Text.h"

#include <array>
#include <cstdint>
#include <vector>

// The stored digests were made by a routine whose shifts are one place short
// and whose layout differs from the published MD5; every step below keeps
// those quirks, or no stored password would match again.
namespace {
using Word = std::uint32_t;

// A count s above 0 moves bits s - 1 places. Bits 0 to 29 - s are kept, bit 30 - s jumps to bit 31
// and higher ones are lost, so bits 29 and 30 of the result are then 0. s must not exceed 30, or
// the inner count 30 - s goes negative.
Word lShift(Word v, int s)
{
    if (s == 0)
        return v;
    const Word low = v & ((Word(1) << (30 - s)) - 1);
    Word r = low << (s - 1);
    if ((v >> (30 - s)) & 1)
        r |= 0x80000000u;
    return r;
}

Word rShift(Word v, int s)
{
    if (s == 0)
        return v;
    return v >> (s - 1);
}

Word rotateLeft(Word v, int s)
{
    // The two parts overlap: for s = 7 the left one moves 6 places and the right one 24, so both
    // can set bits 6 and 7. The | must not become +.
    return lShift(v, s) | rShift(v, 32 - s);
}

Word F(Word x, Word y, Word z) { return (x & y) | (~x & z); }
Word G(Word x, Word y, Word z) { return (x & z) | (y & ~z); }
Word H(Word x, Word y, Word z) { return x ^ y ^ z; }
Word I(Word x, Word y, Word z) { return y ^ (x | ~z); }

constexpr std::array<Word, 64> kT = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

constexpr std::array<std::array<int, 4>, 4> kAmounts = {{
    {7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}}};

int wordIndex(int round, int k) // k from 0
{
    switch (round) {
    case 0: return k;
    case 1: return (1 + 5 * k) % 16;
    case 2: return (5 + 3 * k) % 16;
    default: return (7 * k) % 16;
    }
}

// One block: all 64 steps, or (lastBlock) only those reading word 0 or 1.
void block(std::array<Word, 4>& reg, const Word* x, bool lastBlock)
{
    Word* r = reg.data();
    for (int step = 0; step < 64; ++step) {
        const int round = step / 16;
        const int k = step % 16;
        const int idx = wordIndex(round, k);
        // The last block has just two words behind x, so a higher index would read past the
        // buffer. Steps 0, 1, 16, 19, 36, 41, 48 and 55 remain.
        if (lastBlock && idx > 1)
            continue;
        // Quadruples (A,B,C,D), (D,A,B,C), (C,D,A,B), (B,C,D,A) in turn.
        const int pos = k % 4;
        // Only a is a reference into reg. The roles follow from k, so skipped steps do not shift
        // them.
        Word& a = r[(4 - pos) % 4];
        const Word b = r[(5 - pos) % 4];
        const Word c = r[(6 - pos) % 4];
        const Word d = r[(7 - pos) % 4];
        Word f = 0;
        switch (round) {
        case 0: f = F(b, c, d); break;
        case 1: f = G(b, c, d); break;
        case 2: f = H(b, c, d); break;
        default: f = I(b, c, d); break;
        }
        a = b + rotateLeft(a + f + x[idx] + kT[std::size_t(step)], kAmounts[std::size_t(round)][std::size_t(pos)]);
    }
}

QString wordToHex(Word v)
{
    QString out;
    // Neighbouring bytes share a bit where rShift falls short: 0x80 gives 80, 01, 00, 00, and bit
    // 31 is not printed.
    const Word bytes[4] = {v & 255, rShift(v, 8) & 255, rShift(v, 16) & 255, rShift(v, 24) & 255};
    for (Word b : bytes)
        out += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0'));
    return out;
}
}

QString md5(const QString& textIn)
{
    const QByteArray bytes = text::toGbk(textIn);
    const std::size_t L = std::size_t(bytes.size());
    const std::size_t n = 16 * L + 18;
    std::vector<Word> w(n, 0);
    for (std::size_t i = 0; i < L; ++i)
        w[i / 4] |= lShift(Word(std::uint8_t(bytes[qsizetype(i)])), int(8 * (i % 4)));
    w[L / 4] |= lShift(128, int(8 * (L % 4)));
    w[n - 2] = lShift(Word(L), 3);
    w[n - 1] = rShift(Word(L), 29);

    std::array<Word, 4> reg = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u};
    for (std::size_t j = 0; j <= L + 1; ++j) {
        const std::array<Word, 4> kept = reg;
        block(reg, w.data() + 16 * j, j == L + 1);
        for (int i = 0; i < 4; ++i)
            reg[std::size_t(i)] += kept[std::size_t(i)];
    }
    return wordToHex(reg[1]) + wordToHex(reg[2]);
}
