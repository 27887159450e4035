// The download page against a loopback server: opened by the install button in the download mode,
// stopped and resumed with its button, and handing the package to the installation two seconds after it
// is complete.
#include <QApplication>
#include <QTest>
#include <atomic>
#include <chrono>
#include <thread>

#include "FaultServer.h"
#include "app/QtUiDispatcher.h"
#include "download/PackageLocation.h"
#include "platform/FileSystem.h"
#include "tests/app/AppFixture.h"

namespace keplo::test {
namespace {

using app::TMainFrm;

// One mebibyte, 2^20 bytes, used for the fake disk sizes.
constexpr int64_t kMB = 1048576;

// Wraps RandomBytes as a string so it can be served and compared with file contents.
std::string Bytes(std::size_t n, unsigned seed) {
    const std::vector<char> bytes = RandomBytes(n, seed);
    return {bytes.begin(), bytes.end()};
}

// Goes through NativePath because the targets are written as Windows-style paths with backslashes.
std::string ReadFile(const std::string& path) {
    const std::vector<char> bytes = ReadAll(platform::NativePath(path));
    return {bytes.begin(), bytes.end()};
}

class DownloadPageTest : public AppFixture {
  protected:
    DownloadPageTest() {
        os.tickStep = 25;  // the pause before the download runs on the simulated clock
        std::filesystem::create_directories(root);
        // Registers a fake disk under the install root, with sizes of 5000 and 10000 MB.
        os.disks[root.string()] = {5000 * kMB, 10000 * kMB};
        ReadyWindow();
        // Replaces the real extraction: it only records the path and the page shown at that
        // moment.
        frm->OnExtractZip = [this](const std::string& path) {
            extracted.push_back(path);
            pageAtExtract = ActivePage();
        };
        // Points the package URL at the loopback server while keeping the real package name and
        // target path.
        frm->TabItemDownload->MakeSettings = [this](std::string_view installRoot, bool windows64) {
            download::TDownloadController::Settings s;
            const std::string name = download::PackageName(windows64);
            s.url = server->Url("/download/" + name);
            s.targetPath = download::PackageTargetPath(installRoot, name);
            s.connectTimeoutMs = 5000;
            s.readTimeoutMs = 5000;
            return s;
        };
    }

    /// The install button in the download mode, answering Yes to the question.
    void InstallWithDownload() {
        // The scripted folder box returns root, so the package lands under root\KeploSystem.
        dialogs.folderAnswer = QString::fromStdString(root.string());
        Click(frm->TabItemSql->Label11);
        Click(frm->TabItemSql->Label13);
        dialogs.answers = {QMessageBox::Yes};
        Click(frm->TabItemSql->Label10);
    }
    std::vector<std::string> Uris(const char* method) const {
        std::vector<std::string> uris;
        for (const SeenRequest& r : server->Requests())
            if (r.method == method)
                uris.push_back(r.uri);
        return uris;
    }
    std::vector<std::string> Ranges() const {
        // Collects the Range header of each GET in arrival order; other methods are skipped.
        std::vector<std::string> ranges;
        for (const SeenRequest& r : server->Requests())
            if (r.method == "GET")
                ranges.push_back(r.Header("range"));
        return ranges;
    }

    app::QtUiDispatcher dispatcher;
    platform::ScopedUiDispatcher pump{dispatcher};
    std::filesystem::path root = tmp / "root";
    // Each test points this at its own FaultServer before the first click, and MakeSettings reads
    // it.
    FaultServer* server = nullptr;
    std::vector<std::string> extracted;
    int pageAtExtract = -1;
};

TEST_F(DownloadPageTest, StopResumeAndHandOver) {
    const std::string content = Bytes(120000, 5);
    std::atomic<int> gets{0};
    std::atomic<bool> released{false};
    QString captionWhileDownloading, captionAfterStop;
    FaultServer http([&](const SeenRequest& r, ServerConnection& c) {
        // Every request except the second GET is served whole; the second GET is the one cut
        // short.
        if (r.method != "GET" || ++gets != 2) {
            c.Send(FileResponse(content, r));
            return;
        }
        // The second range arrives in part; the user presses stop while its first block is processed.
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                captionWhileDownloading = frm->TabItemDownload->Label17->text();
                Click(frm->TabItemDownload->Label17);
                captionAfterStop = frm->TabItemDownload->Label17->text();
            },
            Qt::QueuedConnection);
        const std::string answer = FileResponse(content, r);
        // Holds back the last 30000 bytes of the answer, so the file stops short of its end.
        c.Send(answer.substr(0, answer.size() - 30000));
        // Keeps the connection open for up to 500 × 10 ms = 5 s, or until the test releases it,
        // and then aborts it.
        for (int i = 0; i < 500 && !released; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        c.Abort();
    });
    server = &http;
    const std::string target = root.string() + "\\KeploSystem\\SQL64.zip";

