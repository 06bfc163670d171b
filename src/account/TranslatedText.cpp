/*
 * Keeps a translation list on the label's own scene object: both Set overloads find or add the
 * behaviour there, store the list and call Apply, which the language event calls again later.
 */
#include "account/TranslatedText.h"

#include "account/SettingsManager.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

TranslatedText::TranslatedText() {
    subscription_ = SettingsManager::languageChanged.Subscribe([this] { Apply(); });
}

TranslatedText& TranslatedText::Of(engine::ui::Text& text) {
    auto* self = text.object().GetBehaviour<TranslatedText>();
    return self ? *self : text.object().AddBehaviour<TranslatedText>();
}

engine::ui::Text& TranslatedText::Set(engine::ui::Text& text, std::vector<std::string>&& list) {
    TranslatedText& self = Of(text);
    self.list = std::move(list);
    self.Apply();
    return text;
}

engine::ui::Text& TranslatedText::Set(engine::ui::Text& text, const std::vector<std::string>& list) {
    TranslatedText& self = Of(text);
    // When the caller passes the label's own list back, the copy is skipped and only the text is
    // set again.
    if (&self.list != &list) self.list = list;
    self.Apply();
    return text;
}

void TranslatedText::Apply() {
    if (auto* text = object().GetBehaviour<engine::ui::Text>()) text->text = SettingsManager::TranslateRef(list);
}
