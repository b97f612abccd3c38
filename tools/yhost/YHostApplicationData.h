// An application-data folder of this process alone, in the system's
// temporary directory, in place of the user's: the plug-ins the process
// hosts read their configuration from it (and write theirs to it), so a run
// neither reads nor changes the user's. Removed when the object goes.
// Header only; where the user's folder cannot be moved (Windows) the object
// has no folder and every change is refused.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class YHostApplicationData
{
public:
    YHostApplicationData()
    {
#if !defined(_WIN32)
        std::string pattern = (std::filesystem::temp_directory_path() / "yhostdata-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr && setenv("XDG_DATA_HOME", pattern.c_str(), 1) == 0)
            folder = pattern;
#endif
    }
    ~YHostApplicationData()
    {
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }
    YHostApplicationData(const YHostApplicationData&) = delete;
    YHostApplicationData& operator=(const YHostApplicationData&) = delete;

    const std::filesystem::path& Folder() const { return folder; }

    // The plug-in configuration with the products' surround pins on or off
    // for the instances made next; false with the reason when it cannot be
    // written.
    bool SetSurround(bool on, std::string& error) const
    {
        if (folder.empty()) {
            error = "no application-data folder of this process's own";
            return false;
        }
        std::ofstream file(folder / "YPluginConfiguration.xml", std::ios::binary | std::ios::trunc);
        file << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Configuration Surround=\"" << (on ? 1 : 0)
             << "\"/>\n";
        file.close();
        if (!file) {
            error = "the surround configuration could not be written";
            return false;
        }
        return true;
    }

private:
    std::filesystem::path folder;
};

// The folder of this process, made at the first call (before any plug-in
// is made).
inline const YHostApplicationData& YHostPrivateApplicationData()
{
    static const YHostApplicationData data;
    return data;
}
