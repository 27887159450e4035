#include "app/OptionsPage.h"

namespace keplo::app {

OptionsPage::OptionsPage(QWidget* parent) : WizardPage("TabItemSql", parent) {
    WizardButton::Make(this, {160, 325}, QStringLiteral("< صفحه قبل"))
        .Named("Rectangle5", "Label9")
        .Into(Rectangle5, Label9);
    constexpr int kInstallLabelWidth = 93;
    const int left = (WizardButton::kDefaultSize.width() - kInstallLabelWidth) / 2;
    WizardButton::Make(this, {328, 325}, QStringLiteral("نصب >"))
        .WithLabelRect(QRect(left, 0, kInstallLabelWidth, WizardButton::kDefaultSize.height()))
        .Named("Rectangle6", "Label10")
        .Into(Rectangle6, Label10);
}

}  // namespace keplo::app
