#include "app/Application.h"

#include <cstdlib>

int main(int argc, char *argv[])
{
    // Without TZ, glibc re-reads the zone file on every local-time conversion; name it once instead.
    if (!std::getenv("TZ"))
        setenv("TZ", ":/etc/localtime", 0);
    return kiravo::runApplication(argc, argv);
}