    InstallWithDownload();
    // Set once InstallWithDownload has returned, so the held connection is aborted only after
    // that.
    released = true;
    WaitForSlide();  // the simulated clock ran the pause before the download faster than the slide
    app::DownloadPage& page = *frm->TabItemDownload;
    EXPECT_EQ(ActivePage(), TMainFrm::kDownload);
    EXPECT_EQ(captionWhileDownloading, QStringLiteral("توقف"));
    EXPECT_EQ(captionAfterStop, QStringLiteral("Start"));
    EXPECT_EQ(page.Label17->text(), QStringLiteral("Start"));
    ASSERT_NE(page.Controller(), nullptr);
    EXPECT_EQ(page.Controller()->Tag(), 0);
    EXPECT_TRUE(page.RectangleDownload->isEnabled());
    EXPECT_EQ(page.ProgressBar1->Max(), 120000.0);
    const int64_t partial = static_cast<int64_t>(ReadFile(target).size());
    // The first range, 0-50000, is 50001 bytes; the cut second range must add some bytes, yet the
    // file stays below 100002 bytes.
    EXPECT_GT(partial, 50001);
    EXPECT_LT(partial, 100002);
    EXPECT_EQ(ReadFile(target), content.substr(0, static_cast<std::size_t>(partial)));
    EXPECT_TRUE(extracted.empty());
    EXPECT_FALSE(frm->Timer1->isActive());

