#include "framework/core/Profile_p.h"

#include "framework/core/RegularFile_p.h"

#include <cerrno>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

constexpr int kMaxLinkHops = 40;  // as many as the kernel follows in one path

std::string Trim(const std::string& s)
{
    const char* space = " \t\r";
    const size_t first = s.find_first_not_of(space);
    if (first == std::string::npos)
        return std::string();
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

// A value with spaces at its ends, or one that a reader would take for a
// quoted value, is written in double quotes; one pair of them is taken off again.
std::string Unquoted(const std::string& value)
{
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

// entry=value, in a form that reads back as the same entry and value: a line
// that starts with '[' and ends with ']' would read as a section's header.
std::string EntryLine(const std::string& entry, const std::string& value)
{
    const bool quoted = Trim(value) != value || Unquoted(value) != value
                        || (entry.front() == '[' && !value.empty() && value.back() == ']');
    return entry + "=" + (quoted ? "\"" + value + "\"" : value);
}

bool IsWritableSectionName(const std::string& name)
{
    return name.find('\n') == std::string::npos && Trim(name) == name;
}

bool IsWritableEntryName(const std::string& name)
{
    return !name.empty() && name.find_first_of("=\n") == std::string::npos && Trim(name) == name
           && name.front() != ';' && name.front() != '#';
}

// Names in the profile are matched without regard to case, as the original platform does.
bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The whole file, or nullopt with errno set. ENOENT means there is none; what
// is not a regular file is never read, so it cannot hold the start-up up.
std::optional<std::string> ReadFile(const std::string& path, size_t maxBytes)
{
    const int fd = OpenRegularFile(path.c_str(), O_RDONLY);
    if (fd < 0)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || text.size() + size_t(n) > maxBytes) {
            const int error = n < 0 ? errno : EFBIG;
            ::close(fd);
            errno = error;
            return std::nullopt;
        }
        if (n == 0)
            break;
        text.append(buffer, size_t(n));
    }
    ::close(fd);
    return text;
}

bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

// Where a chain of symbolic links ends: the file to update rather than a link
// to replace. nullopt for a loop or a link that cannot be read.
std::optional<std::string> FinalTarget(const std::string& start)
{
    std::filesystem::path path(start);
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        std::error_code error;
        const std::filesystem::path next = std::filesystem::read_symlink(path, error);
        if (error == std::errc::invalid_argument || error == std::errc::no_such_file_or_directory)
            return path.string();  // no link: the file itself, or nothing there yet
        if (error)
            return std::nullopt;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return std::nullopt;
}

// A profile made read-only is the user's to keep as it is, even for root,
// whom access() lets write anything.
bool MayReplace(const std::string& path, const struct stat& info)
{
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0
           && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// Writes text to a new file of its own beside target, then puts it in target's
// place in one step, so that a reader sees the old profile or the new one.
// The name is fresh and made with O_EXCL, so nothing planted there is written through.
bool ReplaceFile(const std::string& target, const std::string& text, mode_t mode)
{
    const std::string pattern = target + ".tmp-XXXXXX";
    std::vector<char> temporary;
    int fd;
    do {
        temporary.assign(pattern.begin(), pattern.end());
        temporary.push_back('\0');
        fd = ::mkostemp(temporary.data(), O_CLOEXEC | O_NOFOLLOW);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    const bool written = ::fchmod(fd, mode) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written || ::rename(temporary.data(), target.c_str()) != 0) {
        ::unlink(temporary.data());
        return false;
    }
    return true;
}

}  // namespace

bool CProfile::Load()
{
    m_sections.clear();
    m_bWritable = true;
    if (m_path.empty())
        return false;
    std::optional<std::string> text = ReadFile(m_path, kMaxProfileBytes);
    if (!text) {
        // No file yet is an empty profile; any other failure keeps the file untouched.
        m_bWritable = errno == ENOENT;
        return m_bWritable;
    }
    LoadText(*text);
    return true;
}

