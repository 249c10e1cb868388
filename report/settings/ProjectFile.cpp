/*
 * Loads a project's settings from an INI file and writes them back, finds that file from a folder
 * upwards, and resolves paths against a folder. The table kKeys ties each section and key name to
 * a ProjectFile member, and both directions go through it: Load by way of ReadSection, FindKey and
 * TakeValue, Text by way of ValueText. Loading is strict and ends with a message at the first
 * thing it does not accept. QSettings does the parsing, but the text is built here, so Quoted has
 * to agree with what QSettings reads.
 */
#include "report/settings/ProjectFile.h"

#include <sys/stat.h>

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <exception>
#include <filesystem>
#include <utility>

#include "core/fs/AtomicWrite.h"
#include "core/fs/FsError.h"

namespace qm {

namespace {

QString Q(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The keys of each section, and where Load puts their values.
enum class Kind { Text, List, YesNo };
// One row of the table. Only the member pointer that belongs to the kind is set; TakeValue and
// ValueText pick it by kind and use it without a null check, so a row whose kind and pointer
// disagree would be undefined behaviour.
struct Key {
    const char* section;
    const char* name;
    Kind kind;
    std::optional<std::string> ProjectFile::*text = nullptr;
    std::vector<std::string> ProjectFile::*list = nullptr;
    std::optional<bool> ProjectFile::*yesNo = nullptr;
};

// Text writes the keys in the order of these rows. A new setting needs a row here, or ReadSection
// refuses it as an unknown key.
const Key kKeys[] = {
    {"project", "root", Kind::Text, &ProjectFile::root},
    {"project", "output", Kind::Text, &ProjectFile::output},
    {"project", "vb", Kind::List, nullptr, &ProjectFile::vb},
    {"project", "asp", Kind::List, nullptr, &ProjectFile::asp},
    {"project", "site", Kind::YesNo, nullptr, nullptr, &ProjectFile::site},
    {"project", "relative-links", Kind::YesNo, nullptr, nullptr, &ProjectFile::relativeLinks},
    {"project", "source-encoding", Kind::Text, &ProjectFile::sourceEncoding},
    {"project", "title", Kind::Text, &ProjectFile::title},
    {"pages", "extended", Kind::YesNo, nullptr, nullptr, &ProjectFile::extended},
    {"pages", "header-file", Kind::Text, &ProjectFile::headerFile},
    {"pages", "footer-file", Kind::Text, &ProjectFile::footerFile},
    {"check", "min-coverage", Kind::Text, &ProjectFile::minCoverage},
    {"check", "select", Kind::List, nullptr, &ProjectFile::select},
    {"check", "ignore", Kind::List, nullptr, &ProjectFile::ignore},
    {"check", "format", Kind::Text, &ProjectFile::format},
};
// ReadSection checks a section against this list before it looks up any key, so a section new to
// kKeys has to be added here too.
constexpr const char* kSections[] = {"project", "pages", "check"};

const Key* FindKey(const std::string& section, const std::string& name) {
    for (const Key& key : kKeys) {
        if (section == key.section && name == key.name) {
            return &key;
        }
    }
    return nullptr;
}

// Only ASCII letters are lowered, whatever the locale: "Yes" becomes "yes" and gives true. Any
// other word, and the empty text, gives nothing, which TakeValue reports as an error.
std::optional<bool> YesNo(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    if (text == "1" || text == "true" || text == "yes" || text == "on") {
        return true;
    }
    if (text == "0" || text == "false" || text == "no" || text == "off") {
        return false;
    }
    return std::nullopt;
}

// One value as the store's INI form reads it back unchanged: plain when it holds nothing the
// form reads specially, else in quotes with its quotes and backslashes escaped.
std::string Quoted(const std::string& value) {
    // An unquoted comma would split the value into a list, and spaces at its ends would be lost.
    // The empty value is quoted as well, so the result is never empty; ValueText relies on that
    // when it places its separators.
    const bool plain = !value.empty() && value.find_first_of(",;\"\\=#\t") == std::string::npos &&
                       value.front() != ' ' && value.back() != ' ' &&
                       std::all_of(value.begin(), value.end(),
                                   [](char c) { return static_cast<unsigned char>(c) >= 0x20; });
    if (plain) {
        return value;
    }
    std::string out = "\"";
    for (const char c : value) {
        // A backslash starts an escape in the INI form, so C:\src is written as "C:\\src".
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

// The items of a value: those of a list the INI form split at its commas, else the value.
std::vector<std::string> Items(const QVariant& value) {
    std::vector<std::string> items;
    // QSettings hands back a string list only when the value has a comma outside quotes; a quoted
    // "a, b" stays one string and so one item.
    if (value.typeId() == QMetaType::QStringList) {
        for (const QString& item : value.toStringList()) {
            items.push_back(item.toStdString());
        }
    } else {
        // A value that is no list gives exactly one item, possibly empty, which is why TakeValue
        // may call front() on it.
        items.push_back(value.toString().toStdString());
    }
    return items;
}

// Puts the value of `key` into `read`; false, with `error` saying why, when it is not one the
// key takes.
bool TakeValue(const Key& key, const std::string& section, const QVariant& value, ProjectFile& read,
               std::string& error) {
    std::vector<std::string> items = Items(value);
    // The value whole: a list is joined again with ", ".
    const std::string whole = value.typeId() == QMetaType::QStringList
                                  ? value.toStringList().join(QStringLiteral(", ")).toStdString()
                                  : items.front();
    switch (key.kind) {
        case Kind::Text:
            // Spacing around an unquoted comma is not kept: a title given as a,b is stored as "a,
            // b". A key with nothing after its equals sign stores the empty text, which differs
            // from a key that is absent.
            read.*(key.text) = whole;
            break;
        case Kind::List:
            for (std::string& item : items) {
                // A list key with no value yields one empty item; dropping it leaves the list as
                // if the key were not there.
                if (!item.empty()) {
                    (read.*(key.list)).push_back(std::move(item));
                }
            }
            break;
        case Kind::YesNo:
            read.*(key.yesNo) = YesNo(whole);
            if (!(read.*(key.yesNo))) {
                error = "[" + section + "] ";
                error += key.name;
                error += ": takes yes or no, not ";
                error += whole;
                return false;
            }
            break;
    }
    return true;
}

// Reads the keys of the section `group` into `read`; false, with `error` saying why, at the
// first section or key that is not listed or value that is not taken.
bool ReadSection(QSettings& ini, const QString& group, ProjectFile& read, std::string& error) {
    const std::string section = group.toStdString();
    if (std::none_of(std::begin(kSections), std::end(kSections),
                     [&](const char* s) { return section == s; })) {
        error = "unknown section [" + section + "] (project, pages or check)";
        return false;
    }
    ini.beginGroup(group);
    for (const QString& name : ini.childKeys()) {
        const Key* key = FindKey(section, name.toStdString());
        // The lookup is exact in letter case, so Root in [project] is an unknown key although root
        // is listed.
        if (key == nullptr) {
            error = "[" + section + "] " + name.toStdString() + ": unknown key";
            return false;
        }
        if (!TakeValue(*key, section, ini.value(name), read, error)) {
            return false;
        }
    }
    ini.endGroup();
    return true;
}

// The value of `key` in `file` as Text writes it; nothing when the file does not set it.
std::optional<std::string> ValueText(const ProjectFile& file, const Key& key) {
    std::string value;
    switch (key.kind) {
        case Kind::Text:
            if (!(file.*(key.text))) {
                return std::nullopt;
            }
            value = Quoted(*(file.*(key.text)));
            break;
        case Kind::List:
            // A list has no separate unset state, so an empty one is left out of the text.
            if ((file.*(key.list)).empty()) {
                return std::nullopt;
            }
            for (const std::string& item : file.*(key.list)) {
                // Each item is quoted by itself, so a comma inside one does not split it: the
                // items a and "b, c" give a, "b, c", which reads back as two items.
                value += (value.empty() ? "" : ", ") + Quoted(item);
            }
            break;
        case Kind::YesNo:
            if (!(file.*(key.yesNo))) {
                return std::nullopt;
            }
            value = *(file.*(key.yesNo)) ? "yes" : "no";
            break;
    }
    return value;
}

}  // namespace

std::string ProjectFile::Find(const std::string& folder) {
    std::filesystem::path at(folder);
    for (;;) {
        const std::filesystem::path candidate = at / kName;
        struct stat st {};
        // Only a regular file, or a link to one, counts; a folder of that name is passed over and
        // the search goes on upwards.
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            return candidate.string();
        }
        // The root has no relative part, so it is the last folder tried: from /a/b the search
        // looks in /a/b, /a and /. A relative a/b ends with the empty path, which means the
        // working directory.
        if (!at.has_relative_path()) {
            return {};
        }
        at = at.parent_path();
    }
}

bool ProjectFile::Load(const std::string& path, ProjectFile& file, std::string& error) {
    struct stat st {};
    // QSettings takes a missing file for an empty set of settings without an error, so existence
    // has to be checked before it is opened.
    if (::stat(path.c_str(), &st) != 0) {
        error = FsError::DescriptionOf(53);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "not a regular file";
        return false;
    }
    QSettings ini(Q(path), QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        error = ini.status() == QSettings::AccessError ? FsError::DescriptionOf(70)
                                                       : "not a settings file in INI form";
        return false;
    }
    // The values are gathered in a local object and moved out only after every section has passed.
    // A failed load therefore leaves the caller's file unchanged, and a successful one replaces it
    // whole instead of merging into it.
    ProjectFile read;
    // QSettings treats the keys of a [General] section as standing outside any section, so they
    // are refused here too.
    const QStringList outside = ini.childKeys();
    if (!outside.isEmpty()) {
        error = "key " + outside.front().toStdString() +
                " outside a section ([project], [pages] or [check])";
        return false;
    }
    for (const QString& group : ini.childGroups()) {
        if (!ReadSection(ini, group, read, error)) {
            return false;
        }
    }
    file = std::move(read);
    return true;
}

std::string ProjectFile::Text() const {
    std::string text;
    const char* open = nullptr;
    for (const Key& key : kKeys) {
        const std::optional<std::string> value = ValueText(*this, key);
        if (!value) {
            continue;
        }
        if (open != key.section) {
            text += std::string(open ? "\n" : "") + "[" + key.section + "]\n";
            open = key.section;
        }
        text += std::string(key.name) + " = " + *value + "\n";
    }
    return text;
}

// An FsError or a standard exception from the write ends here as false with its text in error;
// error is left alone on success.
bool ProjectFile::Save(const std::string& path, std::string& error) const {
    try {
        AtomicWrite::Replace(path, Text());
        return true;
    } catch (const FsError& e) {
        error = e.Description();
        return false;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

std::string ProjectFile::Resolve(const std::string& folder, const std::string& path) {
    // An absolute path replaces the folder altogether. The dots are resolved in the text alone,
    // without a look at the disk, so the target need not exist and links are not followed: /p/cfg
    // with ../src/ gives /p/src/, and then /p/src below.
    std::filesystem::path full =
        (std::filesystem::path(folder) / std::filesystem::path(path)).lexically_normal();
    std::string text = full.string();
    // "src/" and "." name the folder itself, without the separator a folder's path ends in here.
    while (text.size() > 1 && text.back() == '/') {
        text.pop_back();
    }
    return text;
}

}  // namespace qm
