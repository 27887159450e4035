/*
 * Turns the product's compiled-in text files into trimmed strings, each built once on its first
 * request and shared by every later call.
 */
#include "wizard/ProductTexts.h"

#include <cstddef>

#include "platform/Text.h"

namespace keplo::wizard {
extern const unsigned char kAgreementFile[];
extern const std::size_t kAgreementFileSize;
extern const unsigned char kDefaultAccountFile[];
extern const std::size_t kDefaultAccountFileSize;

namespace {

// The bytes are taken with their given size, so the data needs no terminating zero; only the ends
// are trimmed.
std::string FileText(const unsigned char* bytes, std::size_t size) {
    return text::Trim(std::string(reinterpret_cast<const char*>(bytes), size));
}

}  // namespace

const std::string& AgreementText() {
    static const std::string text = FileText(kAgreementFile, kAgreementFileSize);
    return text;
}

const std::string& DefaultAccountText() {
    static const std::string text = FileText(kDefaultAccountFile, kDefaultAccountFileSize);
    return text;
}

}  // namespace keplo::wizard
