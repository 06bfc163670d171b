#pragma once
// The short message banner. The banner itself comes with the menus; for now a message is logged
// and kept so the latest ones can be shown or checked.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

class PopUpManager : public engine::Behaviour {
public:
    static PopUpManager* instance;
    static constexpr size_t kKeptMessages = 16;

    PopUpManager();
    ~PopUpManager() override;

    void ShowPopUpMessage(const std::string& text);
    // The newest message, or "" when none was shown.
    const std::string& lastMessage() const;

    std::vector<std::string> messages;  // oldest first, at most kKeptMessages
};
