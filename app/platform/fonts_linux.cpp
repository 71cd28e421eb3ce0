// Font lookup through fontconfig.
#include "platform/fonts.hpp"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace vorivaver::platform {
namespace {

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

const FcChar8* fc_text(const std::string& text) { return reinterpret_cast<const FcChar8*>(text.c_str()); }

// fontconfig's best font for `wanted`; it finds one whenever the system has any font.
Pattern best_match(FcPattern* wanted) {
    if (!wanted || !FcConfigSubstitute(nullptr, wanted, FcMatchPattern)) return nullptr;
    FcDefaultSubstitute(wanted);
    FcResult result;
    return Pattern(FcFontMatch(nullptr, wanted, &result));
}

// fontconfig substitutes another family for one the system lacks, so a match counts only
// when one of its family names is the one asked for.
bool has_family(const FcPattern* match, const std::string& family) {
    FcChar8* name = nullptr;
    for (int n = 0; FcPatternGetString(match, FC_FAMILY, n, &name) == FcResultMatch; ++n) {
        if (FcStrCmpIgnoreCase(name, fc_text(family)) == 0) return true;
    }
    return false;
}

std::optional<FontFile> font_file(const FcPattern* match) {
    FcChar8* path = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &path) != FcResultMatch) return std::nullopt;
    int index = 0;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    return FontFile{reinterpret_cast<const char*>(path), index};
}

}  // namespace

std::optional<FontFile> find_font(std::string_view family, std::u32string_view) {
    if (!FcInit()) return std::nullopt;

    const std::string family_name(family);
    Pattern wanted(FcPatternCreate());
    if (wanted && FcPatternAddString(wanted.get(), FC_FAMILY, fc_text(family_name))) {
        const Pattern match = best_match(wanted.get());
        if (match && has_family(match.get(), family_name)) return font_file(match.get());
    }

    // The best font for Japanese; on a system without one, the best font it has.
    const Pattern japanese(FcNameParse(reinterpret_cast<const FcChar8*>(":lang=ja")));
    const Pattern match = best_match(japanese.get());
    if (!match) return std::nullopt;
    return font_file(match.get());
}

}  // namespace vorivaver::platform