void CProfile::LoadText(const std::string& text)
{
    m_sections.clear();
    m_sections.push_back(Section{});
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string raw = text.substr(start, end - start);
        start = end + 1;
        const std::string line = Trim(raw);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            m_sections.push_back(Section{Trim(line.substr(1, line.size() - 2)), raw, {}});
            continue;
        }
        const size_t equals = line.find('=');
        const bool isEntry = equals != std::string::npos && equals > 0 && line.front() != ';'
                             && line.front() != '#';
        if (isEntry)
            m_sections.back().lines.push_back(
                Line{Trim(line.substr(0, equals)), Unquoted(Trim(line.substr(equals + 1))), raw});
        else
            m_sections.back().lines.push_back(Line{std::string(), std::string(), raw});
    }
}

std::string CProfile::Text() const
{
    std::string text;
    for (const Section& section : m_sections) {
        if (!section.header.empty())
            text += section.header + "\n";
        for (const Line& line : section.lines)
            text += (line.entry.empty() ? line.raw : EntryLine(line.entry, line.value)) + "\n";
    }
    return text;
}

bool CProfile::Save() const
{
    if (m_path.empty() || !m_bWritable)
        return false;
    std::error_code error;
    const std::filesystem::path path(m_path);
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), error);
    // A linked profile is updated where it lives, and the link stays.
    const std::optional<std::string> target = FinalTarget(m_path);
    if (!target)
        return false;
    struct stat info {};
    if (::lstat(target->c_str(), &info) != 0)
        return errno == ENOENT && ReplaceFile(*target, Text(), S_IRUSR | S_IWUSR);
    if (!S_ISREG(info.st_mode) || !MayReplace(*target, info))
        return false;
    return ReplaceFile(*target, Text(), info.st_mode & 07777);
}

CProfile::Section* CProfile::FindSection(const std::string& name)
{
    auto it = std::find_if(m_sections.begin(), m_sections.end(),
                           [&](const Section& s) { return !s.header.empty() && SameName(s.name, name); });
    return it == m_sections.end() ? nullptr : &*it;
}

const CProfile::Section* CProfile::FindSection(const std::string& name) const
{
    return const_cast<CProfile*>(this)->FindSection(name);
}

std::optional<std::string> CProfile::GetString(const std::string& section, const std::string& entry) const
{
    const Section* pSection = FindSection(section);
    if (!pSection)
        return std::nullopt;
    for (const Line& line : pSection->lines) {
        if (!line.entry.empty() && SameName(line.entry, entry))
            return line.value;
    }
    return std::nullopt;
}

bool CProfile::SetString(const std::string& section, const std::string& entry, const std::string& value)
{
    if (!IsWritableSectionName(section) || !IsWritableEntryName(entry))
        return false;
    // A value is one line: line breaks in it would start new entries.
    std::string oneLine = value;
    std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
    std::replace(oneLine.begin(), oneLine.end(), '\r', ' ');
    Section* pSection = FindSection(section);
    if (!pSection) {
        m_sections.push_back(Section{section, "[" + section + "]", {}});
        pSection = &m_sections.back();
    }
    for (Line& line : pSection->lines) {
        if (!line.entry.empty() && SameName(line.entry, entry)) {
            line.value = oneLine;
            return true;
        }
    }
    pSection->lines.push_back(Line{entry, oneLine, std::string()});
    return true;
}

std::vector<CProfile::Entry> CProfile::Entries() const
{
    std::vector<Entry> entries;
    for (const Section& section : m_sections) {
        for (const Line& line : section.lines) {
            if (!line.entry.empty())
                entries.push_back(Entry{section.name, line.entry, line.value});
        }
    }
    return entries;
}

void CProfile::DeleteSection(const std::string& section)
{
    std::erase_if(m_sections, [&](const Section& s) { return !s.header.empty() && SameName(s.name, section); });
}
