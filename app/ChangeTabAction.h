#pragma once

#include "app/PageContainer.h"

namespace keplo::app {

/// A named page change: executing it slides its page in, unless a slide runs or the page is already shown.
class ChangeTabAction {
  public:
    ChangeTabAction(PageContainer& container, int page) : container_(&container), page_(page) {}

    void Execute() const { (void)container_->SlideTo(page_); }
    int Page() const { return page_; }

  private:
    PageContainer* container_;
    int page_;
};

}  // namespace keplo::app
