// A private temporary directory, removed with everything in it: when the
// object goes, or at the exit of a process that does not unwind to it.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace testsupport {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

  private:
    std::string m_path;
    pid_t m_owner; // the process that made it
};

bool fileExists(const std::string& path);
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& data);
// The target of the symbolic link at `path`; none where there is no link.
std::optional<std::string> linkTargetAt(const std::string& path);

} // namespace testsupport
