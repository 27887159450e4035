#pragma once

#include <string_view>

#include "sqlprov/DataSource.h"
#include "wizard/Controls.h"
#include "wizard/SetupCommandLine.h"

namespace keplo::sqlprov {
class SourcesEnumerator;
}

namespace keplo::wizard {

class TMainFrm;

/// The installation options page: the installation root, the disk-space line, the three installation
/// modes and, in the manual mode, the server chooser. Nothing here changes the computer; the install
/// button belongs to the window (the start checks).
class OptionsPage {
  public:
    explicit OptionsPage(TMainFrm& form) : form_(form) {}

    /// The selected mode, read from the radios: imAuto first, imExpress second, anything else manual.
    sqlprov::TInstallMode Mode() const;

    /// The page's part of the window's creation step: the default root, the disk-space line, and the
    /// server chooser hidden.
    void CreationSteps();

    // Handlers. A radio and the label beside it run the same one.
    void Label13Click();  ///< mode imAuto
    void Label14Click();  ///< mode imManual; loads the server list when it is empty
    void Label20Click();  ///< mode imExpress
    void Label11Click();  ///< choose the installation root
    void Label12Click();  ///< load the server list
    /// The path field's text was set: alignment and the previous-installation hint follow it.
    void PathEdtChange();
    void ChangeSizeLbl();
    void LoadSqlInstance();
    /// Puts a folder into the path field (the program is the only one that writes it).
    void SetPath(std::string_view folder);
    /// Chooses what the command line asked for: the server, then the mode (the manual mode with its
    /// server given loads no list), then the root, refused like a chosen folder when it has Persian
    /// letters (false, the default root kept).
    [[nodiscard]] bool ApplyOptions(const SetupOptions& options);

    /// Where discovery asks for servers; none: this machine's own instance look-up.
    sqlprov::SourcesEnumerator* ServerEnumerator = nullptr;

  private:
    void ShowMode(ControlId radio, bool sql, bool handle, bool automatic, bool express);
    void SetLoadSpinner(bool on);

    TMainFrm& form_;
};

}  // namespace keplo::wizard
