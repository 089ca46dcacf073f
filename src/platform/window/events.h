// events.h -- what the window's signals carry.
#pragma once

#include <vector>

namespace fw {

// Key codes: a letter is its lower-case ASCII code, a digit its ASCII code, and the keys below.
enum KeyCode : int {
    KEY_RETURN = 13,
    KEY_ESCAPE = 27,
    KEY_UP = 273,
    KEY_DOWN = 274,
    KEY_RIGHT = 275,
    KEY_LEFT = 276,
    // Keys without an ASCII code and not listed above get codes from here on, so that they never
    // collide with a letter, a digit or an arrow (a keypad 1 is not '1').
    KEY_OTHER_BASE = 1000,
};

class KeyEvent {
public:
    explicit KeyEvent(int code) : code_(code) {}
    int keyCode() const { return code_; }

private:
    int code_;
};

// Mouse positions are window pixels from the upper-left corner.
class MouseEvent {
public:
    MouseEvent(int x, int y, bool left) : x_(x), y_(y), left_(left) {}
    int x() const { return x_; }
    int y() const { return y_; }
    bool isLeft() const { return left_; }

private:
    int x_, y_;
    bool left_;
};

struct Touch {
    long long id; // stays the same while one finger stays down
    float x, y;   // window pixels
};

class TouchEvent {
public:
    explicit TouchEvent(std::vector<Touch> touches) : touches_(std::move(touches)) {}
    const std::vector<Touch>& touches() const { return touches_; }

private:
    std::vector<Touch> touches_;
};

} // namespace fw
