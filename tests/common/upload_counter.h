#pragma once

#include <cstdint>

namespace testutil {

// Counts the pixels our code sends to textures (a texture made from a surface, an
// update, a lock), as a program linked with the tolvarin_upload_counter target makes
// them: the linker routes those SDL calls through the counter first.
class UploadCounter {
 public:
  static int64_t Count();
};

}  // namespace testutil
