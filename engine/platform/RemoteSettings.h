#pragma once
// Read-only switches set on the remote-settings service (the ad switch "AdsStatus"),
// cached in the data folder as remote-settings.json: a JSON object of name -> boolean.
// A missing or broken cache reads as the caller's defaults. Main thread only.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace sky {

class RemoteSettings {
  public:
    // Loads dataDir/remote-settings.json when it is there.
    explicit RemoteSettings(std::filesystem::path dataDir);

    // An override, else the cached value, else fallback.
    bool readBool(std::string_view name, bool fallback) const;
    // As if the service had sent it, for this run only (the automation driver's hook).
    void setOverride(std::string_view name, bool value);
    // Takes a fetched document: on valid input its values apply at once and replace the
    // cache file (written beside it, then renamed over it). Returns false, changing
    // nothing, when the text is not a JSON object. A failed cache write is logged but the
    // values still apply for this run.
    bool storeFetched(std::string_view jsonText);

    const std::filesystem::path& cacheFile() const { return cacheFile_; }

  private:
    using Values = std::map<std::string, bool, std::less<>>;

    static bool parse(std::string_view text, const std::string& source, Values& out, std::string& why);
    bool writeCache(const Values& values);

    std::filesystem::path dataDir_;
    std::filesystem::path cacheFile_;
    Values values_;
    Values overrides_;
};

}  // namespace sky
