#pragma once
#include <QString>
#include <memory>

class SessionManager;

namespace kiravo::test {
// Points QStandardPaths and HOME at a fresh temporary folder for this process.
QString isolateHome();
// Path of a file under tests/ (fixtures, golden files).
QString testDataPath(const QString &relative);
// An owner's process over `folder`: a fresh registry holding `session`, and the store databases, boxes
// and preferences under the folder (nothing signed in yet).
void installOwnerFolder(const QString &folder, std::shared_ptr<SessionManager> session);
} // namespace kiravo::test
