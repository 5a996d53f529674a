#pragma once
// Texts made from UTF-8 bytes, short ones kept in a small table so that the same bytes again give the
// same (implicitly shared) QString instead of a new allocation. Direct-mapped: a slot per hash of the
// bytes, a miss replaces what the slot held; texts longer than kMaxBytes are made anew each time. The
// result is always QString::fromUtf8 of the bytes (invalid UTF-8 included). One instance per reading
// run: not thread-safe, bounded, freed with its owner.

#include <QString>

#include <cstdint>
#include <cstring>
#include <memory>

class TextCache
{
public:
    static constexpr qsizetype kMaxBytes = 48;
    static constexpr int kSlotBits = 10;
    static constexpr std::size_t kSlots = std::size_t(1) << kSlotBits;

    TextCache() : m_slots(new Slot[kSlots]()) {}

    QString text(const char *bytes, qsizetype size)
    {
        if (size <= 0 || size > kMaxBytes || !bytes)
            return QString::fromUtf8(bytes, size);
        Slot &slot = m_slots[slotOf(bytes, size)];
        if (slot.size == size && same(slot.bytes, bytes, size))
            return slot.text;
        slot.text = QString::fromUtf8(bytes, size);
        slot.size = std::uint8_t(size);
        std::memcpy(slot.bytes, bytes, std::size_t(size));
        return slot.text;
    }

    // The slot the bytes are kept in: their 8-byte words (the last overlapping the one before), each mixed
    // in by a multiply.
    static std::size_t slotOf(const char *p, qsizetype n)
    {
        constexpr std::uint64_t k = 0x9E3779B97F4A7C15ull;
        std::uint64_t h = std::uint64_t(n) * k;
        if (n >= 8) {
            for (qsizetype at = 0; at + 8 < n; at += 8)
                h = (h ^ word(p + at)) * k;
            h = (h ^ word(p + n - 8)) * k;
        } else {
            h = (h ^ shortWord(p, n)) * k;
        }
        return std::size_t(h >> (64 - kSlotBits)); // the top bits depend on every bit of the bytes
    }

private:
    static std::uint64_t word(const char *at)
    {
        std::uint64_t w;
        std::memcpy(&w, at, sizeof w);
        return w;
    }
    // 1 to 7 bytes as one word, without a copy of a varying length (two loads of fixed size, overlapping):
    // for one length, other bytes give another word.
    static std::uint64_t shortWord(const char *p, qsizetype n)
    {
        const auto byte = [p](qsizetype i) { return std::uint64_t(static_cast<unsigned char>(p[i])); };
        if (n >= 4) {
            std::uint32_t lo, hi;
            std::memcpy(&lo, p, sizeof lo);
            std::memcpy(&hi, p + n - 4, sizeof hi);
            return lo | std::uint64_t(hi) << 32;
        }
        return byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16;
    }
    // The first n bytes of both (1 to kMaxBytes) are equal: 8-byte words, the last overlapping (a call of
    // memcmp cost more than the compare for texts this short).
    static bool same(const char *a, const char *b, qsizetype n)
    {
        if (n < 8)
            return shortWord(a, n) == shortWord(b, n);
        for (qsizetype at = 0; at + 8 < n; at += 8)
            if (word(a + at) != word(b + at))
                return false;
        return word(a + n - 8) == word(b + n - 8);
    }

    struct Slot
    {
        QString text;
        std::uint8_t size = 0; // 0: empty (empty texts are never kept)
        char bytes[kMaxBytes];
    };

    std::unique_ptr<Slot[]> m_slots;
};
