// Sound output: decoding, overlapping playback and its release, driver fallback and silence.
#include "named_assets.h"
#include "platform/audio/audio.h"
#include "platform/audio/output_seams.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

using Bytes = std::vector<unsigned char>;

void put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<unsigned char>(v & 0xff));
    b.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
}

void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}

void putTag(Bytes& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}

struct WavSpec {
    int channels = 1;
    int rate = 44100; // Hz
    int bits = 16;
    int frames = 4410;
    int value = 8000;       // every sample, as a signed 16-bit level (scaled for 8 bits)
    unsigned formatTag = 1; // PCM
};

// A canonical RIFF/WAVE file: a 16-byte fmt chunk, then one data chunk of constant samples.
Bytes makeWav(const WavSpec& s) {
    const std::uint32_t bytesPerSample = static_cast<std::uint32_t>(s.bits / 8);
    const std::uint32_t dataBytes =
        static_cast<std::uint32_t>(s.frames * s.channels) * bytesPerSample;
    Bytes b;
    putTag(b, "RIFF");
    put32(b, 36 + dataBytes);
    putTag(b, "WAVE");
    putTag(b, "fmt ");
    put32(b, 16);
    put16(b, s.formatTag);
    put16(b, static_cast<unsigned>(s.channels));
    put32(b, static_cast<std::uint32_t>(s.rate));
    put32(b, static_cast<std::uint32_t>(s.rate * s.channels) * bytesPerSample);
    put16(b, static_cast<unsigned>(s.channels) * bytesPerSample);
    put16(b, static_cast<unsigned>(s.bits));
    putTag(b, "data");
    put32(b, dataBytes);
    for (int i = 0; i < s.frames * s.channels; ++i) {
        if (s.bits == 8)
            b.push_back(static_cast<unsigned char>(128 + s.value / 256));
        else
            put16(b, static_cast<unsigned>(s.value) & 0xffff);
    }
    return b;
}

fw::DataSourceRef wavSource(const Bytes& bytes, const std::string& hint = "../resources/t.wav",
                            int id = -1) {
    return std::make_shared<fw::DataSource>(bytes.data(), bytes.size(), hint, id);
}

fw::SoundSourceRef loadWav(const WavSpec& spec, const std::string& hint = "../resources/t.wav",
                           int id = -1) {
    const Bytes bytes = makeWav(spec);
    return fw::loadSoundSource(wavSource(bytes, hint, id));
}

