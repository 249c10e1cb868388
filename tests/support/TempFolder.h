#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace qm::test {

// A fresh folder under the temporary folder, removed with everything in it when the object
// goes. Files are written and read as raw bytes, so CR LF and any other byte stay exactly as
// the test spells them.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quillmark-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary folder");
        }
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }

    // The full path of a name inside the folder.
    std::string At(const std::string& name) const { return path_ + "/" + name; }

    // The text with a leading "@" replaced by the folder's path, so that a table of cases can
    // name places inside a folder that exists only while its test runs.
    std::string Expand(std::string text) const {
        if (!text.empty() && text[0] == '@') {
            text.replace(0, 1, path_);
        }
        return text;
    }

    // Writes the bytes to a file inside the folder (creating its subfolders) and returns its
    // full path.
    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::string full = At(name);
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream out(full, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            throw std::runtime_error("cannot write " + full);
        }
        return full;
    }

    // The bytes of a file, given by its full path.
    static std::string Read(const std::string& full) {
        std::ifstream in(full, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

  private:
    std::string path_;
};

}  // namespace qm::test
