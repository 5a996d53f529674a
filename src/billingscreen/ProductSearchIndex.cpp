/*
 * Keeps a searchable picture of a store's products in memory. Each product becomes one folded line
 * in a single byte buffer, with its barcodes in a separate open-addressed hash table. Entries come
 * from database rows or product records and go through upsert, which removes the product's old
 * row, appends a new one at the end and compacts once enough of the buffer is dead. Word searches
 * scan the buffer for the query's rarest word and check the other words inside each row hit.
 * Barcode lookups probe the table. Row order is insertion order, and it decides the order of
 * results.
 */
#include "billingscreen/ProductSearchIndex.h"
#include "catalog/ProductTags.h"

#include <algorithm>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

// Rows and queries both pass through here, so they compare byte for byte. "  Café\nLatte " becomes
// "cafe latte": decomposed, lower case, runs of blanks made one, none at the ends.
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
        // 0x1f and the newline must never survive folding: remove() fills dead rows with the
        // first, and the second ends each row in m_text.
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

// The pair table keeps its size and is only zeroed, so a rebuild need not allocate it again. The
// code table becomes empty, a state findBarcode() and appendRow() both test for.
void ProductSearchIndex::clear()
{
    m_text.clear();
    m_rows.clear();
    m_rowOf.clear();
    m_codeText.clear();
    m_codes.clear();
    m_codeTable.clear();
    m_codeTableUsed = 0;
    m_liveCodes = 0;
    m_byName.clear();
    m_deadChars = 0;
    m_pairs.assign(m_pairs.size(), 0);
    m_bytes.fill(0);
}

// Adds a row to the byte and byte-pair counts, or takes it out with delta -1. The unsigned cast
// makes -1 wrap round to a subtraction, so a row must be taken out with exactly the bytes it was
// counted with. Pairs are counted within one row, not across the newline.
void ProductSearchIndex::count(QByteArrayView row, int delta)
{
    if (m_pairs.empty())
        m_pairs.assign(size_t(1) << 16, 0);
    const auto *b = reinterpret_cast<const uchar *>(row.data());
    for (qsizetype i = 0; i < row.size(); ++i) {
        m_bytes[b[i]] += quint32(delta);
        if (i + 1 < row.size())
            m_pairs[size_t(b[i]) << 8 | b[i + 1]] += quint32(delta);
    }
}

// An upper bound on how often the word occurs in the live rows: it can occur no more often than
// its rarest pair. With "ab" counted 9 times and "bc" twice, "abc" gives 2. Zero proves the word
// absent; a larger number does not prove it present. The word must not be empty.
quint32 ProductSearchIndex::occurrences(QByteArrayView word) const
{
    const auto *b = reinterpret_cast<const uchar *>(word.data());
    if (word.size() == 1)
        return m_bytes[b[0]];
    if (m_pairs.empty())
        return 0;
    quint32 least = UINT32_MAX;
    for (qsizetype i = 0; i + 1 < word.size(); ++i)
        least = std::min(least, m_pairs[size_t(b[i]) << 8 | b[i + 1]]);
    return least;
}

ProductSearchIndex::Entry ProductSearchIndex::Entry::of(const Product &p)
{
    Entry e;
    // A product without an id would get 0, the mark of a dead row; upsert(const Product &) turns
    // such products away before coming here.
    e.productId = p.id.value_or(0);
    e.name = p.name.value_or(QString());
    e.barcode = p.barcode;
    e.hsnCode = p.hsnCode;
    e.tags = p.tagsString.value_or(QString());
    e.categoryId = p.productCategoryId.value_or(0);
    e.hiddenFromMainMenu = p.hideFromMainMenu.value_or(false);
    e.deleted = !p.deletedAt.is_null();
    if (p.variants) {
        e.variants.reserve(size_t(p.variants->size()));
        for (const Variants &v : std::as_const(*p.variants))
            e.variants.push_back(Code{v.id, v.name, v.barcode});
    }
    return e;
}

