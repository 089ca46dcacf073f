// main.cpp -- assetgen <outdir>: writes every generated picture and sound of the game.
#include "banners.h"
#include "canvas.h"
#include "music.h"
#include "ship_sheet.h"
#include "sound.h"
#include "sound_effects.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Pairs a file name with the generator of its picture, which runs only when the picture is saved.
struct Picture {
    std::string name;
    std::function<assetgen::Canvas()> make;
};

std::vector<Picture> pictures() {
    using namespace assetgen;
    std::vector<Picture> out = {
        {"title.png", titleBanner},
        {"ready.png", readyBanner},
        {"go.png", goBanner},
        {"player.png", shipSheet},
    };
    // Each lambda captures its own p, or d below, by value, so every closure draws its own banner
    // or digit.
    for (int p = 1; p <= 4; ++p)
        out.push_back({"p" + std::to_string(p) + "_wins.png", [p] { return winsBanner(p); }});
    for (int d = 0; d <= 9; ++d)
        out.push_back({"s" + std::to_string(d) + ".png", [d] { return scoreDigit(d); }});
    return out;
}

// Local to this file and unrelated to assetgen::Clip; it pairs a WAV file name with the generator
// of its sound.
struct Clip {
    std::string name;
    std::function<assetgen::Sound()> make;
};

std::vector<Clip> effects() {
    using namespace assetgen;
    return {
        {"Hit_Hurt1.wav", pelletHitsPlayer}, {"Hit_Hurt2.wav", pelletHitsWall},
        {"Explosion1.wav", thrustStarts},    {"Explosion2.wav", shotFired},
        {"Explosion3.wav", playerDies},
    };
}

} // namespace

// Exits with 2 on wrong usage and 1 if the directory or any asset could not be written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: assetgen <outdir>\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "assetgen: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    bool ok = true;
    for (const Picture& p : pictures())
        ok = assetgen::savePng(p.make(), (dir / p.name).string()) && ok;
    for (const Clip& c : effects())
        ok = assetgen::saveWav(c.make(), (dir / c.name).string()) && ok;
    const assetgen::Music music = assetgen::composeMusic();
    ok = assetgen::saveWav(music.intro, (dir / "BG_intro.wav").string()) && ok;
    // The loops are named from BG1.wav upward, in the order composeMusic returns them.
    for (std::size_t i = 0; i < music.loops.size(); ++i) {
        const std::string name = "BG" + std::to_string(i + 1) + ".wav";
        ok = assetgen::saveWav(music.loops[i], (dir / name).string()) && ok;
    }
    return ok ? 0 : 1;
}
