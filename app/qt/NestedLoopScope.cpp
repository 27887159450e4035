/*
 * One counter, raised by each scope's constructor and lowered by its destructor.
 */
#include "app/qt/NestedLoopScope.h"

namespace keplo::app {
namespace {
int g_depth = 0;
}

NestedLoopScope::NestedLoopScope() {
    ++g_depth;
}
NestedLoopScope::~NestedLoopScope() {
    --g_depth;
}
int NestedLoopScope::Depth() {
    return g_depth;
}

}  // namespace keplo::app
