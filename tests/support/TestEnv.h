#pragma once
#include <QProcessEnvironment>
#include <QString>
#include <memory>

class SessionManager;

namespace kiravo::test {
// Points QStandardPaths and HOME at a fresh temporary folder for this process.
QString isolateHome();
// The environment of a child process that may be killed: its home is a folder `name` inside this
// process's home, removed with it (a killed child cannot remove a folder of its own).
QProcessEnvironment childEnvironment(const QString &name);
// Path of a file under tests/ (fixtures, golden files).
QString testDataPath(const QString &relative);
// An owner's process over `folder`: a fresh registry holding `session`, and the store databases, boxes
// and preferences under the folder (nothing signed in yet).
void installOwnerFolder(const QString &folder, std::shared_ptr<SessionManager> session);
} // namespace kiravo::test
