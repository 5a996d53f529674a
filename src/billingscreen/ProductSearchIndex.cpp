#include "billingscreen/ProductSearchIndex.h"

#include <algorithm>

QString ProductSearchIndex::fold(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    bool blank = true; // drops leading blanks
    for (QChar c : decomposed) {
        // Accents of Latin letters go; the vowel signs of Devanagari and Bengali are letters of the word.
        if (c.isMark() && (out.isEmpty() || out.back().unicode() < 0x0250))
            continue;
        if (c.isSpace() || c == QChar(0x1f) || c == QLatin1Char('\n')) {
            if (!blank)
                out.append(QLatin1Char(' '));
            blank = true;
            continue;
        }
        out.append(c.toLower());
        blank = false;
    }
    if (out.endsWith(QLatin1Char(' ')))
        out.chop(1);
    return out;
}

void ProductSearchIndex::clear()
{
    m_text.clear();
    m_rows.clear();
    m_rowOf.clear();
    m_barcodes.clear();
    m_codesOf.clear();
    m_deadChars = 0;
}

void ProductSearchIndex::rebuild(const QList<Product> &products)
{
    clear();
    m_text.reserve(products.size() * 48);
    m_rows.reserve(products.size());
    for (const Product &p : products)
        upsert(p);
    m_text.squeeze();
}

void ProductSearchIndex::appendRow(const Product &p)
{
    QString row = p.name.value_or(QString());
    const auto addCode = [&](const std::optional<QString> &code, std::optional<qint64> variantId) {
        if (!code || code->trimmed().isEmpty())
            return;
        row += QLatin1Char(' ') + *code;
        const QString key = code->trimmed();
        m_barcodes.insert(key, BarcodeHit{*p.id, variantId});
        m_codesOf[*p.id] << key;
    };
    addCode(p.barcode, std::nullopt);
    for (const Variants &v : p.variantsValue()) {
        if (v.name)
            row += QLatin1Char(' ') + *v.name;
        addCode(v.barcode, v.id);
    }
    if (p.hsnCode)
        row += QLatin1Char(' ') + *p.hsnCode;
    for (const QString &tag : p.tagsList())
        row += QLatin1Char(' ') + tag;
    const QString folded = fold(row);
    Row r;
    r.offset = qint32(m_text.size());
    r.length = qint32(folded.size());
    r.productId = *p.id;
    r.categoryId = p.productCategoryId.value_or(0);
    r.hiddenFromMainMenu = p.hideFromMainMenu.value_or(false);
    m_text += folded;
    m_text += QLatin1Char('\n');
    m_rowOf.insert(*p.id, int(m_rows.size()));
    m_rows.push_back(r);
}

void ProductSearchIndex::upsert(const Product &p)
{
    if (!p.id)
        return;
    remove(*p.id);
    if (p.deletedAt.is_null())
        appendRow(p);
    compactIfSparse();
}

void ProductSearchIndex::remove(qint64 productId)
{
    auto it = m_rowOf.find(productId);
    if (it == m_rowOf.end())
        return;
    Row &r = m_rows[size_t(*it)];
    // Blank the dead text so searches never meet it.
    for (qint32 i = 0; i < r.length; ++i)
        m_text[r.offset + i] = QChar(0x1f);
    m_deadChars += r.length + 1;
    r.productId = 0;
    m_rowOf.erase(it);
    const QStringList codes = m_codesOf.take(productId);
    for (const QString &code : codes) {
        auto b = m_barcodes.find(code);
        if (b != m_barcodes.end() && b->productId == productId)
            m_barcodes.erase(b);
    }
}

void ProductSearchIndex::compactIfSparse()
{
    if (m_deadChars < 4096 || m_deadChars * 2 < m_text.size())
        return;
    QString text;
    text.reserve(m_text.size() - m_deadChars);
    std::vector<Row> rows;
    rows.reserve(m_rowOf.size());
    m_rowOf.clear();
    for (const Row &r : m_rows) {
        if (!r.productId)
            continue;
        Row n = r;
        n.offset = qint32(text.size());
        text += QStringView(m_text).mid(r.offset, r.length);
        text += QLatin1Char('\n');
        m_rowOf.insert(n.productId, int(rows.size()));
        rows.push_back(n);
    }
    m_text = std::move(text);
    m_rows = std::move(rows);
    m_deadChars = 0;
}

int ProductSearchIndex::rowAt(qsizetype position) const
{
    auto it = std::upper_bound(m_rows.begin(), m_rows.end(), position,
                               [](qsizetype pos, const Row &r) { return pos < r.offset; });
    return int(std::distance(m_rows.begin(), it)) - 1;
}

QList<qint64> ProductSearchIndex::search(const QString &query, int limit) const
{
    return search(query, limit, Scope());
}

QList<qint64> ProductSearchIndex::search(const QString &query, int limit, const Scope &scope) const
{
    QList<qint64> out;
    const QStringList words = fold(query).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty() || limit <= 0)
        return out;
    // Scan for the longest word; the others are checked inside each hit's row.
    QString lead = words.first();
    for (const QString &w : words)
        if (w.size() > lead.size())
            lead = w;
    const QStringView text(m_text);
    qsizetype from = 0;
    while (out.size() < limit) {
        const qsizetype at = text.indexOf(lead, from);
        if (at < 0)
            break;
        const int ri = rowAt(at);
        const Row &r = m_rows[size_t(ri)];
        from = qsizetype(r.offset) + r.length + 1; // next row
        if (!r.productId || (scope.categoryId != 0 && r.categoryId != scope.categoryId))
            continue;
        if (scope.menu ? !scope.menu->contains(r.productId) : r.hiddenFromMainMenu)
            continue;
        const QStringView row = text.mid(r.offset, r.length);
        bool all = true;
        for (const QString &w : words)
            if (w != lead && !row.contains(w)) {
                all = false;
                break;
            }
        if (all)
            out << r.productId;
    }
    return out;
}

std::optional<ProductSearchIndex::BarcodeHit> ProductSearchIndex::findBarcode(const QString &code) const
{
    auto it = m_barcodes.constFind(code.trimmed());
    if (it == m_barcodes.constEnd())
        return std::nullopt;
    return *it;
}

qsizetype ProductSearchIndex::memoryBytes() const
{
    qsizetype bytes = m_text.capacity() * qsizetype(sizeof(QChar));
    bytes += qsizetype(m_rows.capacity() * sizeof(Row));
    bytes += m_rowOf.capacity() * qsizetype(sizeof(qint64) + sizeof(int) + 16);
    for (auto it = m_barcodes.begin(); it != m_barcodes.end(); ++it)
        bytes += it.key().capacity() * 2 + qsizetype(sizeof(BarcodeHit)) + 48;
    bytes += m_codesOf.capacity() * qsizetype(sizeof(qint64) + sizeof(QStringList) + 16);
    return bytes;
}
