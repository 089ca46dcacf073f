// tracks.cpp -- drum patterns, bass lines, arpeggios, pads, melodies and the closing bar.
#include "tracks.h"

#include "instruments.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace assetgen {

// Each non-empty string must be exactly kBarSteps characters long, or barHits stops assetgen when
// that pattern is first played.
const Groove kRockGroove = {
    "X.....x.X.x.....", "....X.......X...", "x.o.x.o.x.o.x.o.", "", "", "....X.....x.XxXx", ""};
const Groove kHalfGroove = {"X.........x.....", "........X.......", "xoxoxoxoxoxoxoxo", "", "",
                            "........X...x.xx", "............xxxx"};
const Groove kTomGroove = {"X.....x...x.....", "........X.......", "x...x...x...x...", "",
                           "...x......x..x..", "........X.......", "........xxxxxxxx"};
const Groove kFourGroove = {"X...x...X...x...",
                            "....X.......X...",
                            "x...x...x...x...",
                            "..x...x...x...x.",
                            "",
                            "....X.......XxXx",
                            ""};
const Groove kBreakGroove = {
    "X..x..x...x..x..", "....X.......X.o.", "xoxoxoxoxoxoxoxo", "", "", "....X..o.XoXXxXx", ""};
const Groove kDriveGroove = {
    "X...X...X...X...", "....X.......X...", "oxoxoxoxoxoxoxox", "", "", "....X...XxXxXXXX", ""};

namespace {

// Used as both the MIDI note and the pitch argument of the tail's boom and bass.
constexpr float kTonic = 33.0f; // A1

// An empty pattern passes the check, and any other length exits with status 1; hits come back at
// absolute steps counted from firstStep.
std::vector<Hit> barHits(const char* pattern, int firstStep) {
    const std::size_t n = std::strlen(pattern);
    if (n != 0 && n != kBarSteps) {
        std::fprintf(stderr, "assetgen: drum pattern \"%s\" is not one bar\n", pattern);
        std::exit(1);
    }
    return parseHits(pattern, firstStep);
}

} // namespace

// A fill swaps only the snare and tom patterns; kick, hats and open hats play as usual. Each
// instrument passes its own second argument to seedOf, so instruments sharing a step get different
// seeds.
void playDrums(Clip& clip, const Groove& g, int bar, bool fill) {
    const int first = bar * kBarSteps;
    for (const Hit& h : barHits(g.kick, first))
        clip.addKick(h.step, h.velocity);
    for (const Hit& h : barHits(fill ? g.fillSnare : g.snare, first))
        clip.place(Track::Drums, snare(h.velocity * 1.6f, Clip::seedOf(h.step, 2)), h.step);
    for (const Hit& h : barHits(g.hat, first))
        clip.place(Track::Drums, hat(h.velocity * 0.22f, false, Clip::seedOf(h.step, 3)), h.step);
    for (const Hit& h : barHits(g.openHat, first))
        clip.place(Track::Drums, hat(h.velocity * 0.16f, true, Clip::seedOf(h.step, 4)), h.step);
    // Toms fall in pitch through a bar: high at its start, low at its end.
    for (const Hit& h : barHits(fill ? g.fillTom : g.tom, first)) {
        // The step is measured from the bar's start: step 0 gives 190 Hz, step 8 gives 126 Hz and
        // step 15 gives 70 Hz.
        const float hz = 190.0f - 8.0f * static_cast<float>(h.step - first);
        clip.place(Track::Drums, tom(h.velocity * 0.6f, hz), h.step);
    }
}

void playBass(Clip& clip, BassLine line, const Chord& c, int bar) {
    struct BassNote {
        int step;
        float steps;
        int offset; // semitones above the root
    };
    std::vector<BassNote> notes;
    switch (line) {
    case BassLine::Eighths:
        for (int s = 0; s < kBarSteps; s += 2)
            notes.push_back({s, 1.7f, s % 4 == 2 ? 12 : 0});
        break;
    case BassLine::Gallop:
        for (int s : {0, 2, 3, 4, 6, 7, 8, 10, 11, 12, 14, 15})
            notes.push_back({s, s % 2 == 0 ? 1.6f : 0.8f, 0});
        break;
    case BassLine::Long:
        notes = std::vector<BassNote>{{0, 9.5f, 0}, {10, 1.7f, 0}, {12, 3.6f, 7}};
        break;
    case BassLine::Sync:
        notes = std::vector<BassNote>{{0, 2.6f, 0}, {3, 2.6f, 0},  {6, 1.7f, 12},
                                      {8, 2.6f, 0}, {11, 2.6f, 0}, {14, 1.7f, 12}};
        break;
    case BassLine::Pulse:
        for (int s = 0; s < kBarSteps; ++s)
            notes.push_back({s, 0.7f, 0});
        break;
    }
    for (const BassNote& n : notes) {
        // Only notes on steps divisible by four get full level; the rest play at 0.8, so in
        // Eighths every octave note is softer.
        const float accent = n.step % 4 == 0 ? 1.0f : 0.8f;
        const Voice v{stepsSeconds(n.steps), static_cast<float>(c.bass + n.offset), 0.65f * accent,
                      0.0f};
        clip.place(Track::Bass, bassVoice(v), bar * kBarSteps + n.step);
    }
}

