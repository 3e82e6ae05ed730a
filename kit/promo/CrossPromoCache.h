#pragma once
// Where a cross-promotion component keeps its downloaded descriptor and icons: one
// folder in the data folder, file names made only from the component's fixed prefix and
// a list index, so nothing a server sends ever becomes part of a path.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/platform/ImageDecode.h"

namespace sky::kit {

class CrossPromoCache {
  public:
    // A descriptor is a short list of apps; anything bigger is not one.
    static constexpr size_t kMaxDescriptorBytes = 256 * 1024;
    static constexpr size_t kMaxIconBytes = 2 * 1024 * 1024;
    // Icons are kept at most 512 px a side (50 icons stay near 50 MiB decoded); a larger
    // file, up to 2048 px, is scaled down while decoding (at most 16 MiB on a worker).
    static constexpr int kMaxIconDimension = 512;
    static constexpr int kMaxIconSourceDimension = 2048;
    static ImageLimits iconLimits() { return {kMaxIconBytes, kMaxIconSourceDimension, kMaxIconDimension}; }

    // prefix names the component class ("selfpromo"); characters other than a-z, 0-9,
    // '-' and '_' are replaced by '_' so even a careless caller cannot leave the folder.
    CrossPromoCache(std::filesystem::path dataDir, std::string_view prefix);

    const std::string& prefix() const { return prefix_; }
    std::filesystem::path folder() const { return folder_; }
    std::filesystem::path descriptorPath() const;
    bool descriptorExists() const;
    // An empty path for a negative index.
    std::filesystem::path imagePath(int index) const;
    bool imageExists(int index) const;

    // nullopt (with why) when the file is missing, unreadable or larger than the limit.
    std::optional<std::string> readDescriptor(std::string* why = nullptr) const;
    std::optional<std::vector<uint8_t>> readImage(int index, std::string* why = nullptr) const;

    // Atomic replacements: a crash mid-write leaves the old file or the new one.
    bool writeDescriptor(std::string_view text, std::string* why = nullptr) const;
    bool writeImage(int index, std::span<const uint8_t> bytes, std::string* why = nullptr) const;

    bool removeImage(int index) const;  // true when a file was removed
    // Removes this prefix's image files of every index >= firstIndex (and temp files
    // a crash left behind); returns how many files went.
    int removeImagesFrom(int firstIndex) const;

    // The cached image of an index as a sprite; nullptr (with why) when it will not decode
    // within iconLimits().
    SpriteRef loadSprite(int index, std::string* why = nullptr) const;
    // The same decode on the shared decode workers; nullptr (with why) when the file
    // cannot be read. Turn the result into a sprite with spriteFrom.
    std::shared_ptr<ImageDecodeJob> decodeAsync(int index, std::string* why = nullptr) const;
    SpriteRef spriteFrom(int index, DecodedImage image) const;

    // Writes beside path and renames over it; the temp file is removed on failure.
    static bool writeFileAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                                std::string* why = nullptr);

  private:
    std::string spriteName(int index) const;

    std::string prefix_;
    std::filesystem::path folder_;
};

}  // namespace sky::kit
