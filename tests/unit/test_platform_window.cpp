// The platform window's full-screen requests: a burst of them costs one switch, to the last state,
// at the next pump. And the key codes its signals carry: letters and digits by where the key sits,
// and no other key passing for an arrow.
#include "platform/window/window.h"
#include "platform/window/window_signals.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string codes(const std::vector<int>& v) {
    std::string s = "{";
    for (int code : v)
        s += (s.size() > 1 ? ", " : "") + std::to_string(code);
    return s + "}";
}

TEST(PlatformWindow, FullScreenFollowsTheLastRequestAtTheNextPump) {
    struct Case {
        std::vector<bool> requests; // made between two pumps, in this order
        bool expected;
    };
    const Case cases[] = {
        {{true}, true},
        {{true, false}, false},
        {{true, false, true}, true},
        // A held key's repeats: an even number of toggles leaves the window as it was.
        {{true, false, true, false, true, false}, false},
        {{}, false},
    };
    fw::Window window(640, 360, "", {0});
    for (const Case& c : cases) {
        std::string sequence;
        for (bool r : c.requests) {
            window.setFullScreen(r);
            sequence += r ? "on " : "off ";
        }
        // Each switch takes SDL a tenth of a second on X11: none may happen before the pump.
        EXPECT_FALSE(window.isFullScreen()) << "switched before the pump: " << sequence;
        window.pumpEvents();
        EXPECT_EQ(window.isFullScreen(), c.expected) << "after requests: " << sequence;
        // Back to windowed for the next case.
        window.setFullScreen(false);
        window.pumpEvents();
        ASSERT_FALSE(window.isFullScreen());
    }
}

// Each key goes in as SDL delivers it: the place on the keyboard (scancode) and the character the
// layout puts there (sym), as a Russian, French, Greek, Dvorak, Croatian or Latvian layout gives
// them. Letters and digits read by their place, the arrows, Return and Escape as themselves, and no
// other key may pass for one of those.
TEST(PlatformWindow, KeysReadByTheirPlaceAndOnlyTheArrowsAsArrows) {
    struct Case {
        const char* what;
        SDL_Scancode place;
        SDL_Keycode symbol;
        int expected;
    };
    const Case cases[] = {
        {"W on Russian", SDL_SCANCODE_W, 0x446, 'w'},
        {"A on Russian", SDL_SCANCODE_A, 0x444, 'a'},
        {"D on Russian", SDL_SCANCODE_D, 0x432, 'd'},
        {"F on Greek", SDL_SCANCODE_F, 0x3c6, 'f'},
        {"G on Greek", SDL_SCANCODE_G, 0x3b3, 'g'},
        {"W on French, giving z", SDL_SCANCODE_W, SDLK_z, 'w'},
        {"Q on French, giving a", SDL_SCANCODE_Q, SDLK_a, 'q'},
        {"1 on French, giving &", SDL_SCANCODE_1, SDLK_AMPERSAND, '1'},
        {"9 on French", SDL_SCANCODE_9, 0xe7, '9'},
        {"0 on French", SDL_SCANCODE_0, 0xe0, '0'},
        {"Z on US", SDL_SCANCODE_Z, SDLK_z, 'z'},
        // A letter in a place that has none on a US keyboard is not a second copy of that letter.
        {"comma on Dvorak, giving w", SDL_SCANCODE_COMMA, SDLK_w,
         fw::KEY_OTHER_BASE + SDL_SCANCODE_COMMA},
        {"comma on US", SDL_SCANCODE_COMMA, SDLK_COMMA, ','},
        {"Up", SDL_SCANCODE_UP, SDLK_UP, fw::KEY_UP},
        {"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, fw::KEY_DOWN},
        {"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, fw::KEY_RIGHT},
        {"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, fw::KEY_LEFT},
        {"Return", SDL_SCANCODE_RETURN, SDLK_RETURN, fw::KEY_RETURN},
        {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, fw::KEY_ESCAPE},
        {"F on US", SDL_SCANCODE_F, SDLK_f, 'f'},
        {"G on US", SDL_SCANCODE_G, SDLK_g, 'g'},
        {"keypad 1", SDL_SCANCODE_KP_1, SDLK_KP_1, fw::KEY_OTHER_BASE + SDL_SCANCODE_KP_1},
        // Characters beyond ASCII, among them the four whose codes are the arrows' (273 to 276):
        // where a layout puts one on a letter or digit the place wins; anywhere else the key is
        // just some key.
        {"d with stroke at ] on Croatian", SDL_SCANCODE_RIGHTBRACKET, 0x111,
         fw::KEY_OTHER_BASE + SDL_SCANCODE_RIGHTBRACKET},
        {"d with stroke at backslash on Northern Sami", SDL_SCANCODE_BACKSLASH, 0x111,
         fw::KEY_OTHER_BASE + SDL_SCANCODE_BACKSLASH},
        {"d with stroke on 0 on Vietnamese", SDL_SCANCODE_0, 0x111, '0'},
        {"E with macron at ;", SDL_SCANCODE_SEMICOLON, 0x112,
         fw::KEY_OTHER_BASE + SDL_SCANCODE_SEMICOLON},
        {"e with macron at apostrophe", SDL_SCANCODE_APOSTROPHE, 0x113,
         fw::KEY_OTHER_BASE + SDL_SCANCODE_APOSTROPHE},
        {"e with macron on W on Latvian", SDL_SCANCODE_W, 0x113, 'w'},
        {"E with breve at backquote", SDL_SCANCODE_GRAVE, 0x114,
         fw::KEY_OTHER_BASE + SDL_SCANCODE_GRAVE},
        {"e with breve at [", SDL_SCANCODE_LEFTBRACKET, 0x115,
         fw::KEY_OTHER_BASE + SDL_SCANCODE_LEFTBRACKET},
        {"s with caron at [ on Croatian", SDL_SCANCODE_LEFTBRACKET, 0x161,
         fw::KEY_OTHER_BASE + SDL_SCANCODE_LEFTBRACKET},
    };
    fw::Window window(640, 360, "", {0});
    std::vector<int> downs, ups;
    window.keyDownSignal().connect([&](fw::KeyEvent e) { downs.push_back(e.keyCode()); });
    window.keyUpSignal().connect([&](fw::KeyEvent e) { ups.push_back(e.keyCode()); });
    for (const Case& c : cases) {
        downs.clear();
        ups.clear();
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
            e.key.keysym.scancode = c.place;
            e.key.keysym.sym = c.symbol;
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        }
        window.pumpEvents();
        const std::vector<int> expected{c.expected};
        EXPECT_TRUE(downs == expected && ups == expected)
            << c.what << " (scancode " << c.place << ", character " << c.symbol
            << "): key down gave " << codes(downs) << ", key up " << codes(ups) << ", expected "
            << c.expected;
    }
}

} // namespace
