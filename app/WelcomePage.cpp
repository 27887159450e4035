/*
 * Builds the welcome page: the product box picture at the top, two centred DemiBold 25 texts below
 * it, and the continue and cancel buttons side by side near the bottom.
 */
#include "app/WelcomePage.h"

#include "app/ProductArt.h"

namespace keplo::app {

WelcomePage::WelcomePage(QWidget* parent) : WizardPage("TabItemMain", parent) {
    Image2 = new ImageBox(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    // With width 200, x 217 centres the picture on the 634-wide page (217 + 100 = 317 = 634 / 2).
    Image2->setGeometry(217, 20, 200, 159);
    Image2->SetPicture(art::BoxPicture());
    Label4 = AddText("Label4", QRect(0, 200, 634, 44), QStringLiteral("نرم افزار حسابداری کپلو"), 25, QFont::DemiBold,
                     Qt::AlignCenter);
    Label5 =
        AddText("Label5", QRect(0, 227, 634, 85), QStringLiteral("خوش آمدید"), 25, QFont::DemiBold, Qt::AlignCenter);
    WizardButton::Make(this, {328, 325}, QStringLiteral("ادامه نصب"))
        .Named("Rectangle3", "Label1")
        .Into(Rectangle3, Label1);
    WizardButton::Make(this, {160, 325}, QStringLiteral("انصراف"), theme::kSilverColor)
        .Named("Rectangle4", "Label2")
        .Into(Rectangle4, Label2);
}

}  // namespace keplo::app
