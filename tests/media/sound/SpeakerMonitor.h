// What a private server's speaker plays, heard on its monitor: the sound
// tests wait on these bytes, not on the clock.
#pragma once

#include "support/ProcessRunner.h"
#include "support/PulseServer.h"
#include "support/TempDir.h"

#include <string>
#include <sys/stat.h>

namespace testsupport {

// The size of the file at `path`; 0 when there is none.
inline size_t sizeOf(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? size_t(st.st_size) : 0;
}

// The longest start of `clip` that `heard` holds somewhere: what of the clip
// was played.
inline size_t playedPrefix(const std::string& heard, const std::string& clip) {
    size_t found = 0, over = clip.size() + 1;
    while (found + 1 < over) {
        const size_t n = found + (over - found) / 2;
        if (heard.find(clip.data(), 0, n) != std::string::npos)
            found = n;
        else
            over = n;
    }
    return found;
}

// Captures "speaker.monitor" into `path` in the speaker's own format (byte
// for byte what was played) from its making until stop().
class SpeakerMonitor {
  public:
    SpeakerMonitor(const PulseServer& server, std::string path)
        : m_path(std::move(path)), m_bytesPerSecond(bytesPerSecond(server.speaker())),
          m_recorder(server, "speaker.monitor", server.speaker(), m_path) {}
    // True once the monitor delivers: it gives silence as soon as it is connected.
    bool connected(int timeoutMs = 10000) const {
        return m_recorder.running() && waitUntil([&] { return size() > 0; }, timeoutMs);
    }
    size_t size() const { return sizeOf(m_path); }
    std::string heard() const { return readFile(m_path); }
    // Waits until the monitor holds `bytes`.
    bool heardBytes(const std::string& bytes, int timeoutMs = 30000) const {
        return waitUntil([&] { return heard().find(bytes) != std::string::npos; }, timeoutMs, 50);
    }
    // Waits until the monitor has heard `seconds` of sound or silence after
    // it held `from` bytes.
    bool heardFor(size_t from, double seconds, int timeoutMs = 60000) const {
        const size_t until = from + size_t(seconds * m_bytesPerSecond);
        return waitUntil([&] { return size() >= until; }, timeoutMs, 50);
    }
    size_t bytesPerSecond() const { return m_bytesPerSecond; }
    void stop() { m_recorder.stop(); }

  private:
    static size_t bytesPerSecond(const PulseFormat& f) {
        return size_t(f.rate) * size_t(f.channels) * (f.format == "u8" ? 1 : 2);
    }
    std::string m_path;
    size_t m_bytesPerSecond;
    PulseRecorder m_recorder;
};

} // namespace testsupport
