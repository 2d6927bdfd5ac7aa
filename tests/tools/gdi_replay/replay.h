#pragma once
// gdi-replay: runs cases of the reference language through the drawing calls of win32.h. Built
// for Windows it records them from the system's GDI (picture and call log); built for Linux it
// replays them through our layer and compares with a recording. A case is a picture size, a
// background byte and a list of commands; each command has a handler registered by name.
// Families of commands live in their own files (commands_blit.cpp, commands_shapes.cpp,
// commands_text.cpp) and register themselves from the functions declared at the bottom; what
// only the system's GDI offers is behind system.h.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/win32.h"

namespace replay {

// One argument as written: a bare word or number (C syntax), or a quoted string, decoded.
struct Arg {
    std::string text;
    bool quoted = false;
};
using Args = std::vector<Arg>;

struct Command {
    std::string name;
    Args args;
};

struct Case {
    std::string name;
    int32_t width = 0, height = 0;
    uint8_t background = 0;
    bool bottom_up = false;  // the target DIB's rows stored from the bottom up
    std::vector<Command> commands;
};

// A case that cannot be run as written (bad arguments, a call that failed unexpectedly).
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Everything a handler works on: the case's DC and picture, the source DC of `src`, and the log:
// written when recording, or the recorded one that a replay is compared with.
class Context {
public:
    enum class Mode { Record, Compare };
    Context(const Case& c, Mode mode, std::vector<std::string> log);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    uint8_t* bits = nullptr;  // 24 bits per pixel, in the DIB's row order
    int32_t width = 0, height = 0, row_bytes = 0;
    uint8_t background = 0;
    bool bottom_up = false;
    // The bytes of the target's row y as it is shown (y = 0 at the top), whatever the order.
    uint8_t* row(int32_t y) const {
        return bits + ptrdiff_t{bottom_up ? height - 1 - y : y} * row_bytes;
    }

    // The source DC of `src`/`stretchsweep`; replaced by every `src`.
    HDC source = nullptr;
    int32_t source_width = 0, source_height = 0;
    void make_source(int32_t w, int32_t h);

    // Every byte of the picture, row padding included, back to the background byte.
    void clear();

    // The log line of a call, with the values it returned. Recording writes it; a replay compares
    // it with the next recorded line of the same key (its first word, up to '(', ' ' or '=');
    // without a recorded log nothing is compared. A mismatch is remembered in `problems`.
    void log(const std::string& line);
    // A line of which a replay can check only `tokens` (values of a font other than the
    // recorder's, or state our layer does not keep): each must appear in the next recorded line
    // of `key`. Recording writes `whole()`.
    void log_partly(const std::string& key, const std::vector<std::string>& tokens,
                    const std::function<std::string()>& whole);
    bool recording() const { return m_mode == Mode::Record; }
    // The lines written so far (recording only).
    const std::vector<std::string>& written() const { return m_log; }

    std::vector<std::string> problems;
    // Set by `fontfile`: the case's text is in the font file the recorder loaded too, so its
    // widths and metrics are compared whole.
    bool same_font = false;
    // Set by commands whose pixels depend on the font (text): why the picture is not judged
    // (its differing pixels are only reported).
    std::string pixels_not_judged;
    // Set once text under TA_UPDATECP has moved the current position by its extent, which differs
    // between fonts; cleared by the next MoveToEx.
    bool position_from_font = false;
    // Where the system takes pixels from memory no call defined (see system.h), the pictures are
    // not compared: the target's rows where a figure's curve it traces short of its tips may
    // have been filled from stale memory, and the pixels where a HALFTONE blit samples past the
    // part of its source it reads.
    std::set<int32_t> rows_left_to_chance;
    std::set<std::pair<int32_t, int32_t>> pixels_left_to_chance;  // (x, y)
    bool left_to_chance(int32_t x, int32_t y) const {
        return rows_left_to_chance.count(y) != 0 || pixels_left_to_chance.count({x, y}) != 0;
    }

private:
    const std::string* next_logged(const std::string& key);
    Mode m_mode;
    HBITMAP m_source_bitmap = nullptr;
    std::vector<std::string> m_log;
    std::map<std::string, size_t> m_cursor;  // per key: where the next search starts
};

// The key of a log line: its first word, without leading blanks, up to '(', ' ' or '='.
std::string log_key(const std::string& line);

// ---- arguments ----
// Throws Failure unless the command has exactly `count` arguments.
void need(const Args& args, size_t count, const char* command);
int64_t number(const Args& args, size_t i);
int32_t int_arg(const Args& args, size_t i);
const std::string& string_arg(const Args& args, size_t i);
// A string in the log's C syntax, quotes included.
std::string quoted(const std::string& s);
// printf into a std::string.
std::string format(const char* fmt, ...) __attribute__((format(REPLAY_PRINTF, 1, 2)));

// ---- the command registry ----
using Handler = std::function<void(Context&, const Args&)>;
void register_command(const std::string& name, Handler handler);
const Handler* find_command(const std::string& name);

void register_blit_commands();
void register_shape_commands();
void register_text_commands();

// ---- parse.cpp ----
// Parses one case line of cases.txt. Throws Failure on a malformed line.
Case parse_case(const std::string& line);

// ---- picture.cpp ----
struct Picture {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;  // width * height * 3, row by row
};
// False if the file is missing or not a binary 8-bit PPM.
bool read_ppm(const std::string& path, Picture& picture);
bool write_ppm(const std::string& path, const Picture& picture);
// The case's picture as RGB.
Picture picture_of(const Context& c);
// The file's bytes; empty if it cannot be read.
std::string read_bytes(const std::string& path);
std::string ppm_bytes(const Picture& picture);

}  // namespace replay
