/*
 * Creates a folder or file where needed and then sets owner-only permissions by path, reporting
 * failure of either step as false.
 */
#include "core/OwnerOnly.h"

#include <QDir>
#include <QFile>

namespace ownerOnly {

bool makeFolder(const QString &path)
{
    // mkpath also succeeds for an existing folder, whose mode is then reset.
    if (path.isEmpty() || !QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

bool restrictFile(const QString &path)
{
    QFile file(path);
    if (!file.exists() && !file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    file.close();
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace ownerOnly
