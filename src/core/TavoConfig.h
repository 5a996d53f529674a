#pragma once
// Values and share texts many screens use.

#include <QColor>
#include <QObject>
#include <QString>

class TavoConfig : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString userType READ userType WRITE setUserType NOTIFY userTypeChanged)
    Q_PROPERTY(QString appVersion READ appVersion CONSTANT)
    Q_PROPERTY(QString buildNumber READ buildNumber CONSTANT)
    Q_PROPERTY(QColor selectionColor READ selectionColor CONSTANT)
public:
    static inline const QString kAppVersion = QStringLiteral("2.0.7");

    static TavoConfig &instance();

    QString userType() const { return m_userType; }
    void setUserType(const QString &type);
    QString appVersion() const { return kAppVersion; }
    // The build setting KIRAVO_BUILD_NUMBER.
    static QString buildNumber();
    // #EC7138 at 30 % opacity.
    static QColor selectionColor();
    // 3 design units at the window width of the first call (3 × width / 375); later calls return that value.
    Q_INVOKABLE double normaltext(double windowWidth);

    Q_INVOKABLE static QString getCatalogText(const QString &link);
    Q_INVOKABLE static QString generateDiscountOffer(const QString &discount, const QString &maxDiscount,
                                                     const QString &minBillAmount, const QString &days);

    void resetForTesting();

Q_SIGNALS:
    void userTypeChanged();

private:
    QString m_userType;
    double m_normaltext = -1;
};
