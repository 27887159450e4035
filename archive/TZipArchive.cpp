/*
 * Sets up the ZIP archive component with ZIP64 writing disabled.
 */
#include "archive/TZipArchive.h"

namespace keplo::archive {

TZipArchive::TZipArchive() {
    Zip64Mode = TZAZip64Mode::zmDisabled;
}

}  // namespace keplo::archive
