#pragma once
// The weighing-scale label settings as the owner keeps them on this device ("Additional Settings"):
// prefix, item code and value lengths, and whether the value is a weight or a price. Saved per store in
// the preferences; the rule the scanner reads follows them, unless the store's own settings from the
// server name a prefix, which then win.

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class ScaleLabelSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString prefix MEMBER m_prefix NOTIFY changed)
    Q_PROPERTY(int itemCodeLength MEMBER m_itemCodeLength NOTIFY changed)
    Q_PROPERTY(int valueLength MEMBER m_valueLength NOTIFY changed)
    Q_PROPERTY(bool valueIsPrice MEMBER m_valueIsPrice NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    explicit ScaleLabelSettings(QObject *parent = nullptr);

    QString error() const { return m_error; }
    // Checks, stores and applies the fields; false (and `error`) when a field is wrong.
    Q_INVOKABLE bool save();

    // The rule from this device's saved settings for the selected store, then the store's settings.
    static void applySaved();
    static void applyStoreSettings(const QVariantMap &settings);

Q_SIGNALS:
    void changed();

private:
    QString m_prefix;
    int m_itemCodeLength = 5;
    int m_valueLength = 5;
    bool m_valueIsPrice = false;
    QString m_error;
};
