// The sound engine on the OSS device "/dev/dsp" and its mixer "/dev/mixer".
#pragma once

#include "media/CBuilderSound.h"
#include "media/OssDevice.h"

#include <atomic>
#include <memory>
#include <string>

class COSSSound : public CBuilderSound {
  public:
    COSSSound(QObject* parent, const char* name);

    bool open_sound_device(int mode) override;
    bool close_sound_device() override;
    bool open_mixer() override;
    bool close_mixer() override;
    bool setup_recording_source(int source) override;
    bool set_soundcard_params(sAudioSpecStruct spec) override;
    void record_sound() override;
    void stop_sound() override;
    void play_sound() override;

    // Stop a transfer at once, waking a worker that waits on the device.
    void forward_audio();
    void rewind_audio();

    // Times the device's input buffer was found full before a segment was
    // read in the last recording: each may have dropped samples.
    int inputOverruns() const { return m_inputOverruns.load(); }

    // Other device and mixer paths, for tests; ignored while a transfer runs.
    void setDevicePaths(const std::string& device, const std::string& mixer);

  private:
    // The device worker's read: a look for an overrun, then all n bytes.
    bool readSegment(void* p, size_t n);
    // What a drain leaves to the device's own wait: 50 ms of the transfer's format.
    long settleBytes() const;

    std::unique_ptr<OssDevice> m_device;
    std::unique_ptr<OssMixer> m_mixer;
    std::atomic<int> m_inputOverruns{0};
};
