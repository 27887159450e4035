#pragma once

#include "wizard/Controls.h"

namespace keplo::wizard {

class TMainFrm;

/// A named page change: executing it slides its page in, unless a slide runs or the page is already shown.
class ChangeTabAction {
  public:
    ChangeTabAction(TMainFrm& form, PageId page) : form_(&form), page_(page) {}

    void Execute() const;
    PageId Page() const { return page_; }

  private:
    TMainFrm* form_;
    PageId page_;
};

}  // namespace keplo::wizard
