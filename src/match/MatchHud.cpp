/*
 * Null-tolerant setters for interface parts: the list overload goes through TranslatedText, while
 * the plain string is written straight into the text.
 */
#include "match/MatchHud.h"

#include "account/TranslatedText.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

void MatchHud::Show(engine::SceneObject* part, bool shown) {
    if (part) part->SetActive(shown);
}

void MatchHud::SetText(engine::ui::Text* text, const std::vector<std::string>& texts) {
    if (text) TranslatedText::Set(*text, texts);
}

void MatchHud::SetText(engine::ui::Text* text, const std::string& value) {
    if (text) text->text = value;
}
