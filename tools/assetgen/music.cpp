// music.cpp -- the score of the intro and the eight loops, and their levelling.
#include "music.h"

#include "clip.h"
#include "instruments.h"
#include "parallel.h"
#include "score.h"
#include "tracks.h"

#include <algorithm>
#include <array>

namespace assetgen {

namespace {

constexpr int kIntroBars = 3;
constexpr int kLoopBars = 5;
// Where every clip's mix peaks once the nine are levelled together: low enough that two
// overlapping clips and the effects of play stay clear of full scale in the game's mixer.
constexpr float kMusicPeak = 0.42f;

struct LoopScore {
    std::array<const char*, 4> chords; // one per bar
    const Groove* groove;
    BassLine bass;
    Arpeggio arp;
    bool pad;
    Melodic instrument;
    const char* melody; // four bars of sixteenths
    const char* tail;   // the closing note on the fifth bar's downbeat
};

const std::array<LoopScore, 8>& loopScores() {
    static const std::array<LoopScore, 8> scores = {{
        // 1: the main theme over a rock beat.
        {{"Am", "F", "C", "G"},
         &kRockGroove,
         BassLine::Eighths,
         Arpeggio::None,
         true,
         Melodic::Lead,
         "a4 - - c5 - - e5 - a5 - - g5 - - e5 - | f5 - - e5 - - c5 - a4 - - c5 - - f5 - | "
         "e5 - - d5 - - c5 - g4 - - c5 - - e5 - | d5 - - - b4 - d5 - g5 - - - f5 - d5 -",
         "a5 - -"},
        // 2: running arpeggios in half time, the lead holding long notes above them.
        {{"Am", "F", "G", "E"},
         &kHalfGroove,
         BassLine::Long,
         Arpeggio::Sixteenths,
         true,
         Melodic::Lead,
         "e5 - - - - - - - c5 - - - d5 - e5 - | f5 - - - - - - - e5 - - - c5 - a4 - | "
         "d5 - - - - - - - b4 - - - g4 - b4 - | g#4 - - - - - - - b4 - - - e5 - - -",
         "a4 - -"},
        // 3: bells over toms, the melody in dotted eighths.
        {{"Am", "C", "G", "F"},
         &kTomGroove,
         BassLine::Sync,
         Arpeggio::None,
         true,
         Melodic::Bell,
         "a5 - - e5 - - c5 - - e5 - - a5 - b5 - | c6 - - g5 - - e5 - - g5 - - c6 - - - | "
         "b5 - - g5 - - d5 - - g5 - - b5 - d6 - | c6 - - a5 - - f5 - - a5 - - c6 - b5 -",
         "a5 - -"},
        // 4: down the scale to the dominant, galloping.
        {{"Am", "G", "F", "E"},
         &kFourGroove,
         BassLine::Gallop,
         Arpeggio::Eighths,
         false,
         Melodic::Lead,
         "a4 - b4 c5 - b4 a4 - e5 - - - d5 c5 b4 - | g4 - a4 b4 - a4 g4 - d5 - - - c5 b4 a4 - | "
         "f4 - g4 a4 - g4 f4 - c5 - - - b4 a4 g4 - | e4 - g#4 b4 - e5 - - g#5 - - - f5 - e5 -",
         "a4 - -"},
        // 5: the theme again, an octave up and pushed off the beat.
        {{"Am", "F", "C", "G"},
         &kBreakGroove,
         BassLine::Eighths,
         Arpeggio::Sixteenths,
         false,
         Melodic::Lead,
         "e5 - a5 - - a5 g5 - a5 - - c6 - b5 a5 - | f5 - a5 - - a5 g5 - a5 - - c6 - a5 f5 - | "
         "g5 - e5 - - e5 d5 - e5 - - g5 - e5 c5 - | d5 - g5 - - g5 f5 - g5 - - b5 - d6 - -",
         "a5 - -"},
        // 6: call and answer, each phrase left hanging for the echo.
        {{"Am", "Dm", "F", "E"},
         &kRockGroove,
         BassLine::Sync,
         Arpeggio::None,
         true,
         Melodic::Lead,
         "a4 c5 e5 - . . . . e5 d5 c5 - b4 - . . | d5 f5 a5 - . . . . a5 g5 f5 - e5 - . . | "
         "c5 f5 a5 - . . . . c6 - a5 - f5 - . . | b4 e5 g#5 - . . . . b5 - g#5 - e5 - d5 -",
         "a4 - -"},
        // 7: a driving riff, the bass pulsing in sixteenths.
        {{"Am", "F", "Dm", "E"},
         &kDriveGroove,
         BassLine::Pulse,
         Arpeggio::None,
         false,
         Melodic::Lead,
         "a4 - . a4 . a4 c5 - . a4 . . g4 - a4 - | f4 - . f4 . f4 a4 - . f4 . . e4 - f4 - | "
         "d4 - . d4 . d4 f4 - . d4 . . c4 - d4 - | e4 - . e4 . e4 g#4 - . b4 . . d5 - e5 -",
         "a4 - -"},
        // 8: bright bells in broken chords over arpeggios.
        {{"Am", "C", "F", "G"},
         &kRockGroove,
         BassLine::Eighths,
         Arpeggio::Eighths,
         true,
         Melodic::Bell,
         "c5 - e5 - a5 - e5 - c6 - b5 - a5 - e5 - | e5 - g5 - c6 - g5 - e6 - d6 - c6 - g5 - | "
         "f5 - a5 - c6 - a5 - f5 - a5 - c6 - d6 - | d6 - - - b5 - - - g5 - - - b5 - d6 -",
         "a5 - -"},
    }};
    return scores;
}

Sound composeLoop(const LoopScore& score) {
    Clip clip(kLoopBars);
    for (int bar = 0; bar < 4; ++bar)
        playDrums(clip, *score.groove, bar, bar == 3);
    for (int bar = 0; bar < 4; ++bar) {
        const Chord& c = chord(score.chords[static_cast<std::size_t>(bar)]);
        playBass(clip, score.bass, c, bar);
        playArp(clip, score.arp, c, bar, 1.0f);
        if (score.pad)
            playPad(clip, c, bar, 15.5f);
    }
    playMelody(clip, score.instrument, score.melody, 0, 4 * kBarSteps, 1.0f);
    playTail(clip, 4, score.instrument, score.tail);
    return clip.mixdown();
}

// Two bars that wind up (the tonic, then the dominant with a snare roll and a riser) and the
// closing bar. The game repeats it every two bars while the players get ready.
Sound composeIntro() {
    Clip clip(kIntroBars);
    const Chord& am = chord("Am");
    const Chord& e = chord("E");
    clip.addKick(0, 1.0f);
    for (const Hit& h : parseHits("X...x...X...x...", kBarSteps))
        clip.addKick(h.step, h.velocity);
    for (const Hit& h : parseHits("x.o.x.o.x.o.x.o.", 0))
        clip.place(Track::Drums, hat(h.velocity * 0.22f, false, Clip::seedOf(h.step, 3)), h.step);
    // The roll tightens from eighths to sixteenths and swells into the closing bar.
    for (const Hit& h : parseHits("x.x.x.x.xxxxxxxx", kBarSteps)) {
        const float swell = 0.35f + 0.65f * static_cast<float>(h.step - kBarSteps) / 15.0f;
        clip.place(Track::Drums, snare(1.4f * swell, Clip::seedOf(h.step, 2)), h.step);
    }
    clip.place(Track::Drums, riser(stepsSeconds(kBarSteps), 0.3f, Clip::seedOf(kBarSteps, 7)),
               kBarSteps);

    playBass(clip, BassLine::Long, am, 0);
    playBass(clip, BassLine::Long, e, 1);
    playPad(clip, am, 0, 15.5f);
    playPad(clip, e, 1, 15.5f);
    playArp(clip, Arpeggio::Sixteenths, am, 0, 0.7f);
    playArp(clip, Arpeggio::Sixteenths, e, 1, 1.0f);
    playMelody(clip, Melodic::Bell, "b4 . . . e5 . . . g#5 . . . b5 . . .", kBarSteps, kBarSteps,
               0.8f);
    playTail(clip, 2, Melodic::Bell, "a5 - -");
    return clip.mixdown();
}

} // namespace

Music composeMusic() {
    Music m;
    const auto& scores = loopScores();
    m.loops.resize(scores.size());
    // Job 0 is the intro, job k the loop k.
    parallelFor(scores.size() + 1, [&](std::size_t job) {
        if (job == 0)
            m.intro = composeIntro();
        else
            m.loops[job - 1] = composeLoop(scores[job - 1]);
    });

    // One gain for all nine keeps their loudness matched as they follow one another.
    float peak = m.intro.peak();
    for (const Sound& s : m.loops)
        peak = std::max(peak, s.peak());
    const float gain = kMusicPeak / peak;
    m.intro.scale(gain);
    m.intro.fadeEdges(0.003f, 0.25f);
    for (Sound& s : m.loops) {
        s.scale(gain);
        s.fadeEdges(0.003f, 0.25f);
    }
    return m;
}

} // namespace assetgen
