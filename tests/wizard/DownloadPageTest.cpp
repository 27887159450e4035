// The download page against a loopback server: opened by the install button in the download mode,
// stopped and resumed with its button, trying again by itself after a break until it gives up, and
// handing the package to the installation two seconds after it is complete.
#include <atomic>
#include <chrono>
#include <thread>

#include "FakeClock.h"
#include "FaultServer.h"
#include "download/PackageLocation.h"
#include "platform/FileSystem.h"
#include "tests/wizard/TestPump.h"
#include "tests/wizard/WizardFixture.h"

namespace keplo::test {
namespace {

using wizard::ControlId;
using wizard::PageId;
using C = ControlId;

constexpr int64_t kMB = 1048576;

std::string Bytes(std::size_t n, unsigned seed) {
    const std::vector<char> bytes = RandomBytes(n, seed);
    return {bytes.begin(), bytes.end()};
}

std::string ReadFile(const std::string& path) {
    const std::vector<char> bytes = ReadAll(platform::NativePath(path));
    return {bytes.begin(), bytes.end()};
}

class DownloadPageTest : public WizardFixture {
  protected:
    DownloadPageTest() {
        os.tickStep = 25;  // the pause before the download runs on the simulated clock
        std::filesystem::create_directories(root);
        SetDisk(os, root.string(), 5000 * kMB, 10000 * kMB);
        ReadyWindow();
        frm->SetActivePage(PageId::Sql);
        frm->OnExtractZip = [this](const std::string& path) {
            extracted.push_back(path);
            pageAtExtract = Page();
        };
        frm->TabItemDownload.MakeSettings = [this](std::string_view installRoot, bool windows64) {
            download::TDownloadController::Settings s;
            const std::string name = download::PackageName(windows64);
            s.url = server->Url("/download/" + name);
            s.targetPath = download::PackageTargetPath(installRoot, name);
            s.connectTimeoutMs = 5000;
            s.readTimeoutMs = 5000;
            s.clock = clock;  // the pauses between attempts pass at once
            return s;
        };
    }

