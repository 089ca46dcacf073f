// lettering.cpp -- shadow, extrusion, outline, body gradient and bevel of bitmap text.
#include "lettering.h"

#include <algorithm>

namespace assetgen {

namespace {

// The shaded body of upright ink: gradient by row, lit from above.
Canvas body(const Mask& ink, int glyphTop, const LetterStyle& style) {
    // Each ink pixel takes the gradient entry for its row below glyphTop, clamped to the first and
    // last entries. A pixel with no ink above it becomes the highlight; otherwise one with no ink
    // below becomes the shade, so a stroke one pixel tall is all highlight. The gradient must have
    // at least one entry.
    Canvas out(ink.width(), ink.height());
    const int last = static_cast<int>(style.gradient.size()) - 1;
    for (int y = 0; y < ink.height(); ++y) {
        for (int x = 0; x < ink.width(); ++x) {
            if (!ink.at(x, y))
                continue;
            Rgba c = style.gradient[static_cast<std::size_t>(std::clamp(y - glyphTop, 0, last))];
            if (!ink.at(x, y - 1))
                c = style.highlight;
            else if (!ink.at(x, y + 1))
                c = style.shade;
            out.set(x, y, c);
        }
    }
    return out;
}

} // namespace

// Each pixel is blended at most once, by priority: ink, then outline, then extrusion, then shadow.
// With depth 2, for example, the extrusion fills offsets 1 and 2 down-right and the shadow sits at
// offset 3; the outline and ink cover whatever of these falls under them.
void paintLettering(Canvas& canvas, const Mask& ink, int glyphTop, const LetterStyle& style) {
    const Canvas face = body(ink, glyphTop, style);
    const Mask outlined = ink.dilated();
    const Mask shadow = outlined.shifted(style.depth + 1, style.depth + 1);
    std::vector<Mask> extruded;
    for (int k = 1; k <= style.depth; ++k)
        extruded.push_back(outlined.shifted(k, k));
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            if (ink.at(x, y)) {
                canvas.blend(x, y, face.at(x, y));
            } else if (outlined.at(x, y)) {
                canvas.blend(x, y, style.outline);
            } else if (std::any_of(extruded.begin(), extruded.end(),
                                   [&](const Mask& m) { return m.at(x, y); })) {
                canvas.blend(x, y, style.extrusion);
            } else if (shadow.at(x, y)) {
                canvas.blend(x, y, style.shadow);
            }
        }
    }
}

} // namespace assetgen
