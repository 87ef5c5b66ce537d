#include "platform/file/loose_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

namespace velmora {

std::string FoldCase(const std::string& text) {
    std::string out = text;
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string FileNameKey(const std::string& name) {
    std::string key;
    size_t at = 0;
    if (!name.empty() && (name[0] == '\\' || name[0] == '/')) key = "\\";
    while (at <= name.size()) {
        size_t end = name.find_first_of("\\/", at);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(at, end - at);
        if (!part.empty() && part != ".") {
            if (!key.empty() && key.back() != '\\') key += '\\';
            key += FoldCase(part);
        }
        at = end + 1;
    }
    return key;
}

namespace {

std::string Join(const std::string& directory, const std::string& component) {
    if (directory.empty()) return component;
    if (directory.back() == '/') return directory + component;
    return directory + "/" + component;
}

// Splits name into its start (root or the given base) and its components.
void Components(const char* name, const std::string& root, std::string& base,
                std::vector<std::string>& parts) {
    std::string s = name ? name : "";
    std::replace(s.begin(), s.end(), '\\', '/');
    size_t at = 0;
    bool fromRoot = false;
    if (s.size() >= 2 && s[1] == ':' && std::isalpha(static_cast<unsigned char>(s[0]))) {
        fromRoot = true;
        at = 2;
    } else if (!s.empty() && s[0] == '/') {
        fromRoot = true;
    }
    base = fromRoot ? std::string(1, '/') : root;
    while (at < s.size()) {
        size_t end = s.find('/', at);
        if (end == std::string::npos) end = s.size();
        std::string part = s.substr(at, end - at);
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        at = end + 1;
    }
}

}  // namespace

LoosePathResolver::LoosePathResolver(std::string root) : root_(root.empty() ? "." : root) {}

bool LoosePathResolver::DirectoryStamp::operator==(const DirectoryStamp& o) const {
    return valid == o.valid && device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
           changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
}

LoosePathResolver::DirectoryStamp LoosePathResolver::StampOf(const std::string& directory) {
    DirectoryStamp stamp;
    struct stat st;
    if (::stat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return stamp;
    stamp.valid = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modified = st.st_mtim;
    stamp.changed = st.st_ctim;
    return stamp;
}

void LoosePathResolver::Load(const std::string& directory, DirectoryEntries& entries) {
    ++listingReads_;
    entries.byFolded.clear();
    // Adding or removing an entry sets the directory's modification time to
    // the clock's coarse tick; a change in the same tick as the one before
    // the read would leave the stamp as it was. The listing is trusted only
    // when that time is older than the coarsest stamps a filesystem keeps
    // (two seconds), else the next miss reads it again.
    constexpr time_t kStampGrain = 2;
    timespec readAt{};
    ::clock_gettime(CLOCK_REALTIME, &readAt);
    const DirectoryStamp before = StampOf(directory);
    DIR* dir = ::opendir(directory.c_str());
    if (dir) {
        while (dirent* e = ::readdir(dir)) {
            std::string n = e->d_name;
            if (n == "." || n == "..") continue;
            entries.byFolded[FoldCase(n)].push_back(n);
        }
        ::closedir(dir);
    }
    for (auto& [folded, names] : entries.byFolded) std::sort(names.begin(), names.end());
    // Changed while being read: not settled either.
    const DirectoryStamp after = StampOf(directory);
    entries.stamp = after;
    entries.settled = dir && after.valid && after == before &&
                      after.modified.tv_sec + kStampGrain < readAt.tv_sec;
}

bool LoosePathResolver::StillCurrent(const std::string& directory, const DirectoryEntries& entries) {
    return entries.settled && StampOf(directory) == entries.stamp;
}

size_t LoosePathResolver::ListingReads() {
    std::lock_guard<std::mutex> guard(lock_);
    return listingReads_;
}

const std::string* LoosePathResolver::Pick(const DirectoryEntries& entries,
                                           const std::string& folded,
                                           const std::string& component) {
    auto it = entries.byFolded.find(folded);
    if (it == entries.byFolded.end() || it->second.empty()) return nullptr;
    // An exact spelling wins when the disk holds several.
    for (const std::string& n : it->second) {
        if (n == component) return &n;
    }
    return &it->second.front();
}

std::string LoosePathResolver::Lookup(const std::string& directory, const std::string& component,
                                      bool verify) {
    const std::string folded = FoldCase(component);
    std::lock_guard<std::mutex> guard(lock_);
    auto it = cache_.find(directory);
    if (it != cache_.end()) {
        if (const std::string* hit = Pick(it->second, folded, component)) {
            // A cached name of a file removed or renamed since would give a
            // new file a stale spelling, or miss the renamed one.
            struct stat st;
            if (!verify || ::lstat(Join(directory, *hit).c_str(), &st) == 0) return *hit;
        } else if (StillCurrent(directory, it->second)) {
            // Nothing was added since the listing was read.
            return component;
        }
    } else {
        it = cache_.emplace(directory, DirectoryEntries{}).first;
    }
    // A miss in a changed directory re-reads it: the file may have been
    // created since.
    Load(directory, it->second);
    if (const std::string* hit = Pick(it->second, folded, component)) return *hit;
    return component;
}

std::string LoosePathResolver::Resolve(const char* name) {
    std::string current;
    std::vector<std::string> parts;
    Components(name, root_, current, parts);
    // Lengths of `current` before each named component still in it: ".."
    // after one takes it away again, as Windows reads "x\..\y" as "y"
    // whether or not "x" exists.
    std::vector<size_t> named;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        if (part == "..") {
            if (!named.empty()) {
                current.resize(named.back());
                named.pop_back();
            } else {
                current = Join(current, "..");
            }
            continue;
        }
        named.push_back(current.size());
        // The last component is checked against the disk: files come and go,
        // folders of the game rarely do.
        current = Join(current, Lookup(current, part, i + 1 == parts.size()));
    }
    return current;
}

void LoosePathResolver::SplitResolved(const char* name, std::string& directory, std::string& file) {
    std::string s = name ? name : "";
    std::replace(s.begin(), s.end(), '\\', '/');
    size_t slash = s.rfind('/');
    size_t colon = (s.size() >= 2 && s[1] == ':') ? 1 : std::string::npos;
    size_t cut = slash != std::string::npos ? slash : colon;
    if (cut == std::string::npos) {
        directory = Resolve(".");
        file = s;
        return;
    }
    std::string dirPart = s.substr(0, cut + 1);
    if (dirPart.size() == 2 && colon == 1) dirPart += "/";
    directory = Resolve(dirPart.c_str());
    file = s.substr(cut + 1);
}

bool LoosePathResolver::WildcardMatch(const char* pattern, const char* text) {
    // Iterative match with one back-tracking point per "*".
    const char* starPattern = nullptr;
    const char* starText = nullptr;
    while (*text) {
        char p = char(std::tolower(static_cast<unsigned char>(*pattern)));
        char t = char(std::tolower(static_cast<unsigned char>(*text)));
        if (*pattern == '*') {
            starPattern = ++pattern;
            starText = text;
        } else if (*pattern && (*pattern == '?' || p == t)) {
            ++pattern;
            ++text;
        } else if (starPattern) {
            pattern = starPattern;
            text = ++starText;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == 0;
}

std::vector<std::string> LoosePathResolver::ListMatching(const std::string& directory,
                                                         const std::string& pattern) {
    std::vector<std::string> out;
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return out;
    while (dirent* e = ::readdir(dir)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        if (WildcardMatch(pattern.c_str(), n.c_str())) out.push_back(n);
    }
    ::closedir(dir);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace velmora
