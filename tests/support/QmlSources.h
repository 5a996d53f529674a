#pragma once
// The app's QML sources read as code: every type of src/ by file name and every popup (Dialog, Popup, Drawer
// or an app type built on one) declared in them, with what a declaration holds (text fields, buttons). Shared by
// the dialog tests that walk every popup of the app.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QString>

namespace kiravo::test::qml {


// One QML file with its strings and comments blanked (offsets kept), so braces and names count only as code.
inline QString codeOnly(const QString &text)
{
    QString out = text;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        if (c == u'/' && i + 1 < n && text[i + 1] == u'/') {
            while (i < n && text[i] != u'\n')
                out[i++] = u' ';
        } else if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            for (; i < stop; ++i)
                if (out[i] != u'\n')
                    out[i] = u' ';
        } else if (c == u'"' || c == u'\'' || c == u'`') {
            qsizetype j = i + 1;
            while (j < n && text[j] != c)
                j += text[j] == u'\\' ? 2 : 1;
            for (qsizetype k = i + 1; k < j && k < n; ++k)
                out[k] = u' ';
            i = j + 1;
        } else {
            ++i;
        }
    }
    return out;
}

struct Declaration
{
    QString type;
    qsizetype start = 0; // the type's name
    qsizetype open = 0;  // its "{"
    qsizetype close = 0; // its matching "}"
};

inline QList<Declaration> declarationsIn(const QString &code)
{
    static const QRegularExpression name(QStringLiteral(R"((?<![\w.])([A-Z]\w*)\s*\{)"));
    QList<Declaration> out;
    for (auto it = name.globalMatch(code); it.hasNext();) {
        const auto m = it.next();
        Declaration d{m.captured(1), m.capturedStart(), m.capturedEnd() - 1, code.size()};
        int depth = 0;
        for (qsizetype i = d.open; i < code.size(); ++i) {
            if (code[i] == u'{')
                ++depth;
            else if (code[i] == u'}' && --depth == 0) {
                d.close = i;
                break;
            }
        }
        out.append(d);
    }
    return out;
}

// Every QML type of src/ by file name, and every popup declaration in them.
class QmlSources
{
public:
    explicit QmlSources(const QString &root)
    {
        QDirIterator it(root, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            File file{QDir(root).relativeFilePath(path), codeOnly(QString::fromUtf8(f.readAll())), {}};
            file.declarations = declarationsIn(file.code);
            types.insert(QFileInfo(path).completeBaseName(), files.size());
            files.append(file);
        }
    }

    struct File
    {
        QString path;
        QString code;
        QList<Declaration> declarations;
    };
    QList<File> files;
    QHash<QString, qsizetype> types;

    // Dialog, Popup, Drawer, or a type of the app built on one.
    bool isPopup(const QString &type) const
    {
        static const QSet<QString> base{QStringLiteral("Dialog"), QStringLiteral("Popup"), QStringLiteral("Drawer")};
        if (base.contains(type))
            return true;
        const File *f = fileOf(type);
        return f && !f->declarations.isEmpty() && f->declarations.first().type != type
            && isPopup(f->declarations.first().type);
    }

    // A declaration's own text: its block without the popups declared inside it.
    QString ownText(const File &f, const Declaration &d) const
    {
        QString text = f.code.mid(d.open, d.close - d.open + 1);
        for (const Declaration &inner : f.declarations)
            if (inner.start > d.open && inner.close < d.close && isPopup(inner.type))
                for (qsizetype i = inner.start; i <= inner.close; ++i)
                    text[i - d.open] = u' ';
        return text;
    }

    // Whether `text` declares a text field, itself or through an app type that holds one.
    bool holdsField(const QString &text) const
    {
        static const QSet<QString> fields{QStringLiteral("MyTextField"), QStringLiteral("TextField"),
                                          QStringLiteral("TextArea"),    QStringLiteral("SpinBox"),
                                          QStringLiteral("AmountField"), QStringLiteral("TextInput"),
                                          QStringLiteral("TextEdit")};
        for (const Declaration &d : declarationsIn(text))
            if (fields.contains(d.type) || (!isPopup(d.type) && typeHoldsField(d.type)))
                return true;
        return false;
    }

