// Placeholder until the real generator lands: writes empty files for every generated asset.
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    const char* names[] = {"ready.png", "go.png", "p1_wins.png", "p2_wins.png", "p3_wins.png",
                           "p4_wins.png", "player.png", "title.png", "s0.png", "s1.png", "s2.png",
                           "s3.png", "s4.png", "s5.png", "s6.png", "s7.png", "s8.png", "s9.png",
                           "Hit_Hurt1.wav", "Hit_Hurt2.wav", "Explosion1.wav", "Explosion2.wav",
                           "Explosion3.wav", "BG_intro.wav", "BG1.wav", "BG2.wav", "BG3.wav",
                           "BG4.wav", "BG5.wav", "BG6.wav", "BG7.wav", "BG8.wav"};
    std::string cmd = std::string("mkdir -p '") + argv[1] + "'";
    if (std::system(cmd.c_str()) != 0)
        return 1;
    for (const char* n : names) {
        FILE* f = std::fopen((std::string(argv[1]) + "/" + n).c_str(), "wb");
        if (!f)
            return 1;
        std::fclose(f);
    }
    return 0;
}
