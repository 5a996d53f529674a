#pragma once
// The one place the application is assembled. `main()` and the whole-app test call the same functions:
// `composeApplication` once before start-up, then start-up calls `registerStartupControllers` at its
// step. `compositionErrors` names every taken route or page name and every seam nothing filled.

#include <QStringList>

namespace kiravo {

void composeApplication();
void registerStartupControllers();
QStringList compositionErrors();

} // namespace kiravo