namespace {

// Keeps NULL apart from empty text, so an absent code or variant name stays absent in the entry.
std::optional<QString> optText(db::Statement &st, int i)
{
    if (st.isNull(i))
        return std::nullopt;
    return st.text(i);
}

// Reads the products `productSql` selects (its columns: server_id, name, barcode, hsn_code, tags_json,
// product_category_id, hide_from_main_menu) and the live variants of those `variantSql` selects
// (product_id, server_id, name, barcode), both with `binds`, onto `out`.
void readEntries(db::Database &db, const QString &productSql, const QString &variantSql,
                 const std::vector<db::SqlValue> &binds, std::vector<ProductSearchIndex::Entry> &out)
{
    using Entry = ProductSearchIndex::Entry;
    QHash<qint64, size_t> at; // server id -> entry
    // `out` may already hold entries of earlier chunks, so only growth past this point shows that
    // this call read something.
    const size_t first = out.size();
    {
        db::Statement &st = db.cached(productSql);
        st.bindAll(binds);
        while (st.step()) {
            if (st.isNull(0))
                continue;
            Entry e;
            e.productId = st.int64(0);
            e.name = st.text(1);
            e.barcode = optText(st, 2);
            e.hsnCode = optText(st, 3);
            e.tags = st.text(4);
            e.categoryId = st.isNull(5) ? 0 : st.int64(5);
            e.hiddenFromMainMenu = !st.isNull(6) && st.int64(6) != 0;
            // Holds an index, not a pointer: `out` may reallocate as it grows.
            at.insert(e.productId, out.size());
            out.push_back(std::move(e));
        }
    }
    if (out.size() == first)
        return;
    db::Statement &st = db.cached(variantSql);
    st.bindAll(binds);
    while (st.step()) {
        // A variant whose product gave no entry in this call is skipped.
        const auto it = at.constFind(st.int64(0));
        if (it == at.constEnd())
            continue;
        Entry::Code c;
        if (!st.isNull(1))
            c.variantId = st.int64(1);
        c.name = optText(st, 2);
        c.barcode = optText(st, 3);
        out[*it].variants.push_back(std::move(c));
    }
}

// readEntries() takes these columns by position, so a change of order here needs the same change
// there.
const QString kEntryColumns = QStringLiteral(
    "SELECT server_id, name, barcode, hsn_code, tags_json, product_category_id, hide_from_main_menu FROM products ");
// Live variants in name order, as the product records list them.
const QString kVariantColumns = QStringLiteral(
    "SELECT product_id, server_id, name, barcode FROM product_variants WHERE deleted_at IS NULL AND product_id IN "
    "(SELECT server_id FROM products ");

} // namespace

// Reading by rowid gives the entries, and so the index's rows and search results, a stable order.
std::vector<ProductSearchIndex::Entry> ProductSearchIndex::readStore(db::Database &db, const QString &storeId)
{
    const QString where = QStringLiteral("WHERE store_id = ? AND deleted_at IS NULL");
    std::vector<Entry> out;
    // The variant text opens a bracket for its inner SELECT; the ")" before ORDER BY closes it.
    // The same WHERE serves both statements, which lets them share the binds.
    readEntries(db, kEntryColumns + where + QStringLiteral(" ORDER BY rowid"),
                kVariantColumns + where + QStringLiteral(") ORDER BY name ASC"), {storeId}, out);
    return out;
}

// Reads the named products in chunks: 450 ids take three rounds of 200, 200 and 50. Rowid order
// holds within a chunk, not across them. Ids that match no live product simply give no entry.
std::vector<ProductSearchIndex::Entry> ProductSearchIndex::readStore(db::Database &db, const QString &storeId,
                                                                     const QList<qint64> &productIds)
{
    constexpr qsizetype kChunk = 200; // bound values per statement
    std::vector<Entry> out;
    for (qsizetype from = 0; from < productIds.size(); from += kChunk) {
        const qsizetype n = std::min(kChunk, productIds.size() - from);
        QString marks;
        marks.reserve(n * 2);
        // The store id comes first because its "?" stands before those of the IN list.
        std::vector<db::SqlValue> binds{storeId};
        for (qsizetype i = 0; i < n; ++i) {
            marks += i ? QStringLiteral(",?") : QStringLiteral("?");
            binds.push_back(productIds[from + i]);
        }
        const QString where = QStringLiteral("WHERE (store_id = ? OR store_id IS NULL OR store_id = '') AND "
                                             "deleted_at IS NULL AND server_id IN (") +
                              marks + QLatin1Char(')');
        readEntries(db, kEntryColumns + where + QStringLiteral(" ORDER BY rowid"),
                    kVariantColumns + where + QStringLiteral(") ORDER BY name ASC"), binds, out);
    }
    return out;
}

