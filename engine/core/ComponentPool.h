#pragma once
#include <cstddef>

namespace sky::componentpool {

// Memory for components, in pools by size: the components of one class made together sit
// side by side, so a pass over a hook list reads memory in order instead of hopping
// between the objects they were made among. Blocks are 16-byte aligned; sizes above the
// largest pool come from the global allocator. Chunks are kept for the life of the
// process and freed blocks are reused. Safe to call from any thread.
void* allocate(std::size_t size);
void release(void* p, std::size_t size) noexcept;

}  // namespace sky::componentpool
