#include "tests/app/AppFixture.h"

#include <QDeadlineTimer>
#include <QTest>

#include "install/PayloadPacking.h"
#include "install/PayloadStaging.h"
#include "platform/FileSystem.h"

namespace keplo::test {

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

AppFixture::AppFixture() {
    os.tempDir = tmp.str() + "/";
    os.currentDir = tmp.str();
    os.exePath = WriteSetup("KeploSetup.exe", 3000);
}

AppFixture::~AppFixture() {
    frm.reset();
    app::MainFrm = nullptr;
}

app::TMainFrm& AppFixture::MakeWindow() {
    frm = std::make_unique<app::TMainFrm>(end);
    app::MainFrm = frm.get();
    return *frm;
}

app::TMainFrm& AppFixture::ReadyWindow() {
    MakeWindow();
    frm->FormCreate();
    return *frm;
}

std::string AppFixture::WriteSetup(const std::string& name, std::size_t payloadBytes) {
    const std::filesystem::path program = tmp / (name + ".image");
    WriteAll(program, RandomBytes(1500, 7));
    const std::filesystem::path out = tmp / name;
    if (payloadBytes == 0) {
        std::filesystem::copy_file(program, out, std::filesystem::copy_options::overwrite_existing);
        return out.string();
    }
    const std::filesystem::path payload = tmp / (name + ".payload");
    WriteAll(payload, RandomBytes(payloadBytes, 11));
    install::WritePackedExecutable(out.string(), program.string(), payload.string());
    return out.string();
}

std::filesystem::path AppFixture::PackPath() const {
    return platform::NativePath(install::PackFilePath(os.tempDir));
}

void AppFixture::Click(QWidget* widget, QPoint pos) {
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, pos.isNull() ? widget->rect().center() : pos);
}

void AppFixture::WaitForSlide() {
    ASSERT_TRUE(WaitUntil([this] { return !frm->TabControl1->IsSliding(); }));
}

}  // namespace keplo::test
