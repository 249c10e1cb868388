#pragma once

namespace qm {

// The processors this process may run on (at least 1): those of its affinity mask, so that
// `taskset` limits every run that sizes its threads by it.
unsigned UsableProcessors();

}  // namespace qm
