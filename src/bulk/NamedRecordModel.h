#pragma once
// A keyed record model whose chosen fields are also roles of their own, for a view that names a role (a
// ComboBox's textRole and valueRole): the kit's model has only `record`. A row changed in place reports
// its named roles too.

#include "core/KeyedRecordModel.h"

#include <QByteArrayList>

class NamedRecordModel : public KeyedRecordModel
{
    Q_OBJECT
public:
    explicit NamedRecordModel(QByteArrayList fields, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QByteArrayList m_fields;
};
