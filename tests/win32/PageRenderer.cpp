// Renders the Windows front-end's pages to PNG files, with the real window and its painting, and checks
// each rendering (tests/win32/PageChecks). The platform is the recording fake, as in the Qt front-end's
// renderings, so both show the same state: drive D: that cannot be queried, no installation found.
//   keplo_win32_pages OUT_DIR
// Exit status 0 when every rendering passed its checks; each fault is printed.
#include <cstdio>
#include <string>
#include <vector>

#include "app/win32/UiThreadSetup.h"
#include "app/win32/WinFrontEnd.h"
#include "install/InstalledFiles.h"
#include "platform/MessagePump.h"
#include "platform/Text.h"
#include "tests/platform_fake/FakePlatform.h"
#include "tests/win32/PageChecks.h"
#include "tests/win32/WindowShot.h"
#include "wizard/RemoverWindow.h"
#include "wizard/Texts.h"

namespace {

using keplo::wizard::ControlId;
using keplo::wizard::PageId;

class Renderer {
  public:
    Renderer(keplo::win32::WinFrontEnd& frontEnd, std::wstring out) : frontEnd_(frontEnd), out_(std::move(out)) {}

    // Lets the window paint what changed (and Wine put it on the screen), then saves and checks it.
    void Shoot(const char* name) {
        const HWND window = frontEnd_.Window()->Handle();
        ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Settle(250);
        const keplo::test::WindowShot shot(window);
        const std::wstring file = out_ + L"\\" + keplo::text::Utf8ToWide(name) + L".png";
        if (!shot.SavePng(file))
            Fault(name, "cannot be saved");
        for (const std::string& fault : keplo::test::CheckPage(shot, frontEnd_.Window()->Form()))
            Fault(name, fault);
    }

    // How long a frame of the window takes to paint, as during a slide (a figure, not a check).
    void PrintPaintTime(const char* what) const {
        const HWND window = frontEnd_.Window()->Handle();
        constexpr int kFrames = 20;
        LARGE_INTEGER frequency{}, start{}, end{};
        ::QueryPerformanceFrequency(&frequency);
        ::QueryPerformanceCounter(&start);
        for (int i = 0; i < kFrames; ++i)
            ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        ::QueryPerformanceCounter(&end);
        const double ms = 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
                          static_cast<double>(frequency.QuadPart) / kFrames;
        std::printf("%s: a frame paints in %.1f ms\n", what, ms);
    }

    static void Settle(int ms) {
        const DWORD until = ::GetTickCount() + static_cast<DWORD>(ms);
        while (static_cast<int>(until - ::GetTickCount()) > 0)
            keplo::platform::Ui().ProcessMessages(10);
    }

    int Faults() const { return faults_; }

  private:
    void Fault(const char* name, const std::string& what) {
        std::fprintf(stderr, "%s: %s\n", name, what.c_str());
        ++faults_;
    }

