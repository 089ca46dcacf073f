// options_panel.cpp -- layout, drawing and hit testing of the options panel.
#include "platform/panel/options_panel.h"

#include "named_assets.h"
#include "platform/draw/draw.h"
#include "platform/draw/gl.h"
#include "platform/process/app_basic.h"
#include "platform/process/resources.h"
#include "platform/window/window_signals.h"

#include <stdexcept>

namespace fw {

// Not const, so the game can recolour checked boxes at run time.
ColorA checkedBoxColor(1, 1, 1, 1);
const ColorA uncheckedBoxColor(0.3f, 0.3f, 0.3f, 1);

namespace {

// Layout in window pixels.
constexpr float panelX = 10;
constexpr float panelY = 10;
constexpr float panelWidth = 200;
constexpr float padding = 8;  // between the panel's edge and its rows
constexpr float labelGap = 4; // below a label's text
// The separator's 1-pixel line sits (9 - 1) / 2 = 4 pixels below its row's top.
constexpr float separatorHeight = 9;
constexpr float checkRowHeight = 16;
constexpr float boxSize = 10;
constexpr float boxToLabel = 6; // between a box and its label

const ColorA backgroundColor(0.08f, 0.08f, 0.1f, 0.75f);
const ColorA textColor(1, 1, 1, 1);
const ColorA separatorColor(1, 1, 1, 0.35f);

void setColor(const ColorA& c) {
    glColor4f(c.r, c.g, c.b, c.a);
}

// Immediate-mode quad. Winding is irrelevant because draw disables face culling first.
void fillRect(const Rectf& r, const ColorA& c) {
    setColor(c);
    glBegin(GL_QUADS);
    glVertex2f(r.x1, r.y1);
    glVertex2f(r.x1, r.y2);
    glVertex2f(r.x2, r.y2);
    glVertex2f(r.x2, r.y1);
    glEnd();
}

// One line high, so a label too long for the panel loses its end instead of covering the next row.
void drawText(TextureFont& font, const std::string& text, float x, float y, float width) {
    setColor(textColor);
    // The clip rectangle is one line skip tall, starting at y.
    font.drawStringInRect(text, Rectf(x, y, x + width, y + font.getFont().getLineSkip()));
}

} // namespace

// One text line plus the gap. With a 10-pixel line skip the row is 14 pixels.
float LabelControl::height(const TextureFont& font) const {
    return font.getFont().getLineSkip() + labelGap;
}

void LabelControl::draw(TextureFont& font, float x, float y, float width) {
    drawText(font, text_, x, y, width);
}

float SeparatorControl::height(const TextureFont&) const {
    return separatorHeight;
}

void SeparatorControl::draw(TextureFont&, float x, float y, float width) {
    const float lineY = y + (separatorHeight - 1) / 2;
    fillRect(Rectf(x, lineY, x + width, lineY + 1), separatorColor);
}

BoolVarControl::BoolVarControl(std::string label, bool* var, bool defaultValue)
    : label_(std::move(label)), var_(var) {
    // Throws before the default is written, so a null bool is never dereferenced.
    if (!var_)
        throw std::invalid_argument("The check box \"" + label_ + "\" needs a bool to bind to");
    *var_ = defaultValue;
}

float BoolVarControl::height(const TextureFont&) const {
    return checkRowHeight;
}

void BoolVarControl::draw(TextureFont& font, float x, float y, float width) {
    // The 10-pixel box is centred in the 16-pixel row: boxY = y + 3.
    const float boxY = y + (checkRowHeight - boxSize) / 2;
    fillRect(Rectf(x, boxY, x + boxSize, boxY + boxSize),
             *var_ ? checkedBoxColor : uncheckedBoxColor);
    // Centre the text's line on the box.
    const float textY = y + (checkRowHeight - font.getFont().getLineSkip()) / 2;
    // The label starts 16 pixels right of x. With the panel's 184-pixel content width, the label
    // gets 168.
    const float textX = x + boxSize + boxToLabel;
    drawText(font, label_, textX, textY, x + width - textX);
    // Spans the whole row width, not just the box and text. Presses match wherever this control
    // was last drawn.
    activeArea_ = Rectf(x, y, x + width, y + checkRowHeight);
}

// Half-open test on the last drawn area. The default zero-size rectangle contains no point, so
// nothing toggles before the first draw.
bool BoolVarControl::press(float x, float y) {
    if (!activeArea_.contains(x, y))
        return false;
    *var_ = !*var_;
    return true;
}

struct OptionsPanel::Connections {
    std::vector<boost::signals2::scoped_connection> all;
};

// The window is checked before it is dereferenced. The font is loaded before any handler can fire.
OptionsPanel::OptionsPanel(AppBasic* app)
    : app_(app), connections_(std::make_unique<Connections>()) {
    if (!app_ || !app_->window())
        throw std::invalid_argument("The options panel needs an application with an open window");
    font_ = TextureFont::create(Font(loadEmbeddedResource(assets::kOptionsFontTtf), 8));
    Window& w = *app_->window();
    // Each lambda captures this, so the connections must be broken before the panel goes.
    // Connections holds scoped_connection, which disconnects on destruction.
    connections_->all.emplace_back(
        w.mouseDownSignal().connect([this](MouseEvent e) { onMouseDown(e); }));
    connections_->all.emplace_back(
        w.mouseUpSignal().connect([this](MouseEvent e) { onMouseUp(e); }));
    connections_->all.emplace_back(
        w.mouseDragSignal().connect([this](MouseEvent e) { onMouseDrag(e); }));
    connections_->all.emplace_back(
        w.touchesBeganSignal().connect([this](TouchEvent e) { onTouchesBegan(e); }));
    connections_->all.emplace_back(
        w.touchesMovedSignal().connect([this](TouchEvent e) { onTouchesMoved(e); }));
    connections_->all.emplace_back(
        w.touchesEndedSignal().connect([this](TouchEvent e) { onTouchesEnded(e); }));
}

OptionsPanel::~OptionsPanel() {
    disconnect();
}

LabelControl* OptionsPanel::addLabel(const std::string& text) {
    controls_.push_back(std::make_unique<LabelControl>(text));
    // The static_cast is exact because the element was just pushed with this type. The pointer
    // survives vector growth since only unique_ptrs move.
    return static_cast<LabelControl*>(controls_.back().get());
}

SeparatorControl* OptionsPanel::addSeparator() {
    controls_.push_back(std::make_unique<SeparatorControl>());
    return static_cast<SeparatorControl*>(controls_.back().get());
}

BoolVarControl* OptionsPanel::addParam(const std::string& label, bool* var, bool defaultValue) {
    controls_.push_back(std::make_unique<BoolVarControl>(label, var, defaultValue));
    return static_cast<BoolVarControl*>(controls_.back().get());
}

void OptionsPanel::draw() {
    if (!enabled)
        return;
    // Saves every attribute group changed below; glPopAttrib restores them at the end.
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT | GL_POLYGON_BIT |
                 GL_DEPTH_BUFFER_BIT | GL_TRANSFORM_BIT);
    pushBothMatrices();
    setWindowProjection(app_->windowWidth(), app_->windowHeight());
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // First pass sums row heights to size the background. A 14-pixel label, a separator and two
    // check boxes give 14 + 9 + 32 = 55, so the background is 71 pixels tall with padding.
    float contentHeight = 0;
    for (const auto& c : controls_)
        contentHeight += c->height(*font_);
    fillRect(Rectf(panelX, panelY, panelX + panelWidth, panelY + 2 * padding + contentHeight),
             backgroundColor);
    const float x = panelX + padding;
    const float width = panelWidth - 2 * padding;
    float y = panelY + padding;
    // Second pass places each row at the running y, in insertion order.
    for (const auto& c : controls_) {
        c->draw(*font_, x, y, width);
        y += c->height(*font_);
    }

