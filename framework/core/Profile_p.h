#pragma once
// The per-user profile: an INI file of sections with "name=value" entries.
// Lines it cannot read are kept as they are, so nothing in the file is lost.
#include <optional>
#include <string>
#include <vector>

class CProfile {
public:
    CProfile() = default;
    explicit CProfile(std::string path) : m_path(std::move(path)) {}

    const std::string& GetPath() const { return m_path; }
    // Reads the file. A missing file is an empty profile; a file that cannot be
    // read, is no regular file or is too large to be a profile, is not written
    // back by Save.
    bool Load();
    // Writes the whole profile through a temporary file, into the file that a
    // symbolic link names, keeping the file's mode; false when it could not,
    // or when the file is read-only, which leaves it as it is.
    bool Save() const;

    // The profile as the text of a file, and back: what Load reads and Save writes.
    void LoadText(const std::string& text);
    std::string Text() const;

    std::optional<std::string> GetString(const std::string& section, const std::string& entry) const;
    // False, changing nothing, for a name the file could not give back: a
    // section or entry name with a line break or with spaces at its ends, an
    // entry name that is empty, holds '=' or starts as a comment does. Line
    // breaks in a value become spaces.
    bool SetString(const std::string& section, const std::string& entry, const std::string& value);
    void DeleteSection(const std::string& section);
    bool IsWritable() const { return m_bWritable; }

    struct Entry {
        std::string section;  // empty also for the entries above every header
        std::string name;
        std::string value;
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    // Every entry, in the order of the file.
    std::vector<Entry> Entries() const;

    // The largest file taken as a profile.
    static constexpr size_t kMaxProfileBytes = 1 << 20;

private:
    struct Line {
        std::string entry;  // empty for lines kept as they stand
        std::string value;
        std::string raw;
    };
    struct Section {
        std::string name;    // may be empty: a header "[]" names no section but starts one
        std::string header;  // the header line as it stands; empty for the lines before any
        std::vector<Line> lines;
    };

    Section* FindSection(const std::string& name);
    const Section* FindSection(const std::string& name) const;

    std::string m_path;
    std::vector<Section> m_sections;  // the first has no header: the lines before any
    bool m_bWritable = true;
};
