// Any bytes through the generic reader; what it reads must write and read back the same.
#include <cstdint>
#include <cstdlib>
#include <quavera/plist/Parse.h>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto value = quavera::plist::parse(bytes);
    if (!value) {
        return 0;
    }
    const auto again = quavera::plist::parse(quavera::plist::writeXml(*value));
    // NaN is the one value not equal to itself.
    if (!again || (!(*again == *value) &&
                   quavera::plist::writeXml(*again) != quavera::plist::writeXml(*value))) {
        std::abort();
    }
    return 0;
}
