#pragma once
// The names of the first screen and of the two shells, and the choice between the shells.

#include "core/Navigator.h"

namespace rootpage {

inline const QString kSplash = QStringLiteral("/splashScreen");
inline const QString kRoot = QStringLiteral("/rootScreen");
inline const QString kRootWeb = QStringLiteral("/rootWebScreen");

// Clears the stack and opens the desktop shell (window at least 600 wide) or the compact one.
void open(double windowWidth, Navigator &navigator = Navigator::instance());

} // namespace rootpage