    Click(page.Label17);  // start again: resumes 4096 bytes before the end of the partial file
    const std::vector<std::string> ranges = Ranges();
    ASSERT_GE(ranges.size(), 3u);
    EXPECT_EQ(ranges[0], "bytes=0-50000");
    // Each range starts 4096 bytes before the file's end (0 at first) and ends 50000 bytes past
    // the file's size, left open once that reaches 120000: partial 60000 gives
    // "bytes=55904-110000", partial 70000 gives "bytes=65904-".
    const int64_t end = partial + 50000;
    // ranges[1] is the cut-short request, so its value is not checked.
    EXPECT_EQ(ranges[2], "bytes=" + std::to_string(partial - 4096) + "-" + (end < 120000 ? std::to_string(end) : ""));
    EXPECT_EQ(ReadFile(target), content);
    // 120000 bytes / 1024 ≈ 117.2, shown as 117 KB.
    EXPECT_EQ(page.LabelProgress->text(), QStringLiteral("117 KB / 117 KB"));
    EXPECT_EQ(page.ProgressBar1->Value(), 120000.0);
    // Complete: the installing page with its spinner, and the installation two seconds later.
    EXPECT_EQ(ActivePage(), TMainFrm::kInstall);
    EXPECT_TRUE(frm->TabItemInstall->LoadingIndicatorInstall->Active());
    EXPECT_TRUE(frm->Timer1->isActive());
    EXPECT_EQ(frm->Timer1->interval(), 2000);
    EXPECT_TRUE(extracted.empty());
    EXPECT_FALSE(page.RectangleDownload->isEnabled());  // nothing fetches the package again meanwhile
    // Allows up to 10 s for the 2000 ms timer to fire and start the extraction.
    ASSERT_TRUE(WaitUntil([&] { return !extracted.empty(); }, 10000));
    EXPECT_EQ(extracted, std::vector<std::string>{target});
    EXPECT_EQ(pageAtExtract, TMainFrm::kInstall);
    EXPECT_FALSE(frm->Timer1->isActive());
    for (const std::string& uri : Uris("GET"))
        EXPECT_EQ(uri, "/download/SQL64.zip");
}

TEST_F(DownloadPageTest, ConnectionFailuresThen32BitPackage) {
    // A 32-bit system makes the page ask for SQL32.zip instead of SQL64.zip.
    os.windows64 = false;
    const std::string content = Bytes(70000, 9);
    std::atomic<bool> serving{false};
    std::atomic<int> gets{0};
    FaultServer http([&](const SeenRequest& r, ServerConnection& c) {
        if (!serving) {
            // Until serving is set, every request gets a 503 with an empty body.
            c.Send("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n");
            return;
        }
        const std::string answer = FileResponse(content, r);
        if (r.method == "GET" && ++gets == 2) {  // the last range breaks off half-way
            c.Send(answer.substr(0, answer.size() - 10000));
            c.Abort();
            return;
        }
        c.Send(answer);
    });
    server = &http;
    const std::string target = root.string() + "\\KeploSystem\\SQL32.zip";
    const QString connectionError = QStringLiteral("خطای ارتباط به سرور\r");

    InstallWithDownload();
    WaitForSlide();
    app::DownloadPage& page = *frm->TabItemDownload;
    EXPECT_EQ(ActivePage(), TMainFrm::kDownload);
    ASSERT_EQ(dialogs.boxes.size(), 2u);  // the question, then the error
    QString error = dialogs.boxes[1].text;
    EXPECT_TRUE(error.startsWith(connectionError)) << error.toStdString();
    // Some detail must follow the common error prefix.
    EXPECT_GT(error.size(), connectionError.size());
    EXPECT_EQ(page.Label17->text(), QStringLiteral("شروع"));
    EXPECT_TRUE(page.RectangleDownload->isEnabled());
    EXPECT_TRUE(page.Label17->isEnabled());
    EXPECT_EQ(page.Controller()->Tag(), 0);
    // No file exists yet, because every request failed.
    EXPECT_FALSE(std::filesystem::exists(platform::NativePath(target)));
    EXPECT_TRUE(std::filesystem::is_directory(root / "KeploSystem"));  // made before the download

    // A transfer that breaks off offers to start again, not to stop what no longer runs.
    serving = true;
    Click(page.Label17);
    ASSERT_EQ(dialogs.boxes.size(), 3u);
    error = dialogs.boxes[2].text;
    EXPECT_TRUE(error.startsWith(connectionError)) << error.toStdString();
    EXPECT_GT(error.size(), connectionError.size());
    EXPECT_EQ(page.Label17->text(), QStringLiteral("Start"));
    EXPECT_EQ(page.Controller()->Tag(), 0);
    EXPECT_TRUE(page.RectangleDownload->isEnabled());
    EXPECT_TRUE(extracted.empty());
    EXPECT_FALSE(frm->Timer1->isActive());
    const std::string partial = ReadFile(target);
    // More than 45905 bytes, where the cut range began, yet short of the 70000 bytes of content.
    ASSERT_GT(partial.size(), 45905u);
    ASSERT_LT(partial.size(), content.size());
    EXPECT_EQ(partial, content.substr(0, partial.size()));

    Click(page.Label17);  // resumes
    EXPECT_EQ(ReadFile(target), content);
    // 70000 / 1024 ≈ 68.4, shown as 68 KB.
    EXPECT_EQ(page.LabelProgress->text(), QStringLiteral("68 KB / 68 KB"));
    ASSERT_TRUE(WaitUntil([&] { return !extracted.empty(); }, 10000));
    EXPECT_EQ(extracted, std::vector<std::string>{target});
    for (const std::string& uri : Uris("GET"))
        EXPECT_EQ(uri, "/download/SQL32.zip");
    // After the first range the file held 50001 bytes, so the next one starts 4096 earlier at
    // 45905 and is open-ended because 50001 + 50000 exceeds 70000; the last resumes 4096 bytes
    // before the cut file's end.
    EXPECT_EQ(Ranges(), (std::vector<std::string>{"bytes=0-50000", "bytes=45905-",
                                                  "bytes=" + std::to_string(partial.size() - 4096) + "-"}));
    // The resumed download finished without raising another box.
    EXPECT_EQ(dialogs.boxes.size(), 3u);
}

}  // namespace
}  // namespace keplo::test