    // Whether a popup type of the app (or its base) switches the mechanism on in its root.
    bool hasMechanism(const QString &type) const
    {
        const File *f = fileOf(type);
        if (!f || f->declarations.isEmpty() || f->declarations.first().type == type)
            return false;
        return usesMechanism(ownText(*f, f->declarations.first())) || hasMechanism(f->declarations.first().type);
    }

    static bool usesMechanism(const QString &own)
    {
        static const QRegularExpression on(QStringLiteral(R"(DialogFocus\.firstField\s*:\s*true)"));
        return own.contains(on);
    }

    // Its own opening focuses a named item: "onOpened: x.forceActiveFocus()" (or a field's focusField()) or a
    // block that does.
    static bool focusesOnOpening(const QString &own)
    {
        const qsizetype at = own.indexOf(QStringLiteral("onOpened"));
        if (at < 0)
            return false;
        qsizetype end = own.indexOf(u'\n', at);
        const qsizetype brace = own.indexOf(u'{', at);
        if (brace >= 0 && (end < 0 || brace < end)) {
            int depth = 0;
            for (end = brace; end < own.size(); ++end)
                if (own[end] == u'{')
                    ++depth;
                else if (own[end] == u'}' && --depth == 0)
                    break;
        }
        const QString opening = own.mid(at, end - at);
        return opening.contains(QStringLiteral("forceActiveFocus")) || opening.contains(QStringLiteral("focusField()"));
    }

    // The declaration's own id (at its own depth, not a child's).
    static QString ownId(const QString &own)
    {
        static const QRegularExpression id(QStringLiteral(R"(^\s*id\s*:\s*(\w+))"));
        int depth = 0;
        for (qsizetype i = 0; i < own.size(); ++i) {
            const QChar c = own[i];
            if (c == u'{')
                ++depth;
            else if (c == u'}')
                --depth;
            if ((c == u'\n' || c == u';' || c == u'{') && depth == 1) {
                const qsizetype start = i + 1;
                const auto m = id.match(own.mid(start, own.indexOf(u'\n', start) - start));
                if (m.hasMatch())
                    return m.captured(1);
            }
        }
        return {};
    }

    // Every popup declared in the sources: its file, its declaration, its name in a table ("<file> <id>", else
    // "<file> <Type>#<n>") and its own text.
    template <class Fn>
    void forEachPopup(Fn fn) const
    {
        for (const File &f : files) {
            QHash<QString, int> ordinal;
            for (const Declaration &d : f.declarations) {
                if (!isPopup(d.type))
                    continue;
                const int n = ++ordinal[d.type];
                const QString own = ownText(f, d);
                const QString id = ownId(own);
                fn(f, d, f.path + u' ' + (id.isEmpty() ? d.type + u'#' + QString::number(n) : id), own);
            }
        }
    }

    // What `read` finds in a type's root, else in the type that root is built on, and so on; `none` when nothing.
    template <class K, class Read>
    K inherited(const QString &type, Read read, K none) const
    {
        const File *f = fileOf(type);
        if (!f || f->declarations.isEmpty() || f->declarations.first().type == type)
            return none;
        const K k = read(ownText(*f, f->declarations.first()));
        return k != none ? k : inherited(f->declarations.first().type, read, none);
    }

    int lineOf(const File &f, qsizetype offset) const { return int(f.code.left(offset).count(u'\n')) + 1; }

private:
    const File *fileOf(const QString &type) const
    {
        const auto it = types.find(type);
        return it == types.end() ? nullptr : &files[*it];
    }

    bool typeHoldsField(const QString &type) const
    {
        if (m_holds.contains(type))
            return m_holds.value(type);
        const File *f = fileOf(type);
        m_holds.insert(type, false); // a cycle holds nothing more
        const bool holds = f && !f->declarations.isEmpty() && holdsField(ownText(*f, f->declarations.first()));
        m_holds.insert(type, holds);
        return holds;
    }
    mutable QHash<QString, bool> m_holds;
};

} // namespace kiravo::test::qml
