#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QTemporaryFile>
#include <QUrl>
#include <memory>

class QNetworkReply;

// A local copy of a file at an address, for viewers that read only local files (QtPdf 6.4's
// PdfDocument takes no http address). A local or qrc address is passed through unchanged; an http(s)
// one is fetched with the QML engine's network manager (as an Image would be) into a temporary file,
// which lives as long as this object or until the next source.
class LocalCopy : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString localSource READ localSource NOTIFY statusChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString error READ error NOTIFY statusChanged)

public:
    enum Status { Null, Loading, Ready, Error };
    Q_ENUM(Status)

    explicit LocalCopy(QObject *parent = nullptr);
    ~LocalCopy() override;

    QString source() const { return m_source; }
    void setSource(const QString &source);
    QString localSource() const { return m_localSource; }
    Status status() const { return m_status; }
    QString error() const { return m_error; }

Q_SIGNALS:
    void sourceChanged();
    void statusChanged();

private:
    void finish(Status status, const QString &local, const QString &error);
    void onFinished();

    QString m_source;
    QString m_localSource;
    Status m_status = Null;
    QString m_error;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QTemporaryFile> m_file;
};