// Polls `done` for up to `seconds` of real time; the mixer runs on its own clock, and on a busy
// machine it plays well behind it, so the bound is far above what any sound here lasts.
template <class Done> bool waitFor(Done done, double seconds = 30.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Sounds the mixer is playing; the mixer must not be asked once its output is closed.
int mixing() {
    const fw::AudioOutput output = fw::audioOutput();
    const bool open = output == fw::AudioOutput::Device || output == fw::AudioOutput::Fallback;
    return open ? Mix_Playing(-1) : 0;
}

// Holds the output while it lives: the sounds started meanwhile neither advance nor end, so they
// can be counted however slowly this thread runs beside the mixer's. The output must be open.
class HeldOutput {
public:
    HeldOutput() { EXPECT_TRUE(fw::audio_device::holdOutput(true)) << "no output to hold"; }
    ~HeldOutput() { fw::audio_device::holdOutput(false); }
    HeldOutput(const HeldOutput&) = delete;
    HeldOutput& operator=(const HeldOutput&) = delete;
};

// Waits until the mixer has ended every sound and its thread has handed each one over. The mixer
// frees a channel a moment before it reports the end, in the same mix, and holding the output
// waits for the mix under way; so once no channel plays and the hold is taken, every report is in.
bool everySoundEnded() {
    if (!waitFor([] { return mixing() == 0; }))
        return false;
    const HeldOutput held;
    return true;
}

int countOccurrences(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Every test starts with the output closed and a driver of its choosing; the output opens on
// first need, as in the game.
class Audio : public ::testing::Test {
protected:
    void SetUp() override {
        useDriver("dummy");
        fw::setPlaybackObserver(
            [this](const std::string& hint, int id) { played.emplace_back(hint, id); });
    }
    void TearDown() override {
        fw::setPlaybackObserver({});
        fw::audioShutdown();
        fw::audio_device::setFallbackDriver("dummy");
        unsetenv("SDL_DISKAUDIOFILE");
    }
    static void useDriver(const char* driver) {
        fw::audioShutdown();
        setenv("SDL_AUDIODRIVER", driver, 1);
    }

    std::vector<std::pair<std::string, int>> played;
};

TEST_F(Audio, DecodesPcmIntoTheOutputFormatOnFirstLoad) {
    struct Case {
        WavSpec spec;
        double seconds;
    } cases[] = {
        {{1, 44100, 16, 4410}, 0.1},
        {{2, 44100, 16, 8820}, 0.2},
        {{1, 22050, 8, 2205}, 0.1}, // resampled and widened
        {{2, 48000, 16, 4800}, 0.1},
    };
    EXPECT_EQ(fw::audioOutput(), fw::AudioOutput::Closed);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.spec.channels << " ch, " << c.spec.rate << " Hz, "
                                        << c.spec.bits << " bits");
        fw::SoundSourceRef sound = loadWav(c.spec, "../resources/Hit_Hurt1.wav", 160);
        ASSERT_TRUE(sound);
        EXPECT_EQ(fw::audioOutput(), fw::AudioOutput::Device);
        EXPECT_EQ(fw::audioDriverName(), "dummy");
        EXPECT_EQ(sound->pathHint(), "../resources/Hit_Hurt1.wav");
        EXPECT_EQ(sound->id(), 160);
        EXPECT_EQ(sound->sampleRate(), 44100);
        EXPECT_EQ(sound->channels(), 2);
        // Resampling may round the length by a few frames.
        EXPECT_NEAR(sound->durationSeconds(), c.seconds, 4.0 / 44100);
    }
}

// What the game loads: every embedded sound decodes, and the music clips have the lengths the
// music grid is built around.
TEST_F(Audio, EmbeddedSoundsDecode) {
    using namespace assets;
    struct Case {
        fw::AssetName sound;
        double seconds; // 0: any length
    } cases[] = {
        {kHitHurt1Wav, 0},   {kHitHurt2Wav, 0},  {kExplosion1Wav, 0}, {kExplosion2Wav, 0},
        {kExplosion3Wav, 0}, {kBGIntroWav, 4.0}, {kBG1Wav, 6.667},    {kBG2Wav, 6.667},
        {kBG3Wav, 6.667},    {kBG4Wav, 6.667},   {kBG5Wav, 6.667},    {kBG6Wav, 6.667},
        {kBG7Wav, 6.667},    {kBG8Wav, 6.667},
    };
    for (const Case& c : cases) {
        const char* hint = c.sound.pathHint;
        fw::DataSourceRef data = fw::loadEmbeddedResource(c.sound);
        if (data->size() == 0)
            GTEST_SKIP() << hint << " is still an empty placeholder";
        fw::SoundSourceRef sound;
        ASSERT_NO_THROW(sound = fw::loadSoundSource(data)) << hint;
        EXPECT_GT(sound->frames(), 0u) << hint;
        if (c.seconds > 0) {
            EXPECT_NEAR(sound->durationSeconds(), c.seconds, 0.001) << hint;
        }
    }
}

