#include "app/Application.h"

int main(int argc, char *argv[])
{
    return kiravo::runApplication(argc, argv);
}
