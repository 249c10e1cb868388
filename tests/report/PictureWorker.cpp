// A program that is only a picture worker, for the tests of the processes that draw pictures.
#include <cstring>

#include "report/site/PictureProcesses.h"

int main(int argc, char** argv) {
    if (argc == 2 && qm::site::kPictureWorkerArgument == argv[1]) {
        return qm::site::RunPictureWorker();
    }
    return 2;
}