TEST_F(Audio, RejectsWhatIsNotAWavWithAMessageNamingTheSound) {
    const Bytes good = makeWav({});
    Bytes mp3Tagged = makeWav({1, 44100, 16, 100, 0, 0x55});
    Bytes noChannels = makeWav({0, 44100, 16, 0});
    Bytes noData(good.begin(), good.begin() + 36); // header and fmt chunk, no data chunk
    Bytes riffNotWave = good;
    riffNotWave[8] = 'A';
    Bytes cutShort(good.begin(), good.end() - 10);
    Bytes hugeChunk = good;
    hugeChunk[40] = hugeChunk[41] = hugeChunk[42] = hugeChunk[43] = 0xff; // data: 4 GiB
    Bytes oneHertz = makeWav({1, 1, 16, 1000}); // 1000 s, and 44100 times larger at 44.1 kHz
    struct Case {
        const char* what;
        Bytes bytes;
        std::string hint;
        const char* message;
    } cases[] = {
        {"other extension", good, "../resources/x.ogg", "no decoder for extension \"ogg\""},
        {"no extension", good, "../resources/x", "no decoder for extension \"\""},
        {"empty", {}, "../resources/x.wav", "not a RIFF/WAVE file"},
        {"text", Bytes(200, 'x'), "../resources/x.wav", "not a RIFF/WAVE file"},
        {"RIFF of another kind", riffNotWave, "../resources/x.wav", "not a RIFF/WAVE file"},
        {"MP3 inside a WAV", mp3Tagged, "../resources/x.wav", "Cannot decode"},
        {"zero channels", noChannels, "../resources/x.wav", "Cannot decode"},
        {"no data chunk", noData, "../resources/x.wav", "Cannot decode"},
        {"cut short", cutShort, "../resources/x.wav", "chunk \"data\" claims 8820 bytes"},
        {"4 GiB data chunk", hugeChunk, "../resources/x.wav", "claims 4294967295 bytes"},
        {"1 Hz", oneHertz, "../resources/x.wav", "longer than 600 s"},
    };
    for (const Case& c : cases) {
        try {
            fw::loadSoundSource(wavSource(c.bytes, c.hint));
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const fw::AudioLoadExc& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.what << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.hint), std::string::npos)
                << c.what << ": " << e.what();
        }
    }
}

// Broken assets must end in AudioLoadExc or a usable sound, never a crash or a stray read
// (the sanitizer build turns a stray read into a failure).
TEST_F(Audio, CorruptedWavBytesDecodeOrThrow) {
    const Bytes good = makeWav({2, 22050, 16, 300});
    std::mt19937 random(1234);
    int decoded = 0;
    auto tryLoad = [&](const Bytes& bytes) {
        try {
            fw::SoundSourceRef sound = fw::loadSoundSource(wavSource(bytes));
            ++decoded;
            EXPECT_LE(sound->durationSeconds(), 2.0);
        } catch (const fw::AudioLoadExc&) {
        }
    };
    for (std::size_t cut = 0; cut <= good.size(); ++cut)
        tryLoad(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)));
    for (int round = 0; round < 3000; ++round) {
        Bytes bytes = good;
        const int flips = 1 + static_cast<int>(random() % 6);
        for (int f = 0; f < flips; ++f) // mostly the header, where the lengths and format live
            bytes[random() % (random() % 2 ? 48 : bytes.size())] =
                static_cast<unsigned char>(random());
        tryLoad(bytes);
    }
    EXPECT_GT(decoded, 0);
}

TEST_F(Audio, OverlappingPlaysGrowTheChannelsAndAllSound) {
    const int plays = 20; // more than the mixer's 8 channels at start
    // Decoded up front: the output opens on the first decode, and is held before the first play.
    std::vector<fw::SoundSourceRef> sources;
    for (int i = 0; i < plays; ++i)
        sources.push_back(loadWav({1, 44100, 16, 3 * 44100}));
    const HeldOutput held;
    for (fw::SoundSourceRef& source : sources) { // each dropped at once, as a hit does
        fw::playSound(source);
        source.reset();
    }
    EXPECT_EQ(mixing(), plays);
    EXPECT_EQ(fw::audioLivePlaybacks(), plays);
    EXPECT_GE(fw::audioChannelCount(), plays);
    EXPECT_EQ(static_cast<int>(played.size()), plays);
}

TEST_F(Audio, ASoundPlaysToItsEndAfterTheCallerLetsGoAndIsFreedOnTheMainThread) {
    std::weak_ptr<fw::SoundSource> watch;
    {
        fw::SoundSourceRef sound = loadWav({1, 44100, 16, 2205}); // 50 ms
        watch = sound;
        const HeldOutput held;
        fw::playSound(sound);
        sound.reset();
        EXPECT_FALSE(watch.expired()) << "the playback holds its sound";
        EXPECT_EQ(mixing(), 1) << "dropping the caller's handle must not cut the sound";
    }
    ASSERT_TRUE(everySoundEnded());
    // The audio thread only hands the finished sound over; it is freed by the next update.
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(fw::audioLivePlaybacks(), 1);
    fw::audioUpdate();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(fw::audioLivePlaybacks(), 0);
}

