#pragma once
// Files and folders only the signed-in desktop user may read: the store database, the error log, the
// preferences and the app key (0600 files, 0700 folders).

#include <QString>

namespace ownerOnly {
// Creates the folder (and its missing parents) and makes the folder itself 0700; false when it cannot.
bool makeFolder(const QString &path);
// Makes an existing file 0600, or creates it empty with that mode; false when it cannot.
bool restrictFile(const QString &path);
} // namespace ownerOnly