// Goes through upsert(), so an id listed twice ends with one row, that of its last occurrence. The
// 48 bytes a product are only a first reservation; the buffers grow as needed and are trimmed at
// the end.
void ProductSearchIndex::rebuild(const QList<Product> &products)
{
    clear();
    m_text.reserve(products.size() * 48);
    m_rows.reserve(size_t(products.size()));
    for (const Product &p : products)
        upsert(p);
    m_text.squeeze();
    m_codeText.squeeze();
    m_codes.shrink_to_fit();
}

void ProductSearchIndex::rebuild(const std::vector<Entry> &entries)
{
    clear();
    m_text.reserve(qsizetype(entries.size()) * 48);
    m_rows.reserve(entries.size());
    m_rowOf.reserve(qsizetype(entries.size()));
    for (const Entry &e : entries)
        upsert(e);
    m_text.squeeze();
    m_codeText.squeeze();
    m_codes.shrink_to_fit();
}

// Sizes the table to a power of two, so that a mask can replace the modulo, and leaves more than
// half of it empty: 100 live codes need 202 slots and get 256. Placing only live codes also drops
// every kGone mark.
void ProductSearchIndex::rehashCodes(size_t liveCodes)
{
    size_t size = 64;
    while (size < liveCodes * 2 + 2)
        size <<= 1;
    m_codeTable.assign(size, kEmpty);
    m_codeTableUsed = 0;
    for (size_t i = 0; i < m_codes.size(); ++i)
        if (m_codes[i].productId)
            placeCode(qint32(i));
}

// Linear probing from the code's hash. The loop stops at either marker, which relies on kEmpty and
// kGone being negative. A kGone slot taken again was already counted as used, so only a kEmpty one
// raises m_codeTableUsed. The caller must have made sure of a free slot.
void ProductSearchIndex::placeCode(qint32 code)
{
    const size_t mask = m_codeTable.size() - 1;
    size_t at = qHash(codeBytes(m_codes[size_t(code)])) & mask;
    while (m_codeTable[at] >= 0)
        at = (at + 1) & mask;
    if (m_codeTable[at] == kEmpty)
        ++m_codeTableUsed;
    m_codeTable[at] = code;
}

// The name has to lead the row: nameLength then marks the folded name as a prefix of the folded
// row, which search() and remove() depend on. The product must have no live row yet.
void ProductSearchIndex::appendRow(const Entry &p)
{
    QString row = p.name;
    const qint32 firstCode = qint32(m_codes.size());
    const auto addCode = [&](const std::optional<QString> &code, std::optional<qint64> variantId) {
        if (!code)
            return;
        // The lookup key is trimmed but keeps its case, while the same code within the row's text
        // is folded.
        const QByteArray key = code->trimmed().toUtf8();
        if (key.isEmpty())
            return;
        row += QLatin1Char(' ') + *code;
        if (key.size() > 0xffff) // no scanner's code; searched as text only
            return;
        // The offset is taken before the key's bytes are appended, and the bytes must be in
        // m_codeText before the code is placed, since placing it hashes them.
        m_codes.push_back(Code{qint32(m_codeText.size()), quint16(key.size()), variantId.has_value(), p.productId,
                               variantId.value_or(0)});
        m_codeText += key;
        ++m_liveCodes;
        // Keeps at most half the slots used, kGone ones included, so that each probe meets an
        // empty slot and ends. A table of 64 takes its 32nd code in place and grows at the 33rd.
        // An empty table always takes the rehash, which places the new code too.
        if ((m_codeTableUsed + 1) * 2 > m_codeTable.size())
            rehashCodes(m_liveCodes);
        else
            placeCode(qint32(m_codes.size() - 1));
    };
    addCode(p.barcode, std::nullopt);
    for (const Entry::Code &v : p.variants) {
        if (v.name)
            row += QLatin1Char(' ') + *v.name;
        addCode(v.barcode, v.variantId);
    }
    if (p.hsnCode)
        row += QLatin1Char(' ') + *p.hsnCode;
    for (const QString &tag : producttags::parse(p.tags))
        row += QLatin1Char(' ') + tag;
    const QByteArray folded = fold(row).toUtf8();
    const QByteArray foldedName = fold(p.name).toUtf8();
    Row r;
    r.offset = qint32(m_text.size());
    r.length = qint32(folded.size());
    r.nameLength = qint32(foldedName.size());
    // Keyed by the name's hash alone, so different names may share a key; search() compares the
    // text itself.
    m_byName.insert(qHash(QByteArrayView(foldedName)), p.productId);
    r.productId = p.productId;
    r.firstCode = firstCode;
    r.codeCount = qint32(m_codes.size()) - firstCode;
    r.categoryId = p.categoryId;
    r.hiddenFromMainMenu = p.hiddenFromMainMenu;
    count(folded, +1);
    m_text += folded;
    // The newline keeps a match from running over two rows and gives even an empty row its own
    // offset.
    m_text += '\n';
    m_rowOf.insert(p.productId, int(m_rows.size()));
    m_rows.push_back(r);
}

