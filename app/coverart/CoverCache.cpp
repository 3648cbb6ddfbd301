/*
 * Turns a song path and a side length into a PNG on disk, or into a marker file saying that the
 * song has no usable art. scaledCoverFile builds a name from the song's identity, looks for an
 * earlier answer under that name, and otherwise asks source_, scales the result and publishes it.
 * scaledCover goes through it and decodes the file it names. The members stay as constructed, so
 * threads share state through the directory alone.
 */
#include "app/coverart/CoverCache.h"

#include <QCryptographicHash>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace quavera::coverart {

namespace fs = std::filesystem;

namespace {

std::optional<std::string> cacheKey(const std::string& songPath) {
    struct stat st {};
    if (::stat(songPath.c_str(), &st) != 0)
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArrayView(songPath.data(), static_cast<qsizetype>(songPath.size())));
    // The leading NUL cannot occur in a path, so path and time cannot run together into the same
    // bytes as another pair.
    const std::string mtime =
        '\0' + std::to_string(st.st_mtim.tv_sec) + '.' + std::to_string(st.st_mtim.tv_nsec);
    hash.addData(QByteArrayView(mtime.data(), static_cast<qsizetype>(mtime.size())));
    return hash.result().toHex().toStdString();
}

// Written aside and renamed into place, so a reader never sees half a file.
bool publish(const fs::path& target, const std::function<bool(const std::string&)>& write) {
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    // The temporary file lies beside its target so that the rename stays within one file system;
    // process and thread in its name keep two writers apart.
    const std::string temporary =
        target.string() + ".part" + std::to_string(getpid()) + '-' +
        std::to_string(std::hash<std::thread::id>()(std::this_thread::get_id()));
    if (!write(temporary))
        return false;
    fs::rename(temporary, target, error);
    if (error)
        fs::remove(temporary, error);
    return !error;
}

} // namespace

fs::path CoverCache::defaultDirectory() {
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    if (cacheHome && *cacheHome == '/')
        return fs::path(cacheHome) / "quavera";
    const char* home = std::getenv("HOME");
    return fs::path(home ? home : "/tmp") / ".cache" / "quavera";
}

CoverCache::CoverCache(fs::path directory, CoverSource source)
    : directory_(std::move(directory)), source_(std::move(source)) {}

std::optional<fs::path> CoverCache::scaledCoverFile(const std::string& songPath, int side) {
    const auto key = cacheKey(songPath);
    // A song that cannot be looked up leaves no marker behind, so it is tried again next time.
    if (!key || side <= 0)
        return std::nullopt;
    const fs::path stem = directory_ / "covers" / (*key + '-' + std::to_string(side));
    const fs::path image = fs::path(stem.string() + ".png");
    const fs::path none = fs::path(stem.string() + ".none");
    std::error_code error;
    if (fs::exists(image, error))
        return image;
    if (fs::exists(none, error))
        return std::nullopt;

    const auto cover = source_(songPath);
    QImage loaded;
    if (cover)
        loaded.loadFromData(
            QByteArrayView(cover->bytes.data(), static_cast<qsizetype>(cover->bytes.size())));
    // Art that does not decode counts as no art; the empty marker file spares later calls the song
    // file.
    if (loaded.isNull()) {
        publish(none, [](const std::string& path) { return std::ofstream(path).good(); });
        return std::nullopt;
    }
    // The longer edge decides: 1000×500 with side 200 becomes 200×100, while 150×100 stays as it
    // is.
    if (loaded.width() > side || loaded.height() > side)
        loaded = loaded.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const bool saved = publish(image, [&](const std::string& path) {
        return loaded.save(QString::fromStdString(path), "PNG");
    });
    return saved ? std::optional(image) : std::nullopt;
}

QImage CoverCache::scaledCover(const std::string& songPath, int side) {
    const auto file = scaledCoverFile(songPath, side);
    return file ? QImage(QString::fromStdString(file->string()), "PNG") : QImage();
}

} // namespace quavera::coverart