TEST_F(Audio, AKeptSourcePlaysOverItselfAndGetsItsReferencesBack) {
    fw::SoundSourceRef clip = loadWav({2, 44100, 16, 4410}, "../resources/BG1.wav", 171);
    {
        const HeldOutput held;
        for (int i = 0; i < 12; ++i) // the music starts the same clip while it still plays
            fw::playSound(clip);
        EXPECT_EQ(mixing(), 12);
        EXPECT_EQ(clip.use_count(), 13);
    }
    ASSERT_TRUE(everySoundEnded());
    fw::audioUpdate();
    EXPECT_EQ(clip.use_count(), 1);
    EXPECT_EQ(fw::audioLivePlaybacks(), 0);
    // Freed channels are used again instead of growing further.
    const int channels = fw::audioChannelCount();
    const HeldOutput held;
    for (int i = 0; i < 12; ++i)
        fw::playSound(clip);
    EXPECT_EQ(fw::audioChannelCount(), channels);
    EXPECT_EQ(mixing(), 12);
}

// Sounds shorter than one mix end on the audio thread while the main thread starts the next
// ones in the same channels; every one must still be released, and only once.
TEST_F(Audio, ShortSoundsEndingWhileOthersStartAreAllReleased) {
    std::vector<std::weak_ptr<fw::SoundSource>> watches;
    for (int i = 0; i < 600; ++i) {
        fw::SoundSourceRef sound = loadWav({1, 44100, 16, 20 + i % 200}); // 0.5 to 5 ms
        watches.push_back(sound);
        fw::playSound(sound);
        if (i % 7 == 0)
            fw::audioUpdate();
        if (i % 3 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    ASSERT_TRUE(everySoundEnded());
    fw::audioUpdate();
    EXPECT_EQ(fw::audioLivePlaybacks(), 0);
    EXPECT_EQ(
        std::count_if(watches.begin(), watches.end(), [](const auto& w) { return !w.expired(); }),
        0);
    EXPECT_EQ(played.size(), watches.size());
}

TEST_F(Audio, ObserverSeesEveryPlayWithItsHintAndId) {
    const std::vector<std::pair<std::string, int>> expected = {
        {"../resources/Hit_Hurt1.wav", 160},
        {"../resources/Explosion2.wav", 163},
        {"../resources/Hit_Hurt1.wav", 160},
        {"made/in/memory.wav", -1},
    };
    for (const auto& e : expected)
        fw::playSound(loadWav({1, 44100, 16, 441}, e.first, e.second));
    fw::playSound(nullptr);
    EXPECT_EQ(played, expected);

    fw::setPlaybackObserver({});
    fw::playSound(loadWav({}));
    EXPECT_EQ(played.size(), expected.size());
}

// "alsa" initialises but has no device here; an unknown name fails already at initialisation.
TEST_F(Audio, AnUnusableDriverGivesWayToDummyWithOneLineOnStderr) {
    for (const char* driver : {"alsa", "no-such-driver"}) {
        SCOPED_TRACE(driver);
        useDriver(driver);
        played.clear();
        testing::internal::CaptureStderr();
        fw::audioInit();
        const HeldOutput held;
        for (int i = 0; i < 3; ++i)
            fw::playSound(loadWav({}, "../resources/Hit_Hurt2.wav", 161));
        fw::audioInit();
        const std::string err = testing::internal::GetCapturedStderr();
        if (fw::audioOutput() == fw::AudioOutput::Device)
            GTEST_SKIP() << driver << " opened a real device on this machine";
        EXPECT_EQ(fw::audioOutput(), fw::AudioOutput::Fallback);
        EXPECT_EQ(fw::audioDriverName(), "dummy");
        EXPECT_EQ(mixing(), 3);
        EXPECT_EQ(played.size(), 3u);
        EXPECT_EQ(countOccurrences(err, "Sound: "), 1) << err;
        EXPECT_NE(err.find(driver), std::string::npos) << err;
    }
}

TEST_F(Audio, WithNoOutputAtAllSoundsStillDecodeAndPlaysAreStillSeen) {
    fw::audio_device::setFallbackDriver("no-such-fallback");
    useDriver("no-such-driver");
    testing::internal::CaptureStderr();
    fw::SoundSourceRef mono = loadWav({1, 44100, 16, 4410}, "../resources/Hit_Hurt1.wav", 160);
    fw::SoundSourceRef stereo = loadWav({2, 22050, 16, 2205}, "../resources/BG1.wav", 171);
    EXPECT_THROW(fw::loadSoundSource(wavSource(Bytes(64, 'x'))), fw::AudioLoadExc);
    EXPECT_THROW(fw::loadSoundSource(wavSource(makeWav({0, 44100, 16, 0}))), fw::AudioLoadExc);
    for (int i = 0; i < 3; ++i) {
        fw::playSound(mono);
        fw::playSound(stereo);
        fw::audioUpdate();
    }
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(fw::audioOutput(), fw::AudioOutput::Silent);
    EXPECT_EQ(fw::audioDriverName(), "");
    // Without an output the samples stay as the file had them.
    EXPECT_EQ(mono->channels(), 1);
    EXPECT_EQ(stereo->channels(), 2);
    EXPECT_NEAR(mono->durationSeconds(), 0.1, 1e-9);
    EXPECT_NEAR(stereo->durationSeconds(), 0.1, 1e-9);
    EXPECT_EQ(played.size(), 6u);
    EXPECT_EQ(fw::audioLivePlaybacks(), 0);
    EXPECT_EQ(mono.use_count(), 1);
    EXPECT_EQ(countOccurrences(err, "Sound: "), 1) << err;
    EXPECT_NE(err.find("without sound"), std::string::npos) << err;
}

// The disk driver writes the real mix, so this sees the samples leave the mixer, and two
// overlapping sounds add up.
TEST_F(Audio, PlayedSoundsReachTheOutputMixedTogether) {
    const std::string path = testing::TempDir() + "vor_audio_disk_" +
                             std::to_string(static_cast<long>(getpid())) + ".raw";
    useDriver("disk");
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    testing::internal::CaptureStderr(); // the disk driver warns that it writes a file
    fw::audioInit();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(fw::audioOutput(), fw::AudioOutput::Device);
    ASSERT_EQ(fw::audioDriverName(), "disk");

    const WavSpec level{1, 44100, 16, 8820, 8000}; // 0.2 s at a constant level
    {
        const fw::SoundSourceRef first = loadWav(level);
        const fw::SoundSourceRef second = loadWav(level);
        const HeldOutput held; // both start in the same mix
        fw::playSound(first);
        fw::playSound(second);
    }
    ASSERT_TRUE(waitFor([] { return mixing() == 0; }));
    fw::audioShutdown(); // closes the file

    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << path;
    const Bytes raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    int peak = 0;
    double sum = 0;
    std::size_t unevenFrames = 0;
    for (std::size_t i = 0; i + 3 < raw.size(); i += 4) { // S16LE stereo frames
        const int left = static_cast<std::int16_t>(raw[i] | raw[i + 1] << 8);
        const int right = static_cast<std::int16_t>(raw[i + 2] | raw[i + 3] << 8);
        unevenFrames += left != right ? 1 : 0;
        peak = std::max(peak, std::abs(left));
        sum += std::abs(left);
    }
    EXPECT_EQ(unevenFrames, 0u) << "a mono sound plays on both sides";
    EXPECT_NEAR(peak, 16000, 16); // two sounds of 8000, give or take the conversion's rounding
    // Every frame of both reaches the output.
    EXPECT_NEAR(sum, 2.0 * level.frames * level.value, 0.01 * 2 * level.frames * level.value);
}

} // namespace
