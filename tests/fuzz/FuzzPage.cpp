// libFuzzer entry: arbitrary bytes as a source file, checked for the page properties.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/fuzz/PageProperties.h"

namespace {

std::string g_folder;

void RemoveFolder() {
    if (!g_folder.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::path(g_folder).parent_path(), ec);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The copy that CreateFileReport reads lives in a folder whose name has an apostrophe and
    // a blank, so the file-level method's name is always rewritten.
    const char* tmp = std::getenv("TMPDIR");
    std::string base =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/quillmark-fuzz-XXXXXX";
    if (::mkdtemp(base.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    g_folder = base + "/it's here";
    std::filesystem::create_directory(g_folder);
    std::atexit(RemoveFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string broken = qm::fuzz::CheckPageProperties(bytes, g_folder);
    if (!broken.empty()) {
        std::fprintf(stderr, "property broken: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
