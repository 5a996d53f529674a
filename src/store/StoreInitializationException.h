#pragma once
// Raised by the store controller's initialisation when no store could be loaded; the splash screen
// tells it apart from every other error by its type.

#include <stdexcept>

class StoreInitializationException : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};
