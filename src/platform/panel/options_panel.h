// options_panel.h -- the on-screen options panel: a label, separators and check boxes bound to
// bools, drawn in window space on request and toggled by clicks and touches.
#pragma once

#include "platform/math/math_types.h"
#include "platform/text/texture_font.h"
#include "platform/window/events.h"

#include <memory>
#include <string>
#include <vector>

namespace fw {

class AppBasic;

// Fill of a check box whose bool is true; process-wide, white unless the game changes it.
extern ColorA checkedBoxColor;
// Fill of a check box whose bool is false.
extern const ColorA uncheckedBoxColor;

// One row of the panel. The panel lays the rows out top to bottom in the order they were added.
class Control {
public:
    virtual ~Control() = default;

    // The row's height in pixels.
    virtual float height(const TextureFont& font) const = 0;
    // Draws the row with its upper-left corner at (x, y), window pixels, `width` wide.
    virtual void draw(TextureFont& font, float x, float y, float width) = 0;
    // A press (click or touch) at window pixel (x, y); true when it hit this control.
    virtual bool press(float x, float y) {
        (void)x;
        (void)y;
        return false;
    }
};

class LabelControl : public Control {
public:
    explicit LabelControl(std::string text) : text_(std::move(text)) {}
    const std::string& text() const { return text_; }
    float height(const TextureFont& font) const override;
    void draw(TextureFont& font, float x, float y, float width) override;

private:
    std::string text_;
};

class SeparatorControl : public Control {
public:
    float height(const TextureFont& font) const override;
    void draw(TextureFont& font, float x, float y, float width) override;
};

// A check box with its label to the right, bound to a bool that the caller keeps alive as long
// as the control. Creating it stores `defaultValue` into the bool; a null bool throws
// std::invalid_argument.
class BoolVarControl : public Control {
public:
    BoolVarControl(std::string label, bool* var, bool defaultValue = true);
    const std::string& label() const { return label_; }
    bool* var() const { return var_; }
    // The box and its label where the last draw put them, window pixels; a press inside toggles
    // the bool, whether the panel is still being drawn or not. Empty (nothing hits) before the
    // first draw.
    const Rectf& activeArea() const { return activeArea_; }
    float height(const TextureFont& font) const override;
    void draw(TextureFont& font, float x, float y, float width) override;
    bool press(float x, float y) override;

private:
    std::string label_;
    bool* var_;
    Rectf activeArea_;
};

class OptionsPanel {
public:
    // Loads the panel's font (kOptionsFontTtf at 8 points; a missing resource throws
    // ResourceLoadExc) and connects the panel's six handlers to the app window's mouse-down,
    // mouse-up, mouse-drag, touches-began, touches-moved and touches-ended signals. Needs the
    // app's window and its GL context.
    explicit OptionsPanel(AppBasic* app);
    // Disconnects too, so a panel deleted without disconnect() never gets an event.
    ~OptionsPanel();
    OptionsPanel(const OptionsPanel&) = delete;
    OptionsPanel& operator=(const OptionsPanel&) = delete;

    // A panel that is not enabled draws nothing and ignores presses.
    bool enabled = true;

    LabelControl* addLabel(const std::string& text);
    SeparatorControl* addSeparator();
    BoolVarControl* addParam(const std::string& label, bool* var, bool defaultValue = true);
    const std::vector<std::unique_ptr<Control>>& controls() const { return controls_; }

    // Draws the panel in the upper left of the window, in window pixels. Sets its own projection,
    // blending and depth state and puts back what it changed, the matrices included.
    void draw();

    // Breaks the six connections; the handlers below are then reached only by direct calls.
    void disconnect();
    bool isConnected() const;

    // The handlers. A left-button press or a new touch toggles the check box under it; the
    // others have nothing to do for the panel's controls.
    void onMouseDown(const MouseEvent& event);
    void onMouseUp(const MouseEvent& event);
    void onMouseDrag(const MouseEvent& event);
    void onTouchesBegan(const TouchEvent& event);
    void onTouchesMoved(const TouchEvent& event);
    void onTouchesEnded(const TouchEvent& event);

private:
    void press(float x, float y);

    // The six connections, each broken when it goes; defined beside the signals they hold on to.
    struct Connections;

    AppBasic* app_;
    TextureFontRef font_;
    std::vector<std::unique_ptr<Control>> controls_;
    std::unique_ptr<Connections> connections_;
};

} // namespace fw
