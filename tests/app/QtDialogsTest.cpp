// The boxes as the Qt front-end lays them out: every line reads in the request's direction and stays whole,
// checked on the document the box's label draws.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "app/qt/QtDialogs.h"
#include "wizard/Texts.h"

namespace keplo::test {
namespace {

// A box shown for a request, and the blocks (lines) of the text its label lays out.
class ShownBox {
  public:
    explicit ShownBox(const wizard::BoxRequest& request) : box_(app::QtDialogs::MakeBox(request)) {
        box_->show();
        QCoreApplication::processEvents();
        if (auto* label = box_->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            doc_ = label->findChild<QTextDocument*>();
        if (doc_)
            (void)doc_->documentLayout()->documentSize();  // lays every block out
    }
    bool HasDocument() const { return doc_ != nullptr; }
    /// The block whose text holds `word`.
    QTextBlock BlockWith(const QString& word) const {
        for (QTextBlock b = doc_->begin(); b.isValid(); b = b.next())
            if (b.text().contains(word))
                return b;
        return {};
    }
    /// Where the middle of `word`'s first letters is drawn in its block's first line.
    static double X(const QTextBlock& block, const QString& word) {
        return block.layout()->lineAt(0).cursorToX(block.text().indexOf(word) + 1);
    }

  private:
    std::unique_ptr<QMessageBox> box_;
    QTextDocument* doc_ = nullptr;
};

QString Q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

TEST(QtDialogs, TheAdministratorRefusalReadsLeftToRightAsWritten) {
    wizard::BoxRequest request;  // as the start-up's message asks for it
    request.text = std::string(wizard::texts::kRunAsAdministrator);
    const ShownBox box(request);
    ASSERT_TRUE(box.HasDocument()) << "the box's label is expected to lay its text out in a document";

    // "را انتخاب نمایید Run as administrator بر روی فایل ..." : the English name between the two Persian
    // parts, the one written first on the left, and the line not broken in two.
    const QTextBlock second = box.BlockWith(Q("بر روی فایل"));
    ASSERT_TRUE(second.isValid());
    EXPECT_EQ(second.layout()->lineCount(), 1);
    EXPECT_EQ(second.textDirection(), Qt::LeftToRight);
    EXPECT_LT(ShownBox::X(second, Q("انتخاب")), ShownBox::X(second, Q("Run")));
    EXPECT_LT(ShownBox::X(second, Q("Run")), ShownBox::X(second, Q("فایل")));

    // The first line: the Persian request, then " - Run as administrator" to its right.
    const QTextBlock first = box.BlockWith(Q("لطفا"));
    ASSERT_TRUE(first.isValid());
    EXPECT_EQ(first.layout()->lineCount(), 1);
    EXPECT_LT(ShownBox::X(first, Q("برنامه")), ShownBox::X(first, Q("Run")));
}

TEST(QtDialogs, ARightToLeftBoxReadsRightToLeftOnEveryLine) {
    wizard::BoxRequest request;
    request.text =
        std::string(wizard::texts::kProgramsRunning) + "\rKeplo.exe\r\r" + std::string(wizard::texts::kClosePrograms);
    request.direction = wizard::Direction::RightToLeft;
    const ShownBox box(request);
    ASSERT_TRUE(box.HasDocument());
    for (const char* word : {"برنامه", "Keplo.exe", "ببندید"})
        EXPECT_EQ(box.BlockWith(Q(word)).textDirection(), Qt::RightToLeft) << word;
}

}  // namespace
}  // namespace keplo::test
