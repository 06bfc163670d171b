#include "progression/TalentsManager.h"

#include <string>

#include "account/CloudManager.h"
#include "account/DocumentValues.h"

TalentsManager* TalentsManager::instance = nullptr;

TalentsManager::TalentsManager() { instance = this; }

TalentsManager::~TalentsManager() {
    if (instance == this) instance = nullptr;
}

int32_t TalentsManager::GetTalentIndex(const DefinitionsManager::Talent& talent) const {
    if (!DefinitionsManager::instance) return -1;
    const auto& talents = DefinitionsManager::instance->talents;
    for (size_t i = 0; i < talents.size(); ++i)
        if (&talents[i] == &talent) return static_cast<int32_t>(i);
    return -1;
}

int32_t TalentsManager::GetTalentLevel(const DefinitionsManager::Talent& talent) const {
    if (!CloudManager::instance) return 0;
    Value talents = CloudManager::instance->Read("Talents");
    if (!talents.is_object()) return 0;
    auto it = talents.find(std::to_string(GetTalentIndex(talent)));
    return it == talents.end() ? 0 : ValueToInt32(*it);
}

void TalentsManager::SetTalentLevel(int32_t talentIndex, int32_t talentLevel) {
    if (!CloudManager::instance) return;
    Value talents = ValueAsMap(CloudManager::instance->Read("Talents"));
    talents[std::to_string(talentIndex)] = std::to_string(talentLevel);
    CloudManager::instance->Write("Talents", std::move(talents));
}
