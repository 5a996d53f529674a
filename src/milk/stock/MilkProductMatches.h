#pragma once
// The product choice of the dairy stock forms: the first `limit` products of `source` (a keyed record model,
// or a list of product maps) whose name holds the typed `text`, case-blind, kept in step by id. A form over the
// whole catalogue also gives `found`, the store catalogue's matches of `foundText` (the listing holds only the
// pages loaded so far): while `foundText` is the typed text, its products the source lacks follow the source's.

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
    Q_PROPERTY(QVariant found READ found WRITE setFound NOTIFY foundChanged)
    Q_PROPERTY(QString foundText READ foundText WRITE setFoundText NOTIFY foundChanged)
public:
    explicit MilkProductMatches(QObject *parent = nullptr);

    QVariant source() const { return m_source; }
    void setSource(const QVariant &source);
    QString text() const { return m_text; }
    void setText(const QString &text);
    int limit() const { return m_limit; }
    void setLimit(int limit);
    QVariant found() const { return m_found; }
    void setFound(const QVariant &found);
    QString foundText() const { return m_foundText; }
    void setFoundText(const QString &text);

    // The source's product of that id, matched or not (empty when there is none).
    Q_INVOKABLE QVariantMap find(const QVariant &id) const;

Q_SIGNALS:
    void sourceChanged();
    void textChanged();
    void limitChanged();
    void foundChanged();

private:
    QVariantList sourceRecords() const;
    QVariantList foundRecords() const;
    void narrow();

    QVariant m_source;
    QPointer<KeyedRecordModel> m_model;
    QList<QMetaObject::Connection> m_watch;
    QVariant m_found;
    QPointer<KeyedRecordModel> m_foundModel;
    QList<QMetaObject::Connection> m_foundWatch;
    QString m_foundText;
    QString m_text;
    int m_limit = 50;
};
