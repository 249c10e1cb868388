#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qm {

// A project's settings kept in its repository, quillmark.ini, in the settings store's INI
// form: what a run needs beside the sources (root, paths, output, reading, header and footer,
// the check's gate), so that every machine and every CI job gives the same output. Values are
// kept as written; paths relative to the file's folder are made full by Resolve.
struct ProjectFile {
    static constexpr const char* kName = "quillmark.ini";

    // [project]
    std::optional<std::string> root;
    std::optional<std::string> output;
    std::vector<std::string> vb;   // paths taken with the Visual Basic filter
    std::vector<std::string> asp;  // paths taken with the ASP filter
    std::optional<bool> site;
    std::optional<bool> relativeLinks;
    std::optional<std::string> sourceEncoding;
    std::optional<std::string> title;
    // [pages]
    std::optional<bool> extended;
    std::optional<std::string> headerFile;
    std::optional<std::string> footerFile;
    // [check]
    std::optional<std::string> minCoverage;
    std::vector<std::string> select;
    std::vector<std::string> ignore;
    std::optional<std::string> format;

    // The project file of `folder` (a full path): the one in it or in the nearest folder above
    // it; empty when there is none.
    static std::string Find(const std::string& folder);
    // Reads the file at `path`. False, with `error` saying why (the section and key it is
    // about), when it cannot be read, is no INI text, or holds a key or section not listed
    // above or a yes/no value that is neither: a mistyped key would otherwise be passed over
    // without a word.
    static bool Load(const std::string& path, ProjectFile& file, std::string& error);
    // The file's text: the sections and keys in the order above, only those that are set, each
    // value written so that Load reads it back as it is.
    std::string Text() const;
    // Writes Text() to `path`, whole or not at all; false with `error` when it cannot.
    bool Save(const std::string& path, std::string& error) const;
    // A path as the file gives it, made full against `folder` (the file's own): an absolute
    // path as it is, a relative one joined to the folder, without "." and ".." steps.
    static std::string Resolve(const std::string& folder, const std::string& path);
};

}  // namespace qm
