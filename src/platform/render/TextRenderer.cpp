#include "platform/render/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/RichText.h"
#include "platform/engine/Text.h"

namespace twinsight {

namespace {
struct Piece {
    std::string text;
    TTF_Font* font;
    TTF_Font* outlineFont;
    SDL_Color color;
    int width;
};
struct Line {
    std::vector<Piece> pieces;
    int width = 0;
    int height = 0;
};
SDL_Color ToSdl(const Color& c) {
    return {c.R8(), c.G8(), c.B8(), c.A8()};
}

// Splits a run into words, spaces and newlines, keeping each.
std::vector<std::string> Tokens(const std::string& s) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == '\n' || c == ' ') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
            out.emplace_back(1, c);
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}
}  // namespace

TextRenderer::~TextRenderer() {
    for (auto& [t, e] : cache_)
        if (e.block.texture) SDL_DestroyTexture(e.block.texture);
}

TextRenderer::Block TextRenderer::Render(const Text& text, float pixelsPerUnit, int boxWidth) {
    const int pixelSize = std::max(1, static_cast<int>(std::lround(text.fontSize * pixelsPerUnit)));
    const int outline =
        text.outline > 0 ? std::max(1, static_cast<int>(std::lround(text.outline * pixelsPerUnit)))
                         : 0;
    Entry& e = cache_[&text];
    e.lastUsed = frame_;
    // Compared field by field: a new Text may reuse the address of a gone one.
    const bool same = e.block.texture && e.revision == text.Revision() &&
                      e.text == text.GetText() && e.font == text.font && e.pixelSize == pixelSize &&
                      e.boxWidth == boxWidth && e.color == text.color &&
                      e.align == static_cast<int>(text.align) && e.wrap == text.wrap &&
                      e.rich == text.richText && e.outline == outline;
    if (same) return e.block;
    if (e.block.texture) SDL_DestroyTexture(e.block.texture);
    e.block = Build(text, pixelSize, boxWidth, outline);
    e.revision = text.Revision();
    e.text = text.GetText();
    e.font = text.font;
    e.pixelSize = pixelSize;
    e.boxWidth = boxWidth;
    e.color = text.color;
    e.align = static_cast<int>(text.align);
    e.wrap = text.wrap;
    e.rich = text.richText;
    e.outline = outline;
    return e.block;
}

TextRenderer::Block TextRenderer::Build(const Text& text, int pixelSize, int boxWidth,
                                        int outline) {
    if (text.GetText().empty()) return {};
    std::vector<RichText::Run> runs;
    if (text.richText)
        runs = RichText::Parse(text.GetText());
    else
        runs.push_back({text.GetText(), std::nullopt, false, 0});

    std::vector<Line> lines(1);
    const float unit = static_cast<float>(pixelSize) / std::max(1.0f, text.fontSize);
    for (const auto& run : runs) {
        const int size =
            run.size > 0 ? std::max(1, static_cast<int>(std::lround(run.size * unit))) : pixelSize;
        TTF_Font* font = fonts_.Get(text.font, size, run.bold, 0);
        if (!font) continue;
        TTF_Font* outlineFont =
            outline > 0 ? fonts_.Get(text.font, size, run.bold, outline) : nullptr;
        const SDL_Color color = ToSdl(
            run.color ? Color{run.color->r, run.color->g, run.color->b, text.color.a} : text.color);
        for (const auto& token : Tokens(run.text)) {
            if (token == "\n") {
                lines.back().height = std::max(lines.back().height, TTF_FontLineSkip(font));
                lines.emplace_back();
                continue;
            }
            int w = 0, h = 0;
            TTF_SizeUTF8(font, token.c_str(), &w, &h);
            Line& line = lines.back();
            if (text.wrap && boxWidth > 0 && line.width > 0 && line.width + w > boxWidth &&
                token != " ") {
                // Spaces at the end of a wrapped line take no room.
                while (!line.pieces.empty() && line.pieces.back().text == " ") {
                    line.width -= line.pieces.back().width;
                    line.pieces.pop_back();
                }
                lines.emplace_back();
            }
            Line& target = lines.back();
            if (token == " " && target.pieces.empty() && lines.size() > 1) continue;
            target.pieces.push_back({token, font, outlineFont, color, w});
            target.width += w;
            target.height = std::max(target.height, TTF_FontLineSkip(font));
        }
    }
    int width = 0, height = 0;
    for (const auto& l : lines) {
        width = std::max(width, l.width);
        height += l.height;
    }
    width += 2 * outline;
    height += 2 * outline;
    if (width <= 0 || height <= 0) return {};
    width = std::min(width, 8192);
    height = std::min(height, 8192);
    SDL_Surface* canvas =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!canvas) return {};
    SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, 0, 0, 0, 0));
    int y = outline;
    for (const auto& l : lines) {
        int x = outline;
        if (text.align == Text::Align::Center) x = (width - l.width) / 2;
        if (text.align == Text::Align::Right) x = width - outline - l.width;
        for (const auto& p : l.pieces) {
            if (p.text != " ") {
                const int baseline = l.height - TTF_FontLineSkip(p.font);
                if (p.outlineFont) {
                    const Color oc = text.outlineColor;
                    SDL_Surface* o =
                        TTF_RenderUTF8_Blended(p.outlineFont, p.text.c_str(), ToSdl(oc));
                    if (o) {
                        SDL_Rect dst{x - outline, y + baseline - outline, o->w, o->h};
                        SDL_BlitSurface(o, nullptr, canvas, &dst);
                        SDL_FreeSurface(o);
                    }
                }
                SDL_Surface* s = TTF_RenderUTF8_Blended(p.font, p.text.c_str(), p.color);
                if (s) {
                    SDL_Rect dst{x, y + baseline, s->w, s->h};
                    SDL_BlitSurface(s, nullptr, canvas, &dst);
                    SDL_FreeSurface(s);
                }
            }
            x += p.width;
        }
        y += l.height;
    }
    Block block;
    block.texture = SDL_CreateTextureFromSurface(renderer_, canvas);
    if (block.texture) SDL_SetTextureBlendMode(block.texture, SDL_BLENDMODE_BLEND);
    block.width = width;
    block.height = height;
    SDL_FreeSurface(canvas);
    return block;
}

void TextRenderer::EndFrame() {
    ++frame_;
    if (frame_ % 60 != 0) return;
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (frame_ - it->second.lastUsed > 120) {
            if (it->second.block.texture) SDL_DestroyTexture(it->second.block.texture);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace twinsight
