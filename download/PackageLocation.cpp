/*
 * Builds the engine package's name, its plain-HTTP download URL and its local path with backslash
 * separators, from the Windows edition, the host fixed at build time and the install root.
 */
#include "download/PackageLocation.h"

#ifndef KEPLO_DOWNLOAD_HOST
#error "KEPLO_DOWNLOAD_HOST must be defined by the build"
#endif

namespace keplo::download {

std::string PackageName(bool windows64) {
    return windows64 ? "SQL64.zip" : "SQL32.zip";
}

std::string DownloadHost() {
    return KEPLO_DOWNLOAD_HOST;
}

std::string PackageUrl(std::string_view host, std::string_view packageName) {
    return "http://" + std::string(host) + "/download/" + std::string(packageName);
}

std::string PackageTargetPath(std::string_view installRoot, std::string_view packageName) {
    return std::string(installRoot) + "\\KeploSystem\\" + std::string(packageName);
}

}  // namespace keplo::download
