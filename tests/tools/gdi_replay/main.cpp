// gdi-replay [--record | --exact] CASES.txt DIR [NAME...]: runs the cases of CASES.txt (all, or
// those whose names match one of the NAME glob patterns).
//   (plain)   replays each and compares its picture with DIR/NAME.ppm, and each logged call with
//             DIR/NAME.log when it exists;
//   --record  writes each case's picture and log as DIR/NAME.ppm and DIR/NAME.log;
//   --exact   records each and compares the bytes with DIR's files: a recorder is proven when it
//             reproduces a recording of the same GDI byte for byte.
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/tools/gdi_replay/replay.h"

namespace {

using namespace replay;

// Only Failed affects the exit code; Unsupported and NotCompared are counted and shown in the
// summary.
enum class Outcome { Passed, Failed, Unsupported, NotCompared };
enum class Run { Replay, Record, Exact };

// A file that cannot be opened gives no lines. For a log this means that the replay compares no
// calls.
std::vector<std::string> read_lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream f(path);
    for (std::string line; std::getline(f, line);) {
        // Drops the carriage return of a CRLF file, which would otherwise make every logged line
        // differ.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

// A glob pattern with '*' and '?', matched against the whole name.
bool matches(const char* pattern, const char* name) {
    if (*pattern == '\0') return *name == '\0';
    // The star first stands for nothing, then takes one character of the name and is tried again.
    // For "a*c" and "abbc" it takes both b's before the c matches.
    if (*pattern == '*') return matches(pattern + 1, name) || (*name && matches(pattern, name + 1));
    // The test of *name keeps '?' from matching the end of the name and the recursion from running
    // past it.
    return *name && (*pattern == '?' || *pattern == *name) && matches(pattern + 1, name + 1);
}

// Row padding belongs to no pixel: no call may write it.
bool padding_intact(const Context& c, int32_t& row) {
    // The caller's row is the loop counter, so on failure it holds the first damaged row, counted
    // from the top as shown.
    for (row = 0; row < c.height; ++row) {
        const uint8_t* p = c.row(row);
        // Padding starts after the last pixel's three bytes: with a width of 5 only byte 15 of 16
        // is checked, with a width of 4 none.
        for (int32_t i = c.width * 3; i < c.row_bytes; ++i) {
            if (p[i] != c.background) return false;
        }
    }
    return true;
}

// The pixels that differ between two pictures of one size, outside those `chance` leaves to
// chance; the first of them in (fx, fy) and, in `diff`, a picture of where they lie.
size_t differing_pixels(const Picture& got, const Picture& want, const Context* chance,
                        int32_t& fx, int32_t& fy, Picture* diff = nullptr) {
    // The copy gives the diff its size; the loop then overwrites each pixel.
    if (diff) *diff = want;
    size_t differing = 0;
    for (int32_t y = 0; y < got.height; ++y) {
        for (int32_t x = 0; x < got.width; ++x) {
            const size_t i = (size_t(y) * got.width + x) * 3;
            // A pixel left to chance counts as equal, so it is neither counted nor painted
            // magenta.
            const bool same = (chance && chance->left_to_chance(x, y)) ||
                              (got.rgb[i] == want.rgb[i] && got.rgb[i + 1] == want.rgb[i + 1] &&
                               got.rgb[i + 2] == want.rgb[i + 2]);
            if (diff) {
                uint8_t* d = &diff->rgb[i];
                // Equal pixels keep a quarter of the wanted brightness, 200 becoming 50, so the
                // picture stays recognisable behind the marks.
                for (int k = 0; k < 3; ++k) d[k] = same ? uint8_t(want.rgb[i + k] / 4) : 0;
                if (!same) d[0] = d[2] = 255;  // bright magenta on a dimmed picture
            }
            // The scan goes row by row from the top, so the first hit is the topmost, then
            // leftmost. Without a difference fx and fy keep the caller's values.
            if (!same && differing++ == 0) fx = x, fy = y;
        }
    }
    return differing;
}

// Compares the pictures outside the pixels `chance` leaves to chance.
Outcome compare(const std::string& name, const Picture& got, const Picture& want,
                const Context* chance = nullptr) {
    // This must come first, because differing_pixels() uses one index, computed from the width of
    // `got`, for both pictures.
    if (got.width != want.width || got.height != want.height) {
        std::printf("%s: differs in size: got %dx%d want %dx%d\n", name.c_str(), got.width,
                    got.height, want.width, want.height);
        return Outcome::Failed;
    }
    Picture diff;
    int32_t fx = -1, fy = -1;
    const size_t differing = differing_pixels(got, want, chance, fx, fy, &diff);
    if (differing == 0) return Outcome::Passed;
    // At least one pixel differs here, so fx and fy have left their initial -1.
    const size_t i = (size_t(fy) * got.width + fx) * 3;
    std::printf("%s: differs at (%d,%d): got #%02X%02X%02X want #%02X%02X%02X (%zu pixels differ)\n",
                name.c_str(), fx, fy, got.rgb[i], got.rgb[i + 1], got.rgb[i + 2], want.rgb[i],
                want.rgb[i + 1], want.rgb[i + 2], differing);
    // These names are relative to the working directory, not to DIR.
    write_ppm(name + ".actual.ppm", got);
    write_ppm(name + ".expected.ppm", want);
    write_ppm(name + ".diff.ppm", diff);
    return Outcome::Failed;
}

// Looks up every command before anything is drawn, so a case with an unknown one is skipped whole
// instead of stopping halfway. run_commands() depends on this check.
bool supported(const Case& c) {
    for (const Command& cmd : c.commands) {
        if (!find_command(cmd.name)) {
            std::printf("%s: unsupported (%s)\n", c.name.c_str(), cmd.name.c_str());
            return false;
        }
    }
    return true;
}

// Runs the commands; the case line opens the log and "end" closes it, as the recorder wrote them.
void run_commands(Context& ctx, const Case& c, const std::string& line) {
    // A replay checks only the RowBytes word of this line; the other values are merely recorded.
    ctx.log_partly("case", {format("RowBytes=%d", ctx.row_bytes)}, [&] {
        return format("case %s W=%d H=%d RowBytes=%d bg=0x%02X dc_ok=%d dib_ok=%d", c.name.c_str(),
                      c.width, c.height, ctx.row_bytes, c.background, ctx.dc != nullptr,
                      ctx.bitmap != nullptr);
    });
    // Logging the case's own text makes a replay notice when the case was edited after its
    // recording.
    ctx.log("line: " + line);
    // The lookup result is used without a null test, which holds because supported() has already
    // found every name.
    for (const Command& cmd : c.commands) (*find_command(cmd.name))(ctx, cmd.args);
    ctx.log("end");
}

std::string joined_lines(const std::vector<std::string>& lines) {
    std::string s;
    // The last line gets its newline too, so read_lines() returns the same lines from the written
    // file.
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

// The first line where two logs differ, for the report.
std::string first_difference(const std::string& got, const std::string& want) {
    size_t i = 0, line = 1;
    while (i < got.size() && i < want.size() && got[i] == want[i]) line += got[i++] == '\n';
    auto line_at = [&](const std::string& s) {
        // The search for the line's start begins one byte before the difference, since the
        // differing byte may itself be a newline. Everything before i is equal in both logs, so
        // both lines start at the same place.
        const size_t b = s.rfind('\n', i == 0 ? 0 : i - 1);
        const size_t from = b == std::string::npos || i == 0 ? 0 : b + 1;
        return s.substr(from, s.find('\n', from) - from);
    };
    return format("line %zu: got \"%s\" want \"%s\"", line, line_at(got).c_str(),
                  line_at(want).c_str());
}

// Recording and the exact check draw and log in the same way; they part only once the bytes are
// ready, where one writes them and the other compares them.
Outcome record_case(const Case& c, const std::string& line, const std::string& dir, Run run) {
    Context ctx(c, Context::Mode::Record, {});
    try {
        run_commands(ctx, c, line);
    } catch (const Failure& e) {
        std::printf("%s: failed: %s\n", c.name.c_str(), e.what());
        // A case that fails midway returns before any file is written, so an earlier recording of
        // it stays as it was.
        return Outcome::Failed;
    }
    const std::string log = joined_lines(ctx.written());
    const std::string picture = ppm_bytes(picture_of(ctx));
    const std::string base = dir + "/" + c.name;
    if (run == Run::Record) {
        // Binary mode keeps newlines as single bytes on Windows too, which a comparison byte for
        // byte needs.
        std::ofstream(base + ".log", std::ios::binary) << log;
        std::ofstream(base + ".ppm", std::ios::binary) << picture;
        return Outcome::Passed;
    }
    // Equal bytes need no decoding. Otherwise the reference is decoded so that compare() can name
    // the first differing pixel.
    if (picture != read_bytes(base + ".ppm")) {
        Picture want;
        if (!read_ppm(base + ".ppm", want)) {
            std::printf("%s: failed: no picture %s.ppm\n", c.name.c_str(), base.c_str());
            return Outcome::Failed;
        }
        return compare(c.name, picture_of(ctx), want);
    }
    const std::string want = read_bytes(base + ".log");
    if (log != want) {
        std::printf("%s: differs in log: %s\n", c.name.c_str(), first_difference(log, want).c_str());
        return Outcome::Failed;
    }
    std::printf("%s: match\n", c.name.c_str());
    return Outcome::Passed;
}

// The checks run in a fixed order and the first that fails gives the result: reference picture,
// commands, row padding, picture, log. For a picture that is not judged, the log is checked right
// after the padding.
Outcome replay_case(const Case& c, const std::string& line, const std::string& dir) {
    Picture want;
    if (!read_ppm(dir + "/" + c.name + ".ppm", want)) {
        std::printf("%s: failed: no reference picture %s/%s.ppm\n", c.name.c_str(), dir.c_str(),
                    c.name.c_str());
        return Outcome::Failed;
    }
    // Without a .log file the context gets an empty log, and the case is decided by its picture
    // and padding alone.
    Context ctx(c, Context::Mode::Compare, read_lines(dir + "/" + c.name + ".log"));
    try {
        run_commands(ctx, c, line);
    } catch (const Failure& e) {
        std::printf("%s: failed: %s\n", c.name.c_str(), e.what());
        return Outcome::Failed;
    }
    // Printed apart from the result, which stays one line of its own form.
    if (!ctx.rows_left_to_chance.empty()) {
        std::printf("unsettled %s: %zu rows not compared, where the system may fill a curve it "
                    "never traced from stale memory\n",
                    c.name.c_str(), ctx.rows_left_to_chance.size());
    }
    if (!ctx.pixels_left_to_chance.empty()) {
        std::printf("unsettled %s: %zu pixels not compared, where the system's HALFTONE reads "
                    "past the part of its source\n",
                    c.name.c_str(), ctx.pixels_left_to_chance.size());
    }
    int32_t row = 0;
    // picture_of() leaves the padding out, so compare() could not see a stray write there.
    if (!padding_intact(ctx, row)) {
        std::printf("%s: differs: row padding written in row %d\n", c.name.c_str(), row);
        return Outcome::Failed;
    }
    if (!ctx.pixels_not_judged.empty()) {
        // The calls are still held to the recording even though the pixels are not, so a log
        // mismatch fails the case.
        if (!ctx.problems.empty()) {
            std::printf("%s: differs in log: %s (%zu mismatches)\n", c.name.c_str(),
                        ctx.problems.front().c_str(), ctx.problems.size());
            return Outcome::Failed;
        }
        // Reported, not judged: where glyph pixels may differ, so may every pixel after them.
        const Picture got = picture_of(ctx);
        int32_t fx = -1, fy = -1;
        // With unequal sizes the pixels cannot be paired, so all of the drawn picture's pixels are
        // reported as differing.
        const size_t differing = got.width == want.width && got.height == want.height
                                     ? differing_pixels(got, want, nullptr, fx, fy)
                                     : size_t(got.width) * got.height;
        std::printf("%s: log match, picture not judged (%s): %zu pixels differ\n",
                    c.name.c_str(), ctx.pixels_not_judged.c_str(), differing);
        return Outcome::NotCompared;
    }
    // Passing the context lets compare() skip the pixels and rows that the commands left to
    // chance. A wrong picture is reported ahead of any log mismatch.
    const Outcome o = compare(c.name, picture_of(ctx), want, &ctx);
    if (o != Outcome::Passed) return o;
    if (!ctx.problems.empty()) {
        std::printf("%s: differs in log: %s (%zu mismatches)\n", c.name.c_str(),
                    ctx.problems.front().c_str(), ctx.problems.size());
        return Outcome::Failed;
    }
    std::printf("%s: match\n", c.name.c_str());
    return Outcome::Passed;
}

}  // namespace

// Returns 0 when nothing failed, 1 when a case failed or a pattern matched none, and 2 for bad
// usage or an unreadable case file.
int main(int argc, char** argv) {
    Run run = Run::Replay;
    if (argc > 1 && std::string(argv[1]) == "--record") run = Run::Record;
    if (argc > 1 && std::string(argv[1]) == "--exact") run = Run::Exact;
    // Drops the option, so argv[1] is the case file and argv[2] the directory in every mode.
    if (run != Run::Replay) ++argv, --argc;
    if (argc < 3) {
        std::fprintf(stderr, "usage: gdi-replay [--record | --exact] CASES.txt DIR [NAME...]\n");
        return 2;
    }
    const std::vector<std::string> patterns(argv + 3, argv + argc);
    std::vector<bool> pattern_used(patterns.size(), false);
    // The handlers must be registered before the first case, or supported() would turn down every
    // command.
    register_blit_commands();
    register_shape_commands();
    register_text_commands();

    // read_lines() gives an empty list for an unreadable file, which would pass as a run of no
    // cases; the probe tells the two apart.
    std::ifstream probe(argv[1]);
    if (!probe) {
        std::fprintf(stderr, "gdi-replay: cannot read %s\n", argv[1]);
        return 2;
    }
    // The conditional at the end of the loop selects one of these variables itself, not a copy, so
    // the increment lands in the right counter.
    int passed = 0, failed = 0, unsupported = 0, not_compared = 0;
    for (const std::string& line : read_lines(argv[1])) {
        if (line.empty() || line[0] == '#') continue;
        // The name is cut from the raw line, so a malformed case can still be selected by pattern
        // and reported by name, and one that is not wanted is never parsed.
        const std::string name = line.substr(0, line.find_first_of(" \t"));
        bool wanted = patterns.empty();
        for (size_t i = 0; i < patterns.size(); ++i) {
            // The loop goes on after a match, so that every pattern that fits is marked as used.
            if (matches(patterns[i].c_str(), name.c_str())) wanted = pattern_used[i] = true;
        }
        if (!wanted) continue;
        Outcome o;
        // Catches what fails outside the inner handlers: a malformed line, or a context whose DC
        // or bitmap cannot be made. The remaining cases still run.
        try {
            const Case c = parse_case(line);
            o = !supported(c)          ? Outcome::Unsupported
                : run == Run::Replay ? replay_case(c, line, argv[2])
                                     : record_case(c, line, argv[2], run);
        } catch (const Failure& e) {
            std::printf("%s: failed: %s\n", name.c_str(), e.what());
            o = Outcome::Failed;
        }
        (o == Outcome::Passed        ? passed
         : o == Outcome::Failed      ? failed
         : o == Outcome::NotCompared ? not_compared
                                     : unsupported)++;
    }
    // A mistyped name counts as a failure; otherwise a run that selected nothing would look like a
    // success.
    for (size_t i = 0; i < patterns.size(); ++i) {
        if (!pattern_used[i]) {
            std::printf("%s: failed: no case has this name\n", patterns[i].c_str());
            ++failed;
        }
    }
    std::printf("%d passed, %d failed, %d unsupported, %d pictures not judged\n", passed, failed,
                unsupported, not_compared);
    return failed > 0 ? 1 : 0;
}
