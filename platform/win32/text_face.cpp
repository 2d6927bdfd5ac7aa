// Fonts: Windows face names to free faces through fontconfig, FreeType faces loaded once per file,
// and the shared strikes with their metrics and rendered glyphs.
#include "platform/win32/text_face.h"
#include "platform/win32/text_paint.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <list>
#include <map>
#include <numbers>
#include <string>
#include <tuple>
#include <utility>

namespace win32::detail {
namespace {

// Largest em size or cell height rendered; larger requests are capped (a glyph this size already
// covers any target the system draws on).
constexpr int64_t kMaxPixels = 1024;
// A strike drops its rendered glyphs when they would take more than this; the cached strikes
// together drop the glyphs of the least recently used ones beyond the second figure.
constexpr size_t kGlyphBudget = size_t{4} << 20;
constexpr size_t kAllGlyphsBudget = size_t{64} << 20;
constexpr size_t kCachedStrikes = 256;
constexpr size_t kCachedMatches = 256;
// Cell height of a font made with height 0.
constexpr int64_t kDefaultCell = 16;
// Horizontal shear of a synthetic italic.
constexpr double kSlant = 0.2;
// Pixels rendered around the visible part of a glyph too large to keep whole: at first, and at
// most.
constexpr int32_t kPartMargin = 16;
constexpr int32_t kMaxPartMargin = 1024;
// What the parts kept for reuse may hold together.
constexpr size_t kPartsBudget = size_t{16} << 20;
constexpr size_t kCachedParts = 256;
// Sub-pixel rendering's colour filter (weights out of 256) over the samples two either side.
constexpr int kFilterReach = 2;
constexpr unsigned kFilter[5] = {0x08, 0x4D, 0x56, 0x4D, 0x08};

// One font file (or one face of a collection), loaded once for the process.
struct FaceFile {
    FT_Face face = nullptr;
    bool bold = false, italic = false, serif = false;
    // The size and transform last set on the face, so repeated loads skip resetting them.
    FT_UInt size_x = 0, size_y = 0;
    FT_Matrix matrix{0x10000, 0, 0, 0x10000};
};

// A fontconfig answer: which file, and what the matched face already provides.
struct Match {
    FaceFile* file = nullptr;
    bool bold = false, italic = false;
};

struct StrikeKey {
    FaceFile* file;
    FT_UInt size_x, size_y;
    bool embolden, slant;
    int32_t escapement;
    Rendering rendering;
    int32_t height, ascent, weight;
    uint8_t italic, underline, strikeout;
    auto tie() const {
        return std::tie(file, size_x, size_y, embolden, slant, escapement, rendering, height,
                        ascent, weight, italic, underline, strikeout);
    }
    bool operator==(const StrikeKey& o) const { return tie() == o.tie(); }
};

class StrikeImpl;
void trim_glyphs(const StrikeImpl* keep);

size_t bytes_of(const GlyphImage& g) {
    return g.coverage.size() + g.spans.size() * sizeof(InkSpan);
}

// A glyph too large to keep whole, rendered over a window around where it showed.
struct Part {
    uint64_t strike = 0;  // serial of the strike; 0 for none
    uint8_t byte = 0;
    RECT window{0, 0, 0, 0};
    int32_t margin = 0;  // the window's reach beyond what was asked for
    GlyphImage image;
};

// Process-wide engine state. Never destroyed: strikes held by font objects of the handle table may
// outlive any static destructor order, and the faces they point to must stay valid.
struct Engine {
    FT_Library library = nullptr;
    std::map<std::pair<std::string, int>, std::unique_ptr<FaceFile>> files;
    std::map<std::tuple<std::string, int, bool>, Match> matches;
    std::vector<std::pair<StrikeKey, std::shared_ptr<StrikeImpl>>> strikes;  // oldest first
    size_t glyph_bytes = 0;  // of every live strike
    std::list<Part> parts;  // most recent first, shared by all strikes
    size_t part_bytes = 0;
    uint64_t strikes_made = 0;

