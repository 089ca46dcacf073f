// ship_sheet.cpp -- ship pixel art and the procedural exhaust of the player's sprite sheet.
#include "ship_sheet.h"

#include "rng.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace assetgen {

namespace {

constexpr int kCell = 32;
constexpr int kColumns = 8;

// The left half of the ship; the right half is its mirror image. Each row is 16 pixels wide,
// the last column touching the centre line. The outline is added around it.
const std::vector<std::string>& shipHalf() {
    static const std::vector<std::string> rows = {
        "................", //  0
        "................", //  1
        "...............W", //  2
        "..............LW", //  3
        ".............MLW", //  4
        ".............MLc", //  5
        "............DMCc", //  6
        "............DMCC", //  7
        ".....D......DMCC", //  8
        ".....W.....YDMBB", //  9
        ".....L....YODMLW", // 10
        ".....M...YOODMLW", // 11
        ".....M..YOooDMLW", // 12
        ".....M.YOooODMLW", // 13
        ".....MYOooOODMLW", // 14
        "....LMOooOOODMLW", // 15
        "....LMooOOOODMLW", // 16
        "....MMOOOOOODMLW", // 17
        "....MMOOOOOoDDMW", // 18
        "....DDooooo.EEEE", // 19
        "............EErr", // 20
    };
    return rows;
}

const std::map<char, Rgba>& palette() {
    static const std::map<char, Rgba> p = {
        {'W', rgb(0xf4f4f4)}, {'L', rgb(0xc2c3c7)}, {'M', rgb(0x94a0b8)}, {'D', rgb(0x5d6a85)},
        {'C', rgb(0x41a6f6)}, {'c', rgb(0xb0f4ff)}, {'B', rgb(0x29366f)}, {'R', rgb(0xe43b44)},
        {'r', rgb(0xa22633)}, {'E', rgb(0x333c57)}, {'O', rgb(0xf77622)}, {'o', rgb(0xc4501a)},
        {'Y', rgb(0xffcd75)},
    };
    return p;
}

constexpr Rgba kOutline = rgb(0x1a1c2c);

// The ship alone in a cell-sized picture, outlined.
Canvas shipPicture() {
    Canvas out(kCell, kCell);
    Mask ink(kCell, kCell);
    const auto& half = shipHalf();
    for (int y = 0; y < static_cast<int>(half.size()); ++y) {
        for (int x = 0; x < kCell / 2; ++x) {
            const char c = half[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            if (c == '.')
                continue;
            auto it = palette().find(c);
            if (it == palette().end()) {
                std::fprintf(stderr, "assetgen: ship art has an unknown colour '%c'\n", c);
                std::exit(1);
            }
            out.set(x, y, it->second);
            out.set(kCell - 1 - x, y, it->second);
            ink.set(x, y);
            ink.set(kCell - 1 - x, y);
        }
    }
    const Mask outlined = ink.dilated();
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x)
            if (outlined.at(x, y) && !ink.at(x, y))
                out.set(x, y, kOutline);
    return out;
}

// Where the exhaust leaves the nozzle: the centre line, just under the nozzle's outline.
constexpr float kNozzleX = 16.0f;
constexpr float kNozzleY = 20.0f;
// As wide as the nozzle, whose inner edge is 4 pixels from the centre line.
constexpr float kJetHalfWidth = 3.6f;
constexpr float kTwoPi = 6.2831853f;

// Heat from 0 (nothing) to 1 (white hot) per pixel of a cell.
using Heat = std::array<std::array<float, kCell>, kCell>;

// Value noise that repeats every `period` lattice rows, so a flame scrolled by it loops.
float loopNoise(float x, float y, int period) {
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0);
    const float fy = y - static_cast<float>(y0);
    auto v = [&](int ix, int iy) { return hash2(ix, ((iy % period) + period) % period, 7u); };
    const float sx = fx * fx * (3 - 2 * fx);
    const float sy = fy * fy * (3 - 2 * fy);
    const float top = v(x0, y0) + (v(x0 + 1, y0) - v(x0, y0)) * sx;
    const float bottom = v(x0, y0 + 1) + (v(x0 + 1, y0 + 1) - v(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

// A tapering jet below the nozzle. `scroll` moves the noise down the jet (flame pixels per
// frame times the frame number); the noise repeats after 16 pixels of scroll.
void addJet(Heat& heat, float length, float halfWidth, float scroll) {
    for (int y = 0; y < kCell; ++y) {
        const float d = static_cast<float>(y) + 0.5f - kNozzleY;
        if (d < 0)
            continue;
        const float t = d / length;
        if (t >= 1.0f)
            continue;
        const float w = halfWidth * (1.0f - std::pow(t, 1.6f)) + 0.5f;
        for (int x = 0; x < kCell; ++x) {
            const float u = std::fabs(static_cast<float>(x) + 0.5f - kNozzleX) / w;
            if (u >= 1.0f)
                continue;
            const float n = loopNoise(static_cast<float>(x) * 0.6f, (d - scroll) * 0.5f, 8);
            const float h =
                1.2f * (1.0f - u * u) * std::pow(1.0f - t, 0.7f) + (n - 0.5f) * 0.5f * t;
            heat[y][x] = std::max(heat[y][x], h);
        }
    }
}

// The round flash of the ignition, centred on the nozzle.
void addFlash(Heat& heat, float radius, float strength) {
    for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - kNozzleX;
            // Centred a little behind the nozzle so that more of it shows past the hull.
            const float dy = (static_cast<float>(y) + 0.5f - kNozzleY - 1.5f) * 0.9f;
            const float r = std::sqrt(dx * dx + dy * dy) / radius;
            if (r < 1.0f)
                heat[y][x] = std::max(heat[y][x], strength * (1.0f - r * r));
        }
    }
}

// The shock ring of the ignition: a band of the given radius and heat around the nozzle, on
// the side away from the ship. With `broken` set it has burst into separate sparks.
void addRing(Heat& heat, float radius, float strength, bool broken) {
    for (int y = 1; y < kCell - 1; ++y) {
        for (int x = 1; x < kCell - 1; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - kNozzleX;
            const float dy = static_cast<float>(y) + 0.5f - kNozzleY;
            const float r = std::sqrt(dx * dx + dy * dy);
            if (dy < -1.5f || r < radius - 1.2f || r > radius)
                continue;
            // Sparks: keep every other eighth of a right angle.
            const int sector = static_cast<int>(std::floor(std::atan2(dy, dx) / (kTwoPi / 32)));
            if (broken && (sector & 1))
                continue;
            heat[y][x] = std::max(heat[y][x], strength);
        }
    }
}

Canvas colourise(const Heat& heat) {
    struct Band {
        float above;
        Rgba colour;
    };
    static const Band bands[] = {
        {0.80f, rgb(0xfffbe6)}, {0.62f, rgb(0xffcd75)}, {0.44f, rgb(0xf77622)},
        {0.27f, rgb(0xe43b44)}, {0.14f, rgb(0xa22633)},
    };
    Canvas out(kCell, kCell);
    for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x)
            for (const Band& b : bands)
                if (heat[y][x] > b.above) {
                    out.set(x, y, b.colour);
                    break;
                }
    return out;
}

