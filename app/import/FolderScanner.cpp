/*
 * Compares the disk with what the library holds and sorts the paths into a plan, using only stat
 * calls and folder listings. Each given path is normalised, then walked depth first, and a regular
 * file is noted as seen before it is sorted. When the walk is over, held files under a scanned
 * root that were not seen are put down as removed. That last step relies on a complete walk, so a
 * cancelled one reports no removals.
 */
#include "app/import/FolderScanner.h"

#include "app/import/AudioFileKind.h"

#include <dirent.h>
#include <filesystem>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unordered_set>
#include <utility>

namespace quavera::importer {

namespace {

int64_t modificationTimeNs(const struct stat& st) {
    return int64_t{st.st_mtim.tv_sec} * 1'000'000'000 + st.st_mtim.tv_nsec;
}

// The reverse of childOf, on which knownEntries depends: "/music/a.ogg" gives "/music", and
// "/a.ogg" gives "/" rather than an empty string.
std::string parentOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string childOf(const std::string& folder, const std::string& name) {
    return folder == "/" ? '/' + name : folder + '/' + name;
}

// The slash test keeps siblings apart: "/music2/a" begins with "/music" but has '2' where the
// slash must be. A folder is not under itself.
bool isUnder(const std::string& path, const std::string& folder) {
    if (folder == "/")
        return true;
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

std::vector<std::string> listFolder(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

class Scan {
public:
    Scan(const KnownFiles& known, const std::atomic<bool>& cancel)
        : known_(known), cancel_(cancel) {}

    void visitPath(const std::string& path) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            // A held file given by name is reported gone here, since a root covers only the paths
            // below it.
            if (known_.files.count(path)) {
                plan_.removed.push_back(path);
            } else {
                // A watched folder that is gone takes its songs with it.
                roots_.push_back(path);
                plan_.missingPaths.push_back(path);
            }
            return;
        }
        if (S_ISDIR(st.st_mode)) {
            roots_.push_back(path);
            visitFolder(path, st);
        } else if (S_ISREG(st.st_mode)) {
            visitFile(path, st);
        }
    }

    ScanPlan finish() {
        plan_.cancelled = cancel_.load(std::memory_order_relaxed);
        if (plan_.cancelled) {
            plan_.removed.clear();
            return std::move(plan_);
        }
        // Held files outside the roots are left alone: the walk has learnt nothing about them.
        for (const auto& [path, stamp] : known_.files) {
            if (seen_.count(path))
                continue;
            for (const auto& root : roots_) {
                if (isUnder(path, root)) {
                    plan_.removed.push_back(path);
                    break;
                }
            }
        }
        return std::move(plan_);
    }

private:
    void visitFolder(const std::string& folder, const struct stat& st) {
        if (cancel_.load(std::memory_order_relaxed))
            return;
        // Device and inode identify the folder whatever path led to it, so a symbolic link back to
        // a parent ends here instead of recursing for ever.
        if (!visitedFolders_.insert({st.st_dev, st.st_ino}).second)
            return;
        const int64_t mtime = modificationTimeNs(st);
        plan_.folders[folder] = mtime;
        const auto held = known_.folders.find(folder);
        const bool unchanged = held != known_.folders.end() && held->second == mtime;
        // An unchanged folder spares only the listing. Its children still get a stat, because
        // rewriting a file in place or adding one deeper down leaves this folder's own time as it
        // was.
        for (const auto& child : unchanged ? knownEntries(folder) : listedEntries(folder)) {
            struct stat childStat {};
            if (::stat(child.c_str(), &childStat) != 0)
                continue; // a dangling link, or gone since the listing
            if (S_ISDIR(childStat.st_mode))
                visitFolder(child, childStat);
            else if (known_.removedByUser.count(child))
                seen_.insert(child); // there, so not reported gone; never added back
            else if (S_ISREG(childStat.st_mode))
                visitFile(child, childStat);
        }
    }

    // Any file may hold sound, whatever its name, so every one is read but those plainly
    // not music (images, texts, playlists), which are only counted.
    void visitFile(const std::string& path, const struct stat& st) {
        // Marked before the name test, so a held file whose name is plainly not music is not
        // reported removed.
        if (!seen_.insert(path).second)
            return;
        if (isPlainlyNotMusic(path)) {
            plan_.notSoundFiles.push_back(path);
            return;
        }
        const FileStamp stamp{modificationTimeNs(st), static_cast<uint64_t>(st.st_size)};
        const auto held = known_.files.find(path);
        if (held == known_.files.end())
            plan_.added.push_back(path);
        else if (held->second != stamp)
            plan_.changed.push_back(path);
        else
            plan_.unchanged.push_back(path);
    }

    std::vector<std::string> listedEntries(const std::string& folder) {
        std::vector<std::string> children;
        for (const auto& name : listFolder(folder))
            children.push_back(childOf(folder, name));
        return children;
    }

    // The held files and folders directly inside folder.
    const std::vector<std::string>& knownEntries(const std::string& folder) {
        // Built on first use, in one pass over the held paths, so that each unchanged folder costs
        // a lookup instead of a search through the library.
        if (!knownChildren_) {
            knownChildren_.emplace();
            for (const auto& [path, stamp] : known_.files)
                (*knownChildren_)[parentOf(path)].push_back(path);
            for (const auto& [path, mtime] : known_.folders)
                (*knownChildren_)[parentOf(path)].push_back(path);
        }
        // Static because the function returns a reference, which must outlive the call even for a
        // folder with nothing held in it.
        static const std::vector<std::string> none;
        const auto it = knownChildren_->find(folder);
        return it == knownChildren_->end() ? none : it->second;
    }

    const KnownFiles& known_;
    const std::atomic<bool>& cancel_;
    ScanPlan plan_;
    std::vector<std::string> roots_;
    std::unordered_set<std::string> seen_;
    std::set<std::pair<dev_t, ino_t>> visitedFolders_;
    std::optional<std::unordered_map<std::string, std::vector<std::string>>> knownChildren_;
};

} // namespace

// Held paths are compared as strings, so spelling matters: from /srv, "music/../songs/" becomes
// "/srv/songs". The length test keeps "/" itself from becoming empty.
std::string normalisedScanPath(const std::string& path) {
    std::error_code error;
    std::string text = std::filesystem::absolute(path, error).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

ScanPlan planScan(const std::vector<std::string>& paths, const KnownFiles& known,
                  const std::atomic<bool>& cancel) {
    Scan scan(known, cancel);
    for (const auto& path : paths) {
        // Looked at between paths here and on entering a folder in visitFolder; files in the
        // folder at hand are still sorted before the scan stops.
        if (cancel.load(std::memory_order_relaxed))
            break;
        scan.visitPath(normalisedScanPath(path));
    }
    return scan.finish();
}

} // namespace quavera::importer
