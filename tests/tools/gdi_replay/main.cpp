// gdi-replay CASES.txt DIR [NAME...]: replays reference cases (all, or those whose names match one
// of the NAME glob patterns) and compares each picture with DIR/NAME.ppm, and each logged call
// with DIR/NAME.log when it exists.
#include <fnmatch.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/tools/gdi_replay/replay.h"

namespace {

using namespace replay;

enum class Outcome { Passed, Failed, Unsupported, NotCompared };

std::vector<std::string> read_lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream f(path);
    for (std::string line; std::getline(f, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

// Row padding belongs to no pixel: no call may write it.
bool padding_intact(const Context& c, int32_t& row) {
    for (row = 0; row < c.height; ++row) {
        const uint8_t* p = c.bits + ptrdiff_t{row} * c.row_bytes;
        for (int32_t i = c.width * 3; i < c.row_bytes; ++i) {
            if (p[i] != c.background) return false;
        }
    }
    return true;
}

Outcome compare(const std::string& name, const Picture& got, const Picture& want) {
    if (got.width != want.width || got.height != want.height) {
        std::printf("%s: differs in size: got %dx%d want %dx%d\n", name.c_str(), got.width,
                    got.height, want.width, want.height);
        return Outcome::Failed;
    }
    Picture diff = want;
    size_t differing = 0;
    int32_t fx = -1, fy = -1;
    for (int32_t y = 0; y < got.height; ++y) {
        for (int32_t x = 0; x < got.width; ++x) {
            const size_t i = (size_t(y) * got.width + x) * 3;
            const bool same = got.rgb[i] == want.rgb[i] && got.rgb[i + 1] == want.rgb[i + 1] &&
                              got.rgb[i + 2] == want.rgb[i + 2];
            for (int k = 0; k < 3; ++k) diff.rgb[i + k] = same ? uint8_t(want.rgb[i + k] / 4) : 0;
            if (same) continue;
            diff.rgb[i] = 255;  // differing pixels in bright magenta on a dimmed picture
            diff.rgb[i + 2] = 255;
            if (differing++ == 0) fx = x, fy = y;
        }
    }
    if (differing == 0) return Outcome::Passed;
    const size_t i = (size_t(fy) * got.width + fx) * 3;
    std::printf("%s: differs at (%d,%d): got #%02X%02X%02X want #%02X%02X%02X (%zu pixels differ)\n",
                name.c_str(), fx, fy, got.rgb[i], got.rgb[i + 1], got.rgb[i + 2], want.rgb[i],
                want.rgb[i + 1], want.rgb[i + 2], differing);
    write_ppm(name + ".actual.ppm", got);
    write_ppm(name + ".expected.ppm", want);
    write_ppm(name + ".diff.ppm", diff);
    return Outcome::Failed;
}

Outcome run_case(const Case& c, const std::string& dir) {
    for (const Command& cmd : c.commands) {
        if (!find_command(cmd.name)) {
            std::printf("%s: unsupported (%s)\n", c.name.c_str(), cmd.name.c_str());
            return Outcome::Unsupported;
        }
    }
    Picture want;
    if (!read_ppm(dir + "/" + c.name + ".ppm", want)) {
        std::printf("%s: failed: no reference picture %s/%s.ppm\n", c.name.c_str(), dir.c_str(),
                    c.name.c_str());
        return Outcome::Failed;
    }
    Context ctx(c, read_lines(dir + "/" + c.name + ".log"));
    ctx.expect_tokens("case", {format("RowBytes=%d", ctx.row_bytes)});
    try {
        for (const Command& cmd : c.commands) (*find_command(cmd.name))(ctx, cmd.args);
    } catch (const Failure& e) {
        std::printf("%s: failed: %s\n", c.name.c_str(), e.what());
        return Outcome::Failed;
    }
    int32_t row = 0;
    if (!padding_intact(ctx, row)) {
        std::printf("%s: differs: row padding written in row %d\n", c.name.c_str(), row);
        return Outcome::Failed;
    }
    if (!ctx.pixels_not_compared.empty()) {
        if (!ctx.problems.empty()) {
            std::printf("%s: differs in log: %s (%zu mismatches)\n", c.name.c_str(),
                        ctx.problems.front().c_str(), ctx.problems.size());
            return Outcome::Failed;
        }
        std::printf("%s: log match, picture not compared (%s)\n", c.name.c_str(),
                    ctx.pixels_not_compared.c_str());
        return Outcome::NotCompared;
    }
    const Outcome o = compare(c.name, picture_of(ctx), want);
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

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: gdi-replay CASES.txt DIR [NAME...]\n");
        return 2;
    }
    const std::vector<std::string> patterns(argv + 3, argv + argc);
    std::vector<bool> pattern_used(patterns.size(), false);
    register_blit_commands();
    register_shape_commands();
    register_text_commands();

    std::ifstream probe(argv[1]);
    if (!probe) {
        std::fprintf(stderr, "gdi-replay: cannot read %s\n", argv[1]);
        return 2;
    }
    int passed = 0, failed = 0, unsupported = 0, not_compared = 0;
    for (const std::string& line : read_lines(argv[1])) {
        if (line.empty() || line[0] == '#') continue;
        const std::string name = line.substr(0, line.find_first_of(" \t"));
        bool wanted = patterns.empty();
        for (size_t i = 0; i < patterns.size(); ++i) {
            if (fnmatch(patterns[i].c_str(), name.c_str(), 0) == 0) wanted = pattern_used[i] = true;
        }
        if (!wanted) continue;
        Outcome o;
        try {
            o = run_case(parse_case(line), argv[2]);
        } catch (const Failure& e) {
            std::printf("%s: failed: %s\n", name.c_str(), e.what());
            o = Outcome::Failed;
        }
        (o == Outcome::Passed        ? passed
         : o == Outcome::Failed      ? failed
         : o == Outcome::NotCompared ? not_compared
                                     : unsupported)++;
    }
    for (size_t i = 0; i < patterns.size(); ++i) {
        if (!pattern_used[i]) {
            std::printf("%s: failed: no case has this name\n", patterns[i].c_str());
            ++failed;
        }
    }
    std::printf("%d passed, %d failed, %d unsupported, %d pictures not compared\n", passed, failed,
                unsupported, not_compared);
    return failed > 0 ? 1 : 0;
}
