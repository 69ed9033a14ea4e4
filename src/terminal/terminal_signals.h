// The signal handling that keeps the terminal sane. Fatal signals put the terminal back with
// async-signal-safe calls and then take their course; signals that need the terminal library
// (resize, suspend, continue) are only noted, with a byte on a wake-up pipe, and acted on by the
// main thread when it next shows a frame or reads a key.
#pragma once
#include <cstddef>
#include <string>

namespace terminal::signals {

// Writes all bytes, waiting for room on a terminal in non-blocking mode and giving up on an
// error or after 10 seconds without room (a terminal that has gone away); async-signal-safe.
void writeAll(int fd, const char* data, size_t length);
void writeAll(int fd, const std::string& s);

// Keeps the modes of the terminal on `ttyFd` as the shell left them, to put back on a fatal
// signal.
void keepShellModes(int ttyFd);
// The bytes a fatal signal writes to the terminal before putting its modes back.
void setRestoreBytes(const std::string& bytes);
// Whether the terminal is in full-screen mode, so that a fatal signal has something to undo.
void setLive(bool live);

// Installs the handlers, and the wake-up pipe the noted signals write to.
void install();
// Puts back the handlers found before and closes the wake-up pipe.
void uninstall();

enum class Note { Resize, Suspend, Continue };
// Whether a handler has noted the signal since the note was last cleared.
bool noted(Note note);
void clear(Note note);

// The end of the wake-up pipe to wait on (-1 without one), and the emptying of it once it woke.
int wakeFd();
void drainWakeups();

}  // namespace terminal::signals
