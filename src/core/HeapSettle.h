#pragma once
// glibc keeps small freed blocks unmerged (its "fast bins") until an allocation of 1 KiB or more merges
// all of them at once. After a pull freed 20,000 records that merge ran inside the next statement's
// prepare and held the event loop for about 100 ms. Code that frees much in pieces calls mergeFreed()
// after each piece, so the merge is paid a piece at a time.

#include <cstdlib>

namespace heap {

inline void mergeFreed()
{
#if defined(__GLIBC__)
    // A request in glibc's large range merges the fast bins first; the volatile keeps the pair.
    void *volatile block = std::malloc(4096);
    std::free(block);
#endif
}

} // namespace heap
