#pragma once
// A booking's attachments: files picked on this device (uploaded when the booking is sent) and files
// uploaded earlier, known by their addresses. `allAttachments` is what the picker shows, in the order added.

#include "core/KeyedRecordModel.h"

#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>

class AttachmentController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("found in the registry")
    // [{item, name, isUrl, detail, kind, color}]
    // Kept by the file or address: a file added or removed leaves the other rows as they are.
    Q_PROPERTY(KeyedRecordModel *allAttachments READ attachmentRows CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY attachmentsChanged)
    Q_PROPERTY(QString headerText READ headerText NOTIFY attachmentsChanged)

public:
    explicit AttachmentController(QObject *parent = nullptr) : QObject(parent)
    {
        m_rows.follow(this, &AttachmentController::attachmentsChanged, [this] { return allAttachmentsModel(); },
                      QStringLiteral("item"));
    }
    KeyedRecordModel *attachmentRows() { return &m_rows; }

    // The system's file picker (several files: jpg, jpeg, png, pdf, doc, docx); tests replace it.
    static void setFilePicker(std::function<QStringList()> picker);
    // Opens a local file or an address with the system; tests replace it.
    static void setOpener(std::function<void(const QString &, bool isUrl)> opener);

    Q_INVOKABLE void pickFiles();
    Q_INVOKABLE void addPicked(const QStringList &paths);
    void setInitialUrls(const QStringList &urls);
    Q_INVOKABLE void removeAttachment(int index);
    Q_INVOKABLE void openAttachment(int index);
    Q_INVOKABLE void clearAll();

    QStringList uploadedUrls() const { return m_urls; }
    QStringList pickedPaths() const { return m_picked; }
    int count() const { return int(m_all.size()); }
    QString headerText() const;
    QVariantList allAttachmentsModel() const;

    // The shown name of a path or address: the last path segment of an http(s) address, else the part
    // after the last backslash or slash.
    static QString fileName(const QString &pathOrUrl);
    // "pdf", "doc", "image", "sheet", "zip", "text" or "file" by the name's extension.
    static QString kindOf(const QString &name);
    static QString colorOf(const QString &kind);
    // An http or https address with a host: the only stored addresses an attachment opens.
    Q_INVOKABLE static bool isWebAddress(const QString &address);

Q_SIGNALS:
    void attachmentsChanged();
    // A PDF or image to show in the application's file preview: {type, fileName, file} and its address.
    void previewRequested(const QVariantMap &fileModel, const QString &address);

private:
    struct Item
    {
        QString value;
        bool isUrl = false;
    };
    QStringList m_picked, m_urls;
    QList<Item> m_all;
    KeyedRecordModel m_rows;
};
