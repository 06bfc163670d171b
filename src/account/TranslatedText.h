#pragma once
// A label that keeps its translation list and sets itself again whenever the language changes,
// for texts a screen sets once when it is built (titles, captions, button labels). A label filled
// from a view later must not carry one: its list would come back at the next language change.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace engine::ui {
class Text;
}

class TranslatedText : public engine::Behaviour {
public:
    // Gives `text` the list (replacing one it had) and shows the selected language's text now.
    static engine::ui::Text& Set(engine::ui::Text& text, std::vector<std::string>&& list);
    // Copies into the room the label's list has: setting a list again allocates nothing.
    static engine::ui::Text& Set(engine::ui::Text& text, const std::vector<std::string>& list);

    TranslatedText();
    void Apply();

    std::vector<std::string> list;

private:
    static TranslatedText& Of(engine::ui::Text& text);
    engine::Subscription subscription_;
};
