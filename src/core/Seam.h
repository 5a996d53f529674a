#pragma once
// A named call point one feature offers and another fills in the composition root (src/app/). Every seam
// is listed once it exists; `Seams::missing()` names the ones still empty, which start-up reports as an
// error. A seam with a sensible default behaviour is declared `Seam::Optional` and never reported.
//
//   static Seam<QString(int)> &labelFor() { static Seam<QString(int)> s("Orders.labelFor"); return s; }
//   labelFor() = [](int n) { return QString::number(n); };   // in a feature's register function
//   if (labelFor()) text = labelFor()(3);

#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <utility>

class SeamBase;

namespace Seams {
// Seams declared so far that nothing filled, by name.
QStringList missing();
// Every seam declared so far, by name.
QStringList all();
void add(const SeamBase *seam);
void remove(const SeamBase *seam);
} // namespace Seams

class SeamBase
{
public:
    enum Need { Required, Optional };
    SeamBase(const char *name, Need need) : m_name(name), m_need(need) { Seams::add(this); }
    virtual ~SeamBase() { Seams::remove(this); }
    // A copy is listed too, under the same name; assignment takes the other's call, not its name.
    SeamBase(const SeamBase &other) : m_name(other.m_name), m_need(other.m_need) { Seams::add(this); }
    SeamBase &operator=(const SeamBase &) { return *this; }

    QString name() const { return QString::fromLatin1(m_name); }
    bool required() const { return m_need == Required; }
    virtual bool isSet() const = 0;

private:
    const char *m_name;
    Need m_need;
};

class MissingSeam : public std::logic_error
{
public:
    explicit MissingSeam(const QString &name) : std::logic_error("seam not filled: " + name.toStdString()) {}
};

template <class Sig> class Seam;

template <class R, class... A> class Seam<R(A...)> : public SeamBase
{
public:
    using Fn = std::function<R(A...)>;
    static constexpr Need Optional = SeamBase::Optional;

    explicit Seam(const char *name, Need need = Required) : SeamBase(name, need) {}
    Seam(const Seam &other) = default;
    Seam &operator=(const Seam &other)
    {
        m_fn = other.m_fn;
        return *this;
    }

    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Seam>>> Seam &operator=(F &&fn)
    {
        m_fn = Fn(std::forward<F>(fn));
        return *this;
    }
    Seam &operator=(std::nullptr_t)
    {
        m_fn = nullptr;
        return *this;
    }
    explicit operator bool() const { return bool(m_fn); }
    bool isSet() const override { return bool(m_fn); }
    const Fn &function() const { return m_fn; }

    // Calling an empty seam is a wiring fault: it throws, naming the seam.
    R operator()(A... args) const
    {
        if (!m_fn)
            throw MissingSeam(name());
        return m_fn(std::forward<A>(args)...);
    }

private:
    Fn m_fn;
};
