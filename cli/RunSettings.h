#pragma once

#include <optional>
#include <string>

#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "core/scan/Reading.h"
#include "report/page/FixedPageSettings.h"

namespace qm::cli {

// Takes the project file into the command line: the one --config names, else quillmark.ini in
// the working folder or the nearest folder above it, none with --no-config. What the command
// line gives wins; the PATHs of the file are taken only when the command line gives none.
// Sets `cl.projectFile`. False, with `cl.error` set, when the file cannot be read or holds a
// value the option would refuse.
bool TakeProjectFile(CommandLine& cl);

// The reading of the run: --extended or --no-extended (or the project file's), else the
// default when a project file is used, else the stored setting.
Reading RunReading(const CommandLine& cl);

// The header, footer and reading of every page of the run, read once before the first page:
// --header-file and --footer-file (or the project file's), else the stored Header and Footer,
// which are not looked at when a project file is used. Nothing, after a message, when a file
// cannot be read.
std::optional<FixedPageSettings> RunPageSettings(const CommandLine& cl, Console& console);

// "reading: default" and, when one is used, "project file: PATH", for the summary line.
std::string RunFacts(Reading reading, const CommandLine& cl);

}  // namespace qm::cli
