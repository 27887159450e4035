/*
 * Returns one recursive mutex, a function-local static built on first use.
 */
#include "archive/ArchiveLock.h"

namespace keplo::archive {

std::recursive_mutex& ArchiveLock() {
    static std::recursive_mutex lock;
    return lock;
}

}  // namespace keplo::archive
