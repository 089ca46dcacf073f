// score.cpp -- note names, the notation parser and the chord table.
#include "score.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

namespace assetgen {

namespace {

// Reports the bad score on stderr and ends the whole run with status 1, so no parser ever hands
// its caller a half-read value.
[[noreturn]] void badScore(const std::string& what) {
    std::fprintf(stderr, "assetgen: bad score: %s\n", what.c_str());
    std::exit(1);
}

} // namespace

float noteNumber(const std::string& name) {
    static const std::map<char, int> semitone = {{'c', 0}, {'d', 2}, {'e', 4}, {'f', 5},
                                                 {'g', 7}, {'a', 9}, {'b', 11}};
    // A name needs at least a letter and an octave digit.
    if (name.size() < 2)
        badScore("note '" + name + "'");
    // The letter is read case-insensitively, so "A4" and "a4" give the same note.
    auto it = semitone.find(static_cast<char>(std::tolower(name[0])));
    if (it == semitone.end())
        badScore("note '" + name + "'");
    int n = it->second;
    std::size_t i = 1;
    if (name[i] == '#') {
        ++n;
        ++i;
    } else if (name[i] == 'b' && i + 1 < name.size()) {
        --n;
        ++i;
    }
    // Exactly one octave digit must end the name, so octaves run from 0 to 9.
    if (i + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[i])))
        badScore("note '" + name + "'");
    const int octave = name[i] - '0';
    // Worked: "a4" gives 12 * 5 + 9 = 69, "c#5" gives 12 * 6 + 1 = 73, and "bb3" gives 12 * 4 + 10
    // = 58.
    return static_cast<float>(12 * (octave + 1) + n);
}

std::vector<ScoreNote> parseNotes(const std::string& text, int firstStep) {
    std::vector<ScoreNote> notes;
    std::istringstream in(text);
    std::string token;
    int step = firstStep;
    // Set by a note and cleared by a rest, so a "-" at the start or just after a "." stops the
    // run.
    bool holding = false;
    while (in >> token) {
        if (token == "|")
            continue;
        if (token == "-") {
            if (!holding)
                badScore("'-' with no note to hold in \"" + text + "\"");
            ++notes.back().steps;
        } else if (token == ".") {
            holding = false;
        } else {
            notes.push_back({step, 1, noteNumber(token)});
            holding = true;
        }
        // Every token but "|" takes one sixteenth. For example, "a4 - . c5" from step 0 gives {0,
        // 2, 69} and {3, 1, 72}.
        ++step;
    }
    return notes;
}

int stepCount(const std::string& text) {
    std::istringstream in(text);
    std::string token;
    int steps = 0;
    // Counts exactly the tokens that parseNotes advances over, so the two agree on a text's
    // length.
    while (in >> token)
        steps += token == "|" ? 0 : 1;
    return steps;
}

std::vector<Hit> parseHits(const std::string& pattern, int firstStep) {
    std::vector<Hit> hits;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // Every character takes a step, silent ones too. So in "X.o" from step 16 the hits fall on
        // step 16 at 1.0 and step 18 at 0.4.
        const float v = c == 'X' ? 1.0f : c == 'x' ? 0.75f : c == 'o' ? 0.4f : 0.0f;
        if (v > 0)
            hits.push_back({firstStep + static_cast<int>(i), v});
    }
    return hits;
}

const Chord& chord(const std::string& name) {
    static const std::map<std::string, Chord> chords = {
        {"Am", {33, {57, 60, 64}}}, {"C", {36, {55, 60, 64}}},  {"Dm", {38, {57, 62, 65}}},
        {"E", {40, {56, 59, 64}}},  {"Em", {40, {55, 59, 64}}}, {"F", {41, {57, 60, 65}}},
        {"G", {43, {55, 59, 62}}},
    };
    auto it = chords.find(name);
    // An unknown chord name stops the run like a bad note does.
    if (it == chords.end())
        badScore("chord '" + name + "'");
    return it->second;
}

} // namespace assetgen
