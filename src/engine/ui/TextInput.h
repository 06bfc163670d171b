#pragma once
// A one-line text field. A pointer down on it gives it the focus (the EventSystem keeps track);
// then typed text, Backspace, Enter (ends editing and submits) and Escape (ends editing) reach it. onEndEdit
// is raised whenever the focus leaves. Draws its text, or the placeholder when empty, and a caret
// while focused; put an Image on the same object first for its background.
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class EventSystem;

class TextInput : public Graphic {
public:
    std::string placeholder;
    int characterLimit = 0;  // in characters (UTF-8 code points); 0 = no limit
    bool interactable = true;
    TextStyle style{32, false, Color::White(), HAlign::Left, VAlign::Middle, false, Color::Clear()};
    Color placeholderColor{1, 1, 1, 0.45f};
    float textPadding = 16;  // canvas pixels from the left and right edges

    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;
    // Enter: raised after onEndEdit, with the text as it was when Enter was pressed.
    UiEvent<const std::string&> onSubmit;

    const std::string& text() const { return text_; }
    // Sets the text (cut to the limit) without raising anything.
    void SetText(std::string_view value);

    bool isFocused() const { return focusOwner_ != nullptr; }
    // Typing; these do nothing while not focused.
    void InsertText(std::string_view utf8);
    void Backspace();

    static int CharacterCount(std::string_view utf8);

    void OnDisable() override;
    ~TextInput() override;

protected:
    void OnPaint(Painter& painter, const Rect& rect, Color tint) override;

private:
    friend class EventSystem;
    void GainFocus(EventSystem& owner);
    void LoseFocus();  // raises onEndEdit

    std::string text_;
    EventSystem* focusOwner_ = nullptr;
};

}  // namespace engine::ui
