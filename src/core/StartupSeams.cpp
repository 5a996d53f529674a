/*
 * Holds one process-wide instance of each struct, whose seams are listed on first access.
 */
#include "core/StartupSeams.h"

namespace startup {

Hooks &hooks()
{
    static Hooks h;
    return h;
}

SplashServices &splashServices()
{
    static SplashServices s;
    return s;
}

} // namespace startup
