#pragma once
// The spreadsheet upload screen's side: the accepted workbook (".xlsx" in any case; anything else is
// refused), its row count and upload (bulk/SpreadsheetUpload), and the WhatsApp fallback. The file
// picker is the system's; `filePicker` (a seam) stands in for it where a test chooses the file.

#include "bulk/SpreadsheetUpload.h"
#include "core/Property.h"
#include "core/Seam.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class BulkUploadScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    KV_READONLY_PROPERTY(QString, acceptedPath, setAcceptedPath, {})
    KV_READONLY_PROPERTY(QString, sharePath, setSharePath, {})
    KV_READONLY_PROPERTY(bool, uploading, setUploading, false)
    Q_PROPERTY(QString fileName READ fileName NOTIFY acceptedPathChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressChanged)

public:
    // The path a picker would give for `purpose` ("upload" or "share"); empty: the user cancelled.
    static Seam<QString(const QString &purpose)> &filePicker();

    explicit BulkUploadScreen(QObject *parent = nullptr);
    SpreadsheetUpload &spreadsheet() { return m_upload; }

    QString fileName() const;
    QString progressText() const;
    static bool isWorkbook(const QString &path);

    // True when a test stands in for the picker (then pickFor answers at once).
    Q_INVOKABLE bool pickerReplaced() const;
    Q_INVOKABLE QString pickFor(const QString &purpose) const;
    // Takes a picked file: true when it is a workbook (its rows are counted), false for any other file.
    Q_INVOKABLE bool accept(const QString &path);
    Q_INVOKABLE void upload();
    Q_INVOKABLE bool share(const QString &path);
    Q_INVOKABLE void downloadSample();

Q_SIGNALS:
    void progressChanged();

private:
    SpreadsheetUpload m_upload;
};