    Engine() {
        if (FT_Init_FreeType(&library) != 0) library = nullptr;
        FcInit();
        // Fontconfig keeps process-wide state of its own; nothing asks it anything during exit.
        std::atexit([] { FcFini(); });
    }
};

Engine& engine() {
    static Engine* e = new Engine;
    return *e;
}

std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Windows faces the system and its callers name, mapped to the DejaVu families every install has.
std::string free_family(const std::string& face) {
    static const std::pair<const char*, const char*> kFaces[] = {
        {"lucida console", "DejaVu Sans Mono"}, {"courier new", "DejaVu Sans Mono"},
        {"courier", "DejaVu Sans Mono"},        {"consolas", "DejaVu Sans Mono"},
        {"fixedsys", "DejaVu Sans Mono"},       {"terminal", "DejaVu Sans Mono"},
        {"system", "DejaVu Sans"},              {"ms sans serif", "DejaVu Sans"},
        {"microsoft sans serif", "DejaVu Sans"}, {"ms shell dlg", "DejaVu Sans"},
        {"ms shell dlg 2", "DejaVu Sans"},      {"arial", "DejaVu Sans"},
        {"tahoma", "DejaVu Sans"},              {"verdana", "DejaVu Sans"},
        {"segoe ui", "DejaVu Sans"},            {"times new roman", "DejaVu Serif"},
        {"times", "DejaVu Serif"},              {"ms serif", "DejaVu Serif"},
        {"georgia", "DejaVu Serif"},
    };
    const std::string key = lower(face);
    for (const auto& [name, family] : kFaces)
        if (key == name) return family;
    return face;
}

FaceFile* load_file(const std::string& path, int index) {
    Engine& e = engine();
    auto found = e.files.find({path, index});
    if (found != e.files.end()) return found->second.get();
    auto file = std::make_unique<FaceFile>();
    if (!e.library || FT_New_Face(e.library, path.c_str(), index, &file->face) != 0) {
        file->face = nullptr;
    } else {
        if (file->face->charmap == nullptr) FT_Select_Charmap(file->face, FT_ENCODING_UNICODE);
        file->bold = (file->face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
        file->italic = (file->face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
        const std::string family = file->face->family_name ? file->face->family_name : "";
        file->serif = lower(family).find("serif") != std::string::npos &&
                      lower(family).find("sans") == std::string::npos;
    }
    FaceFile* raw = file.get();
    e.files.emplace(std::make_pair(path, index), std::move(file));
    return raw;
}

Match match_face(const std::string& face, int32_t weight, bool italic) {
    Engine& e = engine();
    const std::string family = free_family(face);
    const int wanted = FcWeightFromOpenType(std::clamp(weight == 0 ? FW_NORMAL : weight, 1, 1000));
    const auto key = std::make_tuple(family, wanted, italic);
    if (auto found = e.matches.find(key); found != e.matches.end()) return found->second;
    if (e.matches.size() >= kCachedMatches) e.matches.clear();

    Match m;
    FcPattern* pattern = FcPatternCreate();
    if (!family.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, wanted);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
    if (found) {
        FcChar8* path = nullptr;
        int index = 0, got_weight = FC_WEIGHT_REGULAR, got_slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(found, FC_INDEX, 0, &index);
        FcPatternGetInteger(found, FC_WEIGHT, 0, &got_weight);
        FcPatternGetInteger(found, FC_SLANT, 0, &got_slant);
        if (FcPatternGetString(found, FC_FILE, 0, &path) == FcResultMatch && path)
            m.file = load_file(reinterpret_cast<const char*>(path), index);
        m.bold = got_weight >= FC_WEIGHT_DEMIBOLD;
        // Without an italic face fontconfig may answer with the upright one marked oblique and a
        // shear matrix for the renderer to apply; that face is not italic, our own slant is.
        FcMatrix* shear = nullptr;
        const bool synthetic = FcPatternGetMatrix(found, FC_MATRIX, 0, &shear) == FcResultMatch;
        m.italic = got_slant != FC_SLANT_ROMAN && !synthetic;
        FcPatternDestroy(found);
    }
    FcPatternDestroy(pattern);
    if (m.file && !m.file->face) m.file = nullptr;
    e.matches.emplace(key, m);
    return m;
}

int32_t round_div(int64_t num, int64_t den) {
    return int32_t((2 * num + den) / (2 * den));
}

Rendering rendering_of(uint8_t quality) {
    switch (quality) {
        case ANTIALIASED_QUALITY: return Rendering::Grey;
        case CLEARTYPE_QUALITY:
        case CLEARTYPE_NATURAL_QUALITY: return Rendering::Subpixel;
        default: return Rendering::Aliased;
    }
}

class StrikeImpl final : public Strike {
public:
    StrikeImpl(const StrikeKey& key, const StrikeMetrics& metrics)
        : m_key(key), m_metrics(metrics), m_serial(++engine().strikes_made) {
        m_angle = double(key.escapement) * std::numbers::pi / 1800.0;
        if (!key.file) return;
        const double c = std::cos(m_angle), s = std::sin(m_angle);
        const double k = key.slant ? kSlant : 0.0;
        // Rotation after shear, in FreeType's y-up space: counter-clockwise on the screen too.
        m_matrix.xx = FT_Fixed(std::lround(c * 65536.0));
        m_matrix.xy = FT_Fixed(std::lround((c * k - s) * 65536.0));
        m_matrix.yx = FT_Fixed(std::lround(s * 65536.0));
        m_matrix.yy = FT_Fixed(std::lround((s * k + c) * 65536.0));
    }

    const StrikeMetrics& metrics() const override { return m_metrics; }
    uint64_t serial() const override { return m_serial; }
    Rendering rendering() const override { return m_key.rendering; }
    double angle() const override { return m_angle; }

    int32_t advance(uint8_t byte) override {
        if (m_has_advance[byte]) return m_advance[byte];
        int32_t a = m_metrics.ave_width;
        FT_Face face = m_key.file ? m_key.file->face : nullptr;
        if (face) {
            static const FT_Matrix identity{0x10000, 0, 0, 0x10000};
            // Advances are the outline's own, whatever the rendering: hinting for monochrome
            // would move some of them by a pixel.
            if (prepare(identity) && FT_Load_Glyph(face, index_of(byte), FT_LOAD_DEFAULT) == 0) {
                FT_Pos x = face->glyph->advance.x;
                if (m_key.embolden) x += embolden_strength();
                a = int32_t((x + 32) >> 6);
            }
        }
        m_has_advance[byte] = true;
        m_advance[byte] = a;
        return a;
    }

    static bool holds(const RECT& outer, const RECT& inner) {
        return empty(inner) || (inner.left >= outer.left && inner.top >= outer.top &&
                inner.right <= outer.right && inner.bottom <= outer.bottom);
    }

    bool whole_glyphs() const override {
        const int64_t reach = 2 * int64_t(m_metrics.ink_radius);
        return reach * reach <= kWholeGlyphPixels;
    }

    const GlyphImage& glyph(uint8_t byte, const RECT& visible) override {
        if (m_glyphs[byte]) return *m_glyphs[byte];
        const RECT box = box_of(byte);
        if (int64_t(box.right - box.left) * int64_t(box.bottom - box.top) > kWholeGlyphPixels)
            return part(byte, box, visible);
        auto image = std::make_unique<GlyphImage>();
        render(byte, box, *image);
        const size_t bytes = bytes_of(*image) + sizeof(GlyphImage);
        if (m_glyph_bytes + bytes > kGlyphBudget) drop_glyphs();
        m_glyph_bytes += bytes;
        engine().glyph_bytes += bytes;
        m_glyphs[byte] = std::move(image);
        if (engine().glyph_bytes > kAllGlyphsBudget) trim_glyphs(this);
        return *m_glyphs[byte];
    }

    // A glyph too large to keep whole, rendered over where it shows. The passes of one string
    // come at the same glyphs a few pixels apart: a part is rendered with a margin and serves
    // every later request it holds. A glyph asked for outside its part again gets a margin twice
    // as wide, so a run of passes drifting away renders it a few times, not once a pass.
    const GlyphImage& part(uint8_t byte, const RECT& box, const RECT& visible) {
        Engine& e = engine();
        auto& parts = e.parts;
        int32_t m = kPartMargin;
        for (auto it = parts.begin(); it != parts.end(); ++it) {
            if (it->strike != m_serial || it->byte != byte) continue;
            if (holds(it->window, intersect(box, visible))) {
                parts.splice(parts.begin(), parts, it);
                return parts.front().image;
            }
            m = std::min(2 * it->margin, kMaxPartMargin);
            e.part_bytes -= bytes_of(it->image);
            parts.erase(it);
            break;
        }
        Part& c = parts.emplace_front();
        c.strike = m_serial;
        c.byte = byte;
        c.margin = m;
        c.window = intersect(box, RECT{clamp32(int64_t{visible.left} - m),
                                       clamp32(int64_t{visible.top} - m),
                                       clamp32(int64_t{visible.right} + m),
                                       clamp32(int64_t{visible.bottom} + m)});
        render(byte, c.window, c.image);
        e.part_bytes += bytes_of(c.image);
        // The oldest parts go beyond the budget; the newest always stays.
        while (parts.size() > 1 && (e.part_bytes > kPartsBudget || parts.size() > kCachedParts)) {
            e.part_bytes -= bytes_of(parts.back().image);
            parts.pop_back();
        }
        return parts.front().image;
    }

    void drop_glyphs() {
        for (auto& g : m_glyphs) g.reset();
        engine().glyph_bytes -= m_glyph_bytes;
        m_glyph_bytes = 0;
    }

    ~StrikeImpl() override { engine().glyph_bytes -= m_glyph_bytes; }

private:
    FT_UInt index_of(uint8_t byte) const {
        return FT_Get_Char_Index(m_key.file->face, unicode_of(byte));
    }

    FT_Int32 load_flags() const {
        switch (m_key.rendering) {
            case Rendering::Aliased: return FT_LOAD_TARGET_MONO;
            case Rendering::Grey: return FT_LOAD_TARGET_NORMAL;
            case Rendering::Subpixel: return FT_LOAD_TARGET_LCD;
        }
        return FT_LOAD_DEFAULT;
    }

    // The face is shared by every strike of its file: set this strike's size and transform.
    bool prepare(const FT_Matrix& matrix) {
        FaceFile& f = *m_key.file;
        if (f.size_x != m_key.size_x || f.size_y != m_key.size_y) {
            if (FT_Set_Pixel_Sizes(f.face, m_key.size_x, m_key.size_y) != 0) {
                f.size_x = f.size_y = 0;
                return false;
            }
            f.size_x = m_key.size_x;
            f.size_y = m_key.size_y;
        }
        if (std::memcmp(&f.matrix, &matrix, sizeof matrix) != 0) {
            f.matrix = matrix;
            FT_Set_Transform(f.face, &f.matrix, nullptr);
        }
        return true;
    }

    FT_Pos embolden_strength() const {
        FT_Face face = m_key.file->face;
        return FT_MulFix(face->units_per_EM, face->size->metrics.y_scale) / 24;
    }

    // The glyph's outline as this strike draws it, in the face's glyph slot; null if none.
    FT_Outline* outline_of(uint8_t byte) {
        FT_Face face = m_key.file ? m_key.file->face : nullptr;
        if (!face || !prepare(m_matrix)) return nullptr;
        if (FT_Load_Glyph(face, index_of(byte), load_flags()) != 0) return nullptr;
        FT_GlyphSlot slot = face->glyph;
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return nullptr;
        if (m_key.embolden) FT_Outline_Embolden(&slot->outline, embolden_strength());
        return &slot->outline;
    }

    // The pixels the glyph's ink may cover, from the pen position (y down, right and bottom
    // excluded); sub-pixel rendering spreads one pixel further each way.
    RECT box_of(uint8_t byte) {
        if (m_has_box[byte]) return m_box[byte];
        RECT box{0, 0, 0, 0};
        if (FT_Outline* outline = outline_of(byte); outline && outline->n_points > 0) {
            FT_BBox c;
            FT_Outline_Get_CBox(outline, &c);
            const int32_t spread = m_key.rendering == Rendering::Subpixel ? 1 : 0;
            box = RECT{int32_t(c.xMin >> 6) - spread, -int32_t((c.yMax + 63) >> 6),
                       int32_t((c.xMax + 63) >> 6) + spread, -int32_t(c.yMin >> 6)};
        }
        m_has_box[byte] = true;
        m_box[byte] = box;
        return box;
    }

    // Rasterises the part `window` of the glyph's box (from the pen position, y down). Pixels do
    // not depend on the window: the outline only moves by whole pixels.
    void render(uint8_t byte, const RECT& window, GlyphImage& out) {
        out.left = window.left;
        out.top = window.top;
        out.width = std::max(0, window.right - window.left);
        out.height = std::max(0, window.bottom - window.top);
        out.channels = m_key.rendering == Rendering::Subpixel ? 3 : 1;
        out.coverage.clear();
        out.spans.clear();
        if (out.width == 0 || out.height == 0) return;
        FT_Outline* outline = outline_of(byte);
        if (!outline) return;
        FT_Library library = engine().library;
        FT_Bitmap b{};
        b.rows = unsigned(out.height);
        // The window's bottom-left corner goes to the bitmap's origin (the outline's y is up).
        FT_Pos shift_x = -FT_Pos(window.left) * 64;
        if (m_key.rendering == Rendering::Subpixel) {
            // Three samples a pixel, and two more each side for the colour filter to read.
            const FT_Matrix triple{3 * 0x10000, 0, 0, 0x10000};
            FT_Outline_Transform(outline, &triple);
            shift_x = -(FT_Pos(window.left) * 3 - kFilterReach) * 64;
            b.width = unsigned(out.width * 3 + 2 * kFilterReach);
        } else {
            b.width = unsigned(out.width);
        }
        FT_Outline_Translate(outline, shift_x, FT_Pos(window.bottom) * 64);
        const bool mono = m_key.rendering == Rendering::Aliased;
        b.pixel_mode = mono ? FT_PIXEL_MODE_MONO : FT_PIXEL_MODE_GRAY;
        b.num_grays = mono ? 2 : 256;
        b.pitch = mono ? int(b.width + 7) / 8 : int(b.width);
        m_raster.assign(size_t(b.pitch) * b.rows, 0);
        b.buffer = m_raster.data();
        if (FT_Outline_Get_Bitmap(library, outline, &b) != 0) return;

        if (mono) {
            for (int32_t y = 0; y < out.height; ++y) {
                const uint8_t* row = b.buffer + ptrdiff_t(y) * b.pitch;
                auto inked = [&](int32_t i) { return (row[i >> 3] & (0x80 >> (i & 7))) != 0; };
                for (int32_t x = 0; x < out.width;) {
                    if (row[x >> 3] == 0 && (x & 7) == 0) {
                        x += 8;
                        continue;
                    }
                    if (!inked(x)) {
                        ++x;
                        continue;
                    }
                    const int32_t from = x;
                    while (x < out.width && inked(x)) ++x;
                    out.spans.push_back(InkSpan{y, from, x});
                }
            }
            return;
        }
        const int32_t samples = out.width * out.channels;
        out.coverage.assign(size_t(samples) * size_t(out.height), 0);
        for (int32_t y = 0; y < out.height; ++y) {
            const uint8_t* row = b.buffer + ptrdiff_t(y) * b.pitch;
            uint8_t* dst = out.coverage.data() + size_t(y) * size_t(samples);
            if (out.channels == 1) {
                std::memcpy(dst, row, size_t(samples));
                continue;
            }
            for (int32_t i = 0; i < samples; ++i) {
                unsigned sum = 0;
                for (int k = 0; k < 5; ++k) sum += kFilter[k] * row[i + k];
                dst[i] = uint8_t(sum >> 8);
            }
        }
    }

    StrikeKey m_key;
    StrikeMetrics m_metrics;
    uint64_t m_serial;
    double m_angle = 0;
    FT_Matrix m_matrix{0x10000, 0, 0, 0x10000};
    std::array<int32_t, 256> m_advance{};
    std::array<bool, 256> m_has_advance{};
    std::array<RECT, 256> m_box{};
    std::array<bool, 256> m_has_box{};
    std::array<std::unique_ptr<GlyphImage>, 256> m_glyphs;
    size_t m_glyph_bytes = 0;

    std::vector<uint8_t> m_raster;  // the rasteriser's bitmap, reused
};

// Drops the glyphs of the least recently used cached strikes, all but `keep`'s.
void trim_glyphs(const StrikeImpl* keep) {
    Engine& e = engine();
    for (auto& [key, strike] : e.strikes) {
        if (e.glyph_bytes <= kAllGlyphsBudget / 2) break;
        if (strike.get() != keep) strike->drop_glyphs();
    }
}

// The face's vertical metrics in font units, as Windows reads them (the OS/2 "win" values).
struct FaceUnits {
    int64_t em = 2048, ascent = 1638, descent = 410, average = 1024;
    int64_t underline_position = -205, underline_thickness = 100;
    int64_t strikeout_position = 530, strikeout_size = 100;
    int64_t extent = 2048;  // farthest outline point from the origin, any direction
    int64_t box_width = 2048;  // of the bounding box of every glyph
    int64_t first_char = 32;  // lowest character the face maps
    int64_t line_gap = 0;  // what the horizontal header's line spacing adds to the win cell
};

FaceUnits units_of(FT_Face face) {
    FaceUnits u;
    if (!face || face->units_per_EM == 0) return u;
    u.em = face->units_per_EM;
    u.ascent = face->ascender;
    u.descent = -face->descender;
    u.average = u.em / 2;
    u.line_gap = face->height;
    u.underline_position = face->underline_position;
    u.underline_thickness = face->underline_thickness;
    u.strikeout_position = u.ascent / 3;
    u.strikeout_size = u.underline_thickness;
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
        if (os2->usWinAscent + os2->usWinDescent > 0) {
            u.ascent = os2->usWinAscent;
            u.descent = os2->usWinDescent;
        }
        if (os2->xAvgCharWidth > 0) u.average = os2->xAvgCharWidth;
        u.first_char = os2->usFirstCharIndex;
        if (os2->yStrikeoutSize > 0) {
            u.strikeout_position = os2->yStrikeoutPosition;
            u.strikeout_size = os2->yStrikeoutSize;
        }
    }
    if (u.ascent + u.descent <= 0) {
        u.ascent = u.em * 4 / 5;
        u.descent = u.em / 5;
    }
    u.line_gap = std::max<int64_t>(0, u.line_gap - u.ascent - u.descent);
    const FT_BBox& b = face->bbox;
    u.box_width = std::max<int64_t>(1, int64_t(b.xMax) - int64_t(b.xMin));
    u.extent = std::max({std::abs(int64_t(b.xMin)), std::abs(int64_t(b.xMax)),
                         std::abs(int64_t(b.yMin)), std::abs(int64_t(b.yMax)), u.em});
    return u;
}

}  // namespace

uint32_t unicode_of(uint8_t byte) {
    static const uint16_t kHigh[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : byte;
}

Strike& strike_of(FontObject& font) {
    if (font.engine) return static_cast<Strike&>(*font.engine);
    Engine& e = engine();

    const bool want_italic = font.italic != 0;
    const Match m = match_face(font.face, font.weight, want_italic);
    FT_Face face = m.file ? m.file->face : nullptr;
    const FaceUnits u = units_of(face);

    // Heights: negative = character (em) height, positive = cell height, 0 = the default cell.
    // A cell height only chooses the em size: the largest whose cell, scaled as one figure and
    // rounded, is no taller than the height asked (so a quotient just above a half rounds down).
    // Every metric then follows from the em size alone, so the cell reported may differ from the
    // one asked for by a pixel.
    StrikeMetrics metrics;
    int64_t em = 0;
    const int64_t cell_units = u.ascent + u.descent;
    if (font.height < 0) {
        em = std::min<int64_t>(-int64_t(font.height), kMaxPixels);
    } else {
        const int64_t cell = font.height == 0 ? kDefaultCell : std::min<int64_t>(font.height,
                                                                                 kMaxPixels);
        // round_div(cell_units * em, u.em) <= cell
        //   <=>  2 * cell_units * em < u.em * (2 * cell + 1)
        em = std::max<int64_t>(1, (u.em * (2 * cell + 1) - 1) / (2 * cell_units));
    }
    metrics.ascent = round_div(u.ascent * em, u.em);
    metrics.descent = round_div(u.descent * em, u.em);
    metrics.height = metrics.ascent + metrics.descent;
    // The leading is the win ascent and descent scaled to the em size as one figure, less the em
    // size: it need not be the cell height less the em size, which rounds its two parts apart.
    metrics.internal_leading =
        std::max<int32_t>(0, round_div(cell_units * em, u.em) - int32_t(em));
    const int64_t em_x =
        font.width == 0 ? em
                        : std::clamp<int64_t>(round_div(std::abs(int64_t(font.width)) * u.em,
                                                        u.average),
                                              1, kMaxPixels);
    metrics.ave_width = std::max(1, round_div(u.average * em_x, u.em));
    const bool bold_wanted = font.weight >= 600;
    const bool embolden = bold_wanted && !m.bold;
    const int32_t bold_px = embolden ? std::max<int32_t>(1, int32_t(em / 24)) : 0;
    // The widest character is taken to be as wide as the face's bounding box (of every glyph
    // together), not as its largest advance.
    metrics.max_width = std::max(1, round_div(u.box_width * em_x, u.em)) + bold_px;
    metrics.external_leading = round_div(u.line_gap * em, u.em);
    // The range reported starts two below the lowest character the face maps (never below 0); the
    // default and the break characters are the two after that start.
    metrics.first_char = uint8_t(std::clamp<int64_t>(u.first_char - 2, 0, 253));
    metrics.default_char = uint8_t(metrics.first_char + 1);
    metrics.break_char = uint8_t(metrics.first_char + 2);
    metrics.weight = font.weight > 0 ? std::min(font.weight, 1000) : (m.bold ? FW_BOLD : FW_NORMAL);
    // The metrics report each of these styles as 0xFF when it is asked for, whatever non-zero
    // byte the LOGFONT held.
    metrics.italic = font.italic ? 0xFF : 0;
    metrics.underline = font.underline ? 0xFF : 0;
    metrics.strikeout = font.strikeout ? 0xFF : 0;
    const bool fixed = face && FT_IS_FIXED_WIDTH(face);
    const uint8_t family = fixed ? 0x30 : (m.file && m.file->serif ? 0x10 : 0x20);
    metrics.pitch_and_family = uint8_t(family | 0x06 | (fixed ? 0 : 0x01));

    metrics.underline_thickness = std::max(1, round_div(u.underline_thickness * em, u.em));
    metrics.underline_offset =
        std::clamp(round_div(-u.underline_position * em, u.em) - metrics.underline_thickness / 2,
                   1, std::max(1, metrics.descent - metrics.underline_thickness));
    metrics.strikeout_thickness = std::max(1, round_div(u.strikeout_size * em, u.em));
    metrics.strikeout_offset =
        -std::max(1, round_div(u.strikeout_position * em, u.em) +
                         metrics.strikeout_thickness / 2);

    const bool slant = want_italic && !m.italic;
    const double reach = double(u.extent) * double(std::max(em, em_x)) / double(u.em);
    metrics.ink_radius =
        int32_t(std::ceil(reach * (1.0 + (slant ? kSlant : 0.0)) * std::numbers::sqrt2)) +
        bold_px + 2;

    int32_t escapement = font.escapement % 3600;
    if (escapement < 0) escapement += 3600;
    const StrikeKey key{m.file,         FT_UInt(em_x),   FT_UInt(em),       embolden,
                        slant,          escapement,      rendering_of(font.quality),
                        metrics.height, metrics.ascent,  metrics.weight,    metrics.italic,
                        metrics.underline, metrics.strikeout};

    auto& cache = e.strikes;
    auto hit = std::find_if(cache.begin(), cache.end(),
                            [&](const auto& entry) { return entry.first == key; });
    std::shared_ptr<StrikeImpl> strike;
    if (hit != cache.end()) {
        strike = hit->second;
        cache.erase(hit);
    } else {
        strike = std::make_shared<StrikeImpl>(key, metrics);
        if (cache.size() >= kCachedStrikes) cache.erase(cache.begin());
    }
    cache.emplace_back(key, strike);
    font.engine = strike;
    return *strike;
}

}  // namespace win32::detail