void playArp(Clip& clip, Arpeggio style, const Chord& c, int bar, float level) {
    if (style == Arpeggio::None)
        return;
    // The chord's three voicing notes, raised one and then two octaves, give six indices for the
    // pattern tables.
    const std::array<int, 6> tones = {c.voicing[0] + 12, c.voicing[1] + 12, c.voicing[2] + 12,
                                      c.voicing[0] + 24, c.voicing[1] + 24, c.voicing[2] + 24};
    // Sixteenths climb and turn; eighths leap across the two octaves.
    static const std::array<int, 8> climb = {0, 1, 2, 3, 4, 5, 4, 3};
    static const std::array<int, 8> leap = {3, 1, 4, 2, 5, 2, 4, 1};
    const bool sixteenths = style == Arpeggio::Sixteenths;
    const int stride = sixteenths ? 1 : 2;
    for (int s = 0, k = 0; s < kBarSteps; s += stride, ++k) {
        // k counts notes, not steps. For Eighths at k = 2, leap[2] = 4 picks tones[4], which is
        // voicing[1] + 24.
        const int tone = tones[static_cast<std::size_t>((sixteenths ? climb : leap)[k % 8])];
        // Each note is held for 0.8 of its spacing, and the fourth field alternates sign from note
        // to note.
        const Voice v{stepsSeconds(0.8f * static_cast<float>(stride)), static_cast<float>(tone),
                      0.3f * level, k % 2 == 0 ? -0.4f : 0.4f};
        clip.place(Track::Pluck, pluckVoice(v), bar * kBarSteps + s);
    }
}

void playPad(Clip& clip, const Chord& c, int bar, float steps) {
    // One pad voice per voicing note, all placed on the bar's downbeat.
    for (int note : c.voicing)
        clip.place(Track::Pad, padVoice({stepsSeconds(steps), static_cast<float>(note), 0.05f, 0}),
                   bar * kBarSteps);
}

void playMelody(Clip& clip, Melodic instrument, const std::string& text, int firstStep,
                int expectedSteps, float level) {
    // The length is checked before any note is placed, so a miscounted text leaves nothing behind
    // before exiting.
    if (stepCount(text) != expectedSteps) {
        std::fprintf(stderr, "assetgen: melody of %d steps, not %d: \"%s\"\n", stepCount(text),
                     expectedSteps, text.c_str());
        std::exit(1);
    }
    for (const ScoreNote& n : parseNotes(text, firstStep)) {
        // Notes are let go a little before the next step, so repeated notes stay distinct.
        const float gate = stepsSeconds(static_cast<float>(n.steps) - 0.3f);
        if (instrument == Melodic::Lead)
            clip.place(Track::Lead, leadVoice({gate, n.pitch, 0.2f * level, 0.1f}), n.step);
        else
            clip.place(Track::Bell, bellVoice({gate, n.pitch, 0.22f * level, -0.15f}), n.step);
    }
}

void playTail(Clip& clip, int bar, Melodic instrument, const std::string& note) {
    const int step = bar * kBarSteps;
    clip.place(Track::Drums, crash(0.25f, Clip::seedOf(step, 5)), step);
    clip.place(Track::Drums, boom(0.5f, kTonic), step);
    clip.place(Track::Bass, bassVoice({stepsSeconds(4), kTonic, 0.65f, 0.0f}), step);
    // The pad is held for only two sixteenths.
    playPad(clip, chord("Am"), bar, 2.0f);
    // The last note must span exactly three steps, or playMelody stops assetgen.
    playMelody(clip, instrument, note, step, 3, 0.9f);
}

} // namespace assetgen
