#pragma once
// The bytes of a file, read-only: mapped when the file is a regular file, read otherwise.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quavera::plist {

class MappedFile {
public:
    // Files larger than this are refused rather than read into memory.
    static constexpr std::size_t maxReadSize = std::size_t{4} << 30;

    // Nothing when the file cannot be opened or read.
    static std::optional<MappedFile> open(const std::string& path);

    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    std::string_view bytes() const { return view_; }

private:
    MappedFile() = default;
    void release();

    void* map_ = nullptr;
    std::size_t mapLength_ = 0;
    std::string buffer_;
    std::string_view view_;
};

} // namespace quavera::plist
