// score.h -- musical time on the 180 bpm grid and the text notation the tracks are written in.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace assetgen {

// 180 beats per minute: a beat is 1/3 s, 14700 frames at 44100 Hz, and the game's music
// period of 16/3 s is exactly four bars of four beats.
inline constexpr int kBeatFrames = 14700;
inline constexpr int kStepFrames = kBeatFrames / 4; // a sixteenth note
inline constexpr int kBarSteps = 16;
inline constexpr int kBarFrames = kBeatFrames * 4;
inline constexpr float kStepSeconds = 1.0f / 12.0f;

struct ScoreNote {
    int step;    // sixteenths from the start of the clip
    int steps;   // held length in sixteenths
    float pitch; // MIDI note number
};

// Hits of a drum, one character per sixteenth: 'X' accented, 'x' normal, 'o' ghost, anything
// else silent.
struct Hit {
    int step;
    float velocity;
};

// MIDI number of a note name such as "a4", "c#5" or "bb3" (69 is "a4").
float noteNumber(const std::string& name);

// Notes written as whitespace-separated tokens, one per sixteenth: a note name starts a note,
// "-" holds the note before it, "." is a rest and "|" (a bar line) is skipped.
std::vector<ScoreNote> parseNotes(const std::string& text, int firstStep);
// The number of sixteenths that such a text spans.
int stepCount(const std::string& text);

std::vector<Hit> parseHits(const std::string& pattern, int firstStep);

struct Chord {
    int bass;                   // root in the bass register
    std::array<int, 3> voicing; // three notes around middle C, voiced to move little
};

// "Am", "C", "Dm", "E", "Em", "F" or "G": the chords of the game's A minor.
const Chord& chord(const std::string& name);

} // namespace assetgen
