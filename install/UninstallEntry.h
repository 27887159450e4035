#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// The application's entry in the list of installed programs (Settings > Apps, "Programs and Features"):
/// a key under HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall in the setup's own registry view.
/// The setup is a 32-bit program, so on 64-bit Windows its view is the 32-bit one (WOW6432Node), where
/// 32-bit programs belong; the list shows both views, and the 32-bit remover finds the key where it was
/// written without asking for another view.
namespace keplo::install {

inline constexpr std::string_view kUninstallKey =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KeploSystem";
inline constexpr std::string_view kDisplayName = "سیستم یکپارچه مالی کپلو";
inline constexpr std::string_view kPublisher = "Keplo";
/// The remover: the setup program without its payload, in the application folder.
inline constexpr std::string_view kRemoverName = "KeploUninstall.exe";

/// The setup's version ("10.0"), the entry's DisplayVersion.
std::string_view ProductVersion();

/// A folder as the entry shows it: doubled separators (a root "D:\" joined with "\KeploSystem") become
/// one; a leading "\\" of a network path stays.
std::string DisplayPath(std::string_view path);

/// The remover's command line in the entry: the path in quotes, then "/uninstall" and, for the quiet
/// one, "/silent".
std::string RemoverCommand(std::string_view appFolder, bool quiet);

/// Writes every value of the entry for the application folder; `installedBytes` is the size of what the
/// installation left there (EstimatedSize counts kilobytes). False when any value could not be written.
[[nodiscard]] bool WriteUninstallEntry(std::string_view appFolder, uint64_t installedBytes);

/// Deletes the entry; true when none is left.
[[nodiscard]] bool RemoveUninstallEntry();

}  // namespace keplo::install
