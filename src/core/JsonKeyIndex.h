#pragma once
// Many look-ups of keys in one JSON object (a record reader's fields) without walking its keys each
// time: while a KeyIndex of an object lives on this thread, the member look-ups of the JSON readers
// (json::opt*, the catalogue readers) on that object read a hash of its keys. The object must not
// change while the index lives. Nested indexes (a record inside a record) stack.

#include "core/Json.h"

#include <array>
#include <cstdint>

namespace json {

class KeyIndex
{
public:
    explicit KeyIndex(const Json &object);
    ~KeyIndex();
    KeyIndex(const KeyIndex &) = delete;
    KeyIndex &operator=(const KeyIndex &) = delete;

    // True when an index of `object` is in use on this thread; `value` is then the member named `key`
    // (null values included), or nullptr when the object has none.
    static bool lookUp(const Json &object, const char *key, const Json *&value);

private:
    using Entry = Json::object_t::value_type;
    static constexpr int kMaxKeys = 96;
    static constexpr int kSlots = 256;
    const Json *m_object = nullptr;
    const KeyIndex *m_outer = nullptr;
    int m_count = 0;
    // Only the first m_count entries and the first m_mask + 1 slots are written (and read).
    std::array<const Entry *, kMaxKeys> m_entries;
    std::array<std::uint32_t, kMaxKeys> m_hashes;
    std::array<std::uint8_t, kSlots> m_slots; // entry index + 1; 0 is empty
    std::uint32_t m_mask = 0;
};

} // namespace json
