#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <cstdint>

#include "app/BallIndicator.h"
#include "app/WizardButton.h"
#include "app/WizardPage.h"
#include "sqlprov/DataSource.h"

namespace keplo::sqlprov {
class SourcesEnumerator;
}

namespace keplo::app {

/// The installation options page: the installation root, the disk-space line, the three installation
/// modes and, in the manual mode, the server chooser. Nothing here changes the computer; the install
/// button belongs to the window (the start checks). The engine configuration text is not a control of
/// this page: it is compiled into the provisioning library.
class OptionsPage : public WizardPage {
    Q_OBJECT
  public:
    /// `freeSize` and `totalSize` are the window's disk figures, which ChangeSizeLbl keeps up to date.
    OptionsPage(int64_t& freeSize, int64_t& totalSize, QWidget* parent = nullptr);

    /// The selected mode, read from the radios: imAuto first, imExpress second, anything else manual.
    sqlprov::TInstallMode Mode() const;
    /// The server as typed or picked (the combo box text, untrimmed).
    QString ServerText() const { return ComboBox1->currentText(); }

    /// The page's part of the window's creation step: the default root, the disk-space line, and the
    /// server chooser hidden.
    void CreationSteps();

    // Handlers. A radio and the label beside it run the same one.
    void Label13Click();  ///< mode imAuto
    void Label14Click();  ///< mode imManual; loads the server list when it is empty
    void Label20Click();  ///< mode imExpress
    void Label11Click();  ///< choose the installation root
    void Label12Click();  ///< load the server list
    void PathEdtChange();
    void ChangeSizeLbl();
    void LoadSqlInstance();

    /// Where discovery asks for servers; none: this machine's own instance look-up.
    sqlprov::SourcesEnumerator* ServerEnumerator = nullptr;

    PageText* Label16;        ///< the advice above the path
    ButtonFrame* Rectangle7;  ///< choose-folder button
    ButtonLabel* Label11;
    QLineEdit* PathEdt;  ///< the installation root, read-only
    PageText* Label15;   ///< previous-installation hint, hidden at first
    PageText* LabelDisk;
    QRadioButton* RadioButton1;  ///< imAuto
    QRadioButton* RadioButton2;  ///< imManual
    QRadioButton* RadioButton3;  ///< imExpress, selected at first
    ButtonLabel* Label13;
    ButtonLabel* Label14;
    ButtonLabel* Label20;
    QWidget* RectangleSql;    ///< the server chooser
    ButtonFrame* Rectangle8;  ///< load button
    ButtonLabel* Label12;
    BallIndicator* LoadingIndicator1;
    QComboBox* ComboBox1;
    PageText* LabelAuto;
    PageText* LabelHandle;
    PageText* LabelExpress;
    ButtonFrame* Rectangle5;  ///< back "< صفحه قبل"
    ButtonLabel* Label9;
    ButtonFrame* Rectangle6;  ///< install "نصب >"; its label is 93 wide and centred in the frame
    ButtonLabel* Label10;

  private:
    void BuildPathRow();
    void BuildModes();
    void BuildServerChooser();
    void BuildDescriptions();
    void BuildNavigation();
    ButtonLabel* AddModeLabel(const char* name, const QRect& place, const QString& text);
    void ShowMode(QRadioButton* radio, bool sql, bool handle, bool automatic, bool express);
    void SetSpinner(bool on);

    int64_t& freeSize_;
    int64_t& totalSize_;
};

}  // namespace keplo::app
