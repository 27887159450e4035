#pragma once

#include <string>
#include <string_view>

namespace keplo::download {

/// The engine package for the running Windows edition: "SQL64.zip" or "SQL32.zip".
std::string PackageName(bool windows64);

/// The download server's host name (and port, when not 80), fixed when the program is built.
std::string DownloadHost();

/// "http://" + host + "/download/" + package name.
std::string PackageUrl(std::string_view host, std::string_view packageName);

/// Where the package is stored: InstallRoot + "\KeploSystem\" + package name.
std::string PackageTargetPath(std::string_view installRoot, std::string_view packageName);

}  // namespace keplo::download
