#pragma once

namespace kiravo {
// The whole process: start-up sequence, window, event loop. Returns the exit code.
int runApplication(int argc, char *argv[]);
// Registers the QML module's C++ types (the module has no plugin).
void registerQmlModule();
} // namespace kiravo