void ProductSearchIndex::upsert(const Product &p)
{
    if (!p.id)
        return;
    upsert(Entry::of(p));
}

// Replaces the product's row, or just drops it when the entry is deleted. A changed product moves
// to the end of the row order, and its codes become the newest ones for findBarcode().
void ProductSearchIndex::upsert(const Entry &e)
{
    remove(e.productId);
    if (!e.deleted)
        appendRow(e);
    compactIfSparse();
}

// Marks the row dead without moving anything, so other rows' offsets and indexes stay good. An
// unknown id does nothing. The space is won back later by compactIfSparse().
void ProductSearchIndex::remove(qint64 productId)
{
    auto it = m_rowOf.find(productId);
    if (it == m_rowOf.end())
        return;
    Row &r = m_rows[size_t(*it)];
    // The name hash and the counts are taken from the row's text, so both must come before it is
    // blanked.
    m_byName.remove(qHash(QByteArrayView(m_text).sliced(r.offset, r.nameLength)), productId);
    count(QByteArrayView(m_text).sliced(r.offset, r.length), -1);
    // Blank the dead text so searches never meet it.
    std::memset(m_text.data() + r.offset, 0x1f, size_t(r.length));
    // The extra one is the row's newline, which stays in the text.
    m_deadChars += r.length + 1;
    r.productId = 0;
    m_rowOf.erase(it);
    const size_t mask = m_codeTable.size() - 1;
    for (qint32 c = r.firstCode; c < r.firstCode + r.codeCount; ++c) {
        size_t at = qHash(codeBytes(m_codes[size_t(c)])) & mask;
        while (m_codeTable[at] != kEmpty && m_codeTable[at] != c)
            at = (at + 1) & mask;
        // kGone rather than kEmpty: an empty slot would end the probe early and hide codes placed
        // further along the same chain.
        if (m_codeTable[at] == c)
            m_codeTable[at] = kGone;
        // With the product id at 0, a later rehash passes this code over.
        m_codes[size_t(c)].productId = 0;
        --m_liveCodes;
    }
}

// Rewrites text, rows and codes without the dead ones, once these take at least 4096 bytes and
// half the text. With 10000 bytes of text, 5000 dead ones compact it and 4999 do not. Live rows
// keep their order. The name hashes hold product ids and the counts cover live rows only, so
// neither needs touching.
void ProductSearchIndex::compactIfSparse()
{
    if (m_deadChars < 4096 || m_deadChars * 2 < m_text.size())
        return;
    QByteArray text;
    text.reserve(m_text.size() - m_deadChars);
    std::vector<Row> rows;
    rows.reserve(m_rowOf.size());
    m_rowOf.clear();
    for (const Row &r : m_rows) {
        if (!r.productId)
            continue;
        Row n = r;
        n.offset = qint32(text.size());
        text += QByteArrayView(m_text).sliced(r.offset, r.length);
        text += '\n';
        m_rowOf.insert(n.productId, int(rows.size()));
        rows.push_back(n);
    }
    m_text = std::move(text);
    m_rows = std::move(rows);
    m_deadChars = 0;
    // The live codes move up with their rows.
    QByteArray codeText;
    std::vector<Code> codes;
    codes.reserve(m_liveCodes);
    for (Row &r : m_rows) {
        const qint32 first = qint32(codes.size());
        // The rows still point into the old m_codes here, so that array and m_codeText may be
        // replaced only after this loop. Copying in row order keeps newer codes at higher indexes,
        // as findBarcode() needs.
        for (qint32 c = r.firstCode; c < r.firstCode + r.codeCount; ++c) {
            Code n = m_codes[size_t(c)];
            n.offset = qint32(codeText.size());
            codeText += codeBytes(m_codes[size_t(c)]);
            codes.push_back(n);
        }
        r.firstCode = first;
    }
    m_codeText = std::move(codeText);
    m_codes = std::move(codes);
    rehashCodes(m_liveCodes);
}

