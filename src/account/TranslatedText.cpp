#include "account/TranslatedText.h"

#include "account/SettingsManager.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

TranslatedText::TranslatedText() {
    subscription_ = SettingsManager::languageChanged.Subscribe([this] { Apply(); });
}

engine::ui::Text& TranslatedText::Set(engine::ui::Text& text, std::vector<std::string> list) {
    auto* self = text.object().GetBehaviour<TranslatedText>();
    if (!self) self = &text.object().AddBehaviour<TranslatedText>();
    self->list = std::move(list);
    self->Apply();
    return text;
}

void TranslatedText::Apply() {
    if (auto* text = object().GetBehaviour<engine::ui::Text>()) text->text = SettingsManager::Translate(list);
}
