/*
 * Maps each install step and result to the English name the log writes and the Persian caption the
 * installing page shows, and turns the exception being handled into a step's failure detail. Every
 * switch lists each enumerator and has a fallback after it, reached only by a value outside the
 * enum, such as an out-of-range uint8_t cast to InstallStep. DescribeCurrentException rethrows the
 * exception in flight and sorts it by type, so only archive errors get their numeric code
 * appended.
 */
#include "install/InstallStep.h"

#include <exception>

#include "archive/EZAException.h"
#include "platform/Error.h"

namespace keplo::install {

// An unlisted value still yields a printable name, so a log line is never left without one.
std::string_view StepName(InstallStep step) {
    switch (step) {
        case InstallStep::ExtractFiles:
            return "extract files";
        case InstallStep::ExtractEnginePackage:
            return "extract engine package";
        case InstallStep::EngineSetup:
            return "install database engine";
        case InstallStep::LoginAndAttach:
            return "create login and attach databases";
        case InstallStep::Fonts:
            return "install fonts";
        case InstallStep::Components:
            return "register components";
        case InstallStep::TraceFlag:
            return "engine trace flag";
        case InstallStep::CleanUp:
            return "remove engine packages";
        case InstallStep::FinalCheck:
            return "final check";
        case InstallStep::Shortcut:
            return "desktop shortcut";
        case InstallStep::UninstallEntry:
            return "uninstall entry";
    }
    // Generic fallback keeps the log readable when the step value is not one of the enumerators.
    return "step";
}

// Returns the caption text for the page's step line; captions are separate from StepName so the
// log stays in English.
std::string_view StepCaption(InstallStep step) {
    switch (step) {
        case InstallStep::ExtractFiles:
            return "استخراج فایل های برنامه";
        case InstallStep::ExtractEnginePackage:
            return "استخراج فایل های پایگاه داده";
        case InstallStep::EngineSetup:
            return "نصب موتور پایگاه داده";
        case InstallStep::LoginAndAttach:
            return "ایجاد کاربر و اتصال پایگاه های داده";
        case InstallStep::Fonts:
            return "نصب فونت ها";
        case InstallStep::Components:
            return "ثبت اجزای برنامه";
        case InstallStep::TraceFlag:
            return "تنظیم موتور پایگاه داده";
        case InstallStep::CleanUp:
            return "حذف فایل های موقت";
        case InstallStep::FinalCheck:
            return "بررسی نهایی";
        case InstallStep::Shortcut:
            return "ایجاد میانبر";
        case InstallStep::UninstallEntry:
            return "ثبت برنامه در فهرست برنامه های نصب شده";
    }
    // An empty caption for an unknown step, so the page shows nothing rather than a wrong text.
    return {};
}

std::string_view ResultName(StepResult result) {
    switch (result) {
        case StepResult::Running:
            return "running";
        case StepResult::Succeeded:
            return "ok";
        case StepResult::Failed:
            return "failed";
        case StepResult::Skipped:
            return "skipped";
    }
    // "?" marks a result value outside the enum instead of leaving the field empty.
    return "?";
}

// The bare throw rethrows the exception currently being handled; called outside a catch there is
// none, and the language then calls std::terminate. The archive handler comes before
// std::exception so it wins even if EZAException derives from it: what() "bad header" with code 5
// gives "bad header (code 5)".
std::string DescribeCurrentException() {
    try {
        throw;
    } catch (const archive::EZAException& e) {
        // Its text names the native error; the table code is the engine's own.
        return std::string(e.what()) + " (code " + std::to_string(e.ErrorCode()) + ")";
    } catch (const std::exception& e) {
        // The database client's errors name their native numbers in their text already.
        return e.what();
    } catch (...) {
        // Reached by thrown values of types outside std::exception, which carry no text to report.
        return "unknown error";
    }
}

}  // namespace keplo::install
