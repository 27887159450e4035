/*
 * Drives a TDownloadController without a window, acting as its view: Run makes one Label17Click
 * call and returns whether DownloadComplete has been called by then. Progress, message, speed and
 * retry texts go to the stream one per line, and empty speed or retry texts are dropped.
 */
#include "FetchRunner.h"

#include <ostream>

namespace keplo::tools {

FetchRunner::FetchRunner(download::TDownloadController::Settings settings, std::ostream& out)
    : controller_(*this, std::move(settings)), out_(out) {}

bool FetchRunner::Run() {
    controller_.Label17Click();
    return complete_;
}

const std::string& FetchRunner::LastError() const {
    return controller_.LastError();
}

void FetchRunner::SetProgressText(const std::string& text) {
    out_ << text << '\n';
}

void FetchRunner::ShowMessage(const std::string& text) {
    out_ << text << '\n';
}

void FetchRunner::SetSpeedText(const std::string& text) {
    if (!text.empty())
        out_ << text << '\n';
}

void FetchRunner::SetRetryText(const std::string& text) {
    if (!text.empty())
        out_ << text << '\n';
}

}  // namespace keplo::tools
