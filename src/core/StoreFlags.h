#pragma once
// Process-wide store flags written by the store load and read across features.

namespace storeflags {
// The selected store's GST switch (read by the product tax rules).
inline bool &isGstEnabled()
{
    static bool enabled = false;
    return enabled;
}
} // namespace storeflags
