#pragma once
// An optional value held on the heap: the interface of std::optional<T> (has_value, *, ->, value,
// value_or, reset, emplace, assignment from T / std::optional<T> / std::nullopt), one pointer inline.
// For the large, seldom-set parts of records kept by the thousand. Copy deep-copies the value; move
// steals the pointer and leaves the source empty; empty allocates nothing.

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

template <class T> class Boxed
{
public:
    using value_type = T;

    Boxed() noexcept = default;
    Boxed(std::nullopt_t) noexcept {}
    Boxed(const T &value) : m_p(std::make_unique<T>(value)) {}
    Boxed(T &&value) : m_p(std::make_unique<T>(std::move(value))) {}
    Boxed(const std::optional<T> &value) : m_p(value ? std::make_unique<T>(*value) : nullptr) {}
    Boxed(std::optional<T> &&value) : m_p(value ? std::make_unique<T>(std::move(*value)) : nullptr) {}
    Boxed(const Boxed &other) : m_p(other.m_p ? std::make_unique<T>(*other.m_p) : nullptr) {}
    Boxed(Boxed &&other) noexcept = default;
    ~Boxed() = default;

    Boxed &operator=(const Boxed &other)
    {
        if (this != &other)
            assign(other.m_p.get());
        return *this;
    }
    Boxed &operator=(Boxed &&other) noexcept = default;
    Boxed &operator=(std::nullopt_t) noexcept
    {
        m_p.reset();
        return *this;
    }
    Boxed &operator=(const T &value)
    {
        assign(&value);
        return *this;
    }
    Boxed &operator=(T &&value)
    {
        if (m_p)
            *m_p = std::move(value);
        else
            m_p = std::make_unique<T>(std::move(value));
        return *this;
    }
    Boxed &operator=(const std::optional<T> &value)
    {
        assign(value ? &*value : nullptr);
        return *this;
    }
    Boxed &operator=(std::optional<T> &&value)
    {
        if (value)
            *this = std::move(*value);
        else
            m_p.reset();
        return *this;
    }

    bool has_value() const noexcept { return bool(m_p); }
    explicit operator bool() const noexcept { return bool(m_p); }

    // As std::optional: undefined when empty.
    T &operator*() & noexcept { return *m_p; }
    const T &operator*() const & noexcept { return *m_p; }
    T *operator->() noexcept { return m_p.get(); }
    const T *operator->() const noexcept { return m_p.get(); }

    T &value() &
    {
        if (!m_p)
            throw std::bad_optional_access();
        return *m_p;
    }
    const T &value() const &
    {
        if (!m_p)
            throw std::bad_optional_access();
        return *m_p;
    }
    template <class U> T value_or(U &&fallback) const &
    {
        return m_p ? *m_p : static_cast<T>(std::forward<U>(fallback));
    }

    // The value's address, or nullptr when empty.
    const T *get() const noexcept { return m_p.get(); }
    // A std::optional copy, for callers that keep or pass one.
    std::optional<T> optional() const { return m_p ? std::optional<T>(*m_p) : std::nullopt; }

    void reset() noexcept { m_p.reset(); }
    template <class... Args> T &emplace(Args &&...args)
    {
        m_p = std::make_unique<T>(std::forward<Args>(args)...);
        return *m_p;
    }

    friend bool operator==(const Boxed &b, std::nullopt_t) noexcept { return !b.m_p; }
    friend bool operator==(const Boxed &a, const Boxed &b)
        requires requires(const T &x) { x == x; }
    {
        if (!a.m_p || !b.m_p)
            return !a.m_p && !b.m_p;
        return *a.m_p == *b.m_p;
    }

private:
    void assign(const T *value)
    {
        if (!value)
            m_p.reset();
        else if (m_p)
            *m_p = *value;
        else
            m_p = std::make_unique<T>(*value);
    }

    std::unique_ptr<T> m_p;
};
