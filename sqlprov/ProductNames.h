#pragma once

#include <string_view>

/// The fixed names the setup gives the product's server objects.
namespace keplo::sqlprov {

/// The local instance the automatic modes install ("." + "\" + this is their data source).
inline constexpr std::string_view kDefaultInstanceName = "Keplo2012";
/// The application's SQL login and its password.
inline constexpr std::string_view kProductLogin = "Keplo";
inline constexpr std::string_view kProductPassword = "HJKWT5858fdrsq";
/// The two databases the application needs.
inline constexpr std::string_view kMainDatabase = "Keplo";
inline constexpr std::string_view kConfigDatabase = "KeploConfig";

}  // namespace keplo::sqlprov
