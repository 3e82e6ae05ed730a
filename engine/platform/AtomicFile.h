#pragma once
// Whole-file replacement: the bytes go to a temp file beside the target, are flushed to
// the disk, and the temp file is renamed over the target. A crash leaves the old file or
// the new one, never half of either.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace sky {

// Creates missing folders. The temp name is unique to this process and call, and is
// created exclusively, so two writers never share one and a planted link is not followed.
// On failure the target is untouched, no temp file is left, and `why` (when given) says why.
bool writeFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                         std::string* why = nullptr);
bool writeFileAtomically(const std::filesystem::path& path, std::string_view text,
                         std::string* why = nullptr);

}  // namespace sky
