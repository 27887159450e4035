#pragma once

#include <mutex>

namespace keplo::archive {

/// The process-wide lock held while any component processes entries. Recursive, so an event handler
/// may use another component on the same thread.
std::recursive_mutex& ArchiveLock();

}  // namespace keplo::archive
