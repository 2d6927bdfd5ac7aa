// Shape, pen, brush and region commands of the reference cases.
#include "tests/tools/gdi_replay/replay.h"

namespace replay {

void register_shape_commands() {}

}  // namespace replay
