#include "app/Application.h"

#include <QtGlobal>

#include <cstdlib>

int main(int argc, char *argv[])
{
    // Without TZ, glibc re-reads the zone file on every local-time conversion; name it once instead.
    if (!std::getenv("TZ"))
        setenv("TZ", ":/etc/localtime", 0);
    // Qt Quick sizes its texture atlas from the window (2048 × 1024 at 1366 × 768: 8 MiB, held in system
    // memory under software GL) while the screens' small images fill a corner of it; an image that does
    // not fit gets a texture of its own.
    if (!qEnvironmentVariableIsSet("QSG_ATLAS_WIDTH") && !qEnvironmentVariableIsSet("QSG_ATLAS_HEIGHT")) {
        qputenv("QSG_ATLAS_WIDTH", "512");
        qputenv("QSG_ATLAS_HEIGHT", "512");
    }
    return kiravo::runApplication(argc, argv);
}
