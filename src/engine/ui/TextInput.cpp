/*
 * Edits a single line of UTF-8 text at its end, by whole characters, and draws it with a caret.
 * Being focused means holding a pointer to the EventSystem that gave the focus; typing and
 * Backspace check it first. Edits raise onValueChanged after the text has changed, while SetText
 * raises nothing.
 */
#include "engine/ui/TextInput.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"

namespace engine::ui {

namespace {
// In UTF-8, bytes of the form 10xxxxxx continue a character and any other byte starts one.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The longest prefix of `s` holding at most `count` whole characters.
std::string_view FirstCharacters(std::string_view s, int count) {
    // Stops at the first byte of the character after the last one wanted, so that one keeps its
    // continuation bytes. For a two-byte letter followed by "a" and a count of 1, it returns both
    // bytes of the letter.
    size_t i = 0;
    int seen = 0;
    while (i < s.size()) {
        if (!IsContinuation(static_cast<unsigned char>(s[i]))) {
            if (seen == count) break;
            ++seen;
        }
        ++i;
    }
    return s.substr(0, i);
}
}  // namespace

int TextInput::CharacterCount(std::string_view utf8) {
    int n = 0;
    for (char c : utf8)
        if (!IsContinuation(static_cast<unsigned char>(c))) ++n;
    return n;
}

void TextInput::SetText(std::string_view value) {
    text_ = characterLimit > 0 ? std::string(FirstCharacters(value, characterLimit)) : std::string(value);
}

void TextInput::InsertText(std::string_view utf8) {
    if (!isFocused() || !interactable) return;
    // One line only: control characters (newlines, tabs) are dropped.
    std::string clean;
    // The cast matters where char is signed: bytes from 0x80 up would be negative and every
    // non-ASCII character would be dropped.
    for (char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) clean += c;
    if (characterLimit > 0) {
        // Input that is too long is cut, not refused: with a limit of 16 and 14 characters
        // present, the first 2 go in.
        int room = characterLimit - CharacterCount(text_);
        if (room <= 0) return;
        clean = std::string(FirstCharacters(clean, room));
    }
    if (clean.empty()) return;
    text_ += clean;
    onValueChanged.Invoke(text_);
}

void TextInput::Backspace() {
    if (!isFocused() || !interactable || text_.empty()) return;
    // Steps back to the byte that starts the last character; stopping at 0 keeps malformed text in
    // range.
    size_t end = text_.size() - 1;
    while (end > 0 && IsContinuation(static_cast<unsigned char>(text_[end]))) --end;
    text_.erase(end);
    onValueChanged.Invoke(text_);
}

void TextInput::GainFocus(EventSystem& owner) { focusOwner_ = &owner; }

void TextInput::LoseFocus() {
    if (!focusOwner_) return;
    // Cleared before the event, so listeners see the field unfocused and a nested call returns
    // without raising onEndEdit twice.
    focusOwner_ = nullptr;
    onEndEdit.Invoke(text_);
}

void TextInput::OnDisable() {
    if (focusOwner_) focusOwner_->ClearFocus();
}

TextInput::~TextInput() {
    if (focusOwner_) focusOwner_->ForgetFocus(this);
}

void TextInput::OnPaint(Painter& painter, const Rect& rect, Color tint) {
    Rect box{rect.x + textPadding, rect.y, std::max(0.0f, rect.w - 2 * textPadding), rect.h};
    TextStyle s = style;
    s.richText = false;  // what the player types is shown as typed
    bool showPlaceholder = text_.empty();
    s.color = (showPlaceholder ? placeholderColor : style.color) * tint;
    const std::string& shown = showPlaceholder ? placeholder : text_;
    // Text wider than the field is drawn smaller so the whole of it stays in view.
    float width = shown.empty() ? 0 : painter.MeasureText(shown, s).x;
    if (width > box.w && width > 0) {
        // Text 250 wide in a box of 200 goes from size 32 to 25.6. It is measured again because
        // the caret needs the real width.
        s.fontSize *= box.w / width;
        width = painter.MeasureText(shown, s).x;
    }
    if (!shown.empty()) painter.DrawText(shown, box, s);
    // Caret after the text (before the placeholder), blinking twice a second.
    if (isFocused() && std::fmod(Time::unscaledTime, 1.0) < 0.5) {
        float x = box.x;
        // A centred text 100 wide in a box 200 wide at x 16 starts at 66: the caret goes by 166
        // after typed text, but by 66 for a placeholder.
        const float after = showPlaceholder ? 0 : width;
        if (s.hAlign == HAlign::Center)
            x = box.x + (box.w - width) / 2 + after;
        else if (s.hAlign == HAlign::Right)
            x = box.x + box.w - width + after;
        else
            x = box.x + after;
        float h = s.fontSize * 1.1f;
        painter.FillRect({x + 2, rect.y + (rect.h - h) / 2, 3, h}, style.color * tint);
    }
}

}  // namespace engine::ui
