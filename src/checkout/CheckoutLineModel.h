#pragma once
// The checkout panel's line list as a list model: one row per cart line, its shown values in the one
// role `line` (a map). A sync rebuilds only the rows whose line changed (its revision or its open
// detail box); lines added or removed insert or remove their rows, so the list keeps the other
// delegates as they are.

#include <QAbstractListModel>
#include <QList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <vector>

struct Cart;

class CheckoutLineModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    using Builder = std::function<QVariantMap(const Cart &line, int row)>;

    explicit CheckoutLineModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Brings the rows in step with the lines; `expanded[i]` is row i's open detail box.
    void sync(const QList<Cart> &lines, const QList<bool> &expanded, const Builder &build);
    // Every row's values, in order.
    QVariantList maps() const;
    // How many rows the last syncs built (for the benchmarks and tests).
    qint64 rowsBuilt() const { return m_built; }

Q_SIGNALS:
    void countChanged();

private:
    struct Row
    {
        QString key;
        quint64 revision = 0;
        bool expanded = false;
        QVariantMap values;
    };
    Row make(const Cart &line, bool expanded, int row, const Builder &build);

    std::vector<Row> m_rows;
    qint64 m_built = 0;
};
