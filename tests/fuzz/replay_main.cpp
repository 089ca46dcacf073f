// replay_main.cpp -- runs a fuzz target once over each saved input, for builds without libFuzzer:
// every file named on the command line, and every file of every directory named there.
#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

// A hang is a finding too (libFuzzer stops an input after 10 s); the sanitizer trees run several
// times slower, hence the margin.
constexpr unsigned kSecondsPerInput = 60;
const char* running = "";

void onAlarm(int) {
    const char prefix[] = "replay: input ran over its time and may hang: ";
    ssize_t ignored = write(STDERR_FILENO, prefix, sizeof(prefix) - 1);
    ignored = write(STDERR_FILENO, running, std::strlen(running));
    ignored = write(STDERR_FILENO, "\n", 1);
    (void)ignored;
    std::abort();
}

// Files of the directories in name order, so every run replays in the same order; names that
// start with a dot (.keep) only hold a directory in the repository.
bool collect(const fs::path& path, std::vector<fs::path>* files) {
    std::error_code error;
    if (fs::is_regular_file(path, error)) {
        files->push_back(path);
        return true;
    }
    if (!fs::is_directory(path, error)) {
        std::fprintf(stderr, "replay: no such file or directory: %s\n", path.c_str());
        return false;
    }
    std::vector<fs::path> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(path, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && !name.empty() && name[0] != '.')
            found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    files->insert(files->end(), found.begin(), found.end());
    return !error;
}

// The bytes in a block of exactly their size, so AddressSanitizer sees any read past the end.
bool replay(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "replay: cannot read %s\n", file.c_str());
        return false;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    std::printf("replay: %s (%zu bytes)\n", file.c_str(), bytes.size());
    std::fflush(stdout);
    running = file.c_str();
    alarm(kSecondsPerInput);
    LLVMFuzzerTestOneInput(exact.get(), bytes.size());
    alarm(0);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <input file or directory>...\n", argv[0]);
        return 2;
    }
    std::signal(SIGALRM, onAlarm);
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        if (!collect(argv[i], &files))
            return 2;
    }
    for (const fs::path& file : files) {
        if (!replay(file))
            return 2;
    }
    std::printf("replay: %zu inputs, no failure\n", files.size());
    return 0;
}
