/*
 * Builds the agreement page and loads the agreement from a resource into a read-only editor. Each
 * paragraph gets right-to-left, right-aligned layout, an 8-pixel bottom gap, and a fixed line
 * height worked out from the editor's pixel font size.
 */
#include "app/LicensePage.h"

#include <QFile>
#include <QTextBlock>
#include <QTextCursor>

#include "app/Theme.h"

namespace keplo::app {
namespace {

void FillMemo(QTextEdit* memo, const QString& text) {
    // The text is trimmed first, so a trailing newline in the resource does not leave an empty
    // last paragraph.
    memo->setPlainText(text.trimmed());
    QTextBlockFormat paragraph;
    paragraph.setAlignment(theme::kAlignRight);
    paragraph.setLayoutDirection(Qt::RightToLeft);
    paragraph.setBottomMargin(8);
    // A fixed pitch a little looser than the labels' for running text, instead of the very tall line box
    // of the Arabic-script font.
    constexpr qreal kParagraphLinePerEm = 1.5;
    // Example: with a pixel font size of 16, the lines are set 24 pixels apart.
    paragraph.setLineHeight(kParagraphLinePerEm * memo->font().pixelSize(), QTextBlockFormat::FixedHeight);
    QTextCursor all(memo->document());
    // Selecting the whole document and merging applies the paragraph format to every block at
    // once, while keeping the block properties it does not set.
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(paragraph);
    // Puts the caret at the start so that the editor opens at the top of the agreement.
    memo->moveCursor(QTextCursor::Start);
}

}  // namespace

QString LicensePage::AgreementText() {
    QFile file(QStringLiteral(":/wizard/agreement.txt"));
    // If the resource cannot be opened, the memo stays empty.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

LicensePage::LicensePage(QWidget* parent) : WizardPage("TabItemLicense", parent) {
    Label8 =
        AddText("Label8", QRect(0, 0, 634, 33), QStringLiteral("قرارداد نرم افزار"), 18, QFont::Bold, Qt::AlignCenter);
    Memo2 = new QTextEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setGeometry(8, 40, 617, 273);
    Memo2->setReadOnly(true);
    Memo2->setFont(theme::Font(16));
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FillMemo(Memo2, AgreementText());

    WizardButton::Make(this, {160, 325}, QStringLiteral("< صفحه قبل"))
        .Named("Rectangle1", "Label6")
        .Into(Rectangle1, Label6);
    WizardButton::Make(this, {328, 325}, QStringLiteral("قبول دارم و ادامه >"))
        .Named("Rectangle2", "Label7")
        .Into(Rectangle2, Label7);
}

}  // namespace keplo::app
