#pragma once

#include "archive/TZABaseArchiver.h"

namespace keplo::archive {

/// The ZIP archive component. Reading archives written with ZIP64 records works whatever Zip64Mode says;
/// the setting only concerns writing.
class TZipArchive : public TZABaseArchiver {
  public:
    TZipArchive();
};

}  // namespace keplo::archive
