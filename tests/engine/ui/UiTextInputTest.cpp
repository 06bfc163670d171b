/*
 * Exercises a single-line text field through the same route as real input: taps, text and keys are
 * queued on Input, and EventSystem::Process hands them to whichever field has focus. Focus comes
 * from a click and is lost on Enter, on a click elsewhere or when the object is deactivated, and
 * each of these reports the end of the edit once. The remaining tests cover UTF-8 handling and
 * what is drawn.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextInput.h"

using namespace engine;
using namespace engine::ui;
using uitest::AddElement;

namespace {

class UiTextInputTest : public ::testing::Test {
protected:
    SceneObject root{"Screen"};
    Canvas& canvas = root.AddBehaviour<Canvas>();
    Input input;
    EventSystem events;
    RectTransform& box = AddElement(root, "NameField", {100, 100, 600, 100});
    // The lambda lets one initialiser add two behaviours. Image goes first; the drawing test
    // expects a rect before the text.
    TextInput& field = [this]() -> TextInput& {
        box.object().AddBehaviour<Image>();
        return box.object().AddBehaviour<TextInput>();
    }();
    std::vector<std::string> ended;

    void SetUp() override {
        field.onEndEdit.AddListener([this](const std::string& t) { ended.push_back(t); });
    }
    void Run() { events.Process(input, {&canvas}); }
    void Tap(Vec2 p) {
        input.InjectPointerDown(0, p);
        input.InjectPointerUp(0, p);
        Run();
    }
};

TEST_F(UiTextInputTest, TypingNeedsFocusFromAClick) {
    input.InjectText("ignored");
    Run();
    // The unfocused text is dropped, not kept for later: after the tap the field holds "Pip"
    // alone.
    EXPECT_EQ(field.text(), "");
    Tap({300, 150});
    EXPECT_TRUE(field.isFocused());
    EXPECT_EQ(events.focused(), &field);
    input.InjectText("Pip");
    input.InjectText("\n");  // one line only
    Run();
    EXPECT_EQ(field.text(), "Pip");
}

TEST_F(UiTextInputTest, CharacterLimitCountsCharactersNotBytes) {
    field.characterLimit = 5;
    Tap({300, 150});
    input.InjectText("Zo\xC3\xAB");  // Zoë: 3 characters, 4 bytes
    input.InjectText("12345");
    Run();
    // Input over the limit is cut, not refused whole: 3 characters leave room for "12". The
    // literal is split because a hex escape would otherwise swallow the digits after it.
    EXPECT_EQ(field.text(),
              "Zo\xC3\xAB"
              "12");
    EXPECT_EQ(TextInput::CharacterCount(field.text()), 5);
    input.InjectText("x");
    Run();
    EXPECT_EQ(field.text(),
              "Zo\xC3\xAB"
              "12");
}

TEST_F(UiTextInputTest, BackspaceRemovesWholeCharacters) {
    Tap({300, 150});
    input.InjectText("a\xC3\xAB");
    // Queued text and keys are handled in order, so the key finds both characters and removes the
    // two bytes of the last one.
    input.InjectKey(Key::Backspace, true);
    Run();
    EXPECT_EQ(field.text(), "a");
    input.InjectKey(Key::Backspace, true, true);  // auto-repeat
    input.InjectKey(Key::Backspace, true, true);  // on empty text: nothing
    Run();
    EXPECT_EQ(field.text(), "");
}

TEST_F(UiTextInputTest, EnterOrAClickElsewhereEndsTheEdit) {
    Tap({300, 150});
    input.InjectText("Ada");
    input.InjectKey(Key::Enter, true);
    // Focus must go while the queue is still being handled, as this text arrives in the same
    // Process call.
    input.InjectText("late");  // after Enter, nobody listens
    Run();
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"Ada"}));
    EXPECT_EQ(field.text(), "Ada");

    Tap({300, 150});
    Tap({1500, 900});  // empty space
    EXPECT_FALSE(field.isFocused());
    // The edit ends with a report even though nothing was typed this time.
    EXPECT_EQ(ended.size(), 2u);

    Tap({300, 150});
    box.object().SetActive(false);  // the screen closes while typing
    // No Run is needed: deactivating drops the focus and reports the end immediately.
    EXPECT_EQ(events.focused(), nullptr);
    EXPECT_EQ(ended.size(), 3u);
}

TEST_F(UiTextInputTest, DrawsPlaceholderUntilThereIsText) {
    field.placeholder = "Your name";
    uitest::RecordingPainter painter;
    canvas.Draw(painter);
    // ASSERT stops the test here, because the lines below index calls[1].
    ASSERT_EQ(painter.Kinds(), (std::vector<std::string>{"rect", "text"}));
    EXPECT_EQ(painter.calls[1].text, "Your name");
    EXPECT_FLOAT_EQ(painter.calls[1].color.a, field.placeholderColor.a);
    EXPECT_FLOAT_EQ(painter.calls[1].rect.x, 100 + field.textPadding);
    field.SetText("Bo");
    // The painter only appends, so without clearing, calls[1] would still be the placeholder.
    painter.calls.clear();
    canvas.Draw(painter);
    EXPECT_EQ(painter.calls[1].text, "Bo");
}

}  // namespace
