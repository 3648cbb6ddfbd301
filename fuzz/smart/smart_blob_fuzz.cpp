// Any bytes as a "Smart Criteria" and as a "Smart Info" blob. A criteria blob that is read
// must write back to the very same bytes; an info blob to one that reads the same.
#include "app/smart/RulePrinter.h"
#include "app/smart/SmartBlobs.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quavera::smart;
    const std::span<const std::uint8_t> bytes(data, size);
    const auto criteria = readSmartCriteria(bytes);
    if (criteria) {
        const auto written = writeSmartCriteria(*criteria);
        if (!std::equal(written.begin(), written.end(), bytes.begin(), bytes.end())) {
            std::abort();
        }
    }
    const auto info = readSmartInfo(bytes);
    if (info && readSmartInfo(writeSmartInfo(*info)) != info) {
        std::abort();
    }
    if (criteria && info) {
        printRules(SmartRules{*info, *criteria}, [](std::uint64_t) { return std::string("x"); });
    }
    return 0;
}
