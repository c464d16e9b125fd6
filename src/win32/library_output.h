// The libraries the program starts (SDL's audio back ends, the sound server's client library, ALSA) write their own
// complaints straight to the process's standard error, where a player who started the game from a terminal reads
// them as faults of the game. Around a call into such a library the error output is set aside: what the library
// wrote becomes a detail of the program's log, shown under the "LogFileDetails" developer switch, and the
// program's own line says what the failure means for the player.
#pragma once

class LibraryOutputAside {
public:
    // what names the call for the details ("the audio system's start").
    explicit LibraryOutputAside(const char* what);
    ~LibraryOutputAside();
    LibraryOutputAside(const LibraryOutputAside&) = delete;
    LibraryOutputAside& operator=(const LibraryOutputAside&) = delete;

private:
    const char* what_;
    int kept_ = -1;  // the error output's descriptor while it is set aside, -1 when nothing was set aside
    int aside_ = -1;  // the file that takes the library's output meanwhile
};
