#pragma once

#include <string>

/// Texts supplied with the product as files (resources/wizard/), compiled into the program.
namespace keplo::wizard {

/// The agreement of the agreement page: three paragraphs, one per line, without surrounding blanks.
const std::string& AgreementText();
/// The finish page's two lines naming the application's default user and password.
const std::string& DefaultAccountText();

}  // namespace keplo::wizard