// Cells 33 to 39: step 1 to 7 of the ignition. A flash swells at the nozzle and dies down
// while the jet grows out of it, and a shock ring runs outward and bursts into sparks.
Canvas ignitionCell(int step) {
    struct Step {
        float flashRadius, flashHeat, jetLength, ringRadius, ringHeat;
        bool sparks;
    };
    static const Step steps[] = {
        {2.5f, 1.3f, 0.0f, 0.0f, 0.0f, false}, {4.0f, 1.3f, 0.0f, 0.0f, 0.0f, false},
        {5.5f, 1.2f, 4.0f, 6.5f, 0.7f, false}, {5.0f, 1.0f, 5.5f, 8.5f, 0.55f, false},
        {3.5f, 0.8f, 7.0f, 10.0f, 0.5f, true}, {2.5f, 0.6f, 8.0f, 11.0f, 0.35f, true},
        {0.0f, 0.0f, 9.5f, 12.0f, 0.2f, true},
    };
    const Step& st = steps[step - 1];
    Heat heat{};
    if (st.flashRadius > 0)
        addFlash(heat, st.flashRadius, st.flashHeat);
    if (st.jetLength > 0)
        addJet(heat, st.jetLength, kJetHalfWidth, static_cast<float>(step) * 2.0f);
    if (st.ringRadius > 0)
        addRing(heat, st.ringRadius, st.ringHeat, st.sparks);
    return colourise(heat);
}

// Cells 40 to 47: frame 0 to 7 of the steady flame; frame 8 would equal frame 0.
Canvas flameCell(int frame) {
    Heat heat{};
    const float phase = kTwoPi * static_cast<float>(frame) / 8.0f;
    const float length = 10.5f + 0.8f * std::sin(phase) + 0.4f * std::sin(2 * phase + 1.0f);
    addJet(heat, length, kJetHalfWidth, static_cast<float>(frame) * 2.0f);
    return colourise(heat);
}

void placeCell(Canvas& sheet, const Canvas& cell, int index) {
    sheet.paste(cell, (index % kColumns) * kCell, (index / kColumns) * kCell);
}

} // namespace

Canvas shipSheet() {
    Canvas sheet(kCell * kColumns, kCell * kColumns);
    const Canvas ship = shipPicture();
    placeCell(sheet, ship, 32);
    // The exhaust goes behind the ship, which hides the part of the flash under its hull.
    for (int step = 1; step <= 7; ++step) {
        Canvas cell = ignitionCell(step);
        cell.paste(ship, 0, 0);
        placeCell(sheet, cell, 32 + step);
    }
    for (int frame = 0; frame < 8; ++frame) {
        Canvas cell = flameCell(frame);
        cell.paste(ship, 0, 0);
        placeCell(sheet, cell, 40 + frame);
    }
    return sheet;
}

} // namespace assetgen