    keplo::win32::WinFrontEnd& frontEnd_;
    std::wstring out_;
    int faults_ = 0;
};

// A folder of an earlier installation (it holds the application), in the temporary folder.
std::string EarlierInstallation() {
    wchar_t temp[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"keplo-pages\\KeploSystem";
    ::CreateDirectoryW((std::wstring(temp) + L"keplo-pages").c_str(), nullptr);
    ::CreateDirectoryW(folder.c_str(), nullptr);
    const HANDLE file = ::CreateFileW((folder + L"\\Keplo.exe").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE)
        ::CloseHandle(file);
    return keplo::text::WideToUtf8(folder);
}

void RenderPages(Renderer& r, keplo::wizard::TMainFrm& form) {
    const char* names[] = {"1-welcome", "2-agreement", "3-options", "4-installing", "5-finish", "6-download"};
    for (int page = 0; page < keplo::wizard::kPageCount; ++page) {
        form.SetActivePage(static_cast<PageId>(page));
        r.Shoot(names[page]);
    }
    r.PrintPaintTime("download page");
    form.SetActivePage(PageId::Sql);
    r.PrintPaintTime("options page");
    // A validation toast over the options page, fully faded in.
    form.SetActivePage(PageId::Sql);
    form.ShowToast(keplo::wizard::texts::kNeed400Megabytes, 4);
    r.Shoot("7-toast");
    Renderer::Settle(4500);  // the toast has gone
}

// The same states as the Qt front-end's renderings of the options and download pages.
void RenderStates(Renderer& r, keplo::wizard::TMainFrm& form, keplo::test::FakePlatform& os) {
    using C = ControlId;
    os.disks["D:\\"] = {int64_t{183500} * 1048576, int64_t{476940} * 1048576};
    form.SetActivePage(PageId::Sql);
    form.Click(C::Label13);
    r.Shoot("3-options-auto");
    // The manual mode with a filled server list; and while a list loads.
    form.TextEdited(C::ComboBox1, "KEPLO-PC\\KEPLO2012");
    form.Click(C::Label14);
    form.Controls().SetItems(C::ComboBox1, {"KEPLO-PC\\KEPLO2012", "KEPLO-PC\\SQLEXPRESS"});
    r.Shoot("3-options-manual");
    form.Controls().SetVisible(C::LoadingIndicator1, true);
    form.SetSpinner(C::LoadingIndicator1, true);
    form.Controls().MoveTo(C::Label12, 53, 0);
    r.Shoot("3-options-manual-loading");
    form.SetSpinner(C::LoadingIndicator1, false);
    form.Controls().SetVisible(C::LoadingIndicator1, false);
    form.Controls().MoveTo(C::Label12, 26, 0);
    // A folder of an earlier installation, in the shipped-engine mode.
    form.Click(C::Label20);
    form.TabItemSql.SetPath(EarlierInstallation());
    r.Shoot("3-options-express-earlier");

    form.SetActivePage(PageId::Download);
    keplo::wizard::DownloadPage& d = form.TabItemDownload;
    d.SetStartStopCaption("توقف");
    d.SetProgressMax(2621440000.0f);
    d.SetProgressValue(1100000000.0f);
    d.SetProgressText("1074.2 MB / 2560 MB");
    d.SetSpeedText("۵٫۲ مگابایت در ثانیه — حدود ۵ دقیقه مانده");
    r.Shoot("6-download-progress");
}

// The remover's question and its result, as the Qt front-end renders them: an installation listed in the
// temporary folder, removed by the first button.
void RenderRemover(Renderer& r, keplo::wizard::TMainFrm& form, keplo::test::FakePlatform& os) {
    const std::string folder = EarlierInstallation();
    keplo::install::InstalledFiles::FromEntryNames({"Keplo.exe"})
        .Write(keplo::install::InstalledFiles::ListPath(folder));
    os.exePath = folder + "\\KeploUninstall.exe";
    keplo::wizard::SetupOptions options;
    options.uninstall = true;
    keplo::wizard::RemoverWindow remover(form, options, "");
    form.SetActivePage(PageId::Main);
    r.Shoot("8-remove-question");
    form.Click(ControlId::Label1);
    Renderer::Settle(keplo::wizard::PageSlide::kSlideMs + 200);
    r.Shoot("9-remove-result");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: keplo_win32_pages OUT_DIR\n");
        return 2;
    }
    const keplo::win32::UiThreadSetup thread;
    keplo::test::FakePlatform os;
    const keplo::platform::ScopedPlatform scoped(os);
    keplo::win32::WinFrontEnd frontEnd;
    keplo::wizard::TMainFrm& form = frontEnd.CreateMainWindow();
    // The options page's own steps of the creation step; the rest of it needs an installation payload.
    form.TabItemSql.CreationSteps();
    form.SetSpinner(ControlId::LoadingIndicatorInstall, true);
    frontEnd.ShowMainWindow();
    Renderer renderer(frontEnd, argv[1]);
    RenderPages(renderer, form);
    RenderStates(renderer, form, os);
    RenderRemover(renderer, form, os);
    return renderer.Faults() == 0 ? 0 : 1;
}
