#include "core/JsonKeyIndex.h"

#include <cstring>

namespace json {

namespace {
// Read on every member look-up: the initial-exec model reads it without a call (the library is linked,
// never opened late; one pointer fits the static block).
#if defined(__GNUC__)
thread_local const KeyIndex *t_top __attribute__((tls_model("initial-exec"))) = nullptr;
#else
thread_local const KeyIndex *t_top = nullptr;
#endif

// The length and the first and last eight bytes: a key's hash without a pass over its letters (keys that
// share them are told apart by the comparison of the look-up).
std::uint32_t hashOf(const char *s, std::size_t n)
{
    std::uint64_t head = 0, tail = 0;
    if (n >= 8) {
        std::memcpy(&head, s, 8);
        std::memcpy(&tail, s + n - 8, 8);
    } else {
        for (std::size_t i = 0; i < n; ++i)
            head = (head << 8) | std::uint8_t(s[i]);
    }
    const std::uint64_t h = (head * 0x9E3779B97F4A7C15ull) ^ ((tail + n) * 0xC2B2AE3D27D4EB4Full);
    return std::uint32_t(h >> 32) ^ std::uint32_t(h);
}
} // namespace

KeyIndex::KeyIndex(const Json &object) : m_outer(t_top)
{
    t_top = this;
    // Small objects are walked as fast as they are hashed; large ones keep the walk too.
    if (!object.is_object() || object.size() < 6 || object.size() > std::size_t(kMaxKeys))
        return;
    const auto &items = object.get_ref<const Json::object_t &>();
    m_count = int(items.size());
    std::uint32_t tableSize = 16;
    while (tableSize < std::uint32_t(2 * m_count))
        tableSize *= 2;
    m_mask = tableSize - 1;
    std::memset(m_slots.data(), 0, tableSize);
    int i = 0;
    for (const Entry &e : items) {
        const std::uint32_t h = hashOf(e.first.data(), e.first.size());
        m_entries[std::size_t(i)] = &e;
        m_hashes[std::size_t(i)] = h;
        std::uint32_t s = h & m_mask;
        while (m_slots[s])
            s = (s + 1) & m_mask;
        m_slots[s] = std::uint8_t(i + 1);
        ++i;
    }
    m_object = &object;
}

KeyIndex::~KeyIndex() { t_top = m_outer; }

bool KeyIndex::lookUp(const Json &object, const char *key, const Json *&value)
{
    const KeyIndex *index = t_top;
    if (!index || index->m_object != &object)
        return false;
    const std::size_t n = std::strlen(key);
    const std::uint32_t h = hashOf(key, n);
    for (std::uint32_t s = h & index->m_mask;; s = (s + 1) & index->m_mask) {
        const int slot = index->m_slots[s];
        if (!slot) {
            value = nullptr;
            return true;
        }
        const int i = slot - 1;
        const Entry *e = index->m_entries[std::size_t(i)];
        if (index->m_hashes[std::size_t(i)] == h && e->first.size() == n && std::memcmp(e->first.data(), key, n) == 0) {
            value = &e->second;
            return true;
        }
    }
}

} // namespace json