    /// The install button in the download mode, answering Yes to the question.
    void InstallWithDownload() {
        view.folderAnswer = root.string();
        ClickOn(C::Label11);
        ClickOn(C::Label13);
        view.answers = {wizard::BoxButton::Yes};
        ClickOn(C::Label10);
    }
    std::vector<std::string> Uris(const char* method) const {
        std::vector<std::string> uris;
        for (const SeenRequest& r : server->Requests())
            if (r.method == method)
                uris.push_back(r.uri);
        return uris;
    }
    std::vector<std::string> Ranges() const {
        std::vector<std::string> ranges;
        for (const SeenRequest& r : server->Requests())
            if (r.method == "GET")
                ranges.push_back(r.Header("range"));
        return ranges;
    }
    /// Lets the two seconds of Timer1 pass on the window's clock.
    void RunTimer1() {
        Advance(1999);
        EXPECT_TRUE(extracted.empty());
        Advance(1);
    }

    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    TestPump pump;
    platform::ScopedUiDispatcher installed{pump};
    std::filesystem::path root = tmp / "root";
    FaultServer* server = nullptr;
    std::vector<std::string> extracted;
    PageId pageAtExtract = PageId::Window;
};

TEST_F(DownloadPageTest, StopResumeAndHandOver) {
    const std::string content = Bytes(120000, 5);
    std::atomic<int> gets{0};
    std::atomic<bool> released{false};
    std::string captionWhileDownloading, captionAfterStop;
    FaultServer http([&](const SeenRequest& r, ServerConnection& c) {
        if (r.method != "GET" || ++gets != 1) {
            c.Send(FileResponse(content, r));
            return;
        }
        // The first answer arrives in part; the user presses stop while its first block is processed.
        pump.Post([&] {
            captionWhileDownloading = State(C::Label17).text;
            frm->Click(C::Label17);  // the page may still be sliding in: the window's clock stands still
            captionAfterStop = State(C::Label17).text;
        });
        const std::string answer = FileResponse(content, r);
        c.Send(answer.substr(0, answer.size() - 30000));
        for (int i = 0; i < 500 && !released; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        c.Abort();
    });
    server = &http;
    const std::string target = root.string() + "\\KeploSystem\\SQL64.zip";

    InstallWithDownload();
    released = true;
    FinishSlide();
    EXPECT_EQ(Page(), PageId::Download);
    EXPECT_EQ(captionWhileDownloading, "توقف");
    EXPECT_EQ(captionAfterStop, "Start");
    EXPECT_EQ(State(C::Label17).text, "Start");
    ASSERT_NE(frm->TabItemDownload.Controller(), nullptr);
    EXPECT_EQ(frm->TabItemDownload.Controller()->Tag(), 0);
    EXPECT_TRUE(frm->State().IsEnabled(C::Label17));
    EXPECT_EQ(State(C::ProgressBar1).progressMax, 120000.0);
    const int64_t partial = static_cast<int64_t>(ReadFile(target).size());
    EXPECT_GT(partial, 4096);
    EXPECT_LT(partial, 120000);
    EXPECT_EQ(ReadFile(target), content.substr(0, static_cast<std::size_t>(partial)));
    EXPECT_TRUE(extracted.empty());
    EXPECT_FALSE(frm->Timer1.Enabled());

    ClickOn(C::Label17);  // start again: resumes 4096 bytes before the end of the partial file
    EXPECT_EQ(Ranges(), (std::vector<std::string>{"bytes=0-", "bytes=" + std::to_string(partial - 4096) + "-"}));
    EXPECT_TRUE(clock->waits.empty()) << "a stop is no break: nothing was tried again";
    EXPECT_EQ(ReadFile(target), content);
    EXPECT_EQ(State(C::LabelProgress).text, "117 KB / 117 KB");
    EXPECT_EQ(State(C::ProgressBar1).progressValue, 120000.0);
    // Complete: the installing page with its spinner, and the installation two seconds later.
    EXPECT_EQ(Page(), PageId::Install);
    EXPECT_TRUE(State(C::LoadingIndicatorInstall).active);
    EXPECT_TRUE(frm->Timer1.Enabled());
    EXPECT_FALSE(frm->State().IsEnabled(C::Label17));  // nothing fetches the package again meanwhile
    RunTimer1();
    EXPECT_EQ(extracted, std::vector<std::string>{target});
    EXPECT_EQ(pageAtExtract, PageId::Install);
    EXPECT_FALSE(frm->Timer1.Enabled());
    for (const std::string& uri : Uris("GET"))
        EXPECT_EQ(uri, "/download/SQL64.zip");
}

TEST_F(DownloadPageTest, ConnectionFailuresThen32BitPackage) {
    os.windows64 = false;
    const std::string content = Bytes(70000, 9);
    enum { kUnavailable, kBreaking, kServing };
    std::atomic<int> mode{kUnavailable};
    std::atomic<int> breaks{0};
    FaultServer http([&](const SeenRequest& r, ServerConnection& c) {
        const std::string answer = FileResponse(content, r);
        if (mode == kUnavailable) {
            c.Send("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n");
        } else if (mode == kServing || r.method != "GET") {
            c.Send(answer);
        } else {  // the first answer breaks off half-way, every later one right after its headers
            c.Send(answer.substr(0, breaks++ == 0 ? answer.size() - 10000 : answer.find("\r\n\r\n") + 4));
            c.Abort();
        }
    });
    server = &http;
    const std::string target = root.string() + "\\KeploSystem\\SQL32.zip";
    const std::string connectionError = "خطای ارتباط به سرور\r";

    InstallWithDownload();
    FinishSlide();
    EXPECT_EQ(Page(), PageId::Download);
    ASSERT_EQ(view.boxes.size(), 2u);  // the question, then the error
    std::string error = view.boxes[1].text;
    EXPECT_EQ(error.rfind(connectionError, 0), 0u) << error;
    EXPECT_GT(error.size(), connectionError.size());
    EXPECT_EQ(State(C::Label17).text, "شروع");
    EXPECT_TRUE(frm->State().IsEnabled(C::Label17));
    EXPECT_TRUE(frm->State().IsEnabled(C::RectangleDownload));
    EXPECT_EQ(frm->TabItemDownload.Controller()->Tag(), 0);
    EXPECT_FALSE(std::filesystem::exists(platform::NativePath(target)));
    EXPECT_TRUE(std::filesystem::is_directory(root / "KeploSystem"));  // made before the download

    // A transfer that keeps breaking off is tried again by itself; ten attempts in a row without a new
    // byte give up with the connection error and offer to start again.
    mode = kBreaking;
    std::vector<std::string> lines;  // what the line under the progress said, in turn
    view.onChanged = [&](ControlId id) {
        if (id == C::LabelSpeed && (lines.empty() || lines.back() != State(id).text))
            lines.push_back(State(id).text);
    };
    ClickOn(C::Label17);
    view.onChanged = nullptr;
    const auto waiting = std::count_if(lines.begin(), lines.end(),
                                       [](const std::string& l) { return l.rfind("در حال اتصال دوباره", 0) == 0; });
    EXPECT_EQ(waiting, 10) << "each wait says so, with its attempt";
    EXPECT_EQ(State(C::LabelSpeed).text, "");
    EXPECT_EQ(breaks.load(), 11) << "one break with new bytes, then ten without";
    EXPECT_EQ(clock->waits.size(), 10u);
    ASSERT_EQ(view.boxes.size(), 3u);
    error = view.boxes[2].text;
    EXPECT_EQ(error.rfind(connectionError, 0), 0u) << error;
    EXPECT_GT(error.size(), connectionError.size());
    EXPECT_EQ(State(C::Label17).text, "Start");
    EXPECT_EQ(frm->TabItemDownload.Controller()->Tag(), 0);
    EXPECT_TRUE(frm->State().IsEnabled(C::Label17));
    EXPECT_TRUE(extracted.empty());
    EXPECT_FALSE(frm->Timer1.Enabled());
    const std::string partial = ReadFile(target);
    ASSERT_GT(partial.size(), 4096u);
    ASSERT_LT(partial.size(), content.size());
    EXPECT_EQ(partial, content.substr(0, partial.size()));

    mode = kServing;
    ClickOn(C::Label17);  // resumes
    EXPECT_EQ(ReadFile(target), content);
    EXPECT_EQ(State(C::LabelProgress).text, "68 KB / 68 KB");
    RunTimer1();
    EXPECT_EQ(extracted, std::vector<std::string>{target});
    for (const std::string& uri : Uris("GET"))
        EXPECT_EQ(uri, "/download/SQL32.zip");
    EXPECT_EQ(Ranges().back(), "bytes=" + std::to_string(partial.size() - 4096) + "-");
    EXPECT_EQ(view.boxes.size(), 3u);
}

}  // namespace
}  // namespace keplo::test
