/*
 * Shows the shell's file-open dialog in folder mode and returns the chosen folder as a UTF-8 path.
 * Each COM step that fails ends with no result rather than an error.
 */
#include "app/win32/FolderPicker.h"

#include <shlobj.h>
#include <shobjidl.h>

#include "platform/Text.h"
#include "platform/win/WinHandles.h"

namespace keplo::win32 {

using platform::win::ComPtr;

std::optional<std::string> PickFolderWithShell(HWND owner, std::string_view prompt, std::string_view startFolder) {
    ComPtr<IFileOpenDialog> dialog;
    if (FAILED(
            ::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog, dialog.out())))
        return std::nullopt;
    FILEOPENDIALOGOPTIONS options = 0;
    // The dialog's existing options are kept. Folder picking, file-system items only and existing
    // paths only are added to them.
    if (FAILED(dialog->GetOptions(&options)) ||
        FAILED(dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST)))
        return std::nullopt;
    (void)dialog->SetTitle(text::Utf8ToWide(prompt).c_str());
    if (!startFolder.empty()) {
        ComPtr<IShellItem> folder;
        // A start folder that cannot be parsed is ignored, and the dialog opens wherever it
        // otherwise would.
        if (SUCCEEDED(::SHCreateItemFromParsingName(text::Utf8ToWide(startFolder).c_str(), nullptr, IID_IShellItem,
                                                    folder.out())))
            (void)dialog->SetFolder(folder.get());
    }
    if (FAILED(dialog->Show(owner)))  // cancelled, or the dialog could not open
        return std::nullopt;
    ComPtr<IShellItem> chosen;
    if (FAILED(dialog->GetResult(reinterpret_cast<IShellItem**>(chosen.out()))))
        return std::nullopt;
    PWSTR path = nullptr;
    // SIGDN_FILESYSPATH fails for a chosen item that has no file-system path.
    if (FAILED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &path)) || !path)
        return std::nullopt;
    std::string folder = text::WideToUtf8(path);
    ::CoTaskMemFree(path);
    return folder;
}

}  // namespace keplo::win32
