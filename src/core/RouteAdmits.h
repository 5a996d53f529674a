#pragma once
// Whether a route's guards let the signed-in user through as things stand, without opening it.

#include <QString>

namespace navigation {

// False for a name no route carries, or when a guard of the route names another route (a refusal). A screen
// opened for the user without his asking (an event's link, a notification's) opens only when this holds, so a
// user is never sent to a refusal.
bool admits(const QString &route);

} // namespace navigation
