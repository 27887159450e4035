/*
 * Sets up the wizard tests and tears them down. The fake platform uses a real temporary folder and
 * reports a packed setup as its program. The window reads the fixture's now as its clock, and
 * teardown scans the folder's logs for passwords.
 */
#include "tests/wizard/WizardFixture.h"

#include "install/PayloadPacking.h"
#include "install/PayloadStaging.h"
#include "install/SetupLog.h"
#include "platform/FileSystem.h"
#include "tests/support/LogScan.h"

namespace keplo::test {

WizardFixture::WizardFixture() {
    os.tempDir = tmp.str() + "/";
    os.currentDir = tmp.str();
    os.exePath = WriteSetup("KeploSetup.exe", 3000);
}

WizardFixture::~WizardFixture() {
    // The window goes first, so the log is closed and scanned only after the window's run has
    // ended.
    frm.reset();
    // Every run of the window writes a log into the temporary folder: none may hold a password.
    install::SetupLog::Current().Close();
    ExpectNoPasswordInLogs(tmp.path());
}

wizard::TMainFrm& WizardFixture::MakeWindow() {
    // Each call replaces any earlier window. The lambda captures this, so later changes to now
    // reach the window.
    frm = std::make_unique<wizard::TMainFrm>(view, view, [this] { return now; });
    return *frm;
}

wizard::TMainFrm& WizardFixture::ReadyWindow() {
    MakeWindow();
    frm->FormCreate();
    return *frm;
}

std::string WizardFixture::WriteSetup(const std::string& name, std::size_t payloadBytes) {
    const std::filesystem::path program = tmp / (name + ".image");
    WriteAll(program, RandomBytes(1500, 7));
    const std::filesystem::path out = tmp / name;
    // With no payload the output is the bare program image, copied over any earlier file of that
    // name.
    if (payloadBytes == 0) {
        std::filesystem::copy_file(program, out, std::filesystem::copy_options::overwrite_existing);
        return out.string();
    }
    const std::filesystem::path payload = tmp / (name + ".payload");
    WriteAll(payload, RandomBytes(payloadBytes, 11));
    install::WritePackedExecutable(out.string(), program.string(), payload.string());
    return out.string();
}

std::filesystem::path WizardFixture::PackPath() const {
    return platform::NativePath(install::PackFilePath(os.tempDir));
}

void WizardFixture::SetDisk(FakePlatform& platform, const std::string& path, int64_t freeBytes, int64_t totalBytes) {
    platform.disks[path] = {freeBytes, totalBytes};
    // For "C:\Data" the root "C:\" gets the same figures, while a POSIX path is stored only as
    // given.
    if (path.size() >= 2 && path[1] == ':')
        platform.disks[path.substr(0, 1) + ":\\"] = {freeBytes, totalBytes};
}

// A window must have been made before this is called.
void WizardFixture::Advance(uint64_t ms) {
    now += ms;
    frm->Tick();
}

wizard::Point WizardFixture::CentreOf(wizard::ControlId id) {
    const wizard::ControlSpec& spec = wizard::layout::Spec(id);
    wizard::Rect r = wizard::layout::PlaceOnPage(id);
    // Page controls are laid out relative to the page area and shifted by its origin, while window
    // controls already use window coordinates.
    if (spec.page != wizard::PageId::Window)
        r = r.Moved(wizard::layout::kPageArea.x, wizard::layout::kPageArea.y);
    return {r.x + r.w / 2, r.y + r.h / 2};
}

void WizardFixture::ClickOn(wizard::ControlId id) {
    const wizard::ControlId hit = frm->HitTest(CentreOf(id));
    // A failed assertion returns here, so no click is sent when another control covers the centre.
    ASSERT_EQ(hit, id) << wizard::layout::Spec(id).name;
    frm->Click(hit);
}

}  // namespace keplo::test
