// tracks.h -- the tracks of a clip, written bar by bar from chords, patterns and melodies.
#pragma once

#include "clip.h"
#include "score.h"

#include <string>

namespace assetgen {

// A drum pattern: one bar per instrument, a character per sixteenth (see parseHits); an
// empty pattern is silent. The fill replaces snare and toms in the bar before a phrase ends.
struct Groove {
    const char* kick;
    const char* snare;
    const char* hat;
    const char* openHat;
    const char* tom;
    const char* fillSnare;
    const char* fillTom;
};

extern const Groove kRockGroove;  // kick on one and three with pushes, snare on two and four
extern const Groove kHalfGroove;  // half time: the snare on three, hats in sixteenths
extern const Groove kTomGroove;   // toms answer the kick, a tom run as the fill
extern const Groove kFourGroove;  // four on the floor with open hats off the beat
extern const Groove kBreakGroove; // a broken kick with ghost snares
extern const Groove kDriveGroove; // four on the floor under sixteenth hats, a snare-roll fill

enum class BassLine {
    Eighths, // root and octave in eighths
    Gallop,  // an eighth and two sixteenths
    Long,    // held root, a push into the fifth at the end of the bar
    Sync,    // syncopated in dotted eighths with octave jumps
    Pulse,   // the root in every sixteenth
};

enum class Arpeggio { None, Sixteenths, Eighths };

enum class Melodic { Lead, Bell };

void playDrums(Clip& clip, const Groove& groove, int bar, bool fill);
void playBass(Clip& clip, BassLine line, const Chord& chord, int bar);
// level scales the arpeggio's loudness (1 is its place in the mix).
void playArp(Clip& clip, Arpeggio style, const Chord& chord, int bar, float level);
// The chord held from the start of the bar for `steps` sixteenths, then released.
void playPad(Clip& clip, const Chord& chord, int bar, float steps);
// Notes in the notation of parseNotes from firstStep on; a text that does not span
// expectedSteps stops assetgen, which catches a miscounted bar.
void playMelody(Clip& clip, Melodic instrument, const std::string& text, int firstStep,
                int expectedSteps, float level);
// The closing bar of every clip: a crash and a low boom on its downbeat, the tonic chord let
// go at once, and one last note of the melody (three sixteenths) left to its echoes. Nothing
// in it keeps time, so it sits under the downbeat of whatever clip starts with it.
void playTail(Clip& clip, int bar, Melodic instrument, const std::string& note);

} // namespace assetgen
