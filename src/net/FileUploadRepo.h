#pragma once
// Uploads files to "uploadFiles" and returns the addresses under which they can be fetched.

#include <QCoroTask>
#include <QString>
#include <QStringList>

class FileUploadRepo
{
public:
    // The address of the uploaded file, or empty text (status other than 200, unknown file type).
    // A transport failure reaches the caller.
    QCoro::Task<QString> uploadFile(const QString &filePath);
    // The addresses in the order given, or an empty list after one toast. Never raises.
    QCoro::Task<QStringList> uploadMultipleFiles(const QStringList &filePaths);
};