    popBothMatrices();
    glPopAttrib();
}

void OptionsPanel::disconnect() {
    for (auto& c : connections_->all)
        c.disconnect();
}

bool OptionsPanel::isConnected() const {
    for (const auto& c : connections_->all)
        if (c.connected())
            return true;
    return false;
}

void OptionsPanel::press(float x, float y) {
    if (!enabled)
        return;
    // Stops at the first control that reports a hit, so one press toggles at most one box.
    for (const auto& c : controls_)
        if (c->press(x, y))
            return;
}

void OptionsPanel::onMouseDown(const MouseEvent& event) {
    if (event.isLeft())
        press(static_cast<float>(event.x()), static_cast<float>(event.y()));
}

// Intentionally empty: only the press toggles.
void OptionsPanel::onMouseUp(const MouseEvent&) {}
void OptionsPanel::onMouseDrag(const MouseEvent&) {}

void OptionsPanel::onTouchesBegan(const TouchEvent& event) {
    // Each touch presses on its own. Two new touches on the same box toggle it twice, leaving it
    // unchanged.
    for (const Touch& t : event.touches())
        press(t.x, t.y);
}

void OptionsPanel::onTouchesMoved(const TouchEvent&) {}
void OptionsPanel::onTouchesEnded(const TouchEvent&) {}

} // namespace fw