// The last row starting at or before the position: with rows at 0, 12 and 30, position 15 gives
// row 1. Works because offsets only rise, dead rows included.
int ProductSearchIndex::rowAt(qsizetype position) const
{
    auto it = std::upper_bound(m_rows.begin(), m_rows.end(), position,
                               [](qsizetype pos, const Row &r) { return pos < r.offset; });
    return int(std::distance(m_rows.begin(), it)) - 1;
}

// First place of `word` in `text` at or after `from`, or -1. An empty word is found at `from`
// itself.
qsizetype ProductSearchIndex::find(QByteArrayView text, QByteArrayView word, qsizetype from)
{
    if (from < 0 || from > text.size())
        return -1;
    if (word.isEmpty())
        return from;
    const char *s = text.data() + from;
    const qsizetype n = text.size() - from, k = word.size();
    const char *w = word.data();
    if (k > n)
        return -1;
    // One-byte words must be dealt with here: the block below compares k - 2 bytes, which needs k
    // of at least 2.
    if (k == 1) {
        const void *at = std::memchr(s, w[0], size_t(n));
        return at ? from + (static_cast<const char *>(at) - s) : -1;
    }
    qsizetype i = 0;
#ifdef __SSE2__
    // 16 places at a time: those holding the word's first byte with its last byte k - 1 further on are
    // compared whole (few in a catalogue's text), the rest skipped.
    const __m128i first = _mm_set1_epi8(w[0]), last = _mm_set1_epi8(w[k - 1]);
    // The bound keeps both 16-byte loads inside the text. With n = 40 and k = 3, blocks start at 0
    // and 16, and the plain loop takes the places from 32 on.
    for (; i + k - 1 + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i + k - 1));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        while (mask) {
            const int bit = __builtin_ctz(mask);
            // The first and last bytes already match, so only the k - 2 between them are compared.
            // Bits are taken lowest first, so the leftmost match wins.
            if (std::memcmp(s + i + bit + 1, w + 1, size_t(k - 2)) == 0)
                return from + i + bit;
            mask &= mask - 1;
        }
    }
#endif
    // Takes the places left over by the blocks, or the whole text where SSE2 is not available.
    for (; i + k <= n; ++i)
        if (s[i] == w[0] && s[i + k - 1] == w[k - 1] && std::memcmp(s + i, w, size_t(k)) == 0)
            return from + i;
    return -1;
}

QList<qint64> ProductSearchIndex::search(const QString &query, int limit) const
{
    return search(query, limit, Scope());
}

