/*
 * Feeds the per-instance matrices to the shaders column by column, as one attribute holds at most
 * four floats. Enabling is needed once per vertex array, pointing again for each batch.
 */
#include "platform/gfx/instance_layout.h"

#include <cstddef>

namespace ds {

void EnableInstanceAttributes() {
  for (GLuint i = 0; i < 4; ++i) {
    glEnableVertexAttribArray(kAttribModel + i);
    glVertexAttribDivisor(kAttribModel + i, 1);
  }
  for (GLuint i = 0; i < 3; ++i) {
    glEnableVertexAttribArray(kAttribNormalMatrix + i);
    glVertexAttribDivisor(kAttribNormalMatrix + i, 1);
  }
}

void PointInstanceAttributes(size_t firstInstance) {
  constexpr GLsizei stride = sizeof(InstanceData);
  // The offset selects the batch's first record: at 112 bytes each (64 + 3 × 16), record 3 starts
  // at byte 336.
  const size_t base = firstInstance * sizeof(InstanceData);
  for (GLuint i = 0; i < 4; ++i) {
    glVertexAttribPointer(kAttribModel + i, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(InstanceData, model) + i * sizeof(glm::vec4)));
  }
  for (GLuint i = 0; i < 3; ++i) {
    glVertexAttribPointer(
        kAttribNormalMatrix + i, 3, GL_FLOAT, GL_FALSE, stride,
        reinterpret_cast<const void*>(base + offsetof(InstanceData, normalMatrix) + i * sizeof(glm::vec4)));
  }
}

}  // namespace ds
