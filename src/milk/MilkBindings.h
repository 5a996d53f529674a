#pragma once
// The registration steps milk routes and menu pages run before their screen is built: the repository
// and the access controller first, then the feature's controllers in the order their constructors look
// each other up. Each step adds only what is missing; registrations are removable (they go with the
// route that made them), and a permanent access controller already registered is kept.

#include <QString>
#include <QStringList>

namespace MilkDistributionBindings {
void initCoreDependencies();
// Runs the binding operation of that name ("initTerritoryBindings", ...); false for an unknown name.
bool run(const QString &name);
// Every binding operation's name, in table order.
QStringList names();
} // namespace MilkDistributionBindings
