// The run's playback device held still for a scope. SDL's dummy driver, which the tests play on, takes queued sound
// in real time on its own thread: a test that looks at a sound it has just started races that thread, and on a busy
// machine a short sound has drained before the look. Held, the device takes nothing, so what a play queued is still
// all there; the scope's end lets it play on.
#pragma once

#include <SDL3/SDL_audio.h>
#include <SDL3/SDL_error.h>
#include <gtest/gtest.h>

#include "win32/sdl.h"

namespace vtest {

class HeldPlaybackDevice {
public:
    // The device is the sound library's (opened here when no sound has asked for it yet): start the library first.
    HeldPlaybackDevice() : device_(valdrenne_sound_playback_device())
    {
        EXPECT_NE(device_, 0u) << "no playback device to hold";
        if (device_ != 0) {
            EXPECT_TRUE(SDL_PauseAudioDevice(device_)) << SDL_GetError();
        }
    }
    ~HeldPlaybackDevice() { release(); }
    HeldPlaybackDevice(const HeldPlaybackDevice&) = delete;
    HeldPlaybackDevice& operator=(const HeldPlaybackDevice&) = delete;

    // Lets the device take its sound again before the scope ends.
    void release()
    {
        if (device_ != 0) {
            EXPECT_TRUE(SDL_ResumeAudioDevice(device_)) << SDL_GetError();
        }
        device_ = 0;
    }

private:
    SDL_AudioDeviceID device_;
};

}  // namespace vtest
