#pragma once

#include <string>

namespace qm {

// Facts about the running program.
namespace app {
constexpr const char* kProductName = "Quillmark";
constexpr int kMajor = 2;
constexpr int kMinor = 0;
constexpr int kRevision = 5;

// "2.0.5".
std::string VersionText();
// The running executable's file name without its extension ("Quillmark").
std::string ExecutableName();
// Identifier of the main thread; the process id here.
long MainThreadId();
}  // namespace app

}  // namespace qm
