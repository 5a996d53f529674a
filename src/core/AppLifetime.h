#pragma once
// Objects that must be gone before the application object is. A network manager runs a worker thread;
// one destroyed with the application's children, or never, dispatches events after the application has
// cleared itself and crashes the exit.

class QObject;

namespace kiravo {
// Deletes `object` from the application's destructor, before it tears down (safe if it is deleted sooner).
void deleteBeforeAppExit(QObject *object);
} // namespace kiravo
