#pragma once
// The billing screen's in-memory search over the store's catalogue: one flat folded text in UTF-8 (name,
// barcodes, HSN code and tags of every live product, one row a product) with the row offsets, the
// live count of every byte pair (a query's rarest word leads the scan; a word with a pair no row holds
// finds nothing at once), and an exact barcode map for scans. A UTF-8 word found in UTF-8 text always
// starts on a character, so the search scans bytes. Rows are replaced in place when a product changes;
// a replaced row leaves a dead gap that a compaction removes once gaps outweigh the live text. Deleted
// products are never indexed (an upsert of one removes it).

#include "catalog/Product.h"
#include "db/Sqlite.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <array>
#include <optional>
#include <vector>

class ProductSearchIndex
{
public:
    struct BarcodeHit
    {
        qint64 productId = 0;
        std::optional<qint64> variantId;
    };

    // What a row is made of: the searchable texts of one product and its live variants.
    struct Entry
    {
        struct Code
        {
            std::optional<qint64> variantId;
            std::optional<QString> name;
            std::optional<QString> barcode;
        };
        qint64 productId = 0;
        QString name;
        std::optional<QString> barcode;
        std::optional<QString> hsnCode;
        QString tags; // the stored tags text (producttags::parse)
        qint64 categoryId = 0;
        bool hiddenFromMainMenu = false;
        bool deleted = false;
        std::vector<Code> variants;

        static Entry of(const Product &product);
    };

    // The entries of every live product of the store, in the store's row order, read straight from its
    // columns (two statements; no product records are made).
    static std::vector<Entry> readStore(db::Database &db, const QString &storeId);
    // The entries of those products that are live and of the store (or of no store).
    static std::vector<Entry> readStore(db::Database &db, const QString &storeId, const QList<qint64> &productIds);

    // Lower case, the accents of Latin letters dropped (Indic vowel signs kept), every run of blanks one
    // space.
    static QString fold(const QString &text);

    void clear();
    void rebuild(const QList<Product> &products);
    void rebuild(const std::vector<Entry> &entries);
    void upsert(const Product &product);
    void upsert(const Entry &entry);
    void remove(qint64 productId);

    // What the listing shows: one category (0 = all), and the price category's products (`menu`
    // non-null) or else the main menu's (products hidden from it left out).
    struct Scope
    {
        qint64 categoryId = 0;
        const QSet<qint64> *menu = nullptr;
    };

    // Products whose row holds every blank-separated word of the query, within the scope; at most
    // `limit`. Products named exactly as the query come first, then the rest in catalogue order. An
    // empty query finds nothing.
    QList<qint64> search(const QString &query, int limit, const Scope &scope) const;
    QList<qint64> search(const QString &query, int limit = 60) const;
    std::optional<BarcodeHit> findBarcode(const QString &code) const;

    int size() const { return int(m_rowOf.size()); }
    // Bytes held by the text, the offsets and the maps (an estimate of the heap use).
    qsizetype memoryBytes() const;
    // The flat text in UTF-8 (for the benchmark's bare scan of the same data).
    const QByteArray &text() const { return m_text; }
    // The first place of `word` in `text` at or after `from`; -1 when none (the scan searches use).
    static qsizetype find(QByteArrayView text, QByteArrayView word, qsizetype from = 0);
    QString storeId; // the store the index was built for

private:
    struct Row
    {
        qint32 offset = 0;
        qint32 length = 0;
        qint64 productId = 0; // 0 = dead
        qint64 categoryId = 0;
        qint32 nameLength = 0; // bytes of the folded name, at the start of the row
        qint32 firstCode = 0;  // the row's codes: m_codes[firstCode, firstCode + codeCount)
        qint32 codeCount = 0;
        bool hiddenFromMainMenu = false;
    };
    // A code of a product or variant: its bytes in m_codeText and what it finds (productId 0 = dead).
    struct Code
    {
        qint32 offset = 0;
        quint16 length = 0;
        bool hasVariant = false;
        qint64 productId = 0;
        qint64 variantId = 0;
        BarcodeHit hit() const { return {productId, hasVariant ? std::optional<qint64>(variantId) : std::nullopt}; }
    };
    void appendRow(const Entry &entry);
    // Counts a live row's bytes and byte pairs in (+1) or out (-1).
    void count(QByteArrayView row, int delta);
    // No fewer than the rows holding `word`: the live count of its rarest byte pair (of its byte, for a
    // word of one byte); 0 when no row holds it.
    quint32 occurrences(QByteArrayView word) const;
    int rowAt(qsizetype position) const;
    void compactIfSparse();
    QByteArrayView codeBytes(const Code &c) const { return QByteArrayView(m_codeText).sliced(c.offset, c.length); }
    // Places the live codes in a table of at least twice their number.
    void rehashCodes(size_t liveCodes);
    void placeCode(qint32 code);

    QByteArray m_text;
    std::vector<Row> m_rows;
    QHash<qint64, int> m_rowOf;
    // The exact codes, held flat (a hash map of strings took about 150 bytes a code): their UTF-8 bytes
    // back to back, one record each, and an open-addressed table of their places by the bytes' hash (kEmpty,
    // kGone or an index into m_codes). A code held twice finds its latest holder.
    static constexpr qint32 kEmpty = -1, kGone = -2;
    QByteArray m_codeText;
    std::vector<Code> m_codes;
    std::vector<qint32> m_codeTable;
    size_t m_codeTableUsed = 0; // slots not empty (live and gone)
    size_t m_liveCodes = 0;
    QMultiHash<size_t, qint64> m_byName;    // hash of the folded name -> products, for exact-name hits
    qsizetype m_deadChars = 0;
    std::vector<quint32> m_pairs;    // live occurrences of each byte pair (first << 8 | second), 2^16
    std::array<quint32, 256> m_bytes{}; // live occurrences of each byte
};