// A product matches when its row holds every word of the query, in any order and also inside
// longer words. Exact names come first, then the rest in row order, up to `limit` ids. A query of
// blanks or a limit of zero or less finds nothing.
QList<qint64> ProductSearchIndex::search(const QString &query, int limit, const Scope &scope) const
{
    QList<qint64> out;
    const QStringList folded = fold(query).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (folded.isEmpty() || limit <= 0)
        return out;
    QList<QByteArray> words;
    words.reserve(folded.size());
    for (const QString &w : folded)
        words << w.toUtf8();
    // Scan for the rarest word (its rarest byte pair counted over the live rows); the others are checked
    // inside each hit's row. A word with a pair no row holds is in no row: nothing to scan.
    QByteArray lead;
    quint32 leadCount = UINT32_MAX;
    for (const QByteArray &w : std::as_const(words)) {
        const quint32 n = occurrences(w);
        if (n == 0)
            return out;
        // On equal counts the longer word leads.
        if (n < leadCount || (n == leadCount && w.size() > lead.size())) {
            lead = w;
            leadCount = n;
        }
    }
    const QByteArrayView text(m_text);
    const auto inScope = [&](const Row &r) {
        if (!r.productId || (scope.categoryId != 0 && r.categoryId != scope.categoryId))
            return false;
        // When the scope carries a menu, membership alone decides and the hidden flag is ignored;
        // without one, hidden products are left out. A category of 0 means no category filter.
        return scope.menu ? scope.menu->contains(r.productId) : !r.hiddenFromMainMenu;
    };
    // A product named exactly as the query leads, wherever it stands in the catalogue: the cashier who
    // types a whole name and presses Enter gets that product.
    const QByteArray whole = folded.join(QLatin1Char(' ')).toUtf8();
    const size_t wholeHash = qHash(QByteArrayView(whole));
    QList<int> exactRows;
    for (auto it = m_byName.constFind(wholeHash); it != m_byName.cend() && it.key() == wholeHash; ++it) {
        const auto ri = m_rowOf.constFind(it.value());
        if (ri == m_rowOf.cend())
            continue;
        const Row &r = m_rows[size_t(*ri)];
        // The text is compared because the hash alone may stand for another name.
        if (r.nameLength == whole.size() && text.sliced(r.offset, r.nameLength) == QByteArrayView(whole) && inScope(r))
            exactRows << *ri;
    }
    // The hash gives its entries in no useful order; sorting the row numbers restores row order
    // before the limit cuts the list.
    std::sort(exactRows.begin(), exactRows.end());
    QSet<qint64> exact;
    for (int ri : std::as_const(exactRows)) {
        if (out.size() >= limit)
            break;
        out << m_rows[size_t(ri)].productId;
        exact.insert(m_rows[size_t(ri)].productId);
    }
    qsizetype from = 0;
    while (out.size() < limit) {
        const qsizetype at = find(text, lead, from);
        if (at < 0)
            break;
        const int ri = rowAt(at);
        const Row &r = m_rows[size_t(ri)];
        // Jumping past the row, not just past the hit, judges each row once however often it holds
        // the lead word.
        from = qsizetype(r.offset) + r.length + 1; // next row
        if (!inScope(r) || exact.contains(r.productId))
            continue;
        const QByteArrayView row = text.sliced(r.offset, r.length);
        bool all = true;
        for (const QByteArray &w : std::as_const(words))
            if (w != lead && find(row, w) < 0) {
                all = false;
                break;
            }
        if (all)
            out << r.productId;
    }
    return out;
}

// Looks for the whole trimmed code, case included. If several products or variants carry it, the
// one added last wins.
std::optional<ProductSearchIndex::BarcodeHit> ProductSearchIndex::findBarcode(const QString &code) const
{
    if (m_codeTable.empty())
        return std::nullopt;
    const QByteArray key = code.trimmed().toUtf8();
    const size_t mask = m_codeTable.size() - 1;
    qint32 latest = -1;
    // Goes on to the empty slot instead of stopping at the first match: a newer code may sit in a
    // reused slot ahead of an older one, so position says nothing about age. Starting `latest` at
    // -1 also passes over kGone slots.
    for (size_t at = qHash(QByteArrayView(key)) & mask; m_codeTable[at] != kEmpty; at = (at + 1) & mask) {
        const qint32 c = m_codeTable[at];
        if (c > latest && codeBytes(m_codes[size_t(c)]) == QByteArrayView(key))
            latest = c;
    }
    if (latest < 0)
        return std::nullopt;
    return m_codes[size_t(latest)].hit();
}

// An estimate from capacities rather than sizes, so room reserved but not filled counts as well.
qsizetype ProductSearchIndex::memoryBytes() const
{
    qsizetype bytes = m_text.capacity() + qsizetype(m_pairs.capacity() * sizeof(quint32)) + qsizetype(sizeof(m_bytes));
    bytes += qsizetype(m_rows.capacity() * sizeof(Row));
    bytes += m_rowOf.capacity() * qsizetype(sizeof(qint64) + sizeof(int) + 16);
    bytes += m_codeText.capacity() + qsizetype(m_codes.capacity() * sizeof(Code)) +
             qsizetype(m_codeTable.capacity() * sizeof(qint32));
    return bytes;
}
