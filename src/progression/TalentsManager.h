#pragma once
// Talent levels, stored under "Talents" as decimal text by talent index. The talents screen and
// the upgrade draw come with the talents feature; the stored levels are read here already.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "progression/DefinitionsManager.h"

class TalentsManager : public engine::Behaviour {
public:
    static TalentsManager* instance;
    TalentsManager();
    ~TalentsManager() override;

    // Index of the talent in DefinitionsManager::talents; -1 when it is not one of them.
    int32_t GetTalentIndex(const DefinitionsManager::Talent& talent) const;
    // The stored level, 0 when absent.
    int32_t GetTalentLevel(const DefinitionsManager::Talent& talent) const;
    void SetTalentLevel(int32_t talentIndex, int32_t talentLevel);
};
