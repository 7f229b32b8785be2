#include "LevelMaker.h"

#include <algorithm>

#include "JpegCodec.h"
#include "LevelData.h"
#include "Salience.h"
#include "SceneComposer.h"

namespace twinsight::studio {

Theme LevelMaker::ThemeFor(const LevelSpec& spec) {
    // Neighbouring levels of a game get different themes.
    int index = spec.game * 7 + spec.round * 3 + spec.level + spec.set * 2;
    if (!spec.themes.empty()) return spec.themes[static_cast<size_t>(index) % spec.themes.size()];
    return static_cast<Theme>(index % kThemeCount);
}

std::optional<LevelFiles> LevelMaker::Make(const LevelSpec& spec) {
    Rng rng =
        Rng::For(spec.seed, {static_cast<uint64_t>(spec.game), static_cast<uint64_t>(spec.set),
                             static_cast<uint64_t>(spec.round), static_cast<uint64_t>(spec.level)});
    LevelFiles files;
    files.theme = ThemeFor(spec);
    for (int attempt = 0; attempt < 60; ++attempt) {
        // A crowded theme that keeps refusing gives way to the roomy meadow,
        // and the changes may get subtler: a level is made whenever possible.
        if (attempt == 20 &&
            (spec.themes.empty() ||
             std::find(spec.themes.begin(), spec.themes.end(), Theme::Meadow) != spec.themes.end()))
            files.theme = Theme::Meadow;
        Scene scene = SceneComposer::Compose(files.theme, spec.dusk, spec.width, spec.height, rng,
                                             spec.without);
        double ease = attempt < 4 ? spec.ease : spec.ease * 0.5;
        auto pair = DifferenceMaker::Make(scene, spec.differences, ease, rng, spec.without);
        if (!pair) continue;
        auto cells = Salience::CellEdges(PixelView::Of(*pair->first));
        // A margin over the checker's floor, which meets the JPEG pictures.
        if (*std::min_element(cells.begin(), cells.end()) < Salience::kMinCellEdges + 0.005 &&
            attempt < 40)
            continue;
        files.first = JpegCodec::Encode(*pair->first, spec.quality);
        files.second = JpegCodec::Encode(*pair->second, spec.quality);
        LevelData data;
        data.id = spec.level;
        data.zones = pair->zones;
        data.theme = ThemeName(files.theme);
        files.data = data.ToText();
        files.changes = pair->changes;
        return files;
    }
    return std::nullopt;
}

}  // namespace twinsight::studio
