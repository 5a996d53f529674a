#pragma once
// An amount in rupees written in words with the Indian groups (crore, lakh, thousand):
// 21.5 -> "Twenty One Rupees And Fifty Paise", 100000 -> "One Lakh Rupees".

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

class NumberToWord : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static NumberToWord *create(QQmlEngine *, QJSEngine *);
    // Exactly 0 gives "Zero Rupees". Meant for non-negative amounts below 2,000 crore with at most two
    // decimals; a negative amount is written for its magnitude, a larger one with its crore count in
    // words as well.
    Q_INVOKABLE static QString convertNumberToWords(double amount);
    // Words of a whole number (lower case, Indian groups); 0 gives the empty text.
    static QString integerWords(qint64 n);

private:
    NumberToWord() = default;
};
