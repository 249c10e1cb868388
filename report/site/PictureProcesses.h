#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::site {

// Draws pictures in processes of their own, several at once: the layout library keeps its
// state in globals, so in one process only one picture can be drawn at a time. Each process
// is `program` started with the one argument kPictureWorkerArgument (see
// RunPictureWorker), fed a picture's dot text and answering with its SVG over a socket; at
// most `processes` of them, started as the pictures come and ended when this goes.
class PictureProcesses {
  public:
    PictureProcesses(std::string program, unsigned processes);
    ~PictureProcesses();
    PictureProcesses(const PictureProcesses&) = delete;
    PictureProcesses& operator=(const PictureProcesses&) = delete;

    // The SVG that a process drew of `dot` (empty when the layout failed), or nothing when no
    // process could draw it (none could be started, or one ended): the caller draws it then.
    // Safe to call from several threads at once.
    std::optional<std::string> Draw(std::string_view dot);

  private:
    struct Worker {
        pid_t pid = -1;
        int socket = -1;
    };
    // A worker free to draw, started when none is and there may be more; nothing when none
    // can be had.
    std::optional<Worker> Take();
    void Give(Worker worker);
    static void End(Worker worker);
    std::optional<Worker> Start() const;

    const std::string program_;
    const unsigned most_;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<Worker> idle_;
    unsigned started_ = 0;  // and not ended
    bool failed_ = false;   // a process could not be started: no more are tried
};

// The argument that makes the program a picture worker.
inline constexpr std::string_view kPictureWorkerArgument = "--quillmark-picture-worker";

// The loop of a picture worker: reads dot texts from standard input and writes their SVG to
// standard output, each as its length (4 bytes, little-endian) and its bytes, until standard
// input ends. Returns the process's exit status.
int RunPictureWorker();

}  // namespace qm::site
