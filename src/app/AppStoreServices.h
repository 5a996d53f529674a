#pragma once
// Connects the store controller to the start-up splash (store-list step, retry, connectivity listener),
// to sign-out (the server's sign-out call) and to the device authentication of the screen lock.

namespace startup {
void installStoreServices();
}
