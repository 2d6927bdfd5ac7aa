// Font and text commands of the reference cases.
#include "tests/tools/gdi_replay/replay.h"

namespace replay {

void register_text_commands() {}

}  // namespace replay
