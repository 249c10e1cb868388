#include "cli/OwnPages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "core/fs/FileSystem.h"
#include "report/project/PageNamer.h"

namespace qm::cli {

namespace {

using namespace std::string_view_literals;

// What follows the title of every default page and of the default index.
constexpr std::string_view kDefaultStyle = "<style type=\"text/css\"><!--h2 {  font-family: "sv;
// The site's pages and index: an HTML5 document whose head links the site's own stylesheet
// (its other lines may change from one version to the next).
constexpr std::string_view kSiteStart = "<!DOCTYPE html>\n<html"sv;
// (its other lines may change from one version to the next), from the folder it is in.
constexpr std::string_view kSiteStyle = "<link rel=\"stylesheet\" href=\""sv;
constexpr std::string_view kSiteStyleEnd = "quillmark.css\">"sv;

bool Starts(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Whether the title that `text` begins with is closed and followed by `after`.
bool TitleThen(std::string_view text, std::string_view after) {
    const std::size_t end = text.find("</title>"sv);
    return end != std::string_view::npos && Starts(text.substr(end + 8), after);
}

// The first bytes of the regular file standing at `path`; false when none is there (a link is
// the writers' own case, which they name), or it cannot be read.
bool ReadHead(const std::string& path, std::string& head) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    head.assign(kHeadBytes, '\0');
    std::size_t got = 0;
    while (got < head.size()) {
        const ssize_t n = ::read(fd, head.data() + got, head.size() - got);
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    head.resize(got);
    return true;
}

}  // namespace

bool WrittenByThisProgram(std::string_view head) {
    if (Starts(head, kSiteStart)) {
        const std::size_t style = head.find(kSiteStyle);
        if (style == std::string_view::npos || style > head.find("</head>"sv)) {
            return false;
        }
        std::string_view href = head.substr(style + kSiteStyle.size());
        while (Starts(href, "../"sv)) {
            href.remove_prefix(3);
        }
        return Starts(href, kSiteStyleEnd);
    }
    if (Starts(head, "<html><head><title>"sv)) {
        return TitleThen(head.substr(19), kDefaultStyle);
    }
    if (Starts(head, "<head><title>File List</title>"sv)) {
        return Starts(head.substr(30), kDefaultStyle);
    }
    return false;
}

std::vector<std::string> DefaultPageNames(const std::vector<std::string>& entries) {
    std::vector<std::string> names;
    names.reserve(entries.size());
    PageNamer namer;
    for (const std::string& entry : entries) {
        names.push_back(namer.Next(File(entry)));
    }
    return names;
}

std::vector<std::string> ForeignTargets(const std::vector<std::string>& pages,
                                        const std::string& output) {
    std::vector<std::string> foreign;
    std::error_code ec;
    if (pages.empty() || !std::filesystem::is_directory(output, ec)) {
        return foreign;
    }
    // What the folder holds, listed once: a page name that is not there is not looked up.
    std::set<std::string> present;
    for (std::filesystem::directory_iterator it(output, ec), end; !ec && it != end;
         it.increment(ec)) {
        present.insert(it->path().filename().string());
    }
    if (present.empty()) {
        return foreign;
    }
    const auto look = [&](const std::string& name) {
        // A page in a folder below is looked for when its first folder is there.
        if (present.count(name.substr(0, name.find('/'))) == 0) {
            return;
        }
        const std::string path = (std::filesystem::path(output) / name).string();
        std::string head;
        if (ReadHead(path, head) && !WrittenByThisProgram(head)) {
            foreign.push_back(path);
        }
    };
    std::set<std::string> looked;
    for (const std::string& name : pages) {
        if (looked.insert(name).second) {
            look(name);
        }
    }
    look("index.htm");
    return foreign;
}

std::vector<std::string> StalePages(const std::vector<std::string>& pages,
                                    const std::string& output, bool nested) {
    std::set<std::string> written(pages.begin(), pages.end());
    written.insert("index.htm");
    std::vector<std::string> stale;
    const auto look = [&](const std::filesystem::directory_entry& e) {
        const std::string path = e.path().string();
        const std::string name = e.path().lexically_relative(output).generic_string();
        std::string head;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".htm") == 0 &&
            written.count(name) == 0 && ReadHead(path, head) && WrittenByThisProgram(head)) {
            stale.push_back(path);
        }
    };
    std::error_code ec;
    // Links to folders are not followed: what lies behind them is not the output's.
    if (nested) {
        for (std::filesystem::recursive_directory_iterator it(output, ec), end; !ec && it != end;
             it.increment(ec)) {
            look(*it);
        }
    } else {
        for (std::filesystem::directory_iterator it(output, ec), end; !ec && it != end;
             it.increment(ec)) {
            look(*it);
        }
    }
    std::sort(stale.begin(), stale.end());
    return stale;
}

}  // namespace qm::cli
