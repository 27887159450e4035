#include "FetchRunner.h"

#include <ostream>

namespace keplo::tools {

FetchRunner::FetchRunner(download::TDownloadController::Settings settings, std::ostream& out)
    : controller_(*this, std::move(settings)), out_(out) {}

bool FetchRunner::Run(int maxStarts) {
    for (starts_ = 0; starts_ < maxStarts && !complete_;) {
        // A transfer error leaves the button in its downloading state: press it once to stop.
        if (controller_.Tag() == 1)
            controller_.Label17Click();
        ++starts_;
        controller_.Label17Click();
    }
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

}  // namespace keplo::tools
