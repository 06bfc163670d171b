#pragma once
// The short message banner: one message at a time, hidden three seconds after it was shown. A
// newer message replaces the current one at once and gets the full three seconds; there is no
// queue. The banner screen (PopUpBanner) draws the view and hears `changed`.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Sequence.h"

class PopUpManager : public engine::Behaviour {
public:
    static PopUpManager* instance;
    static constexpr size_t kKeptMessages = 16;
    static constexpr float kShowSeconds = 3;

    struct View {
        bool shown = false;  // false once the three seconds are over (the banner then plays its hide clip)
        int state = 1;       // the banner's "State": 0 shown, 1 hiding
        std::string text;
    };

    PopUpManager();
    ~PopUpManager() override;

    void ShowPopUpMessage(const std::string& text);
    // The newest message, or "" when none was shown.
    const std::string& lastMessage() const;

    View view;
    engine::Event<> changed;
    std::vector<std::string> messages;  // oldest first, at most kKeptMessages

private:
    engine::Sequence ShowPopUpOrder();
    engine::SequenceHandle hideHandle_;
};
