// The archive editor's settings: its window placement and the five archives opened or saved last,
// in an ini file beside the program that bears its name ("pakwright.ini").
//
//   [Application]   State (0 normal, 1 minimised, 2 maximised), Top, Left, Height, Width
//   [Recent Files]  MRU0 (the newest) ... MRU4
#pragma once

#include <QStringList>

#include <cstdint>
#include <string>

namespace qdv::pakwright {

class TOptions {
public:
    static constexpr int kMaxRecentFiles = 5;

    // The ini file beside the running program.
    static std::string DefaultIniPath();

    explicit TOptions(std::string a_sIniPath) : m_sIniPath(std::move(a_sIniPath)) {}

    // Reads every value, with its default when it is missing; the recent files end up oldest
    // first. False when the file could not be read (the defaults stand).
    bool Load();
    // Writes every value and the recent files, newest as "MRU0"; false when a write failed.
    bool Save();
    const std::string& IniPath() const { return m_sIniPath; }

    int32_t m_nState = 0;
    int32_t m_nTop = 1;
    int32_t m_nLeft = 1;
    int32_t m_nHeight = 0;
    int32_t m_nWidth = 0;
    QStringList m_recentFiles;

private:
    std::string m_sIniPath;
};

}  // namespace qdv::pakwright
