#pragma once
// The product choice of the dairy stock forms: the first `limit` products of `source` (a keyed record model,
// or a list of product maps) whose name holds the typed `text`, case-blind, kept in step by id.

#include "core/KeyedRecordModel.h"

#include <QPointer>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class MilkProductMatches : public KeyedRecordModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int limit READ limit WRITE setLimit NOTIFY limitChanged)
public:
    explicit MilkProductMatches(QObject *parent = nullptr);

    QVariant source() const { return m_source; }
    void setSource(const QVariant &source);
    QString text() const { return m_text; }
    void setText(const QString &text);
    int limit() const { return m_limit; }
    void setLimit(int limit);

    // The source's product of that id, matched or not (empty when there is none).
    Q_INVOKABLE QVariantMap find(const QVariant &id) const;

Q_SIGNALS:
    void sourceChanged();
    void textChanged();
    void limitChanged();

private:
    QVariantList sourceRecords() const;
    void narrow();

    QVariant m_source;
    QPointer<KeyedRecordModel> m_model;
    QList<QMetaObject::Connection> m_watch;
    QString m_text;
    int m_limit = 50;
};
